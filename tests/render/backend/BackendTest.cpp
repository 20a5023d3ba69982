/*
 * Starts the graphics layer against two scripted back-end libraries and checks which one is
 * chosen, what is called on it and what is traced. Each library exposes a BackendScript that the
 * test fills in before Graphics::Initialize and reads afterwards. The engine lives in an inner
 * scope wherever a test looks at shutdown, because that happens when the engine is destroyed.
 */
#include "ScriptedBackend.h"
#include "support/EngineTest.h"
#include "support/TraceCapture.h"

#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/device/Graphics.h>
#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/scene/content/LibraryManager.h>

#include <dlfcn.h>

#include <memory>

namespace lumora::test {
namespace {

using namespace zandel;
using Device = std::unique_ptr<GraphicsDevice>;

/// Once a library is open, the engine gets the same one for its bare name.
BackendScript& OpenBackend(const std::string& name)
{
    void* library = dlopen((BACKEND_FOLDER "/lib" + name + ".so").c_str(), RTLD_NOW);
    // The library stays loaded between tests and its script with it, so the script is reset to its
    // defaults here.
    return *reinterpret_cast<BackendScript* (*)()>(dlsym(library, "GetScript"))() = {};
}

bool HasBuiltInMaterials()
{
    LibraryManager& libraries = *LibraryManager::Instance();
    return libraries.GetMaterialLibrary(false)->Find(BuiltInMaterial::Texture) &&
           libraries.GetMaterialLibrary(true)->Find(BuiltInMaterial::Texture);
}

class BackendTest : public testing::Test {
protected:
    DeviceRoot root;
    TestHost host;
    TraceCapture traces;
    BackendScript& first = OpenBackend("zandelGLES20");
    /// It has neither "CreateDevice" nor "Shutdown".
    BackendScript& second = OpenBackend("zandelGraphics");
};

TEST_F(BackendTest, ToolsGetTheNullDeviceAndHostsThatSkipGetNone)
{
    // The cast gives both list elements the same type, without which the loop could not deduce
    // one. No driver stands for a tool, and the host run asks Initialize to skip the device.
    for (TestHost* driver : {static_cast<TestHost*>(nullptr), &host}) {
        const RunningEngine engine(driver);
        EXPECT_TRUE(Graphics::Initialize(driver != nullptr));
        EXPECT_TRUE(HasBuiltInMaterials());
        EXPECT_EQ(Device(Graphics::CreateDevice()) != nullptr, driver == nullptr);
        // Neither run may start a back-end, and a started one would have recorded its factory.
        EXPECT_EQ(first.factory, nullptr);
    }
}

TEST_F(BackendTest, TheFirstLibraryThatStartsIsUsed)
{
    {
        const RunningEngine engine(&host);
        EXPECT_TRUE(Graphics::Initialize(false));
        EXPECT_EQ(first.factory, ClassFactory::Instance());
        EXPECT_EQ(second.factory, nullptr);

        const Device device(Graphics::CreateDevice());
        ASSERT_NE(device, nullptr);
        // The device is declared after the engine and so is destroyed before it.
        EXPECT_EQ(device.get(), first.device);
    }
    EXPECT_EQ(first.shutdowns, 1);
}

TEST_F(BackendTest, TheSecondTakesOverAndItsMissingEntriesAreTraced)
{
    first.majorVersion = 2;
    {
        const RunningEngine engine(&host);
        EXPECT_TRUE(Graphics::Initialize(false));
        // The version is checked first, so a library with the wrong one never has its Initialize
        // called.
        EXPECT_EQ(first.factory, nullptr);
        EXPECT_NE(second.factory, nullptr);
        EXPECT_EQ(Graphics::CreateDevice(), nullptr);
    }
    EXPECT_TRUE(traces.Contains(TraceLevel::Debug, "Failed version check for zandelGLES20\n"));
    EXPECT_TRUE(traces.Contains(TraceLevel::Error, "Could not locate device creation entry point"));
    EXPECT_TRUE(traces.Contains(TraceLevel::Error, "Could not locate device shutdown entry point"));
}

TEST_F(BackendTest, ARefusedLibraryIsNeverCalledAgain)
{
    // The first library is refused because it fails to start; the second is refused once for its
    // version and once for failing to start.
    first.starts = 0;
    for (const BackendScript refused : {BackendScript{.majorVersion = 2}, BackendScript{.starts = 0}}) {
        second = refused;
        const RunningEngine engine(&host);
        EXPECT_FALSE(Graphics::Initialize(false));
        EXPECT_TRUE(HasBuiltInMaterials());
        EXPECT_EQ(Graphics::CreateDevice(), nullptr);
    }
    EXPECT_EQ(first.shutdowns, 0);
    // The second library lacks both entries, so silence here shows that they are not even looked
    // up after a refusal.
    EXPECT_FALSE(traces.Contains("Could not locate")) << traces.GetText();
}

} // namespace
} // namespace lumora::test
