/*
 * Saves, loads, clones and reloads timelines built either as node trees or as raw content records.
 * Saving a tree and loading it again must give the same bytes, and content with broken, untyped or
 * endlessly nested children must leave a usable timeline. A reload differs from a load in that it
 * keeps the place, masks and effects the timeline already has and takes linked timelines from the
 * caller. The fixture listens to the serialization events of nodes, which puts their order into a
 * string.
 */
#include "support/ContentBytes.h"
#include "support/EngineTest.h"
#include "support/SceneBuilder.h"
#include "support/TraceCapture.h"

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/scene/nodes/Light.h>
#include <lumora/scene/nodes/Null.h>

namespace lumora::test {
namespace {

using namespace zandel;
using namespace content;

class TimelineContentTest : public EngineTest {
protected:
    TimelineContentTest()
    {
        // Content names effects by class, so the probe has to be registered before a record of
        // that type can be turned into an object.
        ClassFactory::Instance()->AddType(new ClassContainerT<ProbeEffect>(u"ProbeEffect"));
        Node::BeginNodeSerialization.Subscribe(this, &TimelineContentTest::OnBegin);
        Node::EndNodeSerialization.Subscribe(this, &TimelineContentTest::OnEnd);
    }

    ~TimelineContentTest() override
    {
        // The events belong to the class and not to one node, so a subscription left behind would
        // call into a destroyed fixture.
        Node::BeginNodeSerialization.Unsubscribe(this, &TimelineContentTest::OnBegin);
        Node::EndNodeSerialization.Unsubscribe(this, &TimelineContentTest::OnEnd);
    }

    static Bytes Child(std::string_view type, std::u16string_view name, const Bytes& records = {})
    {
        return Tag("Node", type, PropertyTag("Name", Utf16(name)) + records);
    }

    /// The names of the properties that a node saves, as far as they are among `candidates`, in their stored order.
    static std::vector<std::string> StoredOrder(Node& node, const std::vector<std::string>& candidates)
    {
        std::vector<std::string> names;
        const auto reader = Open(SavedBy(node));
        for (ChildNodes property(*reader, Hash("Property")); property.Next();) {
            uint32_t id = 0;
            reader->ReadAttribute(Hash("Name"), id);
            // Content stores the hash of a property name, not the name, so each id is turned back
            // by hashing the candidates. Ids that match none of them are left out.
            std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(names),
                         [id](const std::string& name) { return Hash(name) == id; });
        }
        return names;
    }

    void OnBegin(Node* node) { events += "<" + std::string(Utf8String(node->GetClassName()).GetView()); }
    // By the end of its serialization a node has read its Name property, so the closing half of
    // the record can show it.
    void OnEnd(Node* node) { events += " " + NameOf(*node) + ">"; }

    Ref<Timeline> timeline = new Timeline;
    std::string events;
};

TEST_F(TimelineContentTest, PropertiesAreStoredFromBaseToDerived)
{
    const auto expectOrder = [](Node&& node, std::vector<std::string> own) {
        own.insert(own.begin(), {"LayoutAlignment", "Position", "Rotation", "Scale", "Opacity", "Visible",
                                 "PivotPosition", "TwoDimension", "Highlight"});
        EXPECT_EQ(StoredOrder(node, own), own);
        // A clone has to register its properties in the same order, or its saved bytes would
        // differ from those of the original.
        EXPECT_EQ(StoredOrder(*node.Clone(), own), own);
    };
    expectOrder(Timeline(), {"TimelineInFrame", "TimelineDuration", "PlaybackSpeed", "PlaybackMode", "FramesPerSecond",
                             "PlaybackState", "Synchronous", "Dimensions", "Markers", "DepthTest", "DepthSort",
                             "DepthSortLevel", "Frozen", "Deformable"});
    expectOrder(Camera(), {"Ortho", "HorizontalFOV", "VerticalFOV", "NearClip", "FarClip", "Viewport",
                           "UseOrthoViewport", "OrthoViewport"});
    expectOrder(ParallelLight(), {"LightColor", "Intensity", "CastsShadows", "ShadowDarkness"});
}

TEST_F(TimelineContentTest, ATreeSurvivesSavingLoadingAndCloning)
{
    ProbeEffect effect;
    timeline->Markers.GetValue().Add({1, 2, u"odd"});
    timeline->Dimensions = SizeT<int>(3, 4);
    timeline->PlaybackMode = PlaybackMode::PingPong;
    Timeline& group = Add<Timeline>(*timeline, u"group");
    group.AddMask(MakeSquareMask(0, 1));
    group.AddEffect(&effect);
    // The opacity gets a key for each of two frames, 1.0 at frame 0 and 0.5 at frame 1, which the
    // end of the test reads back from the loaded tree.
    Animate(Add<Null>(group, u"fading").Opacity, {1.0f, 0.5f});
    Add<TransformNode>(group, u"plain");
    Add<Camera>(*timeline, u"eye").OrthoViewport = Rectangle(1, 2, 3, 4);
    Add<AmbientLight>(*timeline, u"sky").Intensity = 0.25f;
    Add<ParallelLight>(*timeline, u"sun");
    const Bytes saved = SavedBy(*timeline);

    const Ref<Timeline> loaded = new Timeline;
    ASSERT_TRUE(loaded->Load(*Open(saved)));
    EXPECT_EQ(ChildNames(*loaded), "group eye sky sun");
    EXPECT_EQ(SavedBy(*loaded), saved);
    EXPECT_EQ(SavedBy(*loaded->CloneTree()), saved);

    GraphicsDevice device;
    Node& loadedGroup = *loaded->GetChildren()[0];
    // The group is moved to its frame 1 before the whole tree is updated from the top, so the 0.5
    // shows that the animation was loaded and that the nested timeline plays it.
    static_cast<Timeline&>(loadedGroup).SetFrame(1.0f);
    loaded->Update(device, 0.0f);
    EXPECT_EQ(loadedGroup.GetChildren()[0]->GetOpacity(), 0.5f);
}

TEST_F(TimelineContentTest, ATimelineEndsItsSerializationAfterItsChildren)
{
    EXPECT_TRUE(timeline->Load(*Open(Child("Timeline", u"root", Child("Timeline", u"a", Child("Null", u"b"))))));
    // The exchange empties the log, so the reload below is compared by itself. "b>" comes before
    // "a>" and "root>" because each timeline ends after its children.
    EXPECT_EQ(std::exchange(events, {}), "<Timeline<Timeline<Null b> a> root>");
    EXPECT_TRUE(timeline->Reload());
    EXPECT_EQ(events, "<Timeline<Timeline<Null b> a> root>");
}

TEST_F(TimelineContentTest, ChildrenThatCannotBeLoadedAreSkippedAndTheirSiblingsKept)
{
    // Four of these cannot be loaded: an unregistered type, a Texture, a Null with an effect that
    // names no type, and a Timeline whose own child has none.
    const Bytes children = Child("Null", u"a") + Child("Unknown", u"x") + Child("Texture", u"x") +
                           Child("Null", u"x", Tag("Effect")) + Child("Timeline", u"x", Tag("Node")) +
                           Child("Null", u"b");
    EXPECT_TRUE(timeline->Load(*OpenRecords(children)));
    EXPECT_EQ(ChildNames(*timeline), "a b");

    TraceCapture traces(false);
    timeline->DetachAll();
    // Load reports success for these children while Reload reports failure, yet both keep the same
    // two nodes. Just two of the four skipped ones leave this message.
    EXPECT_FALSE(timeline->Reload(*OpenRecords(children), nullptr, {}));
    EXPECT_EQ(ChildNames(*timeline), "a b");
    EXPECT_EQ(traces.Count("Fail to load a Node!\n"), 2);
}

TEST_F(TimelineContentTest, AChildWithoutATypeEndsTheLoadWithTheTimelineUsable)
{
    // Unlike a child that fails to load, one without a type stops the reading, so `b` behind it is
    // never reached and `a` stays.
    const auto reader = OpenRecords(Child("Camera", u"a") + Tag("Node") + Child("Null", u"b"));
    EXPECT_FALSE(timeline->Load(*reader));
    // The reader must be back at its starting depth even after the failure, so that a caller can
    // go on with it.
    EXPECT_EQ(reader->GetDepth(), 1u);
    EXPECT_EQ(ChildNames(*timeline), "a");
    EXPECT_TRUE(timeline->GetRenderCamera());
}

TEST_F(TimelineContentTest, EndlessNestingIsCutOff)
{
    Bytes nested;
    // The content is built from the inside out: each round wraps what there is in one more
    // timeline, up to twice the permitted depth.
    for (uint32_t i = 0; i < 2 * MaxContentDepth; ++i)
        nested = Tag("Node", "Timeline", nested);
    // Too much nesting is cut off without being treated as a failure of the load.
    EXPECT_TRUE(timeline->Load(*Open(nested)));

    uint32_t depth = 0;
    for (const Node* node = timeline.Get(); !node->GetChildren().IsEmpty(); node = node->GetChildren()[0])
        ++depth;
    EXPECT_LT(depth, MaxContentDepth);

    RecordingDevice device;
    device.RunFrame(*timeline);
    // Each timeline pushes the camera depth once per frame: one for each nested level and one for
    // the outermost.
    EXPECT_EQ(device.Take({"PushCameraDepth"}).size(), depth + 1);
}

TEST_F(TimelineContentTest, MarkersAreAppendedAndTheirLengthsChecked)
{
    // A marker is two numbers, the length of its name and then the UTF-16 units of the name.
    const Bytes first = Raw(1, 2, 1, u'a'), second = Raw(3, 4, 0);
    MarkerListProperty markers;
    ASSERT_TRUE(markers.Load(*OpenRecords(Attribute("Value", Raw(2) + first + second))));
    EXPECT_TRUE(markers.GetValue()[0].name == String(u"a"));
    EXPECT_EQ(markers.GetValue()[1].second, 4u);

    // A count of -1 reads on for as long as markers can be read. The length 0x80000001 doubled to
    // bytes would wrap to 2 in 32 bits, exactly the size of the one unit present, so the check
    // must not use the wrapped product.
    EXPECT_FALSE(markers.Load(*OpenRecords(Attribute("Value", Raw(-1) + first + Raw(5, 6, 0x80000001u, u'b')))));
    EXPECT_FALSE(markers.Load(*OpenRecords(Attribute("Value", Raw(1, 5, 6)))));
    EXPECT_FALSE(markers.Load(*OpenRecords(Attribute("Value", {}))));
    // Loads append to what is there: two markers from the first load, and the one that was read
    // before the second load failed.
    EXPECT_EQ(SavedBy(markers), Attribute("Value", Raw(3) + first + second + first));
}

TEST_F(TimelineContentTest, AReloadKeepsThePlaceMasksEffectsAndLinkedTimelines)
{
    const Bytes dressing = Tag("Mask") + Tag("Effect", "ProbeEffect", {});
    const Bytes position = PropertyTag("Position", Raw(7.0f, 0.0f, 0.0f));
    const Bytes guid = PropertyTag("Guid", "0123456789abcdef");
    const Bytes file = position + PropertyTag("FramesPerSecond", Raw(60.0f)) + dressing +
                       Child("LinkNode", u"linked", guid + position + dressing) + Child("LinkNode", u"new");

    const Ref<Timeline> parent = new Timeline, linked = new Timeline;
    parent->Attach(timeline.Get());
    // Both timelines receive a mask and an effect before the reload, whose content brings the same
    // dressing again.
    ASSERT_TRUE(timeline->Load(*OpenRecords(dressing)));
    ASSERT_TRUE(linked->Load(*OpenRecords(guid + dressing)));
    timeline->Position = Vector3(1, 0, 0);
    const Ref<Mask> mask = timeline->GetMasks()[0];

    // The children are detached each time, so `linked` can come back only through the list passed
    // to Reload. The second round shows that repeating it does not pile up masks or effects.
    for (int round = 0; round < 2; ++round) {
        timeline->DetachAll();
        ASSERT_TRUE(timeline->Reload(*OpenRecords(file), parent.Get(), {linked}));
    }
    EXPECT_EQ(timeline->GetParent(), parent.Get());
    // The reloaded timeline ignores the stored position of 7 and keeps its own 1, but it takes
    // other values such as the frame rate. The linked one does take the 7.
    EXPECT_EQ(timeline->Position.GetValue().x, 1.0f);
    EXPECT_EQ(timeline->FramesPerSecond.GetValue(), 60.0f);
    EXPECT_EQ(timeline->GetMasks()[0], mask);
    // `new` carries no Guid and is created afresh, while `linked` is matched by its Guid to the
    // existing object.
    EXPECT_EQ(ChildNames(*timeline), "linked new");
    EXPECT_EQ(timeline->GetChildren()[0], linked.Get());
    EXPECT_EQ(linked->Position.GetValue().x, 7.0f);
    for (const Timeline* kept : {timeline.Get(), linked.Get()}) {
        EXPECT_EQ(kept->GetMasks().GetCount(), 1u);
        ASSERT_EQ(kept->GetEffects().GetCount(), 1u);
        EXPECT_EQ(kept->GetEffects()[0]->GetNode(), kept);
    }
}

TEST_F(TimelineContentTest, AReloadReplacesTheAnimationOfFrozen)
{
    const auto frozen = [](bool on) { return PropertyRecords("Frozen", ControllerTag(0, 1, Raw(on))); };
    Timeline fresh;
    ASSERT_TRUE(fresh.Load(*OpenRecords(frozen(false))));
    // Guards the comparison below, which would prove little if neither side held an animation.
    ASSERT_TRUE(fresh.Frozen.HasControllers());
    ASSERT_TRUE(timeline->Load(*OpenRecords(frozen(true))));
    ASSERT_TRUE(timeline->Reload(*OpenRecords(frozen(false)), nullptr, {}));
    // The reference was loaded once with the second content alone, so equal bytes mean that
    // nothing of the first animation remains.
    EXPECT_EQ(SavedBy(timeline->Frozen), SavedBy(fresh.Frozen));
}

TEST_F(TimelineContentTest, ReleasedChildrenLeaveTheUpdateTree)
{
    // This reference keeps the child alive after the timeline lets go of it, so that it can still
    // be asked.
    const Ref<Node> child = &Add<ProbeNode>(*timeline, u"child");
    timeline->SafeReleaseAll();
    GraphicsDevice device;
    timeline->Update(device, 0.0f);
    EXPECT_FALSE(child->RenderEnabled());
}

} // namespace
} // namespace lumora::test
