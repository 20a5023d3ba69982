/*
 * Covers a texture's life apart from its pixel work: creation, cloning, saving, loading, memory
 * reports and texture coordinates. New pixels go through Initialize, while Replace also marks the
 * texture dirty. Loading does not mark it; OnReloaded does that as a separate step. The
 * coordinates depend on how much of the first stored level the source image fills and on whether
 * the rows are flipped.
 */
#include <lumora/render/textures/Texture.h>

#include <lumora/foundation/core/AddressKey.h>
#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/scene/content/Host.h>

namespace lumora::zandel {

namespace {

/// The tags by which a memory report describes a texture.
struct TextureTag {
    static constexpr TagType::Enum Key{9}, Width{10}, Height{11}, AllocatedSize{12}, Format{13}, AssetName{14},
        Origin{15};
};

// Share of the stored size that the image fills: 100 of 128 gives 0.78125. A stored size of zero
// counts as filled, which avoids a division by zero.
float GetExtent(int used, int stored)
{
    return stored != 0 ? static_cast<float>(used) / static_cast<float>(stored) : 1.0f;
}

} // namespace

// constinit demands initialization at compile time, so the name is ready before any dynamic
// initializer runs.
constinit const String STREAMING_TEXTURE_NAME = u"StreamingTexture";

Texture::Texture()
{
    RegisterProperties();
}

Texture::~Texture() = default;

void Texture::RegisterProperties()
{
    Properties::Register(*this, m_properties);
}

Ref<Texture> Texture::CreateTexture(int width, int height, int format, const void* pixels, int pitch)
{
    Ref<Texture> texture = ClassFactory::Instance()->Create<Texture>("Texture"_id);
    // Initialize, not Replace: a new texture is not marked dirty here. The factory may return
    // null, which is passed on.
    if (texture)
        texture->Initialize(width, height, static_cast<TextureFormat::Enum>(format), pixels, pitch);
    return texture;
}

Ref<Texture> Texture::Clone() const
{
    // Without pixels this sets size and format and leaves the data empty. The fields below must
    // follow it, since Initialize clears the pixels and levels.
    Ref<Texture> clone = CreateTexture(Width, Height, Format, nullptr, 0);
    if (clone) {
        clone->m_flipped = m_flipped;
        clone->Pixels = Pixels;
        clone->Levels = Levels;
        // Belongs with Pixels: compacted bytes can only be decompressed with their plain size.
        clone->m_dataDecompressedSize = m_dataDecompressedSize;
        clone->Premultiply = Premultiply;
    }
    return clone;
}

void Texture::Replace(int width, int height, TextureFormat::Enum format, const void* pixels, int pitch)
{
    Initialize(width, height, format, pixels, pitch);
    Dirty::SetDirty();
}

void Texture::OnReloaded()
{
    Dirty::SetDirty();
}

bool Texture::Save(Serializer& writer)
{
    // CompactOnSave is a request, not a size. CompressPixel swaps it for the real size and
    // replaces the pixels, so it has to run before either is written. A failure is traced and the
    // save goes on.
    if (m_dataDecompressedSize == CompactOnSave && !CompressPixel())
        Trace(TraceLevel::Error, "Compress Pixel failed.\n");

    ScopedTag tag(writer, zandelNodeHashValue::Type, "Texture"_id);
    return tag && m_properties.Save(writer) &&
           writer.WriteAttribute("DataDecompressedSize"_id, m_dataDecompressedSize) && tag.Close();
}

bool Texture::Load(Deserializer& reader)
{
    // Older content has neither, and on a reload they would still describe the previous pixels, as would the row
    // order.
    FullyOpaque = false;
    m_dataDecompressedSize = 0;

    if (!m_properties.Load(reader)) {
        Trace(TraceLevel::Error, "Texture::Load(): Property list load failure.\n");
        return false;
    }
    reader.ReadAttribute("DataDecompressedSize"_id, m_dataDecompressedSize);

    // Content from before this stamp holds its rows the other way up, which GetUVCoordinates evens
    // out.
    m_flipped = reader.GetContentVersionStamp() < ContentStamp::TopDownTextures;
    // Older content has to be scanned for its opacity. This comes after the attribute is read,
    // because compacted pixels need that size to be decompressed.
    if (reader.GetContentVersionStamp() < ContentStamp::TextureOpacity)
        CalculateTransparency();
    m_fileMapped = true;
    return true;
}

void Texture::Emit(MemoryTracer* tracer)
{
    const List<MipLevel>& levels = Levels;

    tracer->EmitType(MemoryType::Texture);
    tracer->EmitTag(AssetName.GetValue(), TextureTag::AssetName);
    tracer->EmitTag(static_cast<int>(m_allocatedSize), TextureTag::AllocatedSize);
    tracer->EmitTag(Format.GetValue(), TextureTag::Format);
    // The first level's stored size is reported when there is one; it can differ from the
    // texture's own.
    tracer->EmitTag(levels.IsEmpty() ? Width.GetValue() : levels[0].width, TextureTag::Width);
    tracer->EmitTag(levels.IsEmpty() ? Height.GetValue() : levels[0].height, TextureTag::Height);
    // Loaded textures are keyed by their ID, those made at run time by their address.
    tracer->EmitTag(String::Format(u"%u", m_fileMapped ? GetID() : AddressKey(this)), TextureTag::Key);
    tracer->EmitTag(m_fileMapped ? u"Asset" : u"Dynamic Created", TextureTag::Origin);

    tracer->EmitAllocation(sizeof(*this), MemoryType::Texture);
    tracer->EmitAllocation(m_allocatedSize, MemoryType::Texture);
    Name.Emit(tracer);
    AssetName.Emit(tracer);
    Levels.Emit(tracer);
    m_properties.Emit(tracer);
}

void Texture::SetUVTransform(const Matrix3& transform)
{
    // Allocated on first use, so a texture without a transform carries just the pointer.
    if (!m_uvTransform)
        m_uvTransform.Reset(new Matrix3);
    *m_uvTransform = transform;
}

Vector2 Texture::GetUVExtents() const
{
    const List<MipLevel>& levels = Levels;
    if (levels.IsEmpty())
        return {1.0f, 1.0f};
    return {GetExtent(SourceWidth, levels[0].width), GetExtent(SourceHeight, levels[0].height)};
}

Rectangle Texture::GetUVCoordinates() const
{
    if (Width <= 0 || Height <= 0)
        return {0.0f, 0.0f, 1.0f, 1.0f};

    const Vector2 extents = GetUVExtents();
    // Flipping swaps top and bottom: extents of 0.5 by 0.5 give a top of 0.5 and a bottom of 0.
    return m_flipped ? Rectangle(0.0f, extents.y, extents.x, 0.0f) : Rectangle(0.0f, 0.0f, extents.x, extents.y);
}

} // namespace lumora::zandel
