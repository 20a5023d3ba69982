#pragma once

#include <lumora/render/effects/WipeEffect.h>
#include <lumora/scene/properties/AnimatedProperty.h>
#include <lumora/scene/properties/PropertyTable.h>

namespace lumora::zandel {

/// Wipes a node out from one of its sides, behind a linear ramp.
///
/// The texture has the layout size of the node, so add the effect to its node before `Initialize`. The size is no part
/// of the texture's ID: nodes of different sizes share the texture that was made first.
class ZANDEL_API LinearWipeEffect : public WipeEffect {
    ZANDEL_REFLECT(LinearWipeEffect, WipeEffect)

public:
    LinearWipeEffect();
    LinearWipeEffect(const LinearWipeEffect& other);

    void Emit(MemoryTracer* tracer) override;
    Ref<Texture> CreateTexture() override;
    unsigned int GenerateTextureID() override;

    /// Fills `count` bytes: `from` before `start`, `to` from `end` on, and between them a ramp that would reach `to`
    /// after `featherWidth` bytes. False for a null buffer.
    static bool GenerateAlphaInfo(unsigned char* buffer, int count, int featherWidth, int start, unsigned char from,
                                  int end, unsigned char to);

    /// How much is wiped out, in percent.
    RealAnimatedProperty Completion;
    /// The transparent part grows from the last row at 0 degrees, the first column at 90, the first row at 180 and the
    /// last column at 270. Any other angle wipes nothing.
    RealAnimatedProperty Angle;
    /// Half the width of the ramp, in pixels.
    RealAnimatedProperty Feather;
    using Properties = PropertyTable<PropertyRow<"Completion"_id, &LinearWipeEffect::Completion>,
                                     PropertyRow<"Angle"_id, &LinearWipeEffect::Angle>,
                                     PropertyRow<"Feather"_id, &LinearWipeEffect::Feather>>;

protected:
    void RegisterProperties() override;

private:
    void FillPixels(unsigned char* pixels, int width, int height, int stride) const;
    void FillRamp(unsigned char* line, int count, int extent, bool fromFarSide) const;
};

} // namespace lumora::zandel
