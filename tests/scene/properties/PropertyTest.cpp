/*
 * Checks how single properties turn values into the bytes of a "Value" attribute, and how a
 * property list maps ids to the properties registered with it. The list does not hold values
 * itself: saving walks the registered properties in order, and loading finds each one by the id in
 * the record. Several tests look at memory as well, namely what happens when an allocation fails,
 * when lists can share their registry, and which bytes are reported to a tracer.
 */
#include "support/AllocationCounter.h"
#include "support/ContentBytes.h"

#include <lumora/foundation/core/Guid.h>
#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/math/Color.h>
#include <lumora/scene/properties/AnimatedProperty.h>
#include <lumora/scene/properties/BinaryProperty.h>
#include <lumora/scene/properties/ListProperty.h>
#include <lumora/scene/properties/PropertyList.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lumora::zandel {
namespace {

using namespace test;
using namespace test::content;

/// The property writes `value` as `payload` and reads it back from there.
template <class P, class T>
void ExpectStoredAs(const T& value, const Bytes& payload)
{
    P written(value);
    EXPECT_EQ(SavedBy(written), Attribute("Value", payload));

    P read;
    // Content without the attribute is reported as a failed load, and the same property must still
    // accept a good record afterwards.
    EXPECT_FALSE(read.Load(*OpenRecords("")));
    EXPECT_TRUE(read.Load(*OpenRecords(Attribute("Value", payload))));
    EXPECT_TRUE(read.GetValue() == value);
}

TEST(PlainProperty, StoresEachValueTypeAsItsBytes)
{
    ExpectStoredAs<PrimitiveProperty<bool>>(true, "\x01");
    // In two's complement -2 is 0xFFFFFFFE, and the low byte is stored first.
    ExpectStoredAs<PrimitiveProperty<int>>(-2, "\xFE\xFF\xFF\xFF");
    ExpectStoredAs<ExtendedProperty<unsigned int>>(0x01020304u, "\x04\x03\x02\x01");
    ExpectStoredAs<RealProperty>(RealFloat(1.5f), Raw(1.5f));
    ExpectStoredAs<SizeTProperty<int>>(SizeT<int>(3, 4), Raw(3, 4));
    ExpectStoredAs<PrimitiveProperty<Color>>(Color(1, 2, 3, 4), Raw(1.0f, 2.0f, 3.0f, 4.0f));
    ExpectStoredAs<RectangleProperty>(Rectangle(1, 2, 3, 4), Raw(1.0f, 2.0f, 3.0f, 4.0f));
    // The literal has 15 characters and a terminating zero, which together make the 16 bytes that
    // bit_cast needs to fill a Guid.
    ExpectStoredAs<PrimitiveProperty<Guid>>(std::bit_cast<Guid>("0123456789abcde"), Raw("0123456789abcde"));
    ExpectStoredAs<StringProperty>(String(u"abc"), Utf16(u"abc"));
    // Elements are packed with no count in front, so the length of the attribute alone tells how
    // many there are: six bytes make three shorts, and 0x0102 is stored as 02 01.
    ExpectStoredAs<ListProperty<unsigned short>>(List<unsigned short>{0x0102, 0x0304, 0x0506},
                                                 "\x02\x01\x04\x03\x06\x05");
    ExpectStoredAs<ListProperty<Vector2T<int>>>(List<Vector2T<int>>{{1, 2}, {3, 4}}, Raw(1, 2, 3, 4));
    ExpectStoredAs<Vector3AnimatedProperty>(Vector3(1, 2, 3), Raw(1.0f, 2.0f, 3.0f));
    ExpectStoredAs<BaseAnimatedProperty<bool>>(true, "\x01");
    ExpectStoredAs<StringAnimatedProperty>(String(u"abc"), Utf16(u"abc"));

    Binary blob;
    blob.Assign(reinterpret_cast<const unsigned char*>("blob!"), 5);
    ExpectStoredAs<PrimitiveProperty<Binary>>(blob, "blob!");
    ExpectStoredAs<BinaryProperty>(blob, "blob!");
    // An empty blob is still written as an attribute with no bytes. Loading that succeeds, unlike
    // loading content that lacks the attribute.
    ExpectStoredAs<PrimitiveProperty<Binary>>(Binary(), "");
    ExpectStoredAs<BinaryProperty>(Binary(), "");
}

TEST(ListProperty, TakesWholeElementsAndIsEmptyWithoutAValue)
{
    ListProperty<Vector3> vectors;
    // A Vector3 takes 12 bytes, so 25 bytes give two whole elements and the odd byte is dropped.
    EXPECT_TRUE(vectors.Load(*OpenRecords(Attribute("Value", Bytes(25, '\0')))));
    EXPECT_EQ(vectors.GetValue().GetCount(), 2u);

    PrimitiveProperty<List<Vector3>> plain(vectors.GetValue());
    // A missing attribute leaves the list of a PrimitiveProperty at its two elements, but it
    // empties a ListProperty, which then saves no record at all.
    EXPECT_FALSE(plain.Load(*OpenRecords("")));
    EXPECT_EQ(plain.GetValue().GetCount(), 2u);
    EXPECT_FALSE(vectors.Load(*OpenRecords("")));
    EXPECT_EQ(SavedBy(vectors), "");

    ListProperty<bool> flags;
    // Any nonzero byte is read as true and goes back out as 1, so the 7 does not survive a round
    // trip.
    EXPECT_TRUE(flags.Load(*OpenRecords(Attribute("Value", Raw('\7', '\0')))));
    EXPECT_EQ(SavedBy(flags), Attribute("Value", Raw('\1', '\0')));
}

TEST(ListProperty, ALoadThatFindsNoRoomFailsAndLeavesTheListEmpty)
{
    if (!AllocationFailure::IsPossible())
        GTEST_SKIP() << "the sanitizer owns the heap";

    // The reader and both properties are built while the heap still works. The results are stored
    // in a plain array and checked after the scope, because a failing expectation would itself
    // need memory for its message.
    const auto reader = OpenRecords(Attribute("Value", Raw(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f)));
    ListProperty<Vector3> vectors(List<Vector3>{Vector3(9, 9, 9)});
    PrimitiveProperty<List<Vector3>> plain;
    bool loaded[2];
    {
        const AllocationFailure noMemory;
        loaded[0] = vectors.Load(*reader);
        loaded[1] = plain.Load(*reader);
    }

    EXPECT_FALSE(loaded[0] || loaded[1]);
    // The first list held an element before the load, so being empty means that a failed load
    // discards the old content instead of keeping it.
    EXPECT_TRUE(vectors.GetValue().IsEmpty() && plain.GetValue().IsEmpty());
}

TEST(ListProperty, NestedListsKeepAnEmptyOneInTheMiddle)
{
    // Each inner list is a "Value" tag of its own with its elements packed in "item". The empty
    // one is a bare tag, and without it the third list would move up to second place.
    const Bytes stored = Tag("Value", Attribute("item", Raw(1.0f, 2.0f, 3.0f))) + Tag("Value") +
                         Tag("Value", Attribute("item", Raw(4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f)));
    const List<List<Vector3>> expected = {{Vector3(1, 2, 3)}, {}, {Vector3(4, 5, 6), Vector3(7, 8, 9)}};

    ListProperty<List<Vector3>> lists(expected);
    EXPECT_EQ(SavedBy(lists), stored);
    // The property already holds the three lists, so a load that appended instead of replacing
    // would end with six.
    EXPECT_TRUE(lists.Load(*OpenRecords(stored)));
    EXPECT_TRUE(lists.GetValue() == expected);
}

TEST(BinaryProperty, PointsIntoTheContentWhichItsCopiesKeepAlive)
{
    const auto reader = OpenRecords(Attribute("Value", "blob"));
    // Reading the attribute directly gives the address of its bytes inside the content, against
    // which the property's pointer is compared.
    ByteArray stored;
    reader->ReadAttribute("Value"_id, stored);
    {
        BinaryProperty copy;
        {
            BinaryProperty loaded;
            ASSERT_TRUE(loaded.Load(*reader));
            // The copy outlives the property it was taken from, so it must hold a reference to the
            // content by itself.
            copy = loaded;
        }
        EXPECT_EQ(copy.GetValue().GetData(), stored.data);
        // The copy is what still shares the reader here; once it goes out of scope the count must
        // fall back to one.
        EXPECT_FALSE(reader->IsUnique());
    }
    EXPECT_TRUE(reader->IsUnique());
}

TEST(PropertyList, SavesInRegistrationOrderAndLoadsInAnyOrder)
{
    PrimitiveProperty<int> replaced(0), a(1), b(2), c(3);
    PropertyList list;
    EXPECT_FALSE(list.Register("A"_id, static_cast<IPropertySerialize*>(nullptr)));
    EXPECT_FALSE(list.Register("A"_id, static_cast<Property*>(nullptr)));
    // The property registered first under A is later replaced. Its successor takes over the first
    // place, so the list saves A, B, C and not B, C, A.
    list.Register("A"_id, &replaced);
    list.Register("B"_id, &b);
    list.Register("C"_id, &c);
    list.Register("A"_id, &a);
    EXPECT_EQ(SavedBy(list), PropertyTag("A", Raw(1)) + PropertyTag("B", Raw(2)) + PropertyTag("C", Raw(3)));

    // Besides C and A, the content has an id that the list lacks, a property tag without a name,
    // and a B of one byte, too short for an int. These are passed over without failing the load,
    // and B stays at 2.
    const auto reader = OpenRecords(PropertyTag("C", Raw(30)) + PropertyTag("Unknown", Raw(9)) + Tag("Property") +
                                    PropertyTag("B", "x") + PropertyTag("A", Raw(10)));
    EXPECT_TRUE(list.Load(*reader));
    EXPECT_EQ(SavedBy(list), PropertyTag("A", Raw(10)) + PropertyTag("B", Raw(2)) + PropertyTag("C", Raw(30)));
    EXPECT_EQ(list.GetProperty("B"_id), &b);
    EXPECT_EQ(list.GetPropertyId(&c), "C"_id);
    // Zero is the answer for a property that the list does not hold, which includes one that was
    // replaced.
    EXPECT_EQ(list.GetPropertyId(&replaced), 0u);

    // The id is looked up in the content and the value goes into the property passed in, so
    // neither needs to be registered with the list.
    EXPECT_TRUE(list.LoadProperty(*reader, "Unknown"_id, &replaced));
    EXPECT_EQ(replaced.GetValue(), 9);
    EXPECT_FALSE(list.LoadProperty(*reader, "B"_id, &replaced));
    EXPECT_FALSE(list.LoadProperty(*reader, "Absent"_id, &replaced));
    // Lookups that fail must also return the reader to the depth it had before, or later reads
    // would start inside a record.
    EXPECT_EQ(reader->GetDepth(), 1u);

    list.Clear();
    EXPECT_EQ(SavedBy(list), "");
}

TEST(PropertyList, HoldsPropertiesThatLieFarFromIt)
{
    // The heap is far from the stack, so these cannot be found by their distance from the list.
    const auto farA = std::make_unique<PrimitiveProperty<int>>(1);
    const auto farB = std::make_unique<PrimitiveProperty<int>>(2);
    const auto farC = std::make_unique<PrimitiveProperty<int>>(3);
    // These lie on the stack with the list. Replacing goes both ways below: A moves from a far
    // property to a near one, B from a near one to a far one, and C stays far.
    PrimitiveProperty<int> nearA(10), nearB(20);
    PropertyList list;
    list.Register("A"_id, farA.get());
    list.Register("B"_id, &nearB);
    list.Register("C"_id, farC.get());
    list.Register("A"_id, &nearA);
    list.Register("B"_id, farB.get());
    EXPECT_EQ(SavedBy(list), PropertyTag("A", Raw(10)) + PropertyTag("B", Raw(2)) + PropertyTag("C", Raw(3)));

    EXPECT_EQ(list.GetProperty("A"_id), &nearA);
    EXPECT_EQ(list.GetProperty("B"_id), farB.get());
    EXPECT_EQ(list.GetProperty("C"_id), farC.get());
    EXPECT_EQ(list.GetPropertyId(&nearA), "A"_id);
    EXPECT_EQ(list.GetPropertyId(farB.get()), "B"_id);
    EXPECT_EQ(list.GetPropertyId(farC.get()), "C"_id);
    EXPECT_EQ(list.GetPropertyId(farA.get()), 0u);
    EXPECT_EQ(list.GetPropertyId(&nearB), 0u);

    EXPECT_TRUE(list.Load(*OpenRecords(PropertyTag("C", Raw(30)) + PropertyTag("A", Raw(11)))));
    EXPECT_EQ(farC->GetValue(), 30);
    EXPECT_EQ(nearA.GetValue(), 11);
}

TEST(PropertyList, KeepsTheEarlierPropertyWhenOneThatLiesFarFindsNoRoom)
{
    if (!AllocationFailure::IsPossible())
        GTEST_SKIP() << "the sanitizer owns the heap";

    // Made before the allocations start to fail, so that the registration is the step that finds
    // no room.
    const auto far = std::make_unique<PrimitiveProperty<int>>(2);
    PrimitiveProperty<int> near(1);
    PropertyList list;
    list.Register("A"_id, &near);
    bool registered;
    {
        const AllocationFailure noMemory;
        registered = list.Register("A"_id, far.get());
    }
    EXPECT_FALSE(registered);
    EXPECT_EQ(list.GetProperty("A"_id), &near);
    EXPECT_EQ(list.GetPropertyId(&near), "A"_id);
    EXPECT_EQ(SavedBy(list), PropertyTag("A", Raw(1)));
}

TEST(PropertyList, SharesTheRegistryOfOwnersThatRegisterAlikeAndHoldsAnyNumber)
{
    // Keeping the list and its properties in one struct puts each property at the same distance
    // from its list in every Owner, which is what allows two lists to use one registry.
    struct Owner {
        PropertyList list;
        Vector3AnimatedProperty properties[100];

        void Register(uint32_t skipped)
        {
            // UINT32_MAX matches no index and so registers all 100. Passing 50 leaves that one
            // out, and the caller adds it at the end.
            for (uint32_t id = 0; id < std::size(properties); ++id) {
                if (id != skipped)
                    list.Register(id, &properties[id]);
            }
        }
    };

    const auto first = std::make_unique<Owner>();
    const auto second = std::make_unique<Owner>();
    const auto other = std::make_unique<Owner>();
    first->Register(UINT32_MAX);
    {
        // The first owner has already made every registry that this sequence passes through, so
        // the second must find them all without a single allocation.
        const AllocationCounter allocations;
        second->Register(UINT32_MAX);
        EXPECT_EQ(allocations.GetCount(), 0u);
    }
    // Registered in another order, the same properties are saved in that order.
    other->Register(50);
    other->list.Register(50, &other->properties[50]);

    for (uint32_t id = 0; id < std::size(first->properties); ++id) {
        EXPECT_EQ(first->list.GetProperty(id), &first->properties[id]);
        EXPECT_EQ(second->list.GetProperty(id), &second->properties[id]);
        EXPECT_EQ(other->list.GetProperty(id), &other->properties[id]);
        EXPECT_EQ(other->list.GetPropertyId(&other->properties[id]), id);
    }
    EXPECT_EQ(SavedBy(second->list), SavedBy(first->list));
    EXPECT_NE(SavedBy(other->list), SavedBy(first->list));
}

TEST(PropertyList, KeepsARegistryOfItsOwnOnceTheSharedOnesHaveTakenTheirShare)
{
    // Each pair of distances makes registries that no other list has; far more of them than may be shared.
    struct Owner {
        PropertyList list;
        PrimitiveProperty<int> properties[1024];
    };
    const auto owner = std::make_unique<Owner>();
    // Each property holds its own index, so the saved values at the end tell which two were
    // registered.
    for (int i = 0; i < 1024; ++i)
        owner->properties[i] = i;

    // The loops run through 1024 * 24 = 24576 pairs. The expression first ^ 1 picks the neighbour,
    // 6 for 7 and 7 for 6, so A is registered and then replaced in each round. The last round has
    // first = 1023 and second = 23, which leaves 1022 under A and 23 under B.
    for (uint32_t first = 0; first < 1024; ++first) {
        for (uint32_t second = 0; second < 24; ++second) {
            owner->list.Clear();
            ASSERT_TRUE(owner->list.Register("A"_id, &owner->properties[first]));
            ASSERT_TRUE(owner->list.Register("B"_id, &owner->properties[second]));
            ASSERT_TRUE(owner->list.Register("A"_id, &owner->properties[first ^ 1]));
            ASSERT_EQ(owner->list.GetProperty("A"_id), &owner->properties[first ^ 1]);
            ASSERT_EQ(owner->list.GetProperty("B"_id), &owner->properties[second]);
        }
    }
    EXPECT_EQ(SavedBy(owner->list), PropertyTag("A", Raw(1022)) + PropertyTag("B", Raw(23)));
}

TEST(PropertyList, PropertiesMayJoinAndLeaveDuringAPass)
{
    struct Probe : Property {
        explicit Probe(std::function<void()> action) : action(std::move(action)) {}
        void Update(const RealFloat&, const RealFloat&) override { action(); }
        std::function<void()> action;
    };

    PropertyList list;
    std::string order;
    Probe late([&] { order += 'l'; });
    Probe steady([&] { order += 's'; });
    Probe removed([&] { order += 'r'; });
    // The action changes the update list from inside the pass that is calling it, taking out its
    // own probe and adding another.
    Probe once([&] {
        order += 'o';
        list.RemoveFromUpdateList(&once);
        list.AddToUpdateList(&late);
    });
    // `steady` is added twice but must be updated once per pass. Removing `late`, which has not
    // been added yet, must change nothing.
    for (Property* property : {&removed, &once, &steady, &steady})
        list.AddToUpdateList(property);
    list.RemoveFromUpdateList(&removed);
    list.RemoveFromUpdateList(&late);

    list.Update(0.0f, 0.0f);
    list.Update(0.0f, 0.0f);
    // The first pass gives "osl": `once` leaves without making `steady` miss its turn, and `late`
    // is still reached in the pass that added it. The second gives "sl".
    EXPECT_EQ(order, "oslsl");
}

TEST(PropertyList, ReportsWhatItsPropertiesHold)
{
    StringProperty name;
    StringAnimatedProperty text;
    ListProperty<Vector3> vertices;
    PropertyList list;
    list.Register(1, &name);
    list.Register(2, &text);
    list.Register(3, &vertices);
    const auto reported = [&] {
        MemoryTracer tracer;
        tracer.Trace(&list);
        return tracer.GetRoot(0)->totals[MemoryType::Node];
    };

    // Taken as a baseline, so that the size of the list and the empty properties drops out of the
    // difference.
    const uint32_t empty = reported();
    name = String(u"abc");
    text = String(u"hello");
    vertices.GetValue().Resize(10);
    // Three and five UTF-16 units take 6 and 10 bytes, and ten Vector3 of 12 bytes take 120.
    EXPECT_EQ(reported() - empty, 6u + 10u + 120u);
}

} // namespace
} // namespace lumora::zandel
