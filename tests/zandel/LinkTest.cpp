#include "support/EngineTest.h"
#include "support/SceneBuilder.h"
#include "support/StringPrinters.h"
#include "support/TimelineFiles.h"
#include "support/TraceCapture.h"

#include <lumora/scene/nodes/LinkNode.h>
#include <lumora/scene/nodes/Null.h>

namespace lumora::zandel {
namespace {

using namespace test;
using namespace test::content;

template <class Engine>
class LinkFixture : public Engine {
protected:
    LinkFixture() { WriteChunk("card.zdl", PositionTag(7, 7, 7) + NodeTag("Null", u"face")); }

    String WriteChunk(const std::string& name, const Bytes& records)
    {
        return String::FromUtf8(
            this->root.Write("data/designer/chunk/" + name, TimelineFile(NodeTag("Timeline", u"chunk", records))));
    }

    Ref<Timeline> Load(const Bytes& children) { return LoadTimeline(WriteChunk("home.zdl", children), {}, true, true); }

    /// The names of the tree, with "@" for each link and children in brackets.
    static std::string Describe(const Node& node)
    {
        std::string text;
        for (const Node* child : node.GetChildren()) {
            text += (text.empty() ? "" : " ") + NameOf(*child) + (zandel_cast<LinkNode>(child) ? "@" : "");
            if (!child->GetChildren().IsEmpty())
                text += "[" + Describe(*child) + "]";
        }
        return text;
    }

    /// Files "0" to `count`, each of which but the last links `fanOut` times to the next.
    Ref<Timeline> LoadChain(int count, int fanOut, int nesting = 0)
    {
        Bytes records;
        for (int i = count; i >= 0; --i) {
            const std::string name = std::to_string(i);
            WriteChunk(name, records);
            records = Repeat(LinkTag(u"link", std::u16string(name.begin(), name.end())), fanOut);
            for (int level = 0; level < nesting; ++level)
                records = Tag("Node", "Timeline", records);
        }
        return Load(records);
    }

    static Bytes Repeat(const Bytes& bytes, int count)
    {
        Bytes repeated;
        while (count-- > 0)
            repeated += bytes;
        return repeated;
    }

    /// The nodes of class `T` in the tree.
    template <class T>
    static int Count(const Node& node)
    {
        int count = zandel_cast<T>(&node) != nullptr;
        for (const Node* child : node.GetChildren())
            count += Count<T>(*child);
        return count;
    }

    const Bytes guid = PropertyTag("Guid", Raw(1, 2, 3, 4));
};

using LinkTest = LinkFixture<HostedEngineTest>;
using ToolLinkTest = LinkFixture<EngineTest>;

TEST_F(LinkTest, TheLinkedTimelineTakesItsPlaceWithItsOwnLayout)
{
    root.Write("data/designer/chunk/card.zdllayout",
               "<layout><Timeline name='chunk'><Null name='face' valign='center'/></Timeline></layout>");
    const TraceCapture traces;
    const Ref<Timeline> home =
        Load(NodeTag("Null", u"before") + LinkTag(u"card", u"card.zdl", guid + PositionTag(1, 2, 3)) +
             NodeTag("Null", u"after"));
    ASSERT_EQ(Describe(*home), "before card[face] after");
    EXPECT_TRUE(traces.Contains(TraceLevel::Info, "Resolving link to: card.zdl\n"));

    const Timeline* card = zandel_cast<Timeline>(home->GetChildren()[1]);
    EXPECT_TRUE(card->IsUnique());
    EXPECT_EQ(Raw(card->Guid.GetValue()), Raw(1, 2, 3, 4));
    EXPECT_EQ(card->Position.GetValue(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(card->GetChildren()[0]->LayoutAlignment.GetValue().y, GenericAlignment::Center);
    EXPECT_FALSE(Node::NodeAttached.HasSubscribers());
}

TEST_F(LinkTest, LinksNestAndRepeat)
{
    WriteChunk("pair.zdl", LinkTag(u"a", u"card.zdl") + LinkTag(u"b", u"card.zdl"));
    EXPECT_EQ(Describe(*Load(LinkTag(u"pair", u"pair.zdl"))), "pair[a[face] b[face]]");
}

TEST_F(LinkTest, TheHostCanForbidIt)
{
    host.skipLinkLoading = true;
    EXPECT_EQ(Describe(*Load(LinkTag(u"card", u"card.zdl"))), "card@");
}

TEST_F(LinkTest, ALinkThatFailedStaysAndDoesNotTryAgain)
{
    const Ref<Timeline> home = Load(LinkTag(u"late", u"late.zdl") + LinkTag(u"empty", u""));
    ASSERT_EQ(Describe(*home), "late@ empty@");

    WriteChunk("late.zdl", {});
    home->GetChildren()[0]->SendToBack();
    EXPECT_EQ(Describe(*home), "empty@ late@");
}

TEST_F(LinkTest, HearsOnlyOneAttachAndNoneOnceItIsGone)
{
    const Bytes tag = LinkTag(u"card", u"card.zdl");
    Timeline parent;
    const Ref<LinkNode> link = new LinkNode;
    ASSERT_TRUE(link->Load(*Open(tag)));
    Add<Null>(parent, u"other");
    parent.Attach(link.Get());
    EXPECT_EQ(Describe(parent), "other card@");

    ASSERT_TRUE(LinkNode().Load(*Open(tag)));
    EXPECT_FALSE(Node::NodeAttached.HasSubscribers());
}

TEST_F(LinkTest, ACycleEndsAtTheLinkThatClosesIt)
{
    const TraceCapture traces(false);
    WriteChunk("self.zdl", LinkTag(u"same", u"self.zdl") + LinkTag(u"respelled", u".\\self.zdl"));
    WriteChunk("ping.zdl", LinkTag(u"pong", u"pong.zdl"));
    WriteChunk("pong.zdl", LinkTag(u"ping", u"ping.zdl"));
    EXPECT_EQ(Describe(*Load(LinkTag(u"self", u"self.zdl") + LinkTag(u"ping", u"ping.zdl"))),
              "self[same@ respelled@] ping[pong[ping@]]");
    EXPECT_EQ(traces.Count("links to itself"), 3);
}

TEST_F(LinkTest, ALongChainIsFollowedAndAnEndlessOneCutOff)
{
    const TraceCapture traces(false);
    EXPECT_EQ(Count<LinkNode>(*LoadChain(200, 1)), 0);
    // A linked file is looked for without assets, so each layout that is not on disk is reported as an error.
    EXPECT_EQ(traces.Count(), traces.Count("[AssetFileMapStream] Open, java AssetManager = NULL\n"))
        << traces.GetText();

    EXPECT_EQ(Count<LinkNode>(*LoadChain(1000, 1)), 1);
    const Ref<Timeline> nested = LoadChain(20, 1, 400);
    EXPECT_EQ(Count<LinkNode>(*nested), 1);
    EXPECT_EQ(traces.Count("is left out"), 2);
    RecordingDevice().RunFrame(*nested);
}

TEST_F(LinkTest, LinksThatFanOutComeToAnEndAndTheNextLoadStartsAfresh)
{
    const TraceCapture traces(false);
    EXPECT_EQ(Count<Timeline>(*LoadChain(40, 2)), 1 + 65'536);
    EXPECT_TRUE(traces.Contains(TraceLevel::Error, "is left out"));
    EXPECT_EQ(Describe(*Load(LinkTag(u"card", u"card.zdl"))), "card[face]");
}

TEST_F(LinkTest, LargeFilesAreLinkedOnlySoOften)
{
    const TraceCapture traces(false);
    WriteChunk("crowd.zdl", Repeat(Tag("Node", "Unknown", {}), 100'000));
    EXPECT_EQ(Describe(*Load(Repeat(LinkTag(u"c", u"crowd.zdl"), 4))), "c c c c@");

    WriteChunk("heavy.zdl", Attribute("Ballast", Bytes(8 << 20, 'x')));
    EXPECT_EQ(Count<LinkNode>(*Load(Repeat(LinkTag(u"h", u"heavy.zdl"), 130))), 2);
}

TEST_F(LinkTest, LinksOfOneGuidEachGetTheirOwnTimelineBack)
{
    const Bytes links = LinkTag(u"a", u"card.zdl") + LinkTag(u"b", u"card.zdl");
    Ref<Timeline> home = Load(links);
    const Ref<Node> a = home->GetChildren()[0], b = home->GetChildren()[1];

    ASSERT_TRUE(ReloadTimeline(home, WriteChunk("next.zdl", links + LinkTag(u"c", u"card.zdl")), {}, true, true));
    ASSERT_EQ(Describe(*home), "a[face] b[face] c[face]");
    EXPECT_EQ(home->GetChildren()[0], a.Get());
    EXPECT_EQ(home->GetChildren()[1], b.Get());
}

TEST_F(LinkTest, AReloadKeepsTheTimelinesOfLinksThatRemain)
{
    Ref<Timeline> home = Load(LinkTag(u"card", u"card.zdl", guid));
    const Ref<Node> card = home->GetChildren()[0];

    const String path = WriteChunk("next.zdl", LinkTag(u"new", u"card.zdl") + LinkTag(u"kept", u"card.zdl", guid));
    ASSERT_TRUE(ReloadTimeline(home, path, {}, true, true));
    ASSERT_EQ(Describe(*home), "new[face] kept[face]");
    EXPECT_EQ(home->GetChildren()[1], card.Get());
}

TEST_F(ToolLinkTest, AToolKeepsTheLinkAndCanResolveItByHand)
{
    const String saved = String::FromUtf8(root.GetPath("saved.zdl"));
    ASSERT_TRUE(SaveTimeline(saved, Load(LinkTag(u"card", u"card.zdl")).Get()));
    const Ref<Node> home = LoadTimeline(saved, {}, true, true)->CloneTree();
    ASSERT_EQ(Describe(*home), "card@");

    LinkNode* link = zandel_cast<LinkNode>(home->GetChildren()[0]);
    EXPECT_EQ(link->FilePath.GetValue(), u"card.zdl");
    EXPECT_FALSE(LinkNode(*link).Resolve());
    EXPECT_TRUE(link->Resolve());
    EXPECT_EQ(Describe(*home), "card[face]");
}

} // namespace
} // namespace lumora::zandel
