#pragma once

#include <lumora/render/effects/WipeEffect.h>
#include <lumora/render/textures/EdgeSoft.h>
#include <lumora/scene/properties/PropertyTable.h>

namespace lumora::zandel {

/// Softens the chosen edges of a node: its texture is an opaque rectangle that fades out over up to three pixels.
class ZANDEL_API AntiAliasWipeEffect : public WipeEffect {
    ZANDEL_REFLECT(AntiAliasWipeEffect, WipeEffect)

public:
    /// Where the pixels of one edge lie, in bytes.
    struct Offset {
        int pixelStep;  ///< From one pixel of a line to the next.
        int lineStep;   ///< From one line to the next, inwards.
        int firstPixel; ///< Of the outermost line.
        int span;       ///< A whole number of pixel steps.
    };

    AntiAliasWipeEffect();
    AntiAliasWipeEffect(const AntiAliasWipeEffect& other);

    void Emit(MemoryTracer* tracer) override;
    Ref<Texture> CreateTexture() override;
    unsigned int GenerateTextureID() override;

    /// Softens the edges of `Boundary` in `Width` x `Height` alpha bytes.
    void SoftenEdge(unsigned char* pixels) const;
    /// The same for one edge, as far as the texture has lines in its direction.
    void SoftenLine(unsigned char* pixels, Offset offset) const;

    /// The edges to soften, as `ImageEdge` bits.
    ExtendedProperty<unsigned int> Boundary;
    /// How many lines are softened at each of them.
    ExtendedProperty<int> AADepth;
    /// The size of the texture.
    ExtendedProperty<int> Width;
    ExtendedProperty<int> Height;
    using Properties = PropertyTable<PropertyRow<"Boundary"_id, &AntiAliasWipeEffect::Boundary>,
                                     PropertyRow<"AADepth"_id, &AntiAliasWipeEffect::AADepth>,
                                     PropertyRow<"Width"_id, &AntiAliasWipeEffect::Width>,
                                     PropertyRow<"Height"_id, &AntiAliasWipeEffect::Height>>;

protected:
    void RegisterProperties() override;

private:
    bool HasPixels() const;
};

} // namespace lumora::zandel
