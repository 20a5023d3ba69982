/*
 * Checks how nine-patch chunks become NinePatchInfo objects, and how those are hashed, kept in a
 * library and saved again. Chunk builds the raw bytes and Parse sends them through the extractor,
 * so a test only varies the counts and values and compares what comes out. A damaged chunk shows
 * as a null result plus a warning, which the tests read through a TraceCapture. The library test
 * starts from tagged records instead and expects the same bytes back after loading, a garbage
 * collection and saving.
 */
#include "support/ContentBytes.h"
#include "support/EngineTest.h"
#include "support/TraceCapture.h"

#include <lumora/render/textures/NinePatchChunk.h>
#include <lumora/render/textures/NinePatchInfoExtractor.h>
#include <lumora/render/textures/NinePatchInfoLibrary.h>
#include <lumora/scene/content/LibraryManager.h>

namespace lumora::zandel {
namespace {

using namespace test::content;
using Pairs = List<Vector2T<int>>;

/// The paddings are left 1, right 2, top 3 and bottom 4, and the locations hold nonsense.
Bytes Chunk(int8_t xDivs, int8_t yDivs, int8_t colors, const Bytes& values)
{
    // Four single bytes and seven 32-bit integers make a header of 32 bytes, and the values follow
    // it directly. The cast on the zero is needed because Raw writes an argument at the size of
    // its type.
    return Raw(int8_t(0), xDivs, yDivs, colors, -1, -1, 1, 2, 3, 4, -1) + values;
}

Ref<NinePatchInfo> Parse(const Bytes& chunk)
{
    const Ref<Buffer_Referenced<unsigned char>> buffer = new Buffer_Referenced<unsigned char>;
    buffer->Assign(reinterpret_cast<const unsigned char*>(chunk.data()), static_cast<int>(chunk.size()));
    return NinePatchInfoExtractor::ParseNinePatchChunk(buffer);
}

// The extension is matched without regard to case and must come last, so "a.9.png.gz" fails. The
// dot before the 9 is required, but a name in front of it is not. A tile also counts as a patch.
TEST(NinePatch, KnowsItsFileNames)
{
    const struct {
        String name;
        bool patch;
        bool tile;
    } cases[] = {
        {u"button.9.PNG", true, false}, {u"button.R.9.png", true, true}, {u".9.png", true, false},
        {u"9.png", false, false},       {u"a.9.png.gz", false, false},   {{}, false, false},
    };
    for (const auto& [name, patch, tile] : cases) {
        EXPECT_EQ(NinePatchInfoExtractor::IsNinePatchFileName(name), patch) << Utf8CString(name).Get();
        EXPECT_EQ(NinePatchInfoExtractor::IsNineTileFileName(name), tile) << Utf8CString(name).Get();
    }
}

TEST(NinePatch, TurnsDividersIntoPairsAndPaddingsIntoAMargin)
{
    // Two dividers make one pair of start and inclusive length: 5 and 10 give {5, 10 - 5 + 1} =
    // {5, 6}. The third X divider, 99, has no partner and is dropped. The length from INT32_MIN to
    // INT32_MAX does not fit an int and is held at INT32_MAX.
    const Ref<NinePatchInfo> info = Parse(Chunk(3, 4, 1, Raw(5, 10, 99, 3, 4, INT32_MIN, INT32_MAX, 7)));
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->IsValid());
    EXPECT_EQ(info->NinePatchPairX.GetValue(), (Pairs{{5, 6}}));
    EXPECT_EQ(info->NintPatchPairY.GetValue(), (Pairs{{3, 2}, {INT32_MIN, INT32_MAX}}));
    // The chunk orders its paddings left, right, top, bottom, while the rectangle takes left, top,
    // right, bottom, so 1, 2, 3, 4 becomes 1, 3, 2, 4.
    EXPECT_EQ(info->ContentMargin.GetValue(), Rectangle(1, 3, 2, 4));

    const test::TraceCapture traces;
    // An axis without dividers is not damage: the result is an object that reports itself invalid,
    // not null.
    EXPECT_FALSE(Parse(Chunk(2, 0, 0, Raw(5, 10)))->IsValid());
    EXPECT_TRUE(traces.Contains(TraceLevel::Warning, "Invalid ninepatch info, numXDivs = 2, numYDivs = 0\n"));
}

TEST(NinePatch, RefusesDamagedChunksAndSaysSo)
{
    const test::TraceCapture traces(false);
    const Bytes values = Raw(5, 10, 3, 4, 7);
    const Bytes whole = Chunk(2, 2, 1, values);
    // The whole chunk has 32 + 5 * 4 = 52 bytes, and each shorter prefix, the empty one included,
    // must be refused.
    for (size_t size = 0; size < whole.size(); ++size)
        EXPECT_FALSE(Parse(whole.substr(0, size))) << size;
    EXPECT_TRUE(traces.Contains(TraceLevel::Warning, "[NinePatch] Rejected a damaged nine-patch chunk of 3 bytes\n"));

    // Each count has to be checked by itself. In these three chunks the negative count lowers the
    // sum to 2, which the five values present would cover.
    EXPECT_FALSE(Parse(Chunk(-2, 4, 0, values)));
    EXPECT_FALSE(Parse(Chunk(4, -2, 0, values)));
    EXPECT_FALSE(Parse(Chunk(100, 2, -100, values)));
    EXPECT_FALSE(NinePatchInfoExtractor::ParseNinePatchChunk({}));
    // The 52 prefixes and three negative counts give 55 warnings. The null buffer is refused
    // silently, and the second count shows that nothing else was traced.
    EXPECT_EQ(traces.Count("[NinePatch] Rejected a damaged nine-patch chunk of "), int(whole.size()) + 3);
    EXPECT_EQ(traces.Count(), int(whole.size()) + 3);
}

TEST(NinePatch, SerializesAChunkWithoutItsLocations)
{
    Bytes bytes = Chunk(2, 1, 1, Raw(5, 10, 3, 0x01020304));
    // The chunk is a view into bytes, so bytes has to outlive it.
    Res_png_9patch* chunk = Res_png_9patch::deserialize(bytes.data());
    ASSERT_EQ(chunk->serializedSize(), 48);

    const auto serialized = [&] {
        // The copy comes from the C heap and belongs to the caller, hence std::free.
        void* copy = chunk->serialize();
        const Bytes result(static_cast<const char*>(copy), 48);
        std::free(copy);
        return result;
    };
    // The first byte, 0 in the input, is now 1, and the three locations that held -1 are written
    // as 0.
    EXPECT_EQ(serialized(), "\1\2\1\1" + Raw(0, 0, 1, 2, 3, 4, 0, 5, 10, 3, 0x01020304));

    // The integers change their byte order, so 1 becomes 1 << 24 on a little-endian machine. The
    // counts are single bytes and stay as they are.
    chunk->deviceToFile();
    EXPECT_EQ(serialized(), "\1\2\1\1" + Raw(0, 0, 1 << 24, 2 << 24, 3 << 24, 4 << 24, 0) +
                                Raw(5 << 24, 10 << 24, 3 << 24, 0x04030201));
}

TEST(NinePatch, HashesPairsAndWholeMarginsButNotTheID)
{
    NinePatchInfo info;
    info.ID = 7;
    info.NinePatchPairX = Pairs{{5, 200}};
    info.NintPatchPairY = Pairs{{3, 2}, {-1, 1}};
    info.ContentMargin = Rectangle(1.9f, -3.0f, 1e20f, 4.0f);

    // The hash covers the X pairs, the Y pairs and the margin as unsigned integers: 1.9 is cut to
    // 1, -3 is raised to 0 and 1e20 is held at UINT32_MAX. The ID 7 does not enter, so the copy,
    // whose ID is 0, hashes alike.
    EXPECT_EQ(info.GetHash(), Hash(Raw(5, 200, 3, 2, -1, 1, 1, 0, UINT32_MAX, 4)));

    const NinePatchInfo copy(info);
    EXPECT_EQ(copy.GetID(), 0u);
    EXPECT_EQ(copy.GetHash(), info.GetHash());
}

using NinePatchLibrary = test::EngineTest;

TEST_F(NinePatchLibrary, LoadsKeepsAndSavesDescriptions)
{
    const Bytes stored =
        Tag("NinePatchInfoLibrary", Tag("Type", "NinePatchInfo",
                                        PropertyTag("ID", Raw(7)) + PropertyTag("NinePatchPairX", Raw(5, 6)) +
                                            PropertyTag("NintPatchPairY", Raw(3, 2, 8, 1)) +
                                            PropertyTag("ContentMargin", Raw(1.0f, 3.0f, 2.0f, 4.0f))));
    LibraryManager& libraries = *LibraryManager::Instance();
    ASSERT_TRUE(libraries.LoadLibraries(*OpenRecords(WithAllLibraries(stored)), false, false));

    NinePatchInfoLibrary& library = *libraries.GetCurrentNinePatchInfoLibrary();
    // Nothing in the test holds a reference to the loaded entry, yet it has to survive this
    // collection.
    library.GarbageCollection(true);
    ASSERT_TRUE(library.Find(7));
    EXPECT_EQ(library.Find(7)->NintPatchPairY.GetValue(), (Pairs{{3, 2}, {8, 1}}));
    EXPECT_EQ(SavedBy(library), stored);
}

} // namespace
} // namespace lumora::zandel
