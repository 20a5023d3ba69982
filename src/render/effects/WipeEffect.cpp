/*
 * Shares the alpha texture handling of wipe effects. Initialize computes the texture ID, reuses a
 * library texture with that ID or adds a newly created one, and UpdateMaterialProperty binds the
 * texture to a material. Derived classes supply GenerateTextureID and CreateTexture; HoldTexture
 * keeps the texture together with the ID it was held for.
 */
#include <lumora/render/effects/WipeEffect.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/material/graph/MaterialProperty.h>
#include <lumora/render/textures/TextureLibrary.h>
#include <lumora/scene/content/LibraryManager.h>

namespace lumora::zandel {

namespace {

constexpr unsigned int NoTextureID = 0x7FFFFFFF;

TextureLibrary& GetTextures()
{
    return *LibraryManager::Instance()->GetCurrentTextureLibrary();
}

} // namespace

WipeEffect::WipeEffect()
{
    WipeEffect::RegisterProperties();
}

WipeEffect::WipeEffect(const WipeEffect& other) : Effect(other)
{
    Properties::Copy(*this, other);
    WipeEffect::RegisterProperties();
}

WipeEffect::~WipeEffect() = default;

void WipeEffect::RegisterProperties()
{
    Effect::RegisterProperties();
    Properties::Register(*this, m_propertyList);
}

void WipeEffect::Initialize()
{
    // The ID comes first, because ResolveTexture searches by it and HoldTexture records it.
    TextureID = GenerateTextureID();
    if (ResolveTexture())
        return;

    if (const Ref<Texture> texture = CreateTexture()) {
        texture->DisableCompression = true;
        texture->ID = TextureID;
        GetTextures().Add(texture.Get(), false);
    }
}

Ref<Texture> WipeEffect::CreateTexture()
{
    return {};
}

unsigned int WipeEffect::GenerateTextureID()
{
    return NoTextureID;
}

bool WipeEffect::InternalLoad()
{
    // Loading creates no texture, so the library must already contain this one.
    if (ResolveTexture())
        return true;

    Trace(TraceLevel::Error, "[WipeEffect] Could not find alpha texture\n");
    return false;
}

void WipeEffect::UpdateMaterialProperty(MaterialProperty& material)
{
    // If TextureID changes from 5 to 7, the texture held for 5 no longer counts and the library is
    // searched again.
    const bool holdsTexture = m_alphaTexture && m_heldForID == TextureID;
    if (!holdsTexture && !ResolveTexture())
        return;

    const StandardBlocks& blocks = material.GetStandardBlocks();
    material.SetSwitch(blocks.AlphaTextureEnabler, true);
    material.SetTexture(blocks.AlphaTextureMap, m_alphaTexture);
}

bool WipeEffect::ResolveTexture()
{
    // A failed search also clears the texture held so far.
    return static_cast<bool>(HoldTexture(GetTextures().Find(TextureID)));
}

const Ref<Texture>& WipeEffect::HoldTexture(const Ref<Texture>& texture)
{
    m_heldForID = TextureID;
    return m_alphaTexture = texture;
}

void WipeEffect::EmitTexture(MemoryTracer* tracer, const String& assetName)
{
    if (m_alphaTexture) {
        m_alphaTexture->AssetName = assetName;
        tracer->EmitObject(m_alphaTexture.Get());
    }
}

} // namespace lumora::zandel
