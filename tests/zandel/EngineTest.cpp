/*
 * Covers the engine's life cycle, its exported version functions and the dirty flag that asks the
 * host for a redraw. The life cycle tests start and stop the engine within one process and check
 * that the host, the registered classes and the library's references go with it. The version tests
 * look functions up by name at run time, as a caller outside C++ would, so a renamed or hidden
 * export fails here.
 */
#include "support/EngineTest.h"
#include "support/TraceCapture.h"

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/render/textures/TextureLibrary.h>
#include <lumora/scene/content/LibraryManager.h>

#include <dlfcn.h>
#include <thread>

namespace lumora::zandel {
namespace {

using namespace test;

TEST(Engine, StartsAndStopsAnyNumberOfTimes)
{
    const DeviceRoot root;
    TestHost host;
    // Shutting down an engine that was never started in this test must do no harm.
    Shutdown();

    // Runs with and without a host alternate, so a host kept from the previous round would be
    // noticed.
    for (IHostInterface* given : std::initializer_list<IHostInterface*>{&host, nullptr, &host, nullptr}) {
        EXPECT_FALSE(IsInitialized());
        EXPECT_TRUE(Initialize(given) && IsInitialized());
        EXPECT_EQ(GetHostInterface(), given);

        const Ref<Texture> texture = Texture::CreateTexture(1, 1, TextureFormat::Alpha8, "abcd", 4);
        EXPECT_TRUE(LibraryManager::Instance()->GetCurrentTextureLibrary()->Add(texture.Get(), true));

        Shutdown();
        EXPECT_EQ(GetHostInterface(), nullptr);
        // The test's own reference is the only one left, so Shutdown made the library release the
        // texture.
        EXPECT_TRUE(texture->IsUnique());
        EXPECT_EQ(ClassFactory::Instance()->GetRegisteredCount(), 0u);
    }
}

TEST(Engine, ASecondInitializeTakesTheNewHost)
{
    const DeviceRoot root;
    TestHost host;
    const RunningEngine engine;
    const unsigned int classes = ClassFactory::Instance()->GetRegisteredCount();

    EXPECT_TRUE(Initialize(&host));
    EXPECT_EQ(GetHostInterface(), &host);
    // The classes are not registered a second time; only the host changes.
    EXPECT_EQ(ClassFactory::Instance()->GetRegisteredCount(), classes);
}

TEST(Engine, TracesItsModeAndItsEndOnlyUnderTheDebugFlag)
{
    const DeviceRoot root;
    for (const bool debugFlag : {false, true}) {
        const TraceCapture traces(debugFlag);
        Initialize(nullptr);
        Shutdown();
        // The flag is compared with a count: false stands for no trace, true for exactly one.
        EXPECT_EQ(traces.Count("Zandel has been initialized in TOOL mode.\n"), debugFlag);
        EXPECT_EQ(traces.Count("Entering Zandel::Shutdown()"), debugFlag);
        EXPECT_EQ(traces.Count("Exiting Zandel::Shutdown()"), debugFlag);
    }
}

TEST(Engine, ExportsItsVersionToJava)
{
    for (const auto& [name, expected] : {std::pair{"Major", 1}, {"Minor", 1821}, {"Build", 1}}) {
        void* native =
            dlsym(RTLD_DEFAULT, (std::string("Java_com_qel_lumora_qv_QvBase_get") + name + "Version").c_str());
        ASSERT_TRUE(native) << name;
        // The two null arguments fill the places of the JNI environment and the class.
        EXPECT_EQ(reinterpret_cast<int (*)(void*, void*)>(native)(nullptr, nullptr), expected);
    }
}

// Function is a plain function type such as int(), so the result is a pointer to it, or null when
// the name is not exported.
template <class Function>
Function* FindExported(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_DEFAULT, name));
}

TEST(Engine, ExportsItsVersionsUnderTheirPlainNames)
{
    // The version stamp agrees with the three parts: 1 * 1000000 + 1821 * 100 + 1 = 1182101.
    const std::pair<const char*, int> numbers[] = {
        {"GetLumoraVersionMajor", 1},          {"GetLumoraVersionMinor", 1821},
        {"GetLumoraVersionBuild", 1},          {"GetLumoraVersionStamp", 1182101},
        {"GetCurrentContentVersionStamp", 18}, {"GetMinimumContentVersionStamp", 0}};
    for (const auto& [name, expected] : numbers) {
        const auto function = FindExported<int()>(name);
        ASSERT_TRUE(function) << name;
        EXPECT_EQ(function(), expected) << name;
    }

    const auto text = FindExported<const char*()>("GetLumoraVersion");
    const auto isOk = FindExported<bool(unsigned int)>("IsContentVersionStampOk");
    ASSERT_TRUE(text && isOk);
    EXPECT_STREQ(text(), "01.1821.01");
    // Both ends of the range from the minimum to the current stamp are accepted, and the first
    // value above it is refused.
    EXPECT_TRUE(isOk(0) && isOk(18));
    EXPECT_FALSE(isOk(19) || isOk(0xFFFFFFFF));
}

TEST_F(HostedEngineTest, TheHostHearsOncePerClearedFlagWhoeverSetsIt)
{
    for (int round = 1; round <= 20; ++round) {
        // Two threads race to set the flag. Whichever wins, the host may hear of it only once, so
        // the count equals the round.
        std::thread other(Dirty::SetDirty);
        Dirty::SetDirty();
        other.join();
        EXPECT_TRUE(Dirty::IsDirty());
        EXPECT_EQ(host.redrawRequests, round);

        // Without this the flag would stay set, and the next round would bring no request.
        Dirty::ClearDirty();
        EXPECT_FALSE(Dirty::IsDirty());
    }
}

} // namespace
} // namespace lumora::zandel
