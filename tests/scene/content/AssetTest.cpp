/*
 * Loads content from an Android asset manager into one reader, three times in a row, and checks
 * how the reader treats the asset it already holds and one that it has to refuse. The order of the
 * loads matters, because each starts from what the one before it left behind.
 */
#include "support/ContentBytes.h"
#include "support/TempFolder.h"
#include "support/TraceCapture.h"
#include "support/java/JavaTest.h"

#include <android/asset_manager_jni.h>

namespace lumora::zandel {
namespace {

using namespace test;
using namespace test::content;

using ContentAssetTest = JavaTest;

TEST_F(ContentAssetTest, TheReaderOwnsOneAssetAtATimeAndRefusesAMisalignedOne)
{
    const TempFolder folder;
    folder.Write("first", File(Tag("Root", Tag("First"))));
    folder.Write("second", File(Tag("Root", Tag("Second"))));
    folder.Write("third.unaligned", File(Tag("Root", Tag("Third"))));
    AAssetManager* assets = AAssetManager_fromJava(m_env, MakeAssetManager(folder.GetPath()).Get());

    const TraceCapture traces;
    const auto reader = MakeRef<Deserializer>();
    const auto load = [&](const char* name) {
        return reader->Load(AAssetManager_open(assets, name, AASSET_MODE_UNKNOWN));
    };

    EXPECT_TRUE(load("first") && reader->PushNode("First"_id));
    EXPECT_TRUE(load("second") && reader->PushNode("Second"_id));
    EXPECT_EQ(reader->GetDepth(), 2u);
    // Counted before the third load: the first found no open asset to replace, so the single trace
    // belongs to the second.
    EXPECT_EQ(traces.Count("close it before reload"), 1);

    EXPECT_FALSE(load("third.unaligned"));
    EXPECT_EQ(reader->GetFailure(), ReadFailure::MisalignedAsset);
    EXPECT_EQ(reader->GetNodeCount(), 0u);
    EXPECT_TRUE(traces.Contains(TraceLevel::Error, "The apk is not alignment."));
}

} // namespace
} // namespace lumora::zandel
