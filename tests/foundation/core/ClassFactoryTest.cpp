/*
 * Checks the hash that names a class, the factory that builds objects from such hashes, the
 * reflection that casts them, and the text form of a Guid. The factory is one shared instance, so
 * the fixture registers its types before a test and releases the instance afterwards. The small
 * class tree below exists for its memory layouts and its kinship, and a live-object count shows
 * whether a refused object was left behind.
 */
#include <lumora/foundation/core/AddressKey.h>
#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/core/Guid.h>
#include <lumora/foundation/core/Reflection.h>

#include "support/StringPrinters.h"

#include <gtest/gtest.h>

namespace lumora::zandel {
namespace {

// The hash starts at 5381 and for each character multiplies by 33 and adds it: "A" gives 5381 * 33
// + 65 = 177638. Bytes above 0x7F must count as unsigned, as the next line checks.
static_assert("Node"_id == 2089400971 && "Timeline"_id == 429067420 && ClassNameHash("A") == 177638);
static_assert(ClassNameHash("\xE9") == 5381 * 33 + 0xE9);

TEST(NameHash, RunsOverCodePoints)
{
    EXPECT_EQ(GetClassNameHash(u"TransformNode"), 1906585831u);
    EXPECT_EQ(GetClassNameHash(u""), 0u);
    // Two UTF-16 units add one code point: 177573 + 0x1F600 = 306085. A lone surrogate, below,
    // counts as -1, and an empty name gives 0 instead of the start value.
    EXPECT_EQ(GetClassNameHash(u"\U0001F600"), 306085u);
    EXPECT_EQ(GetClassNameHash(u"\xDC00"), 5381u * 33 - 1);
    // Only the low four bytes count, lowest first: 4E 6F 64 65 are the letters of "Node".
    EXPECT_EQ(AddressKey(reinterpret_cast<void*>(0x7F00'65646F4E)), "Node"_id);
}

int g_liveShapes = 0;

class Shape : public Referenced {
    ZANDEL_REFLECT_ROOT(Shape)
    Shape() { ++g_liveShapes; }
    // Clone() copies, so copies have to be counted too, or the destructor would take the count
    // below zero.
    Shape(const Shape& other) : Referenced(other) { ++g_liveShapes; }
    ~Shape() override { --g_liveShapes; }
};

class Polygon : public Shape {
    ZANDEL_REFLECT(Polygon, Shape)
    int corners = 3;
};

struct Painted {
    virtual ~Painted() = default;
};

/// Its Shape does not lie at its start.
class Square : public Painted, public Polygon {
    ZANDEL_REFLECT(Square, Polygon)
    Square() { corners = 4; }
};

/// Its own Shape does not lie at its start either, so a cast to it moves the pointer.
class Framed : public Painted, public Shape {
    ZANDEL_REFLECT(Framed, Shape)
    int frame = 7;
};

class ClassFactoryTest : public testing::Test {
protected:
    // Three types remain registered, since adding a null container is ignored.
    void SetUp() override
    {
        factory->AddType(new ClassContainerT<Shape>(u"Shape"));
        factory->AddType(new ClassContainerT<Polygon>(u"Polygon"));
        factory->AddType(new ClassContainerT<Painted>(u"Painted"));
        factory->AddType(nullptr);
    }
    void TearDown() override { ClassFactory::Release(); }

    ClassFactory* factory = ClassFactory::Instance();
};

TEST_F(ClassFactoryTest, LooksUpByHashAndByExactName)
{
    const Ref<Polygon> polygon = static_cast<Polygon*>(factory->Create("Polygon"_id));
    EXPECT_TRUE(polygon->IsUnique());
    EXPECT_EQ(factory->Create("Circle"_id), nullptr);
    EXPECT_EQ(factory->GetRegisteredClassName("Shape"_id), u"Shape");
    EXPECT_TRUE(factory->GetRegisteredClassName("Circle"_id).IsEmpty());
    EXPECT_EQ(factory->GetRegisteredTypeByName(u"Shape"), "Shape"_id);

    // The last two letters collide: 'p' * 33 + 'e' = 112 * 33 + 101 = 3797 = 113 * 33 + 68 = 'q' *
    // 33 + 'D'. A lookup by name therefore has to compare the text as well as the hash.
    static_assert("ShaqD"_id == "Shape"_id);
    for (const char16_t* name : {u"shape", u"", u"ShaqD"})
        EXPECT_EQ(factory->GetRegisteredTypeByName(name), 572077906u);

    ClassFactory::Release();
    EXPECT_EQ(ClassFactory::Instance()->Create("Shape"_id), nullptr);
}

TEST_F(ClassFactoryTest, ALaterRegistrationWins)
{
    // The name passed in decides the key, not the class: Square replaces Polygon, so the count
    // stays 3 and the new object has 4 corners.
    factory->AddType(new ClassContainerT<Square>(u"Polygon"));
    EXPECT_EQ(factory->GetRegisteredCount(), 3u);
    const Ref<Polygon> polygon = factory->Create<Polygon>("Polygon"_id);
    EXPECT_EQ(polygon->corners, 4);
    EXPECT_TRUE(polygon->IsUnique());
}

TEST_F(ClassFactoryTest, TypedCreateRefusesOtherKindsWithoutLeaking)
{
    // A base of the wanted class, a class outside the tree and an unregistered hash are refused
    // alike.
    for (const uint32_t hash : {"Shape"_id, "Painted"_id, "Circle"_id})
        EXPECT_FALSE(factory->Create<Polygon>(hash));
    EXPECT_EQ(g_liveShapes, 0);
}

TEST_F(ClassFactoryTest, TypedCreatesInARowCastEachObjectAndStillRefuseOtherKinds)
{
    factory->AddType(new ClassContainerT<Square>(u"Square"));
    factory->AddType(new ClassContainerT<Framed>(u"Framed"));
    // The rounds mix classes and refusals, so an answer carried over from an earlier call would
    // show up as a wrong cast.
    for (int round = 0; round < 3; ++round) {
        const Ref<Framed> framed = factory->Create<Framed>("Framed"_id);
        ASSERT_TRUE(framed);
        EXPECT_EQ(framed->frame, 7);
        EXPECT_TRUE(framed->IsUnique());
        EXPECT_FALSE(factory->Create<Framed>("Square"_id));

        const Ref<Polygon> square = factory->Create<Polygon>("Square"_id);
        ASSERT_TRUE(square);
        EXPECT_EQ(square->corners, 4);
        EXPECT_EQ(square->GetClassHash(), "Square"_id);
        EXPECT_TRUE(square->IsUnique());
        EXPECT_FALSE(factory->Create<Polygon>("Shape"_id));
        EXPECT_FALSE(factory->Create<Square>("Polygon"_id));
        EXPECT_EQ(factory->Create<Polygon>("Polygon"_id)->corners, 3);
    }
    EXPECT_EQ(g_liveShapes, 0);
}

TEST(Reflection, AnswersForTheMostDerivedClass)
{
    const Ref<Square> square = new Square;
    square->corners = 5;
    // Called through the base, Clone() still has to copy the whole Square, including the 5
    // corners.
    const Ref<Shape> clone = static_cast<const Shape&>(*square).Clone();

    EXPECT_EQ(clone->GetClassName(), u"Square");
    EXPECT_EQ(clone->GetTypeHash(), "Square"_id);
    EXPECT_EQ(clone->GetClassSize(), sizeof(Square));
    EXPECT_TRUE(clone->IsKindOf("Shape"_id));
    // Kinship follows the bases named in ZANDEL_REFLECT, and Square does not name Painted there.
    EXPECT_FALSE(clone->IsKindOf("Painted"_id));
    EXPECT_EQ(zandel_cast<Polygon>(clone)->corners, 5);
    EXPECT_FALSE(zandel_cast<Square>(MakeRef<Polygon>()));
    EXPECT_FALSE(zandel_cast<Square>(Ref<Shape>()));
}

TEST(Guid, TextListsTheWordsFromLastToFirst)
{
    const Guid guid("{00AB00cd-0005-0004-0003-000200011234}");
    EXPECT_EQ(guid.GetWord(7), 0xab);
    EXPECT_EQ(guid.GetWord(6), 0xcd);
    EXPECT_EQ(guid.GetWord(0), 0x1234);
    EXPECT_EQ(guid.ToString(), u"{00ab00cd-0005-0004-0003-000200011234}");
    // Parsing stops at the 'x' and leaves the remaining words zero, while a missing opening brace
    // gives the null Guid.
    EXPECT_EQ(Guid("{00ab00cd-0005x0004").ToString(), u"{00ab00cd-0005-0000-0000-000000000000}");
    EXPECT_TRUE(Guid("00ab00cd-0005-0004-0003-000200011234}") == Guid::Null());

    const Guid generated = Guid::GenerateNew();
    EXPECT_FALSE(generated == Guid::GenerateNew());
    EXPECT_TRUE(Guid(Utf8String(generated.ToString())) == generated);
}

} // namespace
} // namespace lumora::zandel
