// What has to hold for a file with every class in it.

#include "fuzz/seeds/ContentSeeds.h"
#include "fuzz/support/Records.h"
#include "support/AllocationCounter.h"
#include "support/ClassNames.h"
#include "support/ContentBytes.h"

#include <gtest/gtest.h>

#include <set>

namespace lumora::fuzz {
namespace {

using namespace zandel;
using test::content::Hash;

std::string MakeFullContent()
{
    Stage stage(Stage::Tool);
    return MakeFullContent(stage);
}

/// The classes that a file lacks, separated by spaces.
std::string GetMissingClasses(const std::string& file)
{
    Content content(file);
    std::set<uint32_t> types;
    for (const Record* record : content.root.Flatten())
        types.insert(record->GetWord(zandelNodeHashValue::Type));

    std::string missing;
    for (const std::string& name : test::GetClassNames())
        missing += types.contains(Hash(name)) ? "" : name + ' ';
    return missing;
}

/// Takes away the last attribute's last byte, or else the last record. False when only the tag itself is left.
bool Shorten(Record& tag)
{
    if (tag.children.empty())
        return false;

    Record& last = tag.children.back();
    if (!last.payload.empty())
        last.payload.pop_back();
    else if (!Shorten(last))
        tag.children.pop_back();
    return true;
}

TEST(WholeContent, HoldsEveryClassThatCanBeStored)
{
    const std::string neverStored = "MaterialConfig ShaderPolicyManager VertexData TextRenderObject SpriteRenderObject "
                                    "ParticleEmitter ParticleSystem ";
    Stage stage(Stage::Tool);
    const std::string file = MakeFullContent(stage);
    EXPECT_EQ(GetMissingClasses(file), neverStored);
    // This platform plays no sound, and so loads none.
    EXPECT_EQ(GetMissingClasses(stage.Resave(file)), "Sound " + neverStored);
}

TEST(WholeContent, SavesTheBytesThatItWasLoadedFrom)
{
    Stage stage(Stage::Tool);
    Content content(MakeFullContent(stage));
    std::erase_if(content.root.Find("Nodes"_id)->children.at(0).children,
                  [](const Record& child) { return child.GetWord(zandelNodeHashValue::Type) == "Sound"_id; });

    const std::string file = content.GetFile();
    EXPECT_TRUE(stage.Resave(file) == file);
}

TEST(WholeContent, IsRefusedWhereverItIsCutOff)
{
    Stage stage(Stage::Tool);
    const std::string file = MakeFullContent(stage);
    const auto reader = MakeRef<Deserializer>();
    for (unsigned int size = 0; size <= file.size(); ++size)
        ASSERT_EQ(reader->Load(reinterpret_cast<const unsigned char*>(file.data()), size), size == file.size()) << size;
}

// The root's length gives a plain cut away at once. These get as far as the loaders.
TEST(WholeContent, LoadsCleanlyWhenTheLengthsAgreeWithTheCut)
{
    Stage stage(Stage::Tool);
    for (const auto& [name, file] : MakeContentSeeds(stage)) {
        // A step that is odd, and so ends at every place within a word.
        constexpr int BytesPerStep = 13;
        Content content(file);
        for (int cuts = 0; Shorten(content.root); ++cuts) {
            if (cuts % BytesPerStep != 0)
                continue;
            if (const Ref<Timeline> timeline = stage.Load(content.GetFile()))
                stage.RunFrame(*timeline, 0.0f);
            stage.Clear();
        }
    }
}

class WholeContentRounds : public testing::TestWithParam<Stage::Mode> {};

TEST_P(WholeContentRounds, DoNotGrowTheHeap)
{
    constexpr int WarmUpRounds = 20, Rounds = 1000;

    const std::string file = MakeFullContent();
    Stage stage(GetParam());
    size_t settled = 0;
    for (int round = -WarmUpRounds; round < Rounds; ++round) {
        if (round == 0)
            settled = test::GetHeapBytesInUse();

        Ref<Timeline> timeline = stage.Load(file);
        ASSERT_TRUE(timeline);
        stage.Play(*timeline);
        timeline.Reset();
        stage.Clear();
    }
    EXPECT_LT(test::GetHeapBytesInUse(), settled + test::GetHeapSlack() + Rounds);
}

INSTANTIATE_TEST_SUITE_P(Modes, WholeContentRounds, testing::Values(Stage::Tool, Stage::Hosted),
                         [](const auto& info) { return info.param == Stage::Tool ? "Tool" : "Hosted"; });

} // namespace
} // namespace lumora::fuzz
