/*
 * Tests the scene node without its transform: where children are attached, who keeps them alive,
 * which frames a node lives in, how trees are visited and cloned, and how user data is chained and
 * stored. The fixture subscribes to the static attach event and appends the name of each attached
 * node to a string, so tests can compare both the order of the events and their absence. Many
 * tests drop the parent and then ask whether a child is uniquely referenced, which shows that no
 * reference or parent pointer is left behind.
 */
#include "support/AllocationCounter.h"
#include "support/ContentBytes.h"
#include "support/EngineTest.h"
#include "support/SceneBuilder.h"
#include "support/TraceCapture.h"

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/scene/nodes/INodeVisitor.h>
#include <lumora/scene/nodes/Null.h>
#include <lumora/scene/properties/PropertyOverrideCollection.h>

namespace lumora::test {
namespace {

using namespace zandel;
using namespace content;

/// Counts as an animation node by its name.
class AnimationNode : public Timeline {
    ZANDEL_REFLECT(AnimationNode, Timeline)
};

// User data whose class is chosen by the test, so that two notes can pass for the same class or
// for different ones.
class Note : public NodeUserdata {
public:
    explicit Note(uint32_t classHash) : m_classHash(classHash) {}
    uint32_t GetClassHash() const override { return m_classHash; }

private:
    uint32_t m_classHash;
};

class NodeTest : public EngineTest {
protected:
    // The event is static and outlives the fixture. Without the matching call in the destructor,
    // later tests would call into a destroyed object.
    NodeTest() { Node::NodeAttached.Subscribe(this, &NodeTest::OnAttached); }
    ~NodeTest() override { Node::NodeAttached.Unsubscribe(this, &NodeTest::OnAttached); }

    void OnAttached(Node* child)
    {
        attached += NameOf(*child);
        if (detachOnAttach) {
            // Detaches in the middle of the event and then reads the name again, which works only
            // if the attaching code still holds the child.
            child->GetParent()->Detach(child);
            attached += NameOf(*child);
        }
    }

    /// The properties of a plain node in their stored order.
    static Bytes Properties(float inFrame = -1.0f, float duration = -1.0f)
    {
        // The alignment bytes are passed with their length, since a literal read up to its
        // terminator would lose the final zero.
        return PropertyTag("Name", Utf16(u"n")) + PropertyTag("Enabled", Raw(true)) +
               PropertyTag("InFrame", Raw(inFrame)) + PropertyTag("Duration", Raw(duration)) +
               PropertyTag("Layer", Raw(3)) + PropertyTag("LayerParent", Raw(-1)) +
               PropertyTag("Guid", "0123456789abcdef") + PropertyTag("LayoutAlignment", Bytes("\1\2\3\0", 4));
    }

    // With a number this gives one entry of the counted form. With an empty string it gives the
    // older form, which has no number.
    static Bytes Userdata(const std::string& number, std::string_view type, const Bytes& chunk)
    {
        return Attribute("UserdataType" + number, Raw(Hash(type))) + Attribute("UserdataChunk" + number, chunk);
    }

    Ref<Node> node = new Node;
    std::string attached;
    bool detachOnAttach = false;
};

TEST_F(NodeTest, AttachesInPlaceAndRefusesStrangersAsAnchors)
{
    Node& b = Add<Node>(*node, u"b");
    const Ref<Node> a = new Node, c = new Node, stranger = new Node;
    a->Name = String(u"a");
    c->Name = String(u"c");

    EXPECT_FALSE(node->Attach(nullptr));
    // The anchor is no child of `node`, so nothing happens: `a` gains neither a reference nor a
    // parent.
    EXPECT_FALSE(node->AttachBefore(stranger.Get(), a.Get()));
    EXPECT_FALSE(node->AttachAfter(&b, nullptr));
    EXPECT_TRUE(a->IsUnique() && !a->GetParent());

    // The events follow the order of the calls, b c a, while the children end up as a b c.
    EXPECT_TRUE(node->AttachAfter(&b, c.Get()));
    EXPECT_TRUE(node->AttachBefore(&b, a.Get()));
    EXPECT_EQ(ChildNames(*node), "a b c");
    EXPECT_EQ(attached, "bca");

    EXPECT_FALSE(node->Detach(nullptr));
    // Detaching a node that is not a child counts as success. Only null is refused.
    EXPECT_TRUE(node->Detach(stranger.Get()));
    EXPECT_TRUE(node->Detach(a.Get()));
    EXPECT_EQ(ChildNames(*node), "b c");
    // `a` was detached and `c` is still attached. Once the parent is gone neither may point to it.
    node.Reset();
    EXPECT_TRUE(a->IsUnique() && !a->GetParent() && c->IsUnique() && !c->GetParent());
}

TEST_F(NodeTest, AnAttachWithoutRoomAnswersFalseAndLeavesTheChildAlone)
{
    if (!AllocationFailure::IsPossible())
        GTEST_SKIP() << "The sanitizer owns the heap.";

    Node& anchor = Add<Node>(*node, u"anchor");
    // Fills the list up to its capacity, so that the next attach has to allocate.
    while (node->GetChildren().GetCount() < node->GetChildren().GetCapacity())
        Add<Node>(*node);
    const unsigned count = node->GetChildren().GetCount();
    const Ref<Node> child = new Node;
    attached.clear();

    bool attachedAny = false;
    {
        // Memory is short only within this block, because the checks below may allocate
        // themselves. The results are joined with |=, which does not short-circuit, so all three
        // calls run.
        const AllocationFailure noMemory;
        attachedAny |= node->Attach(child.Get());
        attachedAny |= node->AttachBefore(&anchor, child.Get());
        attachedAny |= node->AttachAfter(&anchor, child.Get());
    }
    EXPECT_FALSE(attachedAny);
    EXPECT_EQ(node->GetChildren().GetCount(), count);
    EXPECT_TRUE(child->IsUnique());
    EXPECT_FALSE(child->GetParent());
    EXPECT_EQ(attached, "");

    EXPECT_TRUE(node->Attach(child.Get()));
    EXPECT_EQ(child->GetParent(), node.Get());
}

TEST_F(NodeTest, ReorderingAttachesAgainUnlessTheChildIsAlreadyThere)
{
    Node& a = Add<Node>(*node, u"a");
    Node& b = Add<Node>(*node, u"b");
    Node& c = Add<Node>(*node, u"c");
    attached.clear();

    // `a` is already first and `c` already last, so both calls succeed without an event.
    EXPECT_TRUE(a.SendToFront() && c.SendToBack());
    EXPECT_EQ(attached, "");
    // From a b c the first call makes b a c and the second b c a, each with one event for the node
    // that moved.
    EXPECT_TRUE(b.SendToFront() && a.SendToBack());
    EXPECT_EQ(ChildNames(*node), "b c a");
    EXPECT_EQ(attached, "ba");
    EXPECT_FALSE(node->SendToFront());
}

TEST_F(NodeTest, AChildOutlivesTheEventInWhichItIsDetached)
{
    detachOnAttach = true;
    // No reference is kept here, so once the handler detaches the child, only the attach in
    // progress can keep it alive. The name appears twice because it is read before and after the
    // detach.
    Node* child = new Node;
    child->Name = String(u"x");
    EXPECT_TRUE(node->Attach(child));
    EXPECT_EQ(attached, "xx");
}

TEST_F(NodeTest, CountsTheAnimationNodesBelowItModulo256)
{
    // The branch is a plain node and does not count, so the two nested animation nodes give 2.
    Node& branch = Add<Node>(*node);
    AnimationNode& outer = Add<AnimationNode>(branch);
    Add<AnimationNode>(outer);
    EXPECT_EQ(node->GetNumberDescendantAnimationNodes(), 2u);

    // The source of the copy has no children. The branch must still account for its own, so that
    // detaching `outer` takes both animation nodes off the total.
    branch.CopyNode(Node());
    branch.Detach(&outer);
    EXPECT_EQ(node->GetNumberDescendantAnimationNodes(), 0u);

    // 456 nodes leave 456 - 256 = 200. Detaching them all must come back to 0 in the same
    // arithmetic.
    for (int i = 0; i < 256 + 200; ++i)
        Add<AnimationNode>(branch);
    EXPECT_EQ(node->GetNumberDescendantAnimationNodes(), 200u);
    branch.DetachAll();
    EXPECT_EQ(node->GetNumberDescendantAnimationNodes(), 0u);
}

TEST_F(NodeTest, WhatOutlivesADetachedOrDestroyedTreeIsNoLongerDrawn)
{
    GraphicsDevice device;
    Ref<Timeline> scene = new Timeline;
    // Held by the test, so this branch survives its detaching, whereas the timeline above
    // `survivor` is held by the scene alone and goes with it.
    const Ref<Timeline> detached = &Add<Timeline>(*scene);
    const Node& below = Add<Null>(*detached);
    const Ref<Node> survivor = &Add<Null>(Add<Timeline>(*scene));
    // An update has to switch rendering on first, or the checks below would pass without any work
    // done.
    scene->Update(device, 0.0f);
    ASSERT_TRUE(below.RenderEnabled() && survivor->RenderEnabled());

    scene->Detach(detached.Get());
    EXPECT_FALSE(below.RenderEnabled());
    scene.Reset();
    EXPECT_FALSE(survivor->RenderEnabled());
}

TEST_F(NodeTest, FindsItsAncestorsAndItsLayerParent)
{
    Node* siblings[] = {&Add<Node>(*node), &Add<Node>(*node), &Add<Node>(*node), &Add<Node>(*node)};
    const int layers[] = {5, 3, 7, 3};
    for (int i = 0; i < 4; ++i)
        siblings[i]->Layer = layers[i];

    Node& child = *siblings[0];
    // -1 stands for the plain parent. Layer 3 is used by two siblings and the last one wins. A
    // layer that no sibling has, and -2, give null.
    for (const auto& [layer, parent] :
         {std::pair{-1, node.Get()}, {7, siblings[2]}, {3, siblings[3]}, {1, nullptr}, {-2, nullptr}}) {
        child.LayerParent = layer;
        EXPECT_EQ(child.GetImmediateParent(), parent) << layer;
    }

    List<Ref<Node>> chain;
    // The chain starts with the node itself and ends with the ancestor asked for. The two failing
    // calls must leave the list as this one filled it.
    EXPECT_TRUE(child.GetParents(node.Get(), chain));
    EXPECT_FALSE(child.GetParents(siblings[1], chain));
    EXPECT_FALSE(child.GetParents(nullptr, chain));
    EXPECT_TRUE(chain == (List<Ref<Node>>{&child, node}));
}

TEST_F(NodeTest, LivesFromInFrameForItsDuration)
{
    node->InFrame = 10.0f;
    EXPECT_TRUE(node->InDuration(0.0f));
    // Without a parent there is no current frame to compare, and the answer is false.
    EXPECT_FALSE(node->InDuration());

    node->Duration = 5.0f;
    const Ref<Timeline> parent = new Timeline;
    parent->Attach(node.Get());
    // The range is half open: from 10 with a duration of 5 the node lives up to, but not
    // including, 15.
    for (const auto& [frame, lives] : {std::pair{9.9f, false}, {10.0f, true}, {14.9f, true}, {15.0f, false}}) {
        parent->SetFrame(frame);
        EXPECT_EQ(node->InDuration(), lives) << frame;
    }
}

TEST_F(NodeTest, VisitsEachNodeByItsClassAndClonesWholeTrees)
{
    // There is no overload for Null, so it arrives as a transform node, while Timeline and Camera
    // reach their own.
    struct Visitor : INodeVisitor {
        void Visit(Node* node) override { seen += " node:" + NameOf(*node); }
        void Visit(TransformNode* node) override { seen += " transform:" + NameOf(*node); }
        void Visit(Camera* camera) override { seen += " camera:" + NameOf(*camera); }
        void Visit(Timeline* timeline) override { seen += " timeline:" + NameOf(*timeline); }
        std::string seen;
    } visitor;

    Add<Camera>(Add<Timeline>(*node, u"a"), u"b");
    Add<Node>(Add<Null>(*node, u"c"), u"d");
    // Clone leaves the children behind and CloneTree takes them along. The visit goes depth first,
    // parent before child.
    EXPECT_TRUE(node->Clone()->GetChildren().IsEmpty());
    node->CloneTree()->Accept(visitor);
    EXPECT_EQ(visitor.seen, " node: timeline:a camera:b transform:c node:d");
}

TEST_F(NodeTest, UserDataOfTheSameClassIsReplacedInPlace)
{
    const Ref<NodeUserdata> first = new Note(1), second = new Note(2), third = new Note(3);
    node->SetUserData(new Note(1));
    node->SetUserData(new Note(2));
    // The chain begins as two temporary notes of classes 1 and 2. `third` is appended, then
    // `second` and `first` take the places of their classes. Setting `first` again must not link
    // it to itself, and null is ignored, which leaves 1, 2, 3.
    for (const Ref<NodeUserdata>& entry : {third, second, first, first, Ref<NodeUserdata>()})
        node->SetUserData(entry);

    EXPECT_EQ(node->Clone()->GetUserData(), first.Get());
    EXPECT_TRUE(first->next == second && second->next == third && !third->next);

    const Ref<PropertyOverrideCollection> overrides = new PropertyOverrideCollection;
    overrides->Add(Hash("Layer"));
    EXPECT_FALSE(node->IsPropertyOverridden(&node->Layer));
    // The collection is of a fourth class and joins the chain behind the notes, so the property
    // query has to search beyond the first entry.
    node->SetUserData(overrides);
    EXPECT_TRUE(node->IsPropertyOverridden(&node->Layer));
    EXPECT_FALSE(node->IsPropertyOverridden(&node->Name));
}

TEST_F(NodeTest, ALongUserDataChainIsFreedWithoutRecursion)
{
    Ref<NodeUserdata> head;
    // Kept outside the chain: it becomes unique only when the release has run through all 500,000
    // links. One nested destructor call per link could exhaust the stack.
    const Ref<NodeUserdata> tail = new NodeUserdata;
    for (int i = 0; i < 500'000; ++i) {
        const Ref<NodeUserdata> rest = head ? head : tail;
        head = new NodeUserdata;
        head->next = rest;
    }
    head.Reset();
    EXPECT_TRUE(tail->IsUnique());
}

TEST_F(NodeTest, SavesWhatItLoadedWithWholeFramesAndUnknownUserDataIntact)
{
    // "Null" is registered, but is no user data.
    const Bytes userdata = Attribute("UserdataCount", Raw(3)) + Userdata("0", "Mystery", "abcde") +
                           Userdata("1", "Null", "xy") + Userdata("2", "Empty", "");
    // Frames are rounded to whole numbers, 2.5 to 3 and 2.4 to 2, while the three user data
    // entries return byte for byte, including the one with an empty chunk.
    ASSERT_TRUE(node->Load(*Open(Tag("Node", "Node", Properties(2.5f, 2.4f) + userdata))));
    EXPECT_EQ(node->LayoutAlignment.GetValue().z, GenericAlignment::Stretch);

    EXPECT_EQ(SavedBy(*node), Tag("Node", "Node", Properties(3.0f, 2.0f) + userdata));
    EXPECT_EQ(node->InFrame.GetValue(), 3.0f);
}

TEST_F(NodeTest, TheOlderFormOfUserDataWinsUnlessItsTypeIsNone)
{
    ClassFactory::Instance()->AddType(new ClassContainerT<PropertyOverrideCollection>(u"PropertyOverrideCollection"));
    const Bytes numbered = Attribute("UserdataCount", Raw(1)) + Userdata("0", "Numbered", "1");

    // The older entry is used alone: nothing follows it in the chain, although a numbered entry is
    // stored as well.
    ASSERT_TRUE(node->Load(*OpenRecords(Userdata("", "PropertyOverrideCollection", Raw(1, Hash("Guid"))) + numbered)));
    EXPECT_TRUE(node->IsPropertyOverridden(&node->Guid));
    EXPECT_FALSE(node->GetUserData()->next);

    Node other;
    // Here the older type says there is nothing, so the numbered entry is read and keeps its hash
    // although its class is unknown.
    ASSERT_TRUE(other.Load(*OpenRecords(Attribute("UserdataType", Raw(Hash("None"))) + numbered)));
    EXPECT_EQ(other.GetUserData()->GetType(), Hash("Numbered"));

    // A type without its chunk fails the load, and so does a negative count.
    EXPECT_FALSE(Node().Load(*OpenRecords(Attribute("UserdataType", Raw(1)))));
    EXPECT_FALSE(Node().Load(*OpenRecords(Attribute("UserdataCount", Raw(-1)) + Userdata("0", "Only", ""))));
}

TEST_F(NodeTest, AChildThatCannotBeSavedFailsTheSave)
{
    struct Unsaveable : Node {
        bool InternalSave(Serializer&) override { return false; }
    };
    Add<Unsaveable>(*node);

    TraceCapture traces;
    EXPECT_EQ(SavedBy(*node), "failed");
    EXPECT_TRUE(traces.Contains(TraceLevel::Debug, "Failed to save node!\n"));
}

TEST_F(NodeTest, ReportsItsSizeNameAndChildrenToTheMemoryTracer)
{
    // The size is chosen so that width and height can be told apart in the tags.
    Add<Null>(*node, u"pad").SetScaleViaSize(250, 40);
    MemoryTracer tracer;
    tracer.Trace(node.Get());

    ASSERT_EQ(tracer.GetRoot(0)->children.GetCount(), 1u);
    const MemoryTracer::Allocation& pad = *tracer.GetRoot(0)->children[0];
    std::string tags;
    for (const MemoryTracer::Tag& tag : pad.tags)
        tags += std::to_string(tag.type) + "=" + std::string(Utf8String(tag.text).GetView()) + " ";
    EXPECT_EQ(tags, "4=250 5=40 1=pad 0=Null ");
    // Only a lower bound, since the node may account for more than its own object.
    EXPECT_GE(pad.totals[MemoryType::Node], sizeof(Null));
}

} // namespace
} // namespace lumora::test
