/*
 * Builds the ordered list of class names from a fixed head, a generated middle and a fixed tail.
 * The three parts are written into one stream as words separated by spaces, then read back one by
 * one while the short form is expanded. Position matters, so a new name belongs where the class is
 * registered, not simply at the end.
 */
#include "support/ClassNames.h"

#include <sstream>

namespace lumora::test {
namespace {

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
// Each piece ends with a space, as the literals are joined without one: a missing space would fuse
// two names into one.
constexpr char LastNames[] =
    "_FragmentGlobalVariable<Texture> _Chooser<Real> _Chooser<Vector2> _Chooser<Vector3> _Chooser<Vector4> "
    "_LinearBlend<Real> _LinearBlend<Vector2> _LinearBlend<Vector3> _LinearBlend<Vector4> _Clamp<Real> "
    "_Clamp<Vector2> _Clamp<Vector3> _Clamp<Vector4> _Chooser<Matrix3> _Chooser<Matrix4> _Normalize<Vector2> "
    "_Normalize<Vector3> _Normalize<Vector4> _Length<Vector2> _Length<Vector3> _BoneTransform<Real> "
    "_BoneTransform<Vector2> _BoneTransform<Vector3> _BoneTransform<Vector4> _Negate<Real> _Negate<Vector2> "
    "_Negate<Vector3> _Negate<Vector4> _MatrixRow<Matrix3> _MatrixRow<Matrix4> _ShadowMap Skeleton "
    "SkeletalAnimation ParticleEmitter ParticleSystem ParticleSystemInstance NinePatchInfo ";

} // namespace

std::vector<std::string> GetClassNames()
{
    std::stringstream words;
    words << FirstNames;
    // The type is the outer loop, so the nine families for int come first, then the nine for Real,
    // 72 names in all. Swapping the loops would keep the names but break their order.
    for (const char* type : {"int", "Real", "Vector2", "Vector3", "Vector4", "Color", "Matrix3", "Matrix4"}) {
        for (const char* family :
             {"PerVertexVariable", "InterpolatedGlobalValue", "VertexGlobalVariable", "FragmentGlobalVariable",
              "FragmentLocalVariable", "VertexLocalVariable", "Literal", "Index", "ArrayGlobalVariable"})
            words << '_' << family << '<' << type << "> ";
    }
    words << LastNames;

    std::vector<std::string> names;
    // Reading stops at white space, so a name must not contain any. The prefix has no underscore
    // because the word brings its own: "_Clamp<Real>" becomes "MaterialBlock_Clamp<Real>", while
    // "Skeleton" stays as it is.
    for (std::string word; words >> word;)
        names.push_back(word[0] == '_' ? "MaterialBlock" + word : word);
    return names;
}

} // namespace lumora::test
