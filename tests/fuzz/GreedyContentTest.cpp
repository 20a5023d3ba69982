// Small files that ask for much memory.

#include "fuzz/seeds/ContentSeeds.h"
#include "fuzz/support/Records.h"
#include "support/AllocationCounter.h"
#include "support/ContentBytes.h"

#include <lumora/foundation/core/MemoryClaim.h>

#include <gtest/gtest.h>

#include <numeric>

namespace lumora::fuzz {
namespace {

using namespace test::content;

// New stored bytes for one property of every node of a class. The class is matched by the hash of
// its name.
struct Change {
    const char* className;
    const char* property;
    Bytes value;
};

/// A seed with some properties changed, and its nodes many times over. Each asks for more than 30 MB.
struct Greed {
    const char* name;
    const char* seed;
    std::vector<Change> changes;
    // How many times the seed's last node occurs in the file, itself included. At least 1, since
    // MakeFile inserts `copies - 1` and 0 would wrap around.
    size_t copies;
};

std::u16string GetManyLetters()
{
    std::u16string letters(100, u'\0');
    // 100 different letters, U+00C0 to U+0123, so that no glyph serves twice.
    std::iota(letters.begin(), letters.end(), u'\u00C0');
    return letters;
}

const Greed Greeds[] = {
    {"Glyphs",
     "device-font.zdl",
     {{"Font", "Height", Raw(700)}, {"Text", "String", Utf16(GetManyLetters())}, {"Text", "ShadowSoftness", Raw(0.0f)}},
     1},
    {"Shadows",
     "device-font.zdl",
     {{"Font", "Height", Raw(400)},
      {"Text", "String", Utf16(u"WWWWW")},
      {"Text", "Size", Raw(1e4f, 1e4f)},
      {"Text", "ShadowSoftness", Raw(0.5f)}},
     64},
    {"Tiles", "nine-patches.zdl", {{"NinePatchSprite", "Size", Raw(120, 120)}}, 64},
    {"Snapshots", "deformable-page.zdl", {{"Timeline", "Dimensions", Raw(512, 512)}}, 40},
};

void Apply(const Change& change, Record& record)
{
    if (record.GetWord(zandel::zandelNodeHashValue::Type) == Hash(change.className))
        record.SetProperty(change.property, change.value);
    // Goes on below a match too, so that nested nodes of the class change as well.
    for (Record& child : record.children)
        Apply(change, child);
}

std::string MakeFile(const Greed& greed)
{
    Stage stage(Stage::Tool);
    Content content(MakeContentSeeds(stage).at(greed.seed));
    for (const Change& change : greed.changes)
        Apply(change, content.root);

    std::vector<Record>& nodes = content.root.Find("Nodes"_id)->children.at(0).children;
    // The copy comes first because `insert` must not be given a reference into the vector that it
    // grows.
    nodes.insert(nodes.end(), greed.copies - 1, Record(nodes.back()));
    return content.GetFile();
}

class GreedyContent : public testing::TestWithParam<Greed> {};

TEST_P(GreedyContent, GetsOnlyWhatIsLeftOfTheAllowanceAndGivesItBack)
{
    constexpr size_t Left = 8 << 20, Overhead = 4 << 20;
    MemoryClaim others;
    // Leaves 8 MB of the allowance for the file, far less than it asks for.
    ASSERT_TRUE(others.Resize(MemoryClaim::Allowance - Left));

    const std::string file = MakeFile(GetParam());
    Stage stage(Stage::Hosted);
    // Measured once the file and the stage exist, so that neither counts as growth.
    const size_t before = test::GetHeapBytesInUse();
    Ref<zandel::Timeline> timeline = stage.Load(file);
    ASSERT_TRUE(timeline);
    stage.Play(*timeline);
    EXPECT_LT(test::GetHeapBytesInUse(), before + Left + Overhead);
    // Claiming 4 MB more has to fail, so the file still holds over half of its 8 MB here. That is
    // why this comes before the reset.
    EXPECT_FALSE(others.Resize(MemoryClaim::Allowance - Left / 2)) << "the file is not greedy enough";

    timeline.Reset();
    stage.Clear();
    EXPECT_TRUE(others.Resize(MemoryClaim::Allowance));
}

INSTANTIATE_TEST_SUITE_P(Files, GreedyContent, testing::ValuesIn(Greeds),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace lumora::fuzz
