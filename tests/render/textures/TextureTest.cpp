/*
 * Checks textures from creation and replacement through loading, inspection, compaction and
 * saving. Most tests use a 2 x 2 texture of four-byte pixels, made either by Create from raw rows
 * or by Load from the tag that Stored builds. Because Stored writes the same layout as saving
 * does, a round trip can be compared byte by byte. Pixels may be borrowed from a mapped file,
 * shared with a clone or held compacted, and several tests check that one texture's change does
 * not reach another through such a buffer. The last test damages a file word by word and expects
 * whatever still loads to be usable.
 */
#include "support/AllocationCounter.h"
#include "support/ContentBytes.h"
#include "support/EngineTest.h"
#include "support/TraceCapture.h"

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/render/textures/TextureLibrary.h>

#include <map>
#include <set>

namespace lumora::zandel {
namespace {

using namespace test;
using namespace test::content;

using TextureTest = HostedEngineTest;

// The alpha value is in the top byte: 255 here and 254 in Faint, the smallest step away from
// opaque.
constexpr uint32_t Solid = 0xFF000000;
constexpr uint32_t Faint = 0xFE000000;
// The faint pixel is the last one, at column 1 of row 1, so an inspection that stops early or
// mixes up rows misses it.
const Bytes OneFaintPixel = Raw(Solid, Solid, Solid, Faint);
const Bytes SolidPixels = Raw(Solid, Solid, Solid, Solid);

Bytes PixelsOf(const Texture& texture)
{
    return Bytes(texture.Pixels.GetValue().begin(), texture.Pixels.GetValue().end());
}

// The pixels are copied into a vector of exactly their size, so that reading one byte too many
// leaves the heap block. A string would hide this behind its terminating zero.
Ref<Texture> Create(int width, int height, int format, const Bytes& pixels, int pitch)
{
    const std::vector<char> exact(pixels.begin(), pixels.end());
    return Texture::CreateTexture(width, height, format, exact.data(), pitch);
}

/// The tag of a 2 x 2 texture in format 6.
Bytes Stored(const Bytes& pixels, bool opaque = false, const Bytes& levels = Raw(2, 2, 0, 16), int decompressedSize = 0)
{
    // A level holds width, height, offset and size in bytes, here 2 * 2 * 4 = 16. The order of the
    // properties matters, since saved textures are compared with this tag as bytes.
    return Tag("Type", "Texture",
               PropertyTag("ID", Raw(7)) + PropertyTag("Name", Utf16(u"sky")) + PropertyTag("Width", Raw(2)) +
                   PropertyTag("Height", Raw(2)) + PropertyTag("SourceWidth", Raw(2)) +
                   PropertyTag("SourceHeight", Raw(2)) + PropertyTag("Format", Raw(6)) + PropertyTag("Pixels", pixels) +
                   PropertyTag("Levels", levels) + PropertyTag("DisableCompression", Raw(false)) +
                   PropertyTag("AssetName", Utf16(u"sky.png")) + PropertyTag("Premultiply", Raw(true)) +
                   PropertyTag("FullyOpaque", Raw(opaque)) + Attribute("DataDecompressedSize", Raw(decompressedSize)));
}

Ref<Texture> Load(const Bytes& stored, uint32_t stamp = 18)
{
    const auto texture = MakeRef<Texture>();
    EXPECT_TRUE(texture->Load(*Open(stored, stamp)));
    return texture;
}

TEST_F(TextureTest, KnowsEachFormat)
{
    const int bytes[] = {2, 2, 2, 2, 3, 4, 4, 4, -1, -1, 2, 4, -1, -1, 1, 1, 2, 4, -1, -1, -1, -1, -1, 2, 3, 4, 3, 4};
    // These formats have no whole number of bytes per pixel to report, but their size in bits is
    // known.
    const std::map<int, int> packedBits = {{8, 24}, {9, 32}, {12, 4}, {13, 4}};
    const std::set transparent = {1, 2, 3, 6, 7, 9, 12, 14, 15, 27}, compressed = {8, 9, 13, 14},
                   depth = {10, 11, 23, 24, 25};

    // The loop runs from -1 to 28 to take in the first code on either side of the 28 table
    // entries. Both must answer -1 instead of reading outside a table.
    for (int format = -1; format <= 28; ++format) {
        SCOPED_TRACE(format);
        const int size = format >= 0 && format < 28 ? bytes[format] : -1;
        EXPECT_EQ(Texture::GetBytesPerPixel(format), size);
        EXPECT_EQ(Texture::GetBitsPerPixel(format), size > 0                      ? size * 8
                                                    : packedBits.contains(format) ? packedBits.at(format)
                                                                                  : -1);
        EXPECT_EQ(Texture::IsDepthFormat(format), depth.contains(format));

        // There are no pixels to inspect here, so the answer about transparency rests on the
        // format alone.
        const auto texture = Texture::CreateTexture(1, 1, format, nullptr, 0);
        EXPECT_EQ(texture->IsTransparent(), transparent.contains(format));
        EXPECT_EQ(texture->IsCompressed(), compressed.contains(format));
    }
    // Rows are rounded up to a multiple of four bytes: 5 pixels of 3 bytes take 15 and become 16,
    // and 5 of 1 byte become 8.
    EXPECT_EQ(Texture::CreateTexture(5, 1, 4, nullptr, 0)->GetStride(), 16);
    EXPECT_EQ(Texture::CreateTexture(5, 1, 15, nullptr, 0)->GetStride(), 8);
}

TEST_F(TextureTest, InitializeAlignsRowsAndReadsNoMoreThanThePitch)
{
    const auto tight = Create(3, 2, TextureFormat::Alpha8, "abcdef", 3);
    // Raw writes the terminating zero of each literal too, so the expected bytes are two rows of
    // three pixels and one zero byte of padding. The level's size is therefore 8, not 6.
    EXPECT_EQ(PixelsOf(*tight), Raw("abc", "def"));
    ASSERT_EQ(tight->Levels.GetValue().GetCount(), 1u);
    EXPECT_EQ(Raw(tight->Levels.GetValue()[0]), Raw(3, 2, 0, 8));

    // With a pitch of 6 the second row starts at offset 6 and ends at 10, where the source ends.
    // Copying whole pitches would read up to 12.
    EXPECT_EQ(PixelsOf(*Create(4, 2, TextureFormat::Alpha8, "abcd--efgh", 6)), "abcdefgh");
    // A pitch of 0 reads the same four bytes for both rows.
    EXPECT_EQ(PixelsOf(*Create(4, 2, TextureFormat::Alpha8, "abcd", 0)), "abcdabcd");

    // These have a format without bytes per pixel, an unknown format, an empty or negative side,
    // or a size that overflows. Two negative sides have a positive product, and 65536 * 65536
    // wraps to 0 in 32 bits, so checking the product alone would let them pass. The result is
    // still a texture, but one without pixels or levels.
    const int impossible[][3] = {{2, 2, 9},   {0, 2, 9},  {2, 2, -1},        {0, 2, 28},
                                 {-2, -2, 6}, {2, -2, 6}, {INT32_MAX, 1, 6}, {65536, 65536, 15}};
    for (const auto& [width, height, format] : impossible) {
        const auto texture = Create(width, height, format, "x", 1);
        EXPECT_TRUE(PixelsOf(*texture).empty() && texture->Levels.GetValue().IsEmpty()) << width << ' ' << format;
    }
}

TEST_F(TextureTest, ReplaceForgetsThePreviousPixels)
{
    const auto texture = Create(2, 2, 6, SolidPixels, 8);
    EXPECT_FALSE(texture->IsTransparent());
    // Compacting first makes sure that Replace also drops the compacted state, along with the
    // earlier answer about transparency.
    ASSERT_TRUE(texture->CompressPixel());

    texture->Replace(2, 2, TextureFormat::Rgba8888, OneFaintPixel.data(), 8);
    EXPECT_TRUE(texture->IsTransparent() && !texture->IsCompacted());
    EXPECT_EQ(host.redrawRequests, 1);

    // The source lies inside the buffer being replaced. Starting at the second pixel with a pitch
    // of 8, it takes column 1 of both rows, so the old bytes must stay readable until they are
    // copied.
    texture->Replace(1, 2, TextureFormat::Rgba8888, texture->Pixels.GetValue().GetData() + 4, 8);
    EXPECT_EQ(PixelsOf(*texture), Raw(Solid, Faint));

    // A null source empties the texture, whatever size is asked for.
    texture->Replace(9, 9, TextureFormat::Rgba8888, nullptr, 0);
    EXPECT_TRUE(PixelsOf(*texture).empty() && texture->Levels.GetValue().IsEmpty());
}

TEST_F(TextureTest, ReplaceReusesItsBufferUnlessACloneSharesIt)
{
    const auto texture = Create(2, 2, 6, SolidPixels, 8);
    const AllocationCounter allocations;
    texture->Replace(2, 2, TextureFormat::Rgba8888, OneFaintPixel.data(), 8);
    // The new pixels need the same 16 bytes, so they go into the existing buffer.
    EXPECT_EQ(allocations.GetCount(), 0u);

    // From here on the buffer has two users. Replace must take a new one, or the clone would show
    // the solid pixels too.
    const auto clone = texture->Clone();
    texture->Replace(2, 2, TextureFormat::Rgba8888, SolidPixels.data(), 8);
    EXPECT_EQ(PixelsOf(*clone), OneFaintPixel);
    EXPECT_EQ(PixelsOf(*texture), SolidPixels);
}

TEST_F(TextureTest, LoadsInPlaceSavesTheSameBytesAndClonesKeepTheContent)
{
    auto texture = Load(Stored(OneFaintPixel, true));
    // The pixels still point into the loaded content and are not owned by the texture.
    EXPECT_TRUE(texture->IsFileMapped() && !texture->Pixels.GetValue().IsOwned());
    EXPECT_EQ(SavedBy(*texture), Stored(OneFaintPixel, true));

    texture->SetFlipped(true);
    const auto clone = texture->Clone();
    // The original goes away before the clone is read, so the clone has to keep the borrowed
    // memory alive or have its own.
    texture.Reset();
    EXPECT_EQ(PixelsOf(*clone), OneFaintPixel);
    // A clone takes over the row order and Premultiply, but not FullyOpaque, which was stored as
    // true, nor the ID.
    EXPECT_TRUE(clone->IsFlipped() && clone->Premultiply && !clone->FullyOpaque && clone->GetID() == 0);
}

TEST_F(TextureTest, OlderContentIsFlippedAndInspected)
{
    // Stamp 2 means flipped rows and stamp 3 does not. At stamp 16 the pixels decide about
    // transparency; at 17 the stored FullyOpaque does, which is false here, so even solid pixels
    // count as transparent.
    EXPECT_TRUE(Load(Stored(SolidPixels), 2)->IsFlipped());
    EXPECT_FALSE(Load(Stored(SolidPixels), 3)->IsFlipped());
    EXPECT_FALSE(Load(Stored(SolidPixels), 16)->IsTransparent());
    EXPECT_TRUE(Load(Stored(OneFaintPixel), 16)->IsTransparent());
    EXPECT_TRUE(Load(Stored(SolidPixels), 17)->IsTransparent());
}

TEST_F(TextureTest, AReloadTakesTheRowOrderOfTheNewContent)
{
    TextureLibrary library;
    const Bytes entries = Tag("TextureLibrary", Stored(SolidPixels));
    ASSERT_TRUE(library.Load(*OpenRecords(entries, 2), true, true));
    const Ref<Texture> held = library.Find(7);
    ASSERT_TRUE(held && held->IsFlipped());

    // The reload fills the object that is already held, so a flag left over from the first load
    // would turn the new rows upside down.
    ASSERT_TRUE(library.Load(*OpenRecords(entries, 3), true, true));
    EXPECT_EQ(library.Find(7), held);
    EXPECT_FALSE(held->IsFlipped());
}

TEST_F(TextureTest, InspectsOnlyPixelsThatExist)
{
    // A rectangle is left, top, right, bottom, with the last two exclusive, and is clipped to the
    // image. {-5, -5, 1, 99} shrinks to column 0, which is solid, {0, 0, 3, 3} to the whole image,
    // and {2, 0, 9, 9} to nothing, which is not transparent.
    const RectangleT<int> rects[] = {{0, 0, 2, 1}, {1, 1, 2, 2}, {-5, -5, 1, 99}, {0, 0, 3, 3}, {2, 0, 9, 9}};
    const bool expected[] = {false, true, false, true, false};
    const auto texture = Load(Stored(OneFaintPixel));
    bool answers[std::size(rects)];
    texture->IsTransparent(rects, std::size(rects), answers);
    for (size_t i = 0; i < std::size(rects); ++i)
        EXPECT_TRUE(texture->IsTransparent(rects[i]) == expected[i] && answers[i] == expected[i]) << i;

    // The pixels are solid, but the level is absent, has a wrong offset, needs more than 16 bytes
    // or differs from the 2 x 2 image. When the pixels cannot be located, the answer is
    // transparent.
    for (const Bytes& levels : {Bytes(), Raw(2, 2, 4, 12), Raw(2, 2, -4, 16), Raw(2, 3, 0, 16), Raw(3, 1, 0, 16)})
        EXPECT_TRUE(Load(Stored(SolidPixels, false, levels))->IsTransparent({0, 0, 1, 1}));
}

TEST_F(TextureTest, CopiesRowsOut)
{
    const auto texture = Create(4, 2, TextureFormat::Alpha8, "abcdefgh", 4);
    const auto copy = [&](int rowBytes, bool flip) {
        Bytes target(2 * rowBytes, '-');
        return texture->CopyOutBuffer(target.data(), rowBytes, flip) ? target : "refused";
    };
    // A short target row takes only the bytes that fit, and in a longer one the rest stays
    // untouched, as the dashes show. Flipping writes the last row first.
    EXPECT_EQ(copy(3, false), "abcefg");
    EXPECT_EQ(copy(6, true), "efgh--abcd--");
    EXPECT_EQ(copy(0, false), "refused");

    const TraceCapture traces(false);
    // Only the height changes, so it no longer agrees with the level and pixels made for two rows.
    texture->Height = 1;
    EXPECT_EQ(copy(4, false), "refused");
    texture->Pixels = Binary();
    EXPECT_EQ(copy(4, false), "refused");
    EXPECT_EQ(traces.GetText(),
              "CopyOutBuffer source and target buffer do not match.\nCopyOutBuffer source or target is NULL.\n");
}

TEST_F(TextureTest, CompactedPixelsSurviveSavingAndOnlyAtTheirOwnSize)
{
    const auto texture = Load(Stored(OneFaintPixel));
    texture->SetCompactData();
    const Bytes saved = SavedBy(*texture);
    const Bytes compacted = PixelsOf(*texture);
    EXPECT_NE(compacted, OneFaintPixel);
    // The level goes on describing the 16 expanded bytes, and the same number is stored as the
    // decompressed size, which marks the pixels as compacted.
    EXPECT_EQ(saved, Stored(compacted, false, Raw(2, 2, 0, 16), 16));

    const auto loaded = Load(saved);
    Bytes rows(16, '-');
    EXPECT_TRUE(loaded->CopyOutBuffer(rows.data(), 8, false));
    EXPECT_EQ(rows, OneFaintPixel);
    EXPECT_FALSE(loaded->IsTransparent({0, 0, 2, 1}));

    TraceCapture traces(false);
    // Pixels that already have a decompressed size are not compressed a second time.
    EXPECT_FALSE(loaded->CompressPixel());
    EXPECT_EQ(traces.GetText(), "skip if pixel size = 0 or m_DataDecompressSize > 0.\n");

    // The size must match exactly: one byte less or more fails, as do a huge size, pixels that
    // were never compacted and no pixels at all.
    const std::pair<Bytes, int> damaged[] = {
        {compacted, 15}, {compacted, 17}, {compacted, INT32_MAX}, {SolidPixels, 16}, {"", 16}};
    for (const auto& [pixels, size] : damaged) {
        traces.Clear();
        const auto broken = Load(Stored(pixels, false, Raw(2, 2, 0, 16), size));
        EXPECT_FALSE(broken->CopyOutBuffer(rows.data(), 8, false));
        EXPECT_TRUE(broken->IsTransparent({0, 0, 1, 1}));
        // Copying and inspecting each try to expand the pixels, which makes two messages. Loading
        // succeeds without one.
        EXPECT_EQ(traces.Count("Decompress Pixel failed.\n"), 2);
    }
}

TEST_F(TextureTest, UVCoordinatesCoverTheUsefulImage)
{
    Texture texture;
    EXPECT_EQ(texture.GetUVCoordinates(), Rectangle(0, 0, 1, 1));

    texture.Initialize(100, 48, TextureFormat::Rgb565, nullptr, 0);
    texture.Levels = List<MipLevel>{{128, 64}};
    // The image fills only part of its level: 100 / 128 = 0.78125 and 48 / 64 = 0.75. Flipping
    // swaps top and bottom, and a level side of 0 gives the full extent of 1 rather than a
    // division by zero.
    EXPECT_EQ(texture.GetUVCoordinates(), Rectangle(0, 0, 0.78125f, 0.75f));
    texture.SetFlipped(true);
    EXPECT_EQ(texture.GetUVCoordinates(), Rectangle(0, 0.75f, 0.78125f, 0));
    texture.Levels = List<MipLevel>{{0, 64}};
    EXPECT_EQ(texture.GetUVExtents(), Vector2(1, 0.75f));
}

TEST_F(TextureTest, ABackEndsSubclassIsTheOneMade)
{
    struct Device {
        virtual ~Device() = default;
    };
    // Texture is the second base, so it does not start where the object starts. A pointer passed
    // on without adjustment would be wrong here.
    struct DeviceTexture : Device, Texture {};
    ClassFactory::Instance()->AddType(new ClassContainerT<DeviceTexture>(u"Texture"));

    EXPECT_TRUE(dynamic_cast<DeviceTexture*>(Create(2, 2, 6, SolidPixels, 8)->Clone().Get()));
    ClassFactory::Release();
    EXPECT_FALSE(Texture::CreateTexture(1, 1, 6, nullptr, 0));
}

TEST_F(TextureTest, ReloadingAsksForARedrawAndTheReportNamesTheAsset)
{
    TextureLibrary library;
    ASSERT_TRUE(library.Load(*OpenRecords(Tag("TextureLibrary", Stored(SolidPixels, true))), true, true));
    EXPECT_EQ(host.redrawRequests, 0);
    // Only content that arrives for a texture already in the library asks for a redraw; the first
    // load left the count at 0.
    ASSERT_TRUE(library.Load(*OpenRecords(Tag("TextureLibrary", Stored(OneFaintPixel))), true, true));
    EXPECT_EQ(host.redrawRequests, 1);

    MemoryTracer tracer;
    tracer.Trace(library.Find(7).Get());
    std::string tags;
    for (const MemoryTracer::Tag& tag : tracer.GetRoot(0)->tags)
        tags += std::to_string(tag.type) + '=' + Utf8CString(tag.text).Get() + ' ';
    EXPECT_EQ(tags, "14=sky.png 12=0 13=6 10=2 11=2 9=7 15=Asset ");
}

TEST_F(TextureTest, AnyDamagedWordIsSurvived)
{
    const TraceCapture traces(false);
    const Bytes file = File(Tag("Root", Tag("TextureLibrary", Stored(OneFaintPixel))), 16);
    int loaded = 0;
    for (size_t offset = 0; offset < file.size(); offset += 4) {
        for (const int word : {0, 1, 0x12, 0x101, INT32_MAX, INT32_MIN, -1}) {
            // Bytes(file) makes a fresh copy, so each round has exactly one damaged word.
            const auto reader = OpenFile(Bytes(file).replace(offset, 4, Raw(word)));
            TextureLibrary library;
            if (!reader || !library.Load(*reader, true, false))
                continue;

            for (Texture* texture : library.GetEntries()) {
                ++loaded;
                // The width of this rectangle does not fit an int, so clipping has to come before
                // any subtraction.
                texture->IsTransparent({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
                const Bytes saved = SavedBy(*texture->Clone());
                // The first save is the reference, not the damaged input: loading and saving once
                // more must change nothing.
                EXPECT_EQ(SavedBy(*Load(saved)), saved) << offset;
            }
        }
    }
    // Without a lower bound the test would also pass if nearly every damaged file were refused and
    // nothing was examined.
    EXPECT_GT(loaded, 500);
}

} // namespace
} // namespace lumora::zandel
