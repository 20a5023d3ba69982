/*
 * Checks how animated properties load controller records, play them, tell listeners and save them
 * again. The helpers build records as bytes and load them into a property, which is then updated
 * to a frame and read, or saved and compared byte for byte. Later tests build controllers in code
 * instead and follow a property through a list: the fixture registers it, plays frames through the
 * list and gathers what handlers and subscribers hear in one vector. The order of entries in that
 * vector is therefore part of what is checked.
 */
#include "support/AllocationCounter.h"
#include "support/ContentBytes.h"

#include <lumora/scene/properties/AnimatedProperty.h>
#include <lumora/scene/properties/PropertyList.h>
#include <lumora/scene/properties/SampleController.h>

#include <gtest/gtest.h>

#include <cmath>

namespace lumora::zandel {
namespace {

using namespace test;
using namespace test::content;

// The top bit of a stored Size. When set, the remaining bits count chunks rather than samples, so
// Chunked | 3 means three chunks, each giving a first frame, a number of frames and one value.
constexpr uint32_t Chunked = 0x80000000;

template <class T>
T ValueAt(const Bytes& controller, float frame)
{
    // The reader is a temporary that goes out of scope's reach right after Load, so Update plays
    // from whatever the property itself keeps hold of.
    BaseAnimatedProperty<T> property;
    EXPECT_TRUE(property.Load(*OpenRecords(controller)));
    property.Update(0.0f, frame);
    return property;
}

/// The value a quarter of the way from one sample to the next.
template <class T>
T Quarter(const T& a, const T& b)
{
    // Two samples starting at frame 0 put frame 0.25 a quarter of the way between them.
    return ValueAt<T>(ControllerTag(0, 2, Raw(a, b)), 0.25f);
}

template <class T>
Bytes SavedAgain(const Bytes& controller)
{
    BaseAnimatedProperty<T> property;
    EXPECT_TRUE(property.Load(*OpenRecords(controller)));
    // The first save makes the property let go of the content it was loaded from, so the second
    // one writes from the property's own state. Both must give the same bytes.
    const Bytes saved = SavedBy(property);
    EXPECT_EQ(SavedBy(property), saved);
    return saved;
}

Bytes TextController(uint32_t size, const Bytes& children)
{
    // Text has no fixed size, so its samples are child tags instead of one packed run of values.
    // With no children this is also the form in which an empty controller of another type is
    // saved.
    return Tag("Controller", "Sample", Attribute("StartFrame", Raw(0)) + Attribute("Size", Raw(size)) + children);
}

Bytes TextSample(std::u16string_view text)
{
    return Tag("Samples", Attribute("item", Utf16(text)));
}

Bytes TextChunk(int start, int count, std::u16string_view text)
{
    // The start is relative to the controller's StartFrame, as it is in packed chunks.
    return Tag("Samples", Tag("chunk", Attribute("StartFrame", Raw(start)) + Attribute("numberOfFrames", Raw(count)) +
                                           Attribute("item", Utf16(text))));
}

TEST(SampleController, HoldsItsEndsAndInterpolatesBetween)
{
    // Five samples from frame 5 cover frames 5 to 9.
    const Bytes plain = ControllerTag(5, 5, Raw(10.0f, 20.0f, 20.0f, 20.0f, 30.0f));
    // The same curve in chunks: 10 for one frame, 20 for the three from offset 1, and 30 at offset
    // 4, which is frame 9.
    const Bytes chunks = ControllerTag(5, Chunked | 3, Raw(0, 1, 10.0f, 1, 3, 20.0f, 4, 1, 30.0f));
    // Within a run of equal samples the value stands still, but the last frame of a chunk already
    // blends into the next: 8.25 gives 20 + 0.25 * 10 = 22.5. Frames outside the range hold the
    // nearest end, and NaN gives the first sample.
    const std::pair<float, float> cases[] = {{-INFINITY, 10}, {4, 10},        {5, 10}, {5.5f, 15},  {6, 20},
                                             {7.5f, 20},      {8.25f, 22.5f}, {9, 30}, {1e30f, 30}, {NAN, 10}};
    for (const auto& [frame, expected] : cases) {
        EXPECT_EQ(float(ValueAt<RealFloat>(plain, frame)), expected) << frame;
        EXPECT_EQ(float(ValueAt<RealFloat>(chunks, frame)), expected) << frame;
    }
}

TEST(SampleController, InterpolatesEachTypeInItsOwnWay)
{
    EXPECT_EQ(Quarter(Vector2(0, 4), Vector2(4, 12)), Vector2(1, 6));
    EXPECT_EQ(Quarter(Size(0, 4), Size(2, 12)), Size(0.5f, 6));
    EXPECT_EQ(Quarter(Vector3(0, 4, 8), Vector3(4, 12, 4)), Vector3(1, 6, 7));
    EXPECT_EQ(Quarter(Color(0, 4, 8, 0), Color(4, 12, 4, 1)), Color(1, 6, 7, 0.25f));
    EXPECT_EQ(Quarter(Rectangle(0, 4, 8, 0), Rectangle(4, 12, 4, 1)), Rectangle(1, 6, 7, 0.25f));
    // The step is cut towards zero, not the result: 6 / 4 adds 1 to 0, and -6 / 4 takes 1 from 10,
    // leaving 9.
    EXPECT_EQ(Quarter(SizeT<int>(0, 10), SizeT<int>(6, 4)), SizeT<int>(1, 9));
    // The whole difference, 4294967295, does not fit an int. A quarter of it is about 2^30, which
    // added to INT32_MIN gives half of INT32_MIN.
    EXPECT_EQ(Quarter(SizeT<int>(INT32_MIN, 0), SizeT<int>(INT32_MAX, 0)).width, INT32_MIN / 2);

    // Bools and texts cannot be blended, so the earlier sample holds until the next frame is
    // reached, even at 0.9.
    EXPECT_FALSE(ValueAt<bool>(ControllerTag(0, 2, Raw('\0', '\7')), 0.9f));
    // The stored byte 7 must come out as a proper true, whose byte is 1; comparing the raw byte
    // shows what a plain truth test would hide.
    EXPECT_EQ(Raw(ValueAt<bool>(ControllerTag(0, 2, Raw('\0', '\7')), 1)), "\x01");
    EXPECT_TRUE(ValueAt<String>(TextController(2, TextSample(u"a") + TextSample(u"b")), 0.9f) == u"a");
    EXPECT_TRUE(ValueAt<String>(TextController(Chunked | 2, TextChunk(0, 2, u"a") + TextChunk(2, 2, u"b")), 2) == u"b");

    // A quarter of a half turn is 45 degrees, and a quaternion holds half the angle.
    const Quaternion turned = Quarter(Quaternion(), Quaternion(0, 0, 1, 0));
    EXPECT_FLOAT_EQ(turned.z, std::sin(M_PI / 8));
    EXPECT_FLOAT_EQ(turned.w, std::cos(M_PI / 8));
    // A quaternion and its negative are the same rotation, so there is nothing to turn and the
    // start value is kept.
    EXPECT_EQ(Quarter(Quaternion(), Quaternion(0, 0, 0, -1)), Quaternion());
    // Lengths are blended, not normalized: 2 + (6 - 2) / 4 = 3.
    EXPECT_EQ(Quarter(Quaternion(0, 0, 0, 2), Quaternion(0, 0, 0, 6)), Quaternion(0, 0, 0, 3));
}

TEST(SampleController, ChoosesChunksOnlyWhenTheyAreSmaller)
{
    // Three floats take 12 bytes, and so does one chunk of start, count and value. On a tie the
    // plain form stays.
    const Bytes tie = ControllerTag(2, 3, Raw(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(SavedAgain<RealFloat>(tie), tie);
    // Seven floats take 28 bytes against 24 for two chunks, so saving switches form.
    EXPECT_EQ(SavedAgain<RealFloat>(ControllerTag(2, 7, Raw(1.0f, 1.0f, 1.0f, 1.0f, 2.0f, 2.0f, 2.0f))),
              ControllerTag(2, Chunked | 2, Raw(0, 4, 1.0f, 4, 3, 2.0f)));
    // Thirteen bools are the fewest for which one chunk of 12 bytes is smaller. The chunk pads its
    // bool to four bytes, and the stored 7 is written as 1.
    EXPECT_EQ(SavedAgain<bool>(ControllerTag(0, 13, Bytes(13, '\7'))), ControllerTag(0, Chunked | 1, Raw(0, 13, 1)));

    // Chunks are kept as they were loaded, even here, where 24 bytes hold what two plain floats
    // would in 8.
    const Bytes wasteful = ControllerTag(0, Chunked | 2, Raw(0, 1, 1.0f, 1, 1, 1.0f));
    EXPECT_EQ(SavedAgain<RealFloat>(wasteful), wasteful);

    // Two chunks weigh as much as three texts, and less than four.
    const Bytes aab = TextSample(u"a") + TextSample(u"a") + TextSample(u"b");
    const Bytes textChunks = TextController(Chunked | 2, TextChunk(0, 2, u"a") + TextChunk(2, 2, u"b"));
    EXPECT_EQ(SavedAgain<String>(TextController(3, aab)), TextController(3, aab));
    EXPECT_EQ(SavedAgain<String>(TextController(4, aab + TextSample(u"b"))), textChunks);
    EXPECT_EQ(SavedAgain<String>(textChunks), textChunks);

    EXPECT_EQ(SavedAgain<String>(TextController(0, "")), TextController(0, ""));
    // With no samples, just the start and the size are written.
    EXPECT_EQ(SavedAgain<RealFloat>(ControllerTag(0, 0, "")), TextController(0, ""));
}

// The callers pass pairs that differ in their last component alone. A comparison that missed it
// would merge the six samples into one chunk instead of two.
template <class T>
void ExpectStoredPlainAndChunked(const T& a, const T& b)
{
    const Bytes plain = ControllerTag(3, 2, Raw(a, b));
    EXPECT_EQ(SavedAgain<T>(plain), plain);

    const Bytes chunks = ControllerTag(3, Chunked | 2, Raw(0, 3, a, 3, 3, b));
    EXPECT_EQ(SavedAgain<T>(ControllerTag(3, 6, Raw(a, a, a, b, b, b))), chunks);
    // Chunks of three frames from frame 3 make 5 the last frame of the first chunk and 6 the first
    // of the second.
    EXPECT_EQ(ValueAt<T>(chunks, 5), a);
    EXPECT_EQ(ValueAt<T>(chunks, 6), b);
}

TEST(SampleController, StoresEveryCompoundTypeInBothForms)
{
    ExpectStoredPlainAndChunked(SizeT<int>(1, 2), SizeT<int>(1, -2));
    ExpectStoredPlainAndChunked(Size(1, 2), Size(1, 3));
    ExpectStoredPlainAndChunked(Vector2(1, 2), Vector2(1, 3));
    ExpectStoredPlainAndChunked(Vector3(1, 2, 3), Vector3(1, 2, 4));
    ExpectStoredPlainAndChunked(Color(1, 2, 3, 4), Color(1, 2, 3, 5));
    ExpectStoredPlainAndChunked(Rectangle(1, 2, 3, 4), Rectangle(1, 2, 3, 5));
    ExpectStoredPlainAndChunked(Quaternion(1, 2, 3, 4), Quaternion(1, 2, 3, 5));
}

TEST(SampleController, RefusesCountsThatItsSamplesDoNotBearOut)
{
    // Counts are unsigned. 0x40000000 floats need 2^32 bytes, which wraps to 0 in 32 bits, and
    // chunk lengths of -1 and 2 add up to 2^32 + 1, which wraps to 1. The others promise more
    // samples than they bring, bring none, or leave out "Sample".
    for (const Bytes& stored :
         {ControllerTag(0, 3, Raw(1.0f, 2.0f)), ControllerTag(0, 0x40000000, Raw(1.0f)),
          ControllerTag(0, Chunked | 2, Raw(0, 1, 1.0f)), ControllerTag(0, Chunked | 2, Raw(0, -1, 1.0f, -1, 2, 2.0f)),
          TextController(1, ""), Tag("Controller", Attribute("Size", Raw(1)) + Attribute("Samples", Raw(1.0f)))}) {
        RealAnimatedProperty property(5.0f);
        // A good value follows the bad controller, yet the property must keep 5: a refused
        // controller does not fall back to the value beside it.
        const auto reader = OpenRecords(stored + Attribute("Value", Raw(6.0f)));
        EXPECT_FALSE(property.Load(*reader));
        EXPECT_EQ(SavedBy(property), Attribute("Value", Raw(5.0f)));
        // A failed load must keep no reference to the reader and must leave it at the level where
        // it started, or the caller's further reading would go astray.
        EXPECT_TRUE(reader->IsUnique() && reader->GetDepth() == 1);
    }

    // In turn: too few texts, too many, a sample with no item, a plain sample where a chunk is
    // promised, and a chunk without its attributes.
    for (const Bytes& stored :
         {TextController(2, TextSample(u"a")), TextController(0, TextSample(u"a")), TextController(1, Tag("Samples")),
          TextController(Chunked | 1, TextSample(u"a")), TextController(Chunked | 1, Tag("Samples", Tag("chunk")))}) {
        const auto reader = OpenRecords(stored);
        EXPECT_FALSE(StringAnimatedProperty().Load(*reader));
        EXPECT_EQ(reader->GetDepth(), 1u);
    }
}

TEST(SampleController, LoadsWhatItSavesWithoutSamples)
{
    const Bytes stored = Tag("Controller", "Sample", Attribute("StartFrame", Raw(3)) + Attribute("Size", Raw(0)));
    RealAnimatedProperty property;
    EXPECT_TRUE(property.Load(*OpenRecords(stored)));
    EXPECT_EQ(SavedBy(property), stored);
}

TEST(SampleController, SurvivesGapsAndFramesBeyondAFloatsPrecision)
{
    // The chunks are out of order and neither covers frame 1; the lookup must still settle on a
    // stored value, here the second chunk's.
    EXPECT_EQ(float(ValueAt<RealFloat>(ControllerTag(0, Chunked | 2, Raw(9, 2, 1.0f, 5, 2, 2.0f)), 1)), 2.0f);
    // A chunk of no frames loads but has nothing to play, so the property keeps its default of 0.
    EXPECT_EQ(float(ValueAt<RealFloat>(ControllerTag(0, Chunked | 1, Raw(0, 0, 1.0f)), 1)), 0.0f);
    // The length -2 reads as 4294967294, and with the 1 before it the total just fits 32 bits.
    // Frame 6e9 is about 1.7e9 past the start, well inside the second chunk.
    EXPECT_EQ(float(ValueAt<RealFloat>(ControllerTag(UINT32_MAX, Chunked | 2, Raw(0, 1, 1.0f, 1, -2, 2.0f)), 6e9f)),
              2.0f);
}

TEST(SampleController, PlaysFromTheContentUntilItIsSaved)
{
    const auto reader = OpenRecords(ControllerTag(0, 2, Raw(1.0f, 2.0f)));
    RealAnimatedProperty property;
    const AllocationCounter allocations;
    ASSERT_TRUE(property.Load(*reader));
    property.Update(0.0f, 0.5f);
    // One allocation covers both loading and playing. The samples are read in place, which is why
    // the property must share the reader.
    EXPECT_EQ(allocations.GetCount(), 1u);
    EXPECT_FALSE(reader->IsUnique());

    // Saving is called for its side effect: the samples move out of the content, and the reader is
    // released. Playing must go on as before.
    SavedBy(property);
    EXPECT_TRUE(reader->IsUnique());
    property.Update(0.0f, 1.0f);
    EXPECT_EQ(float(property.GetValue()), 2.0f);
}

TEST(SampleController, SamplesSetByHandLetGoOfTheContentTheyReplace)
{
    const auto reader = OpenRecords(ControllerTag(0, 2, Raw(1.0f, 2.0f)));
    const auto controller = MakeRef<SampleController<RealFloat>>();
    {
        // A controller loaded directly needs the reader to be inside its node already, whereas a
        // property finds the node itself.
        const ScopedNode node(*reader, "Controller"_id);
        ASSERT_TRUE(node && controller->Load(*reader));
    }
    EXPECT_FALSE(reader->IsUnique());

    const RealFloat samples[] = {3.0f, 4.0f, 5.0f};
    ASSERT_TRUE(controller->SetSamples(1, samples, 3));
    EXPECT_TRUE(reader->IsUnique());

    RealAnimatedProperty property;
    property.AddController(controller);
    EXPECT_EQ(SavedBy(property), ControllerTag(1, 3, Raw(3.0f, 4.0f, 5.0f)));
    // Frame 2.5 is 1.5 past the new start, halfway between 4 and 5.
    property.Update(0.0f, 2.5f);
    EXPECT_EQ(float(property.GetValue()), 4.5f);
}

Ref<Controller<RealFloat>> Samples(std::initializer_list<RealFloat> values)
{
    const auto controller = MakeRef<SampleController<RealFloat>>();
    // The list's array lives only until the caller's statement ends, so tests that play later rely
    // on SetSamples having copied the values.
    controller->SetSamples(0, values.begin(), values.size());
    return controller;
}

/// Gives 99 for one frame.
struct Flash : Controller<RealFloat> {
    bool Evaluate(const RealFloat&, const RealFloat&, RealFloat& value) override
    {
        value = 99.0f;
        return true;
    }
    // Finished from the outset, so the property drops it in the same update that plays its 99, and
    // the next update falls to the controller added before it.
    bool IsFinished() const override { return true; }
    void Emit(MemoryTracer*) override {}
};

TEST(AnimatedProperty, AStoredControllerWinsOverAValueWhereverEachLies)
{
    const Bytes value = Attribute("Value", Raw(5.0f));
    const Bytes controller = ControllerTag(0, 2, Raw(10.0f, 20.0f));
    const Bytes other = Attribute("Other", Raw(1.0f));
    // Unrelated attributes and tags are mixed in because the search for the controller must get
    // past them, and past a value found first.
    for (const Bytes& records : {controller, value + controller, controller + value, value + other + controller,
                                 other + controller + value, value + Tag("Other") + controller})
        EXPECT_EQ(float(ValueAt<RealFloat>(records, 1)), 20.0f);
    for (const Bytes& records : {value, value + other, other + value, value + Tag("Other"), Tag("Other") + value})
        EXPECT_EQ(float(ValueAt<RealFloat>(records, 1)), 5.0f);
}

struct Backing : ITempReferencedPropertyBacking<RealFloat> {
    const RealFloat& Get() override { return stored; }
    // The value is stored before anyone is told, so a listener that calls Get already sees the new
    // one.
    void Set(const RealFloat& value) override { FireChanged(stored = value); }

    RealFloat stored;
};

class AnimatedPropertyTest : public testing::Test {
public:
    void Hear(const RealFloat& value) { heard.push_back(value); }
    // Takes no argument, so it leaves -1 as its mark, which tells it apart from Hear in the
    // recorded order.
    void HearNothing() { heard.push_back(-1); }

protected:
    using Values = std::vector<float>;

    void Watch(RealAnimatedProperty& property)
    {
        // Registering lets Play reach the property through the list; subscribing alone would not.
        list.Register(1, &property);
        property.GetChangedEvent()->Subscribe(this, &AnimatedPropertyTest::Hear);
    }

    void Play(std::initializer_list<float> frames)
    {
        for (const float frame : frames)
            list.Update(0.0f, frame);
    }

    PropertyList list;
    Values heard;
    // Lies inside the fixture, which makes the fixture an owner that holds its property, unlike
    // the properties local to a test.
    RealAnimatedProperty owned;
};

TEST_F(AnimatedPropertyTest, SettingAlwaysTellsAndPlayingOnlyOfAChange)
{
    RealAnimatedProperty property(1.0f);
    Watch(property);
    property = 1.0f;
    EXPECT_FALSE(property.Load(*OpenRecords("")));
    EXPECT_TRUE(property.Load(*OpenRecords(Attribute("Value", Raw(2.0f)))));
    // The 7 is not heard, since the controller beside it wins. Frame 0 then gives 2, which the
    // property already holds, so playing adds only the 3 at 0.5 and the 4 at 1.
    EXPECT_TRUE(property.Load(*OpenRecords(Attribute("Value", Raw(7.0f)) + ControllerTag(0, 2, Raw(2.0f, 4.0f)))));
    Play({0, 0.5f, 0.5f, 1, 2});
    EXPECT_EQ(heard, (Values{1, 2, 3, 4}));
}

TEST_F(AnimatedPropertyTest, TheOwnersHandlerHearsFirstAndAllocatesNothing)
{
    const AllocationCounter allocations;
    owned.SetChangeHandler<&AnimatedPropertyTest::HearNothing>(this);
    EXPECT_EQ(allocations.GetCount(), 0u);

    Watch(owned);
    owned = 5.0f;
    // A new handler replaces the old one: 6 is heard once from the handler and once from the
    // subscriber, with no -1.
    owned.SetChangeHandler<&AnimatedPropertyTest::Hear>(this);
    owned = 6.0f;
    EXPECT_EQ(heard, (Values{-1, 5, 6, 6}));
}

TEST_F(AnimatedPropertyTest, AnOwnerThatDoesNotHoldThePropertyIsHeardAsWell)
{
    // The fixture lies on the heap, far from the stack.
    RealAnimatedProperty property;
    property.SetChangeHandler<&AnimatedPropertyTest::HearNothing>(this);
    property.SetChangeHandler<&AnimatedPropertyTest::Hear>(this);
    property = 5.0f;
    list.Register(1, &property);
    property.AddController(Samples({1.0f, 2.0f}));
    Play({0, 1, 1});
    owned.SetChangeHandler<&AnimatedPropertyTest::HearNothing>(this);
    owned = 3.0f;
    property = 4.0f;
    EXPECT_EQ(heard, (Values{5, 1, 2, -1, 4}));
}

TEST_F(AnimatedPropertyTest, TheLastControllerPlaysAndTheFirstIsSaved)
{
    RealAnimatedProperty property;
    EXPECT_FALSE(property.AddController(nullptr));
    property.AddController(Samples({1.0f}));
    property.AddController(Samples({2.0f}));
    property.AddController(new Flash);
    Watch(property);

    Play({0, 0, 0});
    EXPECT_EQ(heard, (Values{99, 2}));
    EXPECT_EQ(SavedBy(property), ControllerTag(0, 1, Raw(1.0f)));
}

TEST_F(AnimatedPropertyTest, AControllerThatFindsNoRoomIsRefusedAndChangesNothing)
{
    if (!AllocationFailure::IsPossible())
        GTEST_SKIP() << "the sanitizer owns the heap";

    RealAnimatedProperty property;
    Watch(property);
    ASSERT_TRUE(property.AddController(Samples({1.0f, 2.0f})));
    const Ref<Controller<RealFloat>> flash(new Flash);
    bool added;
    {
        // Kept to the one call that must fail: the controller is made before it and the checks,
        // which may allocate themselves, come after it.
        const AllocationFailure noMemory;
        added = property.AddController(flash);
    }

    EXPECT_FALSE(added);
    EXPECT_TRUE(flash->IsUnique());
    // The earlier controller still plays, and no 99 shows up.
    Play({1, 0});
    EXPECT_EQ(heard, (Values{2, 1}));
}

TEST_F(AnimatedPropertyTest, IsOnTheUpdateListOnlyWhileItHasAController)
{
    struct Membership : IPropertyUpdateList {
        void AddToUpdateList(Property*) override { listed = true; }
        void RemoveFromUpdateList(Property*) override { listed = false; }
        bool listed = false;
    } first, second;

    RealAnimatedProperty property;
    property.SetUpdateList(&first);
    EXPECT_FALSE(first.listed);
    property.AddController(new Flash);
    EXPECT_TRUE(first.listed);
    property.SetUpdateList(&second);
    EXPECT_TRUE(!first.listed && second.listed);
    // This update finishes the Flash, the sole controller, so the property must take itself off
    // the list.
    property.Update(0.0f, 0.0f);
    EXPECT_FALSE(second.listed);

    property.AddController(Samples({1.0f}));
    property.CopyFrom(RealAnimatedProperty());
    EXPECT_FALSE(second.listed || property.HasControllers());
}

TEST_F(AnimatedPropertyTest, CopiesShareControllersAndAssignmentTakesOnlyTheValue)
{
    RealAnimatedProperty source(5.0f);
    source.AddController(Samples({1.0f}));
    source.AddController(Samples({2.0f}));
    Watch(source);

    RealAnimatedProperty constructed(source), assigned, copied;
    assigned = source;
    copied.AddController(Samples({3.0f}));
    // Copying replaces the 3 that was there, and copying onto itself must succeed without losing
    // the controllers.
    EXPECT_TRUE(copied.CopyFrom(source) && copied.CopyFrom(copied));

    for (RealAnimatedProperty* property : {&constructed, &assigned, &copied}) {
        EXPECT_EQ(float(property->GetValue()), 5.0f);
        property->Update(0.0f, 0.0f);
        EXPECT_EQ(float(property->GetValue()), property == &assigned ? 5.0f : 2.0f);
    }
    EXPECT_EQ(SavedBy(copied), SavedBy(source));
    // Listeners do not come along with a copy, and playing the copies tells none of the source's.
    EXPECT_TRUE(heard.empty());
}

TEST_F(AnimatedPropertyTest, ABackingHoldsTheValueAndMayOutliveTheProperty)
{
    const auto backing = MakeRef<Backing>();
    {
        RealAnimatedProperty property(1.0f, backing);
        EXPECT_EQ(float(backing->stored), 1.0f);
        Watch(property);

        backing->Set(2.0f);
        EXPECT_EQ(float(property.GetValue()), 2.0f);
        property = 3.0f;
        property.Load(*OpenRecords(Attribute("Value", Raw(4.0f))));
        property.AddController(Samples({5.0f}));
        Play({0, 0});

        // A copy takes the value but not the backing, so setting 6 on it leaves 5 stored.
        RealAnimatedProperty(property).SetValue(6.0f);
        EXPECT_EQ(float(backing->stored), 5.0f);
    }
    // The property is gone by now and must have detached itself from the backing; the 7 reaches no
    // one.
    backing->Set(7.0f);
    EXPECT_EQ(heard, (Values{2, 3, 4, 5}));
}

} // namespace
} // namespace lumora::zandel
