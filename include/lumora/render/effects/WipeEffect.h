#pragma once

#include <lumora/render/effects/Effect.h>
#include <lumora/render/textures/TextureFormat.h>
#include <lumora/scene/properties/PrimitiveProperty.h>
#include <lumora/scene/properties/PropertyTable.h>

namespace lumora::zandel {

class Texture;

/// The base of the effects that make part of a node transparent through an alpha texture.
///
/// The texture lives in the texture library, under an ID made from the effect's parameters, so equal effects share
/// it and it is saved with the content. Only `Initialize` makes pixels: neither loading nor animating a parameter does.
///
///     LinearWipeEffect model;
///     sprite->AddEffect(&model);  // the node keeps a copy
///     const Ref<LinearWipeEffect> wipe = zandel_cast<LinearWipeEffect>(sprite->GetEffects().GetLast());
///     wipe->Completion = 50.0f;
///     wipe->Initialize();
class ZANDEL_API WipeEffect : public Effect {
    ZANDEL_REFLECT(WipeEffect, Effect)

public:
    WipeEffect();
    /// The copy looks its texture up when it is first used.
    WipeEffect(const WipeEffect& other);
    ~WipeEffect() override;

    using Effect::UpdateMaterialProperty;
    /// Leaves the material alone while the library has no texture under `TextureID`.
    void UpdateMaterialProperty(MaterialProperty& material) override;

    /// Finds or makes the texture for the current parameters. The host calls it after setting them.
    virtual void Initialize();
    /// Makes and holds a texture that is in no library; empty when the parameters allow none.
    virtual Ref<Texture> CreateTexture();
    virtual unsigned int GenerateTextureID();

    ExtendedProperty<unsigned int> TextureID;
    using Properties = PropertyTable<PropertyRow<"TextureID"_id, &WipeEffect::TextureID>>;

protected:
    static constexpr unsigned char Transparent = 0;
    static constexpr unsigned char Opaque = OpaqueAlpha;

    void RegisterProperties() override;
    /// False when the library has no texture under `TextureID`.
    bool InternalLoad() override;

    /// Uses `texture`, which may be empty, for as long as `TextureID` keeps its present value.
    const Ref<Texture>& HoldTexture(const Ref<Texture>& texture);
    /// Reports the held texture, and names it so for the report.
    void EmitTexture(MemoryTracer* tracer, const String& assetName);

private:
    bool ResolveTexture();

    Ref<Texture> m_alphaTexture;
    unsigned int m_heldForID = 0;
};

} // namespace lumora::zandel
