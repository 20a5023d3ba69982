/*
 * Checks the material block classes for their names, pins, settings, instance values, comparisons
 * and the bits that they add to a configuration word. A table of expected classes in a compact
 * text notation is held against what the class factory creates; the pins of a real block are
 * written in the same notation, with hashed names because pin records carry ids. Storing is
 * checked on the bytes themselves: a block is saved, and its bytes are compared or loaded into
 * another block that then has to match. The tests share no blocks, but the counter for generated
 * names is global, so the test that relies on it sets it first.
 */
#include "MaterialFixture.h"

#include <limits>
#include <sstream>
#include <vector>

namespace lumora::test {
namespace {

using MaterialBlocks = EngineTest;

// Goes through the factory by hash, as loading a file would have to, so it also proves that the
// class is registered. An unknown type gives null.
Ref<MaterialBlock> Create(const std::string& type)
{
    return ClassFactory::Instance()->Create<MaterialBlock>(Hash("MaterialBlock_" + type));
}

std::string ReplaceAll(std::string text, char placeholder, const std::string& replacement)
{
    // Each search starts at the beginning again, so a replacement that contained the placeholder
    // would keep the loop running forever.
    for (size_t at; (at = text.find(placeholder)) != std::string::npos;)
        text.replace(at, 1, replacement);
    return text;
}

// One row of the table. `type` is the full name that is registered and hashed, while `className`
// is what the block reports, where a template keeps its parameter: "Clamp<Real>" is registered,
// "Clamp<T>" is reported.
struct ExpectedClass {
    std::string type;
    std::string className;
    /// "Name:Type" for each input, then ">", then the same for each output.
    std::string pins;
    // Compared even when empty: such a class must have no display name.
    std::string displayName;
};

std::vector<ExpectedClass> GetExpectedClasses()
{
    std::vector<ExpectedClass> classes;
    const auto plain = [&](const std::string& type, const std::string& pins, const std::string& displayName = "") {
        classes.push_back({type, type, pins, displayName});
    };
    // Adds one row for each word in `words`, with the word put in place of every '#' in the pins.
    // Color is the exception, because its pins carry a Vector4: "Index<Color>" expects
    // "Variable_In:Vector4[] Index_In:int > Variable_Out:Vector4".
    const auto family = [&](const std::string& name, const std::string& words, const std::string& pins,
                            const std::string& displayName = "") {
        std::istringstream list(words);
        for (std::string word; list >> word;) {
            // BoneTransform names its template parameter differently from the other families, and
            // the reported class name shows it.
            classes.push_back({name + "<" + word + ">", name + (name == "BoneTransform" ? "<TValueIn>" : "<T>"),
                               ReplaceAll(pins, '#', word == "Color" ? "Vector4" : word), displayName});
        }
    };
    // Turns a digit of a class name into a pin type: '1' is Real, '3' is Vector3.
    const auto width = [](char digit) { return digit == '1' ? std::string("Real") : std::string("Vector") + digit; };

    plain("BinaryOp1Int", "Left_In:int Right_In:int > Result_Out:int", "+");
    // The digits give left, right and result. Half the length picks the middle one of three, or
    // the only one: "212" takes Vector2 and Real and gives Vector2, "331" takes two Vector3 and
    // gives Real, and "2" is Vector2 throughout.
    for (const std::string digits : {"1", "2", "212", "221", "3", "313", "331", "4", "414", "441"}) {
        plain("BinaryOp" + digits,
              "Left_In:" + width(digits[0]) + " Right_In:" + width(digits[digits.size() / 2]) +
                  " > Result_Out:" + width(digits.back()),
              "+");
    }
    // The first digit is the width of the result and the others are the inputs in order, so they
    // add up to it: "321" takes Channel0_In:Vector2 and Channel1_In:Real and gives
    // Vector3_Out:Vector3.
    for (const std::string digits : {"211", "3111", "321", "41111", "431", "413", "422"}) {
        std::string pins;
        for (size_t i = 1; i < digits.size(); ++i)
            pins += "Channel" + std::to_string(i - 1) + "_In:" + width(digits[i]) + " ";
        plain("Constructor" + digits, pins + "> " + width(digits[0]) + "_Out:" + width(digits[0]),
              "constructor" + digits);
    }
    plain("Blender", "A_In:Vector4 B_In:Vector4 > Color_Out:Vector4");
    plain("Splitter4", "Vector4_In:Vector4 > Channel0_Out:Real Channel1_Out:Real Channel2_Out:Real Channel3_Out:Real");
    plain("Swizzler2", "Vector2_In:Vector2 > Vector2_Out:Vector2 Real_Out:Real", "swizzler2");
    plain("Swizzler3", "Vector3_In:Vector3 > Vector3_Out:Vector3 Vector2_Out:Vector2 Real_Out:Real", "swizzler3");
    plain("Swizzler4", "Vector4_In:Vector4 > Vector4_Out:Vector4 Vector3_Out:Vector3 Vector2_Out:Vector2 Real_Out:Real",
          "swizzler4");
    plain("Texture", "Sampler_In:Sampler UV_In:Vector2 > Color_Out:Vector4");
    plain("MatrixMul3", "TransformLeft_In:Matrix3 TransformRight_In:Matrix3 > Transform_Out:Matrix3");
    plain("MatrixMul4", "TransformLeft_In:Matrix4 TransformRight_In:Matrix4 > Transform_Out:Matrix4");
    plain("MatrixTransform3", "Transform_In:Matrix3 Coord_In:Vector3 > Coord_Out:Vector3");
    plain("MatrixTransform4", "Transform_In:Matrix4 Coord_In:Vector4 > Coord_Out:Vector4");
    plain("MatrixConstructor3333", "Column0_In:Vector3 Column1_In:Vector3 Column2_In:Vector3 > Matrix_Out:Matrix3",
          "constructor3333");
    plain("MatrixConstructor44444",
          "Column0_In:Vector4 Column1_In:Vector4 Column2_In:Vector4 Column3_In:Vector4 > Matrix_Out:Matrix4",
          "constructor4444");
    plain("FragmentPosition", "> Value_Out:Vector4", "FragCoord");
    plain("FloatToInt", "Variable_In:Real > Variable_Out:int");
    plain("ShadowMap", "ShadowMap_In:Sampler ShadowMapCoord_In:Vector4 ShadowDarkness_In:Real "
                       "ShadowMapTexelSize_In:Vector2 > ShadowIntensity_Out:Real");
    // Not part of the family below, as its pin is a Sampler rather than the word in brackets, and
    // it reports its class name with "<Texture>" instead of "<T>".
    plain("FragmentGlobalVariable<Texture>", "> Variable_Out:Sampler");

    const std::string widths = "Real Vector2 Vector3 Vector4";
    const std::string all = "int " + widths + " Color Matrix3 Matrix4";
    for (const char* name : {"PerVertexVariable", "VertexGlobalVariable", "FragmentGlobalVariable"})
        family(name, all, "> Variable_Out:#");
    for (const char* name : {"VertexLocalVariable", "FragmentLocalVariable"})
        family(name, all, "Initializer_In:# > Value_Out:#");
    family("InterpolatedGlobalValue", all, "Variable_In:# > Variable_Out:#");
    // The brackets after '#' survive the replacement, so the Real variant expects "Real[]", which
    // is how DescribePins writes an array pin.
    family("ArrayGlobalVariable", all, "> Variable_Out:#[]");
    family("Index", all, "Variable_In:#[] Index_In:int > Variable_Out:#");
    // One call for each type, because the display name shows the default value. That is zero for
    // numbers and vectors, but opaque white for Color; matrices show only their type.
    family("Literal", "int", "> Value_Out:#", "Literal(0)");
    family("Literal", "Real", "> Value_Out:#", "Literal(0.0)");
    family("Literal", "Vector2", "> Value_Out:#", "Literal(0.0,0.0)");
    family("Literal", "Vector3", "> Value_Out:#", "Literal(0.0,0.0,0.0)");
    family("Literal", "Vector4", "> Value_Out:#", "Literal(0.0,0.0,0.0,0.0)");
    family("Literal", "Color", "> Value_Out:#", "Literal(1.0,1.0,1.0,1.0)");
    family("Literal", "Matrix3", "> Value_Out:#", "Literal(mat3)");
    family("Literal", "Matrix4", "> Value_Out:#", "Literal(mat4)");
    // Neither int nor Color has a chooser. The test below also checks that the one for Color is
    // absent.
    family("Chooser", widths + " Matrix3 Matrix4", "Choice0_In:# Choice1_In:# > Result_Out:#");
    family("LinearBlend", widths, "Left_In:# Right_In:# Percentage_In:Real > Result_Out:#", "LinearBlend");
    family("Clamp", widths, "Min_In:# Max_In:# Value_In:# > Result_Out:#", "Clamp");
    family("Negate", widths, "Value_In:# > Result_Out:#", "negate");
    family("Normalize", "Vector2 Vector3 Vector4", "Vector_In:# > Result_Out:#", "Normalize");
    family("Length", "Vector2 Vector3", "Vector_In:# > Result_Out:Real", "Length");
    family("MatrixRow", "Matrix3", "Variable_In:# Row_In:int > Variable_Out:Vector3");
    family("MatrixRow", "Matrix4", "Variable_In:# Row_In:int > Variable_Out:Vector4");
    family("BoneTransform", widths,
           "Value_In:# BoneIndices1:Real BoneWeights2:Vector2 BoneIndices2:Vector2 BoneWeights3:Vector3 "
           "BoneIndices3:Vector3 BoneWeights4:Vector4 BoneIndices4:Vector4 BoneSpaces:Matrix4[] > Value_Out:#");
    return classes;
}

/// The pins in the notation of `ExpectedClass`, with ids for names.
std::string DescribePins(const MaterialBlock& block)
{
    const auto describe = [&](uint32_t id, const auto* pin) {
        // Indexed by the numeric value of the pin type, so the order has to follow that
        // enumeration. A type beyond Sampler would read past the end; add its word here first.
        const char* words[] = {"",        "int",   "Real",    "Vector2", "Vector3",
                               "Vector4", "Color", "Matrix3", "Matrix4", "Sampler"};
        // Every pin has to point back at the block that was asked, which for a clone means the
        // clone and not its original.
        EXPECT_EQ(pin->GetParent(), &block);
        return std::to_string(id) + ":" + words[pin->GetType().value] + (pin->GetType().isArray ? "[] " : " ");
    };
    std::string text;
    for (const auto& record : block.GetInputs())
        text += describe(record.id, record.input);
    text += "> ";
    for (const auto& record : block.GetOutputs())
        text += describe(record.id, record.output);
    return text;
}

// Brings the expected pins into the form that DescribePins writes: "Value_In:Real" becomes the
// hash of "Value_In" followed by ":Real", the ">" stays, and a space follows each item, the last
// one too.
std::string HashPinNames(const std::string& pins)
{
    std::string text;
    std::istringstream list(pins);
    for (std::string pin; list >> pin;) {
        const size_t colon = pin.find(':');
        text += (pin == ">" ? pin : std::to_string(Hash(pin.substr(0, colon))) + pin.substr(colon)) + " ";
    }
    return text;
}

TEST_F(MaterialBlocks, EveryClassIsCreatedClonedSavedAndLoadedUnderItsName)
{
    const std::vector<ExpectedClass> classes = GetExpectedClasses();
    // 34 classes from `plain` and 101 from the families. The count catches a row that is lost by a
    // slip in one of the word lists.
    ASSERT_EQ(classes.size(), 135u);

    for (const ExpectedClass& expected : classes) {
        SCOPED_TRACE(expected.type);
        const Ref<MaterialBlock> original = Create(expected.type);
        ASSERT_TRUE(original);
        // A fresh block has neither this name nor this flag, so the two comparisons around the
        // load below can tell whether the load did anything.
        original->SetName(u"b");
        original->PersistentProperties = true;

        const Ref<MaterialBlock> block = original->Clone();
        const uint32_t hash = Hash("MaterialBlock_" + expected.type);
        EXPECT_EQ(block->GetClassNameHash(), hash);
        EXPECT_EQ(block->GetTypeHash(), hash);
        // The hash plus one stands for a class that the block does not belong to, so that an
        // IsKindOf that accepts everything fails.
        EXPECT_TRUE(block->IsKindOf(hash) && block->IsKindOf(Hash("MaterialBlock")) && !block->IsKindOf(hash + 1));
        EXPECT_EQ(ToStdString(block->GetClassName()), "MaterialBlock_" + expected.className);
        EXPECT_EQ(ToStdString(block->GetDisplayName()), expected.displayName);
        EXPECT_EQ(DescribePins(*block), HashPinNames(expected.pins));
        EXPECT_EQ(block->GetNameHash(), Hash("b"));
        EXPECT_NE(block->GetKind(), MaterialBlockKind::Other);

        const Ref<MaterialBlock> loaded = Create(expected.type);
        EXPECT_FALSE(loaded->IsEqual(*original));
        // The bytes come from the clone and the comparison is with the original, so a value lost
        // in cloning, saving or loading shows up here.
        EXPECT_TRUE(loaded->Load(*OpenRecords(SavedBy(*block))));
        EXPECT_TRUE(loaded->IsEqual(*original));
    }

    // Combinations that look plausible but are not registered. "Literal<Int>" differs from a real
    // class only in case, which the hash keeps apart.
    for (const char* absent : {"Chooser<Color>", "Normalize<Real>", "Length<Vector4>", "Negate<int>", "Literal<Int>"})
        EXPECT_FALSE(Create(absent)) << absent;
}

// Each block must write its settings right after its identity, refuse to load when they are
// missing, notice a change in comparison, and hand the change on to a clone.
TEST_F(MaterialBlocks, SettingsAreStoredCopiedComparedAndRequired)
{
    // Numbers the channels by their position in the list: {5, 1} gives Channel0 the value 5 and
    // Channel1 the value 1.
    const auto channels = [](std::initializer_list<int> codes) {
        Bytes records;
        int channel = 0;
        for (const int code : codes)
            records += Attribute("Channel" + std::to_string(channel++), Raw(code));
        return records;
    };
    const auto array = [](int program, int count) {
        return Attribute("ProgramType", Raw(program)) + Attribute("ElementCount", Raw(count));
    };
    // `changed` has to differ from `initial`, or the comparison after the load fails. Numbers past
    // the known choices, such as 99 for an operation, are stored and given back as they are, and
    // even 1e-30 counts as a change.
    const struct {
        const char* type;
        Bytes initial, changed;
    } cases[] = {
        {"BinaryOp313", Attribute("Operation", Raw(0)), Attribute("Operation", Raw(99))},
        {"Swizzler2", channels({5, 6}), channels({5, 1})},
        {"Swizzler3", channels({5, 6, 7}), channels({5, 6, 0})},
        {"Swizzler4", channels({5, 6, 7, 8}), channels({4, 3, 2, 1})},
        {"MatrixTransform3", Attribute("Normalize", Raw(false)), Attribute("Normalize", Raw(true))},
        {"MatrixTransform4", Attribute("Normalize", Raw(false)), Attribute("Normalize", Raw(true))},
        {"ShadowMap", Attribute("Algorithm", Raw(2)), Attribute("Algorithm", Raw(40))},
        {"ArrayGlobalVariable<Color>", array(0, 0), array(1, 24)},
        {"Literal<int>", Attribute("Value", Raw(0)), Attribute("Value", Raw(-2))},
        {"Literal<Vector2>", Attribute("Value", Raw(0.0f, 0.0f)), Attribute("Value", Raw(0.0f, 1e-30f))},
    };
    for (const auto& [type, initial, changed] : cases) {
        SCOPED_TRACE(type);
        const Ref<MaterialBlock> fresh = Create(type), block = Create(type);
        fresh->SetName(u"b");
        EXPECT_EQ(SavedBy(*fresh), Identity("b") + initial);

        // The settings are required: with the identity alone the load fails, and the setting stays
        // at its default, so the block still equals a fresh one.
        EXPECT_FALSE(block->Load(*OpenRecords(Identity("b"))));
        EXPECT_TRUE(block->IsEqual(*fresh));
        ASSERT_TRUE(block->Load(*OpenRecords(Identity("b") + changed)));
        EXPECT_FALSE(block->IsEqual(*fresh));
        EXPECT_EQ(SavedBy(*Ref<MaterialBlock>(block->Clone())), Identity("b") + changed);
    }

    EXPECT_FALSE(Create("BinaryOp1")->IsEqual(*Create("BinaryOp2")));
    // Two floats are 8 bytes, where a Vector3 needs 12.
    EXPECT_FALSE(Create("Literal<Vector3>")->Load(*OpenRecords(Identity("b") + Attribute("Value", Raw(1.0f, 2.0f)))));
    // A name is only part of the identity, so it does not make a loadable block by itself.
    EXPECT_FALSE(Create("Texture")->Load(*OpenRecords(Attribute("Name", Utf16(u"b")))));

    MaterialBlock_MatrixTransform3 transform;
    // Any byte but zero reads as true, yet it is written back as a plain true. The byte itself is
    // not kept.
    ASSERT_TRUE(transform.Load(*OpenRecords(Identity("b") + Attribute("Normalize", "\x7f"))));
    EXPECT_EQ(SavedBy(transform), Identity("b") + Attribute("Normalize", Raw(true)));
}

TEST_F(MaterialBlocks, LiteralsCompareAsNumbersAndShowTheirValue)
{
    MaterialBlock_Literal<Vector3> a, b;
    // Negative zero differs from zero in its bits but not as a number, so comparing the bytes
    // would wrongly tell these two apart.
    b.Value = {-0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(a.IsEqual(b));
    b.Value.z = std::numeric_limits<float>::quiet_NaN();
    // The reverse case: the bytes are the same, but a NaN equals nothing, not even itself. A block
    // that holds one is therefore unequal to itself.
    EXPECT_FALSE(b.IsEqual(b));

    a.Value = {1.0f, 2.5f, -3.0f};
    // Floats always show a decimal point, so 1 appears as "1.0"; integers show none.
    EXPECT_EQ(a.GetDisplayName(), u"Literal(1.0,2.5,-3.0)");
    EXPECT_EQ(a.GetSetting<Vector3>("Value"_id), a.Value);
    MaterialBlock_Literal<int> integer;
    integer.Value = -2;
    EXPECT_EQ(integer.GetDisplayName(), u"Literal(-2)");

    std::string operations;
    MaterialBlock_BinaryOp1 block;
    // Twelve operations have a name, 0 to 11. Number 12 is the first without one and adds only its
    // comma, hence the two commas at the end.
    for (uint32_t operation = 0; operation <= 12; ++operation) {
        block.Operation = static_cast<BinaryOperation::Enum>(operation);
        operations += ToStdString(block.GetDisplayName()) + ",";
    }
    EXPECT_EQ(operations, "+,-,*,/,dot,cross,pow,min,max,chooseleft,chooseright,step,,");
}

// The two wrap modes are read only when the override is on, and then both have to be there.
TEST_F(MaterialBlocks, TextureVariableHasAllOfItsWrapSettingsOrNone)
{
    const Bytes overridden = Attribute("OverrideWrapMode", Raw(true)) + Attribute("WrapModeU", Raw(0));
    const Bytes complete = overridden + Attribute("WrapModeV", Raw(3));

    MaterialBlock_TextureVariable plain, block;
    ASSERT_TRUE(plain.Load(*OpenRecords(Identity("t"))));
    EXPECT_EQ(SavedBy(plain), Identity("t") + Attribute("OverrideWrapMode", Raw(false)) +
                                  Attribute("WrapModeU", Raw(1)) + Attribute("WrapModeV", Raw(1)));

    // The override is on but WrapModeV is missing, so the load fails.
    EXPECT_FALSE(block.Load(*OpenRecords(Identity("t") + overridden)));
    ASSERT_TRUE(block.Load(*OpenRecords(Identity("t") + complete)));
    EXPECT_EQ(SavedBy(*Ref<MaterialBlock>(block.Clone())), Identity("t") + complete);
    // The wrap settings take no part in the comparison: here one block overrides with modes 0 and
    // 3, the other does not and has 1 and 1.
    EXPECT_TRUE(block.IsEqual(plain));

    // Loading without the settings turns the override off but leaves the modes as they were, so
    // the 3 from the load before is still there.
    ASSERT_TRUE(block.Load(*OpenRecords(Identity("t"))));
    EXPECT_FALSE(block.OverrideWrapMode);
    EXPECT_EQ(block.WrapModeV, 3);
}

// A free-standing block keeps its value at the start of a buffer.

TEST_F(MaterialBlocks, InstanceValuesHaveTheirDefaultsAndStoredForms)
{
    // Instance values live outside the block, in memory that the caller provides. Each row names
    // the one attribute that holds the value, its default and another valid value.
    const struct {
        const char* type;
        const char* attribute;
        Bytes initial, changed;
    } cases[] = {
        {"VertexGlobalVariable<int>", "VariableValue", Raw(0), Raw(-7)},
        {"FragmentGlobalVariable<Color>", "VariableValue", Raw(1.0f, 1.0f, 1.0f, 1.0f), Raw(1.0f, 1.0f, 1.0f, 0.5f)},
        {"VertexGlobalVariable<Matrix3>", "VariableValue", Raw(1.0f, 0, 0, 0, 1.0f, 0, 0, 0, 1.0f), Bytes(36, '\x11')},
        {"FragmentGlobalVariable<Texture>", "VariableValue", Raw(0), Raw(7)},
        {"Chooser<Matrix4>", "Choice", Raw(2), Raw(4)},
        {"Blender", "BlenderAlgorithm", Raw(1), Raw(77)},
        {"BoneTransform<Real>", "Config", Raw(0), Raw(5)},
    };
    for (const auto& [type, attribute, initial, changed] : cases) {
        SCOPED_TRACE(type);
        const Ref<MaterialBlock> block = Create(type);
        const auto saved = [&](const unsigned char* values) {
            return Saved([&](Serializer& writer) { return block->SaveInstance(values, writer); });
        };
        // Large enough for the biggest value here, the nine floats of a Matrix3, and aligned for a
        // value that holds a pointer, as a texture does.
        alignas(8) unsigned char first[64], second[64];
        block->ConstructInstanceValue(first);
        // Three bytes are too few for any of these values. The load has to fail and leave the
        // default in place, which the next line reads back.
        EXPECT_FALSE(block->LoadInstance(first, *OpenRecords(Attribute(attribute, "abc"))));
        EXPECT_EQ(saved(first), Attribute(attribute, initial));

        // `second` is still raw memory, so its value has to be constructed by a copy.
        // AssignInstanceValue further down needs a value that already exists.
        block->CopyInstanceValue(second, first);
        EXPECT_TRUE(block->IsInstanceValueEqual(first, second));
        EXPECT_TRUE(block->LoadInstance(first, *OpenRecords(Attribute(attribute, changed))));
        // The change to `first` must not reach `second`, which proves that the copy stands on its
        // own.
        EXPECT_FALSE(block->IsInstanceValueEqual(first, second));
        block->AssignInstanceValue(second, first);
        EXPECT_EQ(saved(second), Attribute(attribute, changed));
    }
}

TEST_F(MaterialBlocks, ArraysAndTexturesCompareByIdentity)
{
    const unsigned char bytes[] = {1, 2};
    ArrayValue a, b;
    EXPECT_TRUE(a == b);
    a.elements.Assign(bytes, 2);
    b.elements.Assign(bytes, 2);
    // The bytes are alike, but each array was assigned its own storage. Only a copy, as in the
    // next line, shares storage and so is equal.
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a == ArrayValue(a));

    const auto texture = MakeRef<Texture>();
    // The texture object decides and the number beside it is ignored: 7 and 8 are equal with the
    // same texture, while 7 and 7 differ when one has none, whichever side that is.
    EXPECT_TRUE((TextureValue{7, texture} == TextureValue{8, texture}));
    EXPECT_FALSE((TextureValue{7, texture} == TextureValue{7, nullptr}));
    EXPECT_FALSE((TextureValue{7, nullptr} == TextureValue{7, texture}));
}

TEST_F(MaterialBlocks, AlgorithmsContributeTheirBitIfTheyHaveOne)
{
    // Lays the value out in memory as an instance buffer would hold it and returns the word that
    // the blender makes from it, starting at zero.
    const auto blenderWord = [](uint32_t algorithm, bool premultiplied) {
        BlenderValue value;
        value.algorithm = static_cast<BlenderAlgorithm::Enum>(algorithm);
        value.premultiplied = premultiplied;
        unsigned int word = 0;
        MaterialBlock_Blender().GatherConfig(reinterpret_cast<const unsigned char*>(&value), word);
        return word;
    };
    // The algorithm gives the bit of its number and the flag adds one. It is a sum and not a
    // union: algorithm 0 gives 1, and with the flag 2 rather than 1.
    EXPECT_EQ(blenderWord(1, false), 2u);
    EXPECT_EQ(blenderWord(1, true), 3u);
    EXPECT_EQ(blenderWord(0, true), 2u);
    EXPECT_EQ(blenderWord(31, false), 0x80000000u);
    // A word has no bit 32, so the algorithm adds nothing and only the flag is left.
    EXPECT_EQ(blenderWord(32, true), 1u);

    MaterialBlock_ShadowMap shadowMap;
    unsigned int word = 0;
    // The algorithm is a setting of the block itself, so no instance value is needed. The default,
    // 2, contributes bit 2, which is 4.
    shadowMap.GatherConfig(nullptr, word);
    shadowMap.Algorithm = 33;
    // Gathers into the same word again. 33 has no bit, so the 4 stays; a shift that wrapped around
    // would have added 2.
    shadowMap.GatherConfig(nullptr, word);
    EXPECT_EQ(word, 4u);
}

TEST_F(MaterialBlocks, NegationMakesANamedBlockThatKeepsItsOperand)
{
    // The counter is shared by everything that makes generated names, so it is set here to make
    // them predictable: the literal is created first and takes Op5, the negation Op6.
    MaterialBlockExpressionBlockNameGenerator::NameIndex = 5;
    const MaterialBlockExpression_Real negated = -MaterialLibrary::MakeLiteralReal(0.5f);
    EXPECT_EQ(negated.block->GetName(), u"Op6");
    EXPECT_EQ(negated.block->GetTypeHash(), Hash("MaterialBlock_Negate<Real>"));
    EXPECT_EQ(negated.output, negated.block->GetOutput(Hash("Result_Out")));

    // Nothing else here refers to the literal, so finding it through the input shows that the
    // negation keeps its operand alive.
    const MaterialBlock* operand = negated.block->GetInput(Hash("Value_In"))->GetPeerBlock();
    EXPECT_EQ(operand->GetName(), u"Op5");
    EXPECT_EQ(operand->GetDisplayName(), u"Literal(0.5)");

    const MaterialBlockExpression_Int integer = MaterialLibrary::CreateBlock<MaterialBlock_Literal<int>>()->Value_Out;
    // There is no Negate<int>, so the result is an empty expression without an output. Negating an
    // empty expression also gives an empty one.
    EXPECT_FALSE((-integer).output);
    EXPECT_FALSE((-MaterialBlockExpression_Vector3()).output);
}

} // namespace
} // namespace lumora::test
