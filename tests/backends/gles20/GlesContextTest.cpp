// A GL context over a device's whole life: objects let go on other threads, and what is left when it ends.

#include "support/GlCalls.h"
#include "support/PictureTest.h"
#include "support/SceneBuilder.h"
#include "support/TraceCapture.h"

#include <lumora/foundation/diagnostics/Assert.h>
#include <lumora/render/effects/LayerBlendEffect.h>
#include <lumora/scene/nodes/Light.h>
#include <lumora/text/fonts/FontLibrary.h>
#include <lumora/text/glyphs/GlyphCache.h>
#include <lumora/text/node/Text.h>
#include <lumora/text/node/TextLayoutWorker.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

namespace lumora::test {
namespace {

/// Sets an environment variable that this program's interposed GL reads, for as long as it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name) { setenv(name, value, 1); }
    ~ScopedVariable() { unsetenv(m_name); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
};

class GlesContextTest : public PictureTest {
protected:
    /// A whole frame of that scene on that device, as a host runs it, and what it drew.
    static std::string DrawOn(GraphicsDevice& device, Timeline& scene)
    {
        BeginFrame(device);
        scene.Update(device, 0.0f);
        device.BeginScene();
        device.DrawSetup(&scene);
        device.EndScene(false);
        EndFrame(device, 0);
        return Describe(*ReadSurface(device));
    }
};

TEST_F(GlesContextTest, ATextureReleasedOnAnotherThreadIsDeletedAtTheNextFrameWhereItsContextIsCurrent)
{
    Ref<Texture> texture = Paint("R");
    AddImage({0, 0, 1, 1}, texture);
    EXPECT_EQ(Draw(1, 1), "R");
    scene->DetachAll();

    const GlCalls drawn = GetGlCalls();
    // The last reference goes where no context is current, as a glyph atlas goes on the layout thread.
    std::thread([&texture] { texture = nullptr; }).join();
    EXPECT_EQ((GetGlCalls() - drawn).texturesDeleted, 0u);
    RunFrame();
    EXPECT_EQ((GetGlCalls() - drawn).texturesDeleted, 1u);
}

TEST_F(GlesContextTest, NamesLetGoElsewhereWaitWhileTheirContextCannotBeMadeCurrent)
{
    Ref<Texture> texture = Paint("R");
    AddImage({0, 0, 1, 1}, texture);
    EXPECT_EQ(Draw(1, 1), "R");
    scene->DetachAll();
    std::thread([&texture] { texture = nullptr; }).join();

    // Another device's context is current on this thread: a name of this one deleted there would be one of that one's,
    // and a clear would wipe its picture.
    std::unique_ptr<GraphicsDevice> other(Graphics::CreateDevice());
    ASSERT_TRUE(other && other->Initialize(nullptr, DeviceFormat::Rgba8888, {1, 1}, 0, {}));
    const Ref<Timeline> otherScene = new Timeline;
    AddImage({0, 0, 1, 1}, Paint("B"), otherScene.Get());
    EXPECT_EQ(DrawOn(*other, *otherScene), "B");
    const GlCalls before = GetGlCalls();
    {
        const TraceCapture traces;
        const ScopedVariable lost("ZANDEL_TEST_GL_FAILING_CALLS", "eglMakeCurrent");
        device->Clear();
    }
    EXPECT_EQ((GetGlCalls() - before).texturesDeleted, 0u);
    EXPECT_EQ(Describe(*ReadSurface(*other)), "B");
    RunFrame();
    EXPECT_EQ((GetGlCalls() - before).texturesDeleted, 1u);
}

TEST_F(GlesContextTest, EachFrameDrawnWithoutAWindowIsFlushedOnce)
{
    AddImage({0, 0, 2, 1}, Paint("RG"));
    device->ResetSize({2, 1});
    RunFrame();
    const GlCalls before = GetGlCalls();
    constexpr uint64_t Frames = 5;
    for (uint64_t frame = 0; frame < Frames; ++frame)
        RunFrame();
    EXPECT_EQ((GetGlCalls() - before).flushes, Frames);
}

/// Made, less deleted where a context was current.
uint64_t CountLiveTextures()
{
    const GlCalls calls = GetGlCalls();
    return calls.texturesMade - calls.texturesDeleted;
}

TEST_F(GlesContextTest, TextLoadedDrawnAndDroppedRoundAfterRoundLeavesNoGlTextureBehind)
{
    constexpr int Rounds = 50;
    std::filesystem::create_directory_symlink(BUILD_DEVICE_ROOT "/system", root.GetPath("system"));
    device->ResetSize({80, 32});
    const auto round = [&] {
        Text& text = AddText(Vector3(8.0f, 24.0f, 0.0f), u"Rounds");
        for (int frame = 0; frame < 2; ++frame) {
            ApplyLayouts();
            RunFrame();
        }
        EXPECT_FALSE(text.GetGlyphInstances().IsEmpty());
        // The last text gone, the layout thread drops the glyph atlases.
        scene->DetachAll();
        TextLayoutWorker::Instance().WaitForPendingLayouts();
    };
    round();
    RunFrame();
    const uint64_t afterOne = CountLiveTextures();
    for (int i = 1; i < Rounds; ++i)
        round();
    RunFrame();
    EXPECT_EQ(CountLiveTextures(), afterOne);
    ShutdownThreads();
}

TEST_F(GlesContextTest, TwoDevicesDrawTheirOwnPicturesInTurnAndOneGoesOnAfterTheOtherIsGone)
{
    const TraceCapture traces;
    std::unique_ptr<GraphicsDevice> second(Graphics::CreateDevice());
    ASSERT_TRUE(second && second->Initialize(nullptr, DeviceFormat::Rgba8888, {3, 1}, 0, {}));
    const Ref<Timeline> secondScene = new Timeline;
    AddImage({0, 0, 2, 1}, Paint("RG"));
    AddImage({1, 0, 3, 1}, Paint("B"), secondScene.Get());
    device->ResetSize({3, 1});
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(DrawOn(*device, *scene), "RG.");
        EXPECT_EQ(DrawOn(*second, *secondScene), ".BB");
    }

    second.reset();
    scene->DetachAll();
    AddImage({1, 0, 3, 1}, Paint("YC"));
    EXPECT_EQ(DrawOn(*device, *scene), ".YC");
    device.reset();
    EXPECT_FALSE(traces.Contains(TraceLevel::Error, "")) << traces.GetText();
}

TEST_F(GlesContextTest, ADeviceDrawsOnlyTheFreezesWhosePictureItHoldsAndTheOtherShowsItsOwn)
{
    // A multiply layer in a frozen timeline, over the empty backdrop of its picture, shows as it is: grey, where the
    // same layer drawn live over the blue below would darken it to (0, 0, 0.5).
    const Color grey(0.5f, 0.5f, 0.5f, 1.0f);
    device->SetClearColor({0.0f, 0.0f, 1.0f, 1.0f});
    Timeline& panel = Create<Timeline>(*scene);
    panel.Dimensions = SizeT<int>(1, 1);
    const Ref<LayerBlendEffect> multiply = MakeRef<LayerBlendEffect>();
    multiply->BlendMode = 5;
    AddSolid({0, 0, 1, 1}, grey, &panel).AddEffect(multiply.Get());
    panel.Freeze(1.0f);
    device->ResetSize({1, 1});
    RunFrame();
    ASSERT_TRUE(panel.IsFrozenSnapshotDrawn());

    std::unique_ptr<GraphicsDevice> other(Graphics::CreateDevice());
    ASSERT_TRUE(other && other->Initialize(nullptr, DeviceFormat::Rgba8888, {1, 1}, 0, {}));
    const Ref<Timeline> otherScene = new Timeline;
    // Pulsed again after this device's update drew it, the freeze waits in the pending list when the other device's
    // frame comes: a picture there would be in the wrong context, and this device would show the layer live.
    panel.PulseFreeze();
    BeginFrame(*device);
    scene->Update(*device, 0.0f);
    panel.PulseFreeze();
    DrawOn(*other, *otherScene);
    device->BeginScene();
    device->DrawSetup(scene.Get());
    device->EndScene(false);
    EndFrame(*device, 0);

    RunFrame();
    EXPECT_TRUE(panel.IsFrozenSnapshotDrawn());
    ExpectPixel(0, 0, grey);
}

TEST_F(GlesContextTest, WithoutPackedDepthAndStencilADeviceKeepsItsMasksInAPbufferOrStartsOnTheBuffersTheDriverTakes)
{
    const ScopedVariable hidden("ZANDEL_TEST_GL_HIDDEN_EXTENSIONS", "GL_OES_packed_depth_stencil");
    const struct {
        const char* refused;
        /// The longest side of a pbuffer, or none.
        const char* pbufferSide;
        const char* drawn;
        const char* lost;
    } cases[] = {{"stencil", nullptr, "R..", nullptr},
                 {"depth stencil", nullptr, "R..", nullptr},
                 {"stencil", "2", "RRR", "masks are lost"},
                 {"depth stencil", "2", "RRR", "masks and depth tests are lost"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.refused) + (c.pbufferSide ? ", small pbuffers" : ""));
        const ScopedVariable refused("ZANDEL_TEST_GL_REFUSED_ATTACHMENTS", c.refused);
        std::optional<ScopedVariable> side;
        if (c.pbufferSide)
            side.emplace("ZANDEL_TEST_EGL_PBUFFER_SIDE", c.pbufferSide);
        const TraceCapture traces;
        std::unique_ptr<GraphicsDevice> poorer(Graphics::CreateDevice());
        ASSERT_TRUE(poorer && poorer->Initialize(nullptr, DeviceFormat::Rgba8888, {3, 1}, 0, {}));
        // The mask leaves only the first pixel: without a stencil what it covers is drawn whole.
        const Ref<Timeline> masked = new Timeline;
        AddSolid({0, 0, 3, 1}, Red, masked.Get()).AddMask(MakeSquareMask(0.0f, 1.0f));
        EXPECT_EQ(DrawOn(*poorer, *masked), c.drawn);
        if (c.lost)
            EXPECT_TRUE(traces.Contains(TraceLevel::Warning, c.lost)) << traces.GetText();
        else
            EXPECT_FALSE(traces.Contains(TraceLevel::Warning, "")) << traces.GetText();

        // A new size is drawn into whole, and read top row first.
        ASSERT_TRUE(poorer->ResetSize({2, 2}));
        const Ref<Timeline> rows = new Timeline;
        AddImage({0, 0, 2, 2}, Paint("RG B."), rows.Get());
        EXPECT_EQ(DrawOn(*poorer, *rows), "RG B.");
    }
}

TEST_F(GlesContextTest, AShadowMapKeptLongerThanItsLightDrawsNothing)
{
    Sprite& caster = AddSolid({0, 0, 1, 1}, Red);
    caster.CastsShadows = true;
    auto& light = Create<ParallelLight>(*scene);
    light.CastsShadows = true;
    device->ResetSize({2, 1});
    BeginShadowedFrame();
    EndFrame(*device, 0);
    const Ref<Texture> map = light.GetShadowMap(*device);
    ASSERT_TRUE(map);

    // The light takes its map's GL texture with it; the next texture made may well get that name.
    scene->DetachAll();
    device->SetClearColor(Blue);
    AddImage({0, 0, 1, 1}, Paint("G"));
    AddImage({1, 0, 2, 1}, map);
    EXPECT_EQ(Draw(2, 1), "GB");
}

TEST_F(GlesContextTest, AFailedGlCallIsTracedByNameInDebugBuildsAndOnceAFrameInRelease)
{
    device->ResetSize({1, 1});
    RunFrame();
    TraceCapture traces;
    {
        const ScopedVariable failing("ZANDEL_TEST_GL_FAILING_CALLS", "glReadPixels");
        ReadBack();
    }
    RunFrame();
    // GL_INVALID_VALUE, for the negative width.
#if ZANDEL_ASSERTIONS
    EXPECT_TRUE(traces.Contains(TraceLevel::Error, "OpenGL ES error 0x501 in glReadPixels at ")) << traces.GetText();
#else
    EXPECT_TRUE(traces.Contains(TraceLevel::Error, "OpenGL ES error 0x501 in a frame")) << traces.GetText();
#endif
    traces.Clear();
    RunFrame();
    EXPECT_FALSE(traces.Contains(TraceLevel::Error, "")) << traces.GetText();
}

TEST(GlesStartTest, AGlDeviceThatCannotStartLeavesTheEngineOnTheCpuBackEnd)
{
    const ScopedVariable refused("ZANDEL_TEST_GL_REFUSED_ATTACHMENTS", "color");
    const DeviceRoot root;
    TestHost host;
    const RunningEngine engine(&host);
    ASSERT_TRUE(Graphics::Initialize(false));
    const std::unique_ptr<GraphicsDevice> device(Graphics::CreateDevice());
    ASSERT_TRUE(device && device->Initialize(nullptr, DeviceFormat::Rgba8888, {2, 1}, 0, {}));
    EXPECT_NE(GetLibraryOf(*device).find("zandelGraphics"), std::string::npos) << GetLibraryOf(*device);
}

} // namespace
} // namespace lumora::test
