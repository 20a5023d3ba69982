#pragma once

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/material/blocks/ArithmeticBlocks.h>
#include <lumora/material/blocks/VectorBlocks.h>
#include <lumora/material/graph/Material.h>
#include <lumora/material/graph/MaterialBlockExpression.h>
#include <lumora/scene/content/Library.h>

namespace lumora::zandel {

/// The IDs of the materials that `MaterialLibrary::InitializeDefaultMaterials` makes.
struct BuiltInMaterial {
    enum Enum : uint32_t {
        Texture = "Texture"_id,
        Texture_AA = "Texture_AA"_id,
        DropShadow = "DropShadow"_id,
        Solid = "Solid"_id,
        Solid_AA = "Solid_AA"_id,
        TextImage = "TextImage"_id,
        Text = "Text"_id,
        TextUnderline = "TextUnderline"_id,
        BackFaceLighting = "BackFaceLighting"_id,
    };
};

extern template class Library<Material, uint32_t>;

/// The materials, by their ID, and the workshop of the built-in ones, which stay for as long as the library does.
///
/// Graphs are built on the render thread, from blocks that the class factory makes, so the engine must be initialised.
/// MaterialBuilders.h has more of the functions that build them.
class ZANDEL_API MaterialLibrary : public Library<Material, uint32_t> {
public:
    uint32_t GetTypeHash() const override { return "MaterialLibrary"_id; }
    void Emit(MemoryTracer* tracer) override;
    void Clear() override;
    void GarbageCollection(bool deep) override;
    bool PrepareEntry(Material* material) override;

    /// Makes the nine `BuiltInMaterial`s; later calls do nothing.
    void InitializeDefaultMaterials();

    /// Adds a built-in material that takes a surface colour through lighting, overlay, shadow, opacity, highlight and
    /// alpha texture, each behind a switch (see `StandardBlocks`). Empty when the library refuses it.
    Ref<Material> CreateMaterialWithStandardLighting(unsigned int id, Vector4MaterialOutput* color);
    /// The same, with the colour's alpha first faded out along four edges that the geometry describes.
    Ref<Material> CreateMaterialWithStandardLightingAntiAliased(unsigned int id, Vector4MaterialOutput* color);
    void CreateBackFaceLightingMaterial();

    /// A free-standing block, of the class that is registered under `T`'s name.
    template <class T>
    static Ref<T> CreateBlock(const String& name = MaterialBlockExpressionBlockNameGenerator::NextName())
    {
        const Ref<T> block = ClassFactory::Instance()->Create<T>(T::s_ClassNameHash);
        if (block)
            block->SetName(name);
        return block;
    }

    static Ref<MaterialBlock_Chooser<Vector4>> CreateChooser(const String& name);

    static MaterialBlockExpression_Real MakeLiteralReal(RealFloat value);
    static MaterialBlockExpression_Real MakeBinaryOp1(BinaryOperation::Enum operation,
                                                      const MaterialBlockExpression_Real& left,
                                                      const MaterialBlockExpression_Real& right);
    static MaterialBlockExpression_Vector4 MakeConstructor431(const MaterialBlockExpression_Vector3& xyz,
                                                              const MaterialBlockExpression_Real& w);
    /// One component.
    static MaterialBlockExpression_Real MakeSwizzler4(const MaterialBlockExpression_Vector4& vector,
                                                      SwizzleChannel::Enum channel);

private:
    Ref<Material> AddBuiltIn(uint32_t id, Vector4MaterialOutput* position, Vector4MaterialOutput* color);

    bool m_hasDefaultMaterials = false;
};

} // namespace lumora::zandel
