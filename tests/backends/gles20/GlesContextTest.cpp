// A GL context over a device's whole life: objects let go on other threads, and what is left when it ends.

#include "support/GlCalls.h"
#include "support/PictureTest.h"
#include "support/TraceCapture.h"

#include <thread>

namespace lumora::test {
namespace {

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

} // namespace
} // namespace lumora::test
