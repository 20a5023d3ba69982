/*
 * Keeps a sprite's material, vertices and stored content in step. Changes of texture, scale type
 * or alignment are recorded first and then passed to UpdateGeometry. The resulting Vertices serve
 * for bounds, culling, prefetching and the optional render object. Loading accepts several older
 * layouts, keeps the loaded vertices as the source, and only then fits the geometry; saving goes
 * back to that source where it can. For drawing, the base class writes lighting into the material
 * and the sprite adds its UV transform.
 */
#include <lumora/render/sprites/Sprite.h>

#include "render/sprites/SpriteSupport.h"

#include <lumora/foundation/core/Prefetch.h>
#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/scene/content/Host.h>

namespace lumora::zandel {

namespace {

struct LegacySpriteVertex {
    Vector3 position;
    uint32_t unused = 0;
    Vector2 uv;
    Vector3 normal;
};

struct LegacySpriteVertex2 {
    Vector3 position;
    Vector2 uv;
    Vector3 normal;
};

// Member order and size must match the stored records: 12 + 4 + 8 + 12 = 36 bytes with the unused
// word, and 12 + 8 + 12 = 32 without it.
static_assert(IsStoredAs<LegacySpriteVertex, 36> && IsStoredAs<LegacySpriteVertex2, 32>);

// Splits stored records into the sprite's separate position, UV and normal lists. The target is
// not touched until the records have been read, and it is resized before it is filled by index.
template <class Record>
bool LoadVertexRecords(Deserializer& reader, SpriteVertexList& vertices)
{
    ListProperty<Record> stored;
    const List<Record>& records = stored.GetValue();
    if (!LoadLegacyProperty(reader, "Vertices"_id, stored) || !vertices.Resize(records.GetCount()))
        return false;

    for (unsigned int i = 0; i < records.GetCount(); ++i)
        vertices.Set(i, records[i].position, records[i].uv, records[i].normal);
    return true;
}

} // namespace

Sprite::Sprite()
{
    RegisterSpriteProperties();
}

Sprite::Sprite(const Ref<Texture>& texture) : Sprite()
{
    if (!texture)
        return;

    // The material comes first, because SetTexture writes to the blocks of whichever material is
    // set at that moment.
    MaterialInstance.SetMaterial(BuiltInMaterial::Texture);
    Size = SizeT<int>(texture->Width, texture->Height);
    Sprite::SetTexture(texture);
}

Sprite::Sprite(const Sprite& other)
    : RenderableNode(other), m_builtSize(other.m_builtSize), m_sourceSize(other.m_sourceSize),
      m_sourceState(other.m_sourceState), m_rectangleSource(other.m_rectangleSource)
{
    Properties::Copy(*this, other);
    if (other.m_sourceVertices)
        m_sourceVertices.Reset(new SpriteVertexList(*other.m_sourceVertices));
    // Assigns the list part alone. The fitted list also refers to its owner, which must remain
    // this sprite and not the one copied from.
    Vertices.SpriteVertexList::operator=(other.Vertices);
    RegisterSpriteProperties();
    // Comes after registration, which may have created the render object that this fills.
    UpdateRenderCache();
}

Sprite::~Sprite() = default;

void Sprite::RegisterProperties()
{
    RenderableNode::RegisterProperties();
    RegisterSpriteProperties();
}

void Sprite::RegisterSpriteProperties()
{
    Properties::Register(*this, m_propertyList);

    // Handlers are bound to this object, so a copied sprite has to register its own.
    Size.SetChangeHandler<&Sprite::OnChangeSize>(this);
    Scale.SetChangeHandler<&Sprite::OnChangeScale>(this);

    if (NeedsRenderObject()) [[unlikely]]
        SetRenderObject(CreateSpriteRenderObject(PrimitiveKind::Fan), ShaderPolicyType::Sprite);
}

void Sprite::UpdateRenderCache()
{
    if (m_renderObject) [[unlikely]]
        FillSpriteRenderObject(*m_renderObject, Vertices);
}

void Sprite::Emit(MemoryTracer* tracer)
{
    RenderableNode::Emit(tracer);
    tracer->EmitTag(Sprite::GetClassName(), TagType::ClassName);
    if (m_sourceVertices)
        m_sourceVertices->Emit(tracer);
}

Ref<Texture> Sprite::GetTexture() const
{
    return GetDiffuseMap(MaterialInstance);
}

bool Sprite::HasTexture() const
{
    return HasDiffuseMap(MaterialInstance);
}

void Sprite::SetTexture(const Ref<Texture>& texture)
{
    // Wrapping is set on the texture object itself, so other users of the same texture see it too.
    if (texture && GetScaleType() == zandel::ScaleType::Repeat)
        texture->SetWrapMode(TextureWrapMode::Repeat);

    const StandardBlocks& blocks = MaterialInstance.GetStandardBlocks();
    MaterialInstance.SetTexture(blocks.DiffuseMap, texture);
    MaterialInstance.SetSwitch(blocks.TextureEnabler, texture != nullptr);
    UpdateGeometry();
    Dirty::SetDirty();
}

void Sprite::SetColor(const Color& color)
{
    // The colour is kept twice: the property is what GetDrawPasses and ShowLoadedTexture read, the
    // material value is what gets drawn.
    DiffuseColor = color;
    MaterialInstance.SetGlobal(MaterialInstance.GetStandardBlocks().DiffuseColor, color);
    Dirty::SetDirty();
}

void Sprite::RelinkTexture()
{
    MaterialInstance.ReloadTexture("DiffuseMap"_id);
    // The reloaded image may have another size, so the geometry is fitted again.
    UpdateGeometry();
}

// With update false a caller can change the scale type and both alignments and pay for one
// rebuild, by passing true on the last call.
void Sprite::SetScaleType(zandel::ScaleType::Enum type, bool update)
{
    ScaleType = type;
    if (update)
        UpdateGeometry();
}

void Sprite::SetTextureHorizontalAlignment(HorizontalAlignment::Enum alignment, bool update)
{
    m_horizontalAlignment = alignment;
    if (update)
        UpdateGeometry();
}

void Sprite::SetTextureVerticalAlignment(VerticalAlignment::Enum alignment, bool update)
{
    m_verticalAlignment = alignment;
    if (update)
        UpdateGeometry();
}

Vector3 Sprite::GetLayoutSize() const
{
    return GetScaledLayoutSize(Size, Scale);
}

AABounds Sprite::GetAABounds(const Matrix4& transform) const
{
    // Uses the fitted vertices, not Size, so the box follows what is drawn.
    return AABounds::Enclosing(Vertices.Positions, transform);
}

void Sprite::PrefetchDraw(PrefetchStage stage) const
{
    RenderableNode::PrefetchDraw(stage);
    if (stage == PrefetchStage::Members)
        return PrefetchMembers(Size, Vertices);
    // A back-end compares the lists with those it drew last.
    const auto prefetchList = [](const auto& list) {
        // The length is in bytes: four positions of 12 bytes ask for 48. Empty lists are skipped,
        // as there is nothing to fetch.
        if (!list.IsEmpty())
            Prefetch(list.begin(), list.GetCount() * sizeof(*list.begin()));
    };
    prefetchList(Vertices.Positions);
    prefetchList(Vertices.UVs);
    prefetchList(Vertices.Normals);
}

// With a texture, the texture decides and the alpha of DiffuseColor is ignored; without one, an
// alpha of 0.5 makes the sprite transparent. An opaque antialiased sprite enters both lists.
DrawPass::Enum Sprite::GetDrawPasses() const
{
    const Texture* texture = GetDiffuseMap(MaterialInstance);
    if (IsTransparent() || (texture ? texture->IsTransparent() : DiffuseColor.GetValue().alpha != 1.0f))
        return DrawPass::Transparent;
    return AntiAliased ? DrawPass::Both : DrawPass::Opaque;
}

// Unlike GetDrawPasses, this leaves DiffuseColor out: an untextured sprite with alpha 0.5 counts
// as transparent there but not here.
bool Sprite::IsBaseSpriteTransparent() const
{
    const Texture* texture = GetDiffuseMap(MaterialInstance);
    return IsTransparent() || (texture && texture->IsTransparent());
}

void Sprite::InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame, bool synchronous)
{
    RenderableNode::InternalUpdate(device, elapsed, frame, synchronous);
    // Follows the base update, so the corners are tested against the world matrix which that
    // update leaves behind.
    UpdateCulling(device, Vertices.Positions);
}

void Sprite::InternalDrawSetup(GraphicsDevice& device, DrawParams& params)
{
    RenderableNode::InternalDrawSetup(device, params);
    // Written on each setup, even when the base class found its lighting values still valid and
    // skipped them.
    ApplyUVTransform(MaterialInstance);
}

void Sprite::InternalRender(GraphicsDevice& device)
{
    RenderableNode::InternalRender(device);
    ApplyUVTransform(MaterialInstance);
}

void Sprite::InternalSelect(GraphicsDevice& device)
{
    Vector2 hit;
    RealFloat depth = 0.0f;
    if (IsSelect(device, Size, hit, depth))
        device.PushSelected(this, hit, depth);
}

bool Sprite::Load(Deserializer& reader)
{
    m_loading = true;
    const bool loaded = RenderableNode::Load(reader);
    // Cleared here as well as in InternalLoad, so the flag is off after a load that failed before
    // getting that far.
    m_loading = false;
    return loaded;
}

bool Sprite::InternalLoad(Deserializer& reader)
{
    m_loading = false;

    const uint32_t stamp = reader.GetContentVersionStamp();
    if (stamp < ContentStamp::MaterialInstances && !LoadLegacyTexture(reader, MaterialInstance))
        return false;
    if (!RenderableNode::InternalLoad(reader))
        return false;
    if (stamp < ContentStamp::SpriteVertexLists && !LoadLegacyVertices(reader))
        return false;

    // The order counts: the loaded vertices must be set aside before UpdateGeometry replaces them
    // with fitted ones, and the texture must be in place before the fit.
    TakeLoadedVerticesAsSource();
    ShowLoadedTexture();
    UpdateGeometry();
    return true;
}

bool Sprite::LoadLegacyVertices(Deserializer& reader)
{
    // Content older than SpriteVertices starts with an empty list. From there up to
    // PackedSpriteVertices the records have 36 bytes, and after that 32.
    const uint32_t stamp = reader.GetContentVersionStamp();
    if (stamp < ContentStamp::SpriteVertices)
        return Vertices.Resize(0);
    return stamp < ContentStamp::PackedSpriteVertices ? LoadVertexRecords<LegacySpriteVertex>(reader, Vertices)
                                                      : LoadVertexRecords<LegacySpriteVertex2>(reader, Vertices);
}

// Loading does not pass through SetTexture or SetColor, so the switch, colour and wrap mode they
// would have set are restored here.
void Sprite::ShowLoadedTexture()
{
    const StandardBlocks& blocks = MaterialInstance.GetStandardBlocks();
    MaterialInstance.SetSwitch(blocks.TextureEnabler, HasTexture());
    if (!HasTexture()) {
        MaterialInstance.SetGlobal(blocks.DiffuseColor, DiffuseColor.GetValue());
        return;
    }

    HideIfTextureIsMissing(*this);
    if (Texture* texture = GetDiffuseMap(MaterialInstance); texture && GetScaleType() == zandel::ScaleType::Repeat)
        texture->SetWrapMode(TextureWrapMode::Repeat);
}

bool Sprite::FittedVertexList::Save(Serializer& writer)
{
    // An animated size, like one without area, is not there yet when the load fits: those show what was stored.
    const List<Vector3>& source = m_owner.GetSourceVertices().Positions;
    const bool fittedOnLoad = !m_owner.Size.HasControllers() && !m_owner.IsCollapsed();
    // Saving the source lets the next load fit from the original positions instead of fitting a
    // second time. The counts must agree, as the positions have to pair with the UVs and normals:
    // a source of 4 beside a fitted list of 16 saves the fitted one.
    return SaveWith(writer, fittedOnLoad && source.GetCount() == GetCount() ? source : Positions);
}

} // namespace lumora::zandel
