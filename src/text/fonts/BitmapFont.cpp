/*
 * Serves the glyphs of a bitmap font from a cache that is built on the generator of the base
 * class. Initialize has to succeed first: until there is a cache, lookups of glyphs and textures
 * answer null. Saving and loading go through the property list, and a memory report combines the
 * font's description with the sizes of what it holds.
 */
#include <lumora/text/fonts/BitmapFont.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/render/textures/Texture.h>
#include <lumora/text/glyphs/GlyphCache.h>

namespace lumora::zandel {
namespace {

/// What a font says of itself in a memory report.
enum FontTag : uint32_t {
    AddressTag = 16,
    FaceTag,
    HeightTag,
    FileTag,
    // The count resumes at 21, which leaves 20 out and makes AntialiasTag 25.
    BoldTag = 21,
    ItalicTag,
    UnderlineTag,
    StrikeoutTag,
    AntialiasTag
};

} // namespace

BitmapFont::BitmapFont() : Font(Kind::Bitmap) {}

BitmapFont::~BitmapFont() = default;

// The base class goes first because it creates the generator that the cache is given. A repeated
// call keeps the cache it finds.
bool BitmapFont::Initialize()
{
    if (!Font::Initialize())
        return false;

    if (m_cache)
        DebugTrace(TraceLevel::Debug, "BitmapFont::Initialize: Avoiding creating new GlyphCache. this=%p, cache=%p\n",
                   this, m_cache.Get());
    else
        m_cache = MakeScoped<GlyphCache>(FaceName, GetFontFlags(), Height.GetValue(), GetGenerator());
    return true;
}

// Stops at the first step that fails, so the tag is closed explicitly only after the properties
// were written.
bool BitmapFont::Save(Serializer& writer)
{
    ScopedTag tag(writer, "Type"_id, "Font"_id);
    return tag && m_properties.Save(writer) && tag.Close();
}

bool BitmapFont::Load(Deserializer& reader)
{
    return m_properties.Load(reader);
}

Ref<Texture> BitmapFont::FindTargetTexture(unsigned int key)
{
    return m_cache ? m_cache->FindTargetTexture(key) : nullptr;
}

const Glyph* BitmapFont::GetGlyph(unsigned int index) const
{
    return m_cache ? m_cache->GetGlyph(index) : nullptr;
}

void BitmapFont::Emit(MemoryTracer* tracer)
{
    const auto emit = [tracer](const auto& value, FontTag tag) { tracer->EmitTag(value, TagType::Enum(tag)); };
    tracer->EmitType(MemoryType::Font);
    tracer->EmitTag(u"Font", TagType::ClassName);
    // Narrowed to int, so on a 64-bit platform only the low 32 bits of the address are reported.
    emit(int(reinterpret_cast<uintptr_t>(this)), AddressTag);
    emit(FaceName.GetValue(), FaceTag);
    emit(Height.GetValue(), HeightTag);
    emit(GetFontFileName(), FileTag);
    emit(int(Bold), BoldTag);
    emit(int(Italic), ItalicTag);
    emit(int(Underline), UnderlineTag);
    emit(int(Strikeout), StrikeoutTag);
    emit(int(Antialias), AntialiasTag);

    tracer->EmitAllocation(sizeof *this);
    m_properties.Emit(tracer);
    tracer->EmitAllocation(GetFontFileName().GetLength() * sizeof(char16_t));
    tracer->EmitObject(GetGenerator());
    // A font that was never initialized can still be reported.
    if (m_cache)
        m_cache->Emit(tracer);
}

} // namespace lumora::zandel
