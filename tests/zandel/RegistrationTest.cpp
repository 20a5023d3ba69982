#include "support/ContentBytes.h"
#include "support/EngineTest.h"

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/material/graph/MaterialBlock.h>
#include <lumora/text/fonts/BitmapFont.h>

#include <set>
#include <sstream>

namespace lumora::zandel {
namespace {

using namespace test;
using content::Hash;
using Names = std::vector<std::string>;

// A leading underscore stands for "MaterialBlock_".
constexpr char FirstNames[] =
    "Timeline TransformNode Null Camera AmbientLight ParallelLight Sprite Text Font Texture Material Sound "
    "SoundClip LayerBlendEffect ColorBlendEffect LinearWipeEffect AntiAliasWipeEffect StaticMesh StaticMeshInstance "
    "SkeletalMesh SkeletalMeshInstance FontTTFData NinePatchSprite LinkNode MaterialConfig _BinaryOp1Int _BinaryOp1 "
    "_BinaryOp2 _BinaryOp212 _BinaryOp221 _BinaryOp3 _BinaryOp313 _BinaryOp331 _BinaryOp4 _BinaryOp414 _BinaryOp441 "
    "_Blender _Constructor211 _Constructor3111 _Constructor321 _Constructor41111 _Constructor431 _Constructor413 "
    "_Constructor422 _Splitter4 _Swizzler2 _Swizzler3 _Swizzler4 _Texture _MatrixMul3 _MatrixMul4 _MatrixTransform3 "
    "_MatrixTransform4 _MatrixConstructor3333 _MatrixConstructor44444 _FragmentPosition _FloatToInt "
    "ShaderPolicyManager VertexData TextRenderObject SpriteRenderObject ";
constexpr char LastNames[] =
    "_FragmentGlobalVariable<Texture> _Chooser<Real> _Chooser<Vector2> _Chooser<Vector3> _Chooser<Vector4> "
    "_LinearBlend<Real> _LinearBlend<Vector2> _LinearBlend<Vector3> _LinearBlend<Vector4> _Clamp<Real> "
    "_Clamp<Vector2> _Clamp<Vector3> _Clamp<Vector4> _Chooser<Matrix3> _Chooser<Matrix4> _Normalize<Vector2> "
    "_Normalize<Vector3> _Normalize<Vector4> _Length<Vector2> _Length<Vector3> _BoneTransform<Real> "
    "_BoneTransform<Vector2> _BoneTransform<Vector3> _BoneTransform<Vector4> _Negate<Real> _Negate<Vector2> "
    "_Negate<Vector3> _Negate<Vector4> _MatrixRow<Matrix3> _MatrixRow<Matrix4> _ShadowMap Skeleton "
    "SkeletalAnimation ParticleEmitter ParticleSystem ParticleSystemInstance NinePatchInfo ";

Names GetExpectedNames()
{
    std::stringstream words;
    words << FirstNames;
    for (const char* type : {"int", "Real", "Vector2", "Vector3", "Vector4", "Color", "Matrix3", "Matrix4"}) {
        for (const char* family :
             {"PerVertexVariable", "InterpolatedGlobalValue", "VertexGlobalVariable", "FragmentGlobalVariable",
              "FragmentLocalVariable", "VertexLocalVariable", "Literal", "Index", "ArrayGlobalVariable"})
            words << '_' << family << '<' << type << "> ";
    }
    words << LastNames;

    Names names;
    for (std::string word; words >> word;)
        names.push_back(word[0] == '_' ? "MaterialBlock" + word : word);
    return names;
}

/// Holds a name in the factory, and notes when a later registration takes its place.
struct Placeholder : ClassContainer {
    Placeholder(const std::string& name, Names& replaced)
        : ClassContainer(String::FromUtf8(name)), name(name), replaced(replaced)
    {
    }
    ~Placeholder() override { replaced.push_back(name); }

    std::string name;
    Names& replaced;
};

TEST(Registration, IsOfExactlyTheNamesThatContentMayUseAndInTheirOrder)
{
    const Names expected = GetExpectedNames();
    Names replaced;
    for (const std::string& name : std::set(expected.begin(), expected.end()))
        ClassFactory::Instance()->AddType(new Placeholder(name, replaced));

    const DeviceRoot root;
    const RunningEngine engine;
    EXPECT_EQ(replaced, expected);
    EXPECT_EQ(ClassFactory::Instance()->GetRegisteredCount(), 170u);
}

TEST_F(EngineTest, EachRegisteredNameMakesItsOwnClass)
{
    ClassFactory& factory = *ClassFactory::Instance();
    std::set<std::string> classes;
    for (const std::string& name : GetExpectedNames()) {
        const Ref<Referenced> made = factory.Create<Referenced>(Hash(name));
        ASSERT_TRUE(made) << name;

        const Referenced& object = *made;
        const std::string mangled = typeid(object).name();
        EXPECT_TRUE(classes.insert(mangled).second) << name;
        if (const auto* block = dynamic_cast<const MaterialBlock*>(&object))
            EXPECT_EQ(block->GetTypeHash(), Hash(name)) << name;
        else
            EXPECT_TRUE(mangled.ends_with(name + 'E')) << name << " makes " << mangled;
    }
    EXPECT_TRUE(factory.Create<BitmapFont>(Hash("Font")));
}

} // namespace
} // namespace lumora::zandel
