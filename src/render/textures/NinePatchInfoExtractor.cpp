/*
 * Reads nine-patch data from Android bitmaps and drawables and turns it into a NinePatchInfo. The
 * chunk is copied out of the Java bitmap, checked, unpacked in place and then parsed into segments
 * and margins. An empty reference passes through these steps as the sign that there is no usable
 * chunk. Two file name tests stand apart from this path.
 */
#include <lumora/render/textures/NinePatchInfoExtractor.h>

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/jni/Array.h>
#include <lumora/foundation/jni/Field.h>
#include <lumora/foundation/math/Saturate.h>
#include <lumora/render/textures/NinePatchChunk.h>
#include <lumora/render/textures/Texture.h>

namespace lumora::zandel {

namespace {

using ChunkBuffer = Buffer_Referenced<unsigned char>;

bool EndsWithNoCase(const String& name, const String& suffix)
{
    // Negative when the suffix is longer than the name, which has to be ruled out before
    // Substring. "a.9.png" against ".9.png" gives 1.
    const int start = name.GetLength() - suffix.GetLength();
    return start >= 0 && name.Substring(start).CompareNoCase(suffix) == 0;
}

/// Null unless the buffer holds a whole chunk; a damaged one is traced.
const Res_png_9patch* GetWholeChunk(ChunkBuffer& buffer)
{
    // Writable bytes are the buffer's own, and so aligned.
    const unsigned char* bytes = buffer.GetWritableData();
    if (Res_png_9patch::IsWholeChunk(bytes, static_cast<size_t>(buffer.GetCount())))
        return reinterpret_cast<const Res_png_9patch*>(bytes);

    Trace(TraceLevel::Warning, "[NinePatch] Rejected a damaged nine-patch chunk of %d bytes\n", buffer.GetCount());
    return nullptr;
}

/// A segment takes in the pixel of its end divider.
void AddSegments(List<Vector2T<int>>& pairs, std::span<const int32_t> dividers)
{
    for (size_t i = 0; i + 1 < dividers.size(); i += 2) {
        // Dividers 3 and 7 give start 3 and length 5. The sum is done in double because the length
        // can exceed an int, and an odd divider at the end is ignored.
        const int start = dividers[i];
        pairs.Add({start, SaturateCast<int>(1.0 + dividers[i + 1] - start)});
    }
}

} // namespace

bool NinePatchInfoExtractor::IsNinePatchFileName(const String& name)
{
    return EndsWithNoCase(name, u".9.png");
}

bool NinePatchInfoExtractor::IsNineTileFileName(const String& name)
{
    // Such a name also passes IsNinePatchFileName, so a caller that tells the two apart must ask
    // this first.
    return EndsWithNoCase(name, u".r.9.png");
}

Ref<NinePatchInfo> NinePatchInfoExtractor::ExtractNinePatchInfo(const Texture::JavaBitmap& bitmap)
{
    return ParseNinePatchChunk(GetNinePatchChunk(bitmap));
}

Ref<NinePatchInfo> NinePatchInfoExtractor::ExtractNinePatchInfo(const Texture::JavaDrawable& drawable)
{
    return ExtractNinePatchInfo(Texture::GetBitmapFromDrawable(drawable));
}

Ref<ChunkBuffer> NinePatchInfoExtractor::GetNinePatchChunk(const Texture::JavaBitmap& bitmap)
{
    // Read by field name from the Java class, so this depends on the platform keeping that name.
    const auto array = bitmap.GetField<jni::Array<unsigned char>>("mNinePatchChunk").Get();
    const int size = array.GetLength();
    if (size == 0)
        return {};

    Ref<ChunkBuffer> chunk = new ChunkBuffer;
    // The check comes before deserialize, which trusts the counts in the header and writes to the
    // bytes. Those are a copy, so the Java array stays as it was.
    if (!chunk->Resize(size) || !array.GetRegion(0, size, chunk->GetWritableData()) || !GetWholeChunk(*chunk))
        return {};

    Res_png_9patch::deserialize(chunk->GetWritableData());
    return chunk;
}

Ref<NinePatchInfo> NinePatchInfoExtractor::ParseNinePatchChunk(Ref<ChunkBuffer> chunk)
{
    const Res_png_9patch* patch = chunk ? GetWholeChunk(*chunk) : nullptr;
    if (!patch)
        return {};

    // This is traced but not refused: the info keeps its margins, and an axis without dividers
    // gets no segments.
    if (patch->numXDivs < 1 || patch->numYDivs < 1) {
        DebugTrace(TraceLevel::Warning, "Invalid ninepatch info, numXDivs = %d, numYDivs = %d\n", patch->numXDivs,
                   patch->numYDivs);
    }

    Ref<NinePatchInfo> info = new NinePatchInfo;
    // The rectangle carries four distances from the edges, not two corners.
    info->ContentMargin = Rectangle(float(patch->paddingLeft), float(patch->paddingTop), float(patch->paddingRight),
                                    float(patch->paddingBottom));
    AddSegments(info->NinePatchPairX.GetValue(), patch->GetXDivs());
    AddSegments(info->NintPatchPairY.GetValue(), patch->GetYDivs());
    return info;
}

} // namespace lumora::zandel
