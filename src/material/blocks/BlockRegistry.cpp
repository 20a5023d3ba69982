// The list of all block classes, and the one place where the engine instantiates them.

#include "material/blocks/BlockRegistry.h"

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/material/blocks/MaterialBlocks.h>

#include <algorithm>
#include <array>

namespace lumora::zandel {

#define ZANDEL_INSTANTIATE_MATERIAL_BLOCK(Block) template struct Block;
ZANDEL_VARIABLE_BLOCK_INSTANCES(ZANDEL_INSTANTIATE_MATERIAL_BLOCK)
ZANDEL_ARITHMETIC_BLOCK_INSTANCES(ZANDEL_INSTANTIATE_MATERIAL_BLOCK)
ZANDEL_MATRIX_BLOCK_INSTANCES(ZANDEL_INSTANTIATE_MATERIAL_BLOCK)
ZANDEL_SHADING_BLOCK_INSTANCES(ZANDEL_INSTANTIATE_MATERIAL_BLOCK)
#undef ZANDEL_INSTANTIATE_MATERIAL_BLOCK

namespace {

struct Registration {
    const MaterialBlockClass* blockClass;
    ClassContainer* (*makeContainer)(const String& name);
};

template <class Block>
ClassContainer* MakeContainer(const String& name)
{
    return new ClassContainerT<Block>(name);
}

template <class... Blocks>
constexpr std::array<Registration, sizeof...(Blocks)> Classes{{{&Blocks::s_Class, MakeContainer<Blocks>}...}};

template <template <class> class Family, class... T>
constexpr auto Instances = Classes<Family<T>...>;

template <template <class> class Family>
constexpr auto OfEveryWidth = Instances<Family, RealFloat, Vector2, Vector3, Vector4>;

template <class T>
constexpr auto ValueBlocks =
    Classes<MaterialBlock_PerVertexVariable<T>, MaterialBlock_InterpolatedGlobalValue<T>,
            MaterialBlock_VertexGlobalVariable<T>, MaterialBlock_FragmentGlobalVariable<T>,
            MaterialBlock_FragmentLocalVariable<T>, MaterialBlock_VertexLocalVariable<T>, MaterialBlock_Literal<T>,
            MaterialBlock_Index<T>, MaterialBlock_ArrayGlobalVariable<T>>;

template <size_t... Counts>
constexpr auto Join(const std::array<Registration, Counts>&... parts)
{
    std::array<Registration, (Counts + ...)> joined{};
    auto next = joined.begin();
    ((next = std::copy(parts.begin(), parts.end(), next)), ...);
    return joined;
}

constexpr auto PlainBlocks =
    Classes<MaterialBlock_BinaryOp1Int, MaterialBlock_BinaryOp1, MaterialBlock_BinaryOp2, MaterialBlock_BinaryOp212,
            MaterialBlock_BinaryOp221, MaterialBlock_BinaryOp3, MaterialBlock_BinaryOp313, MaterialBlock_BinaryOp331,
            MaterialBlock_BinaryOp4, MaterialBlock_BinaryOp414, MaterialBlock_BinaryOp441, MaterialBlock_Blender,
            MaterialBlock_Constructor211, MaterialBlock_Constructor3111, MaterialBlock_Constructor321,
            MaterialBlock_Constructor41111, MaterialBlock_Constructor431, MaterialBlock_Constructor413,
            MaterialBlock_Constructor422, MaterialBlock_Splitter4, MaterialBlock_Swizzler2, MaterialBlock_Swizzler3,
            MaterialBlock_Swizzler4, MaterialBlock_Texture, MaterialBlock_MatrixMul3, MaterialBlock_MatrixMul4,
            MaterialBlock_MatrixTransform3, MaterialBlock_MatrixTransform4, MaterialBlock_MatrixConstructor3333,
            MaterialBlock_MatrixConstructor44444, MaterialBlock_FragmentPosition, MaterialBlock_FloatToInt>;

constexpr auto TypedBlocks = Join(
    ValueBlocks<int>, ValueBlocks<RealFloat>, ValueBlocks<Vector2>, ValueBlocks<Vector3>, ValueBlocks<Vector4>,
    ValueBlocks<Color>, ValueBlocks<Matrix3>, ValueBlocks<Matrix4>, Classes<MaterialBlock_TextureVariable>,
    OfEveryWidth<MaterialBlock_Chooser>, OfEveryWidth<MaterialBlock_LinearBlend>, OfEveryWidth<MaterialBlock_Clamp>,
    Instances<MaterialBlock_Chooser, Matrix3, Matrix4>, Instances<MaterialBlock_Normalize, Vector2, Vector3, Vector4>,
    Instances<MaterialBlock_Length, Vector2, Vector3>, OfEveryWidth<MaterialBlock_BoneTransform>,
    OfEveryWidth<MaterialBlock_Negate>, Instances<MaterialBlock_MatrixRow, Matrix3, Matrix4>,
    Classes<MaterialBlock_ShadowMap>);

constexpr auto AllBlocks = Join(PlainBlocks, TypedBlocks);

struct StoredType {
    uint32_t type;
    uint32_t classHash;
};

constexpr bool IsOverInt(const Registration& registration)
{
    return registration.blockClass->GetValueType() == MaterialValueType::Int;
}

/// Older tools saved the templates over int as "...<Int>".
constexpr uint32_t GetCapitalisedHash(const MaterialBlockClass& blockClass)
{
    const std::string_view name = blockClass.GetClassName();
    NameHasher hasher;
    for (const char character : name.substr(0, name.find('<')))
        hasher.Add(static_cast<unsigned char>(character));
    return hasher.AddText("<Int>").GetHash();
}

/// Sorted by type.
constexpr auto StoredTypes = [] {
    std::array<StoredType, AllBlocks.size() + std::count_if(AllBlocks.begin(), AllBlocks.end(), IsOverInt)> types{};
    auto next = types.begin();
    for (const Registration& registration : AllBlocks) {
        const uint32_t hash = registration.blockClass->GetHash();
        *next++ = {hash, hash};
        if (IsOverInt(registration))
            *next++ = {GetCapitalisedHash(*registration.blockClass), hash};
    }
    std::sort(types.begin(), types.end(), [](StoredType a, StoredType b) { return a.type < b.type; });
    return types;
}();

template <size_t Count>
void Register(IClassFactory& factory, const std::array<Registration, Count>& registrations)
{
    for (const Registration& registration : registrations)
        factory.AddType(registration.makeContainer(String::FromUtf8(registration.blockClass->GetRegisteredName())));
}

} // namespace

void InitializeMaterialBlockClassNameHashes() {}

void RegisterPlainMaterialBlocks(IClassFactory& factory)
{
    Register(factory, PlainBlocks);
}

void RegisterTypedMaterialBlocks(IClassFactory& factory)
{
    Register(factory, TypedBlocks);
}

uint32_t FindStoredBlockClass(uint32_t type)
{
    const auto found = std::ranges::lower_bound(StoredTypes, type, {}, &StoredType::type);
    return found != StoredTypes.end() && found->type == type ? found->classHash : 0;
}

} // namespace lumora::zandel
