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
    Shutdown();

    for (IHostInterface* given : std::initializer_list<IHostInterface*>{&host, nullptr, &host, nullptr}) {
        EXPECT_FALSE(IsInitialized());
        EXPECT_TRUE(Initialize(given) && IsInitialized());
        EXPECT_EQ(GetHostInterface(), given);

        const Ref<Texture> texture = Texture::CreateTexture(1, 1, TextureFormat::Alpha8, "abcd", 4);
        EXPECT_TRUE(LibraryManager::Instance()->GetCurrentTextureLibrary()->Add(texture.Get(), true));

        Shutdown();
        EXPECT_EQ(GetHostInterface(), nullptr);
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
    EXPECT_EQ(ClassFactory::Instance()->GetRegisteredCount(), classes);
}

TEST(Engine, TracesItsModeAndItsEndOnlyUnderTheDebugFlag)
{
    const DeviceRoot root;
    for (const bool debugFlag : {false, true}) {
        const TraceCapture traces(debugFlag);
        Initialize(nullptr);
        Shutdown();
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
        EXPECT_EQ(reinterpret_cast<int (*)(void*, void*)>(native)(nullptr, nullptr), expected);
    }
}

TEST_F(HostedEngineTest, TheHostHearsOncePerClearedFlagWhoeverSetsIt)
{
    for (int round = 1; round <= 20; ++round) {
        std::thread other(Dirty::SetDirty);
        Dirty::SetDirty();
        other.join();
        EXPECT_TRUE(Dirty::IsDirty());
        EXPECT_EQ(host.redrawRequests, round);

        Dirty::ClearDirty();
        EXPECT_FALSE(Dirty::IsDirty());
    }
}

} // namespace
} // namespace lumora::zandel
