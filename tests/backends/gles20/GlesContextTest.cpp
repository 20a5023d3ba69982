// A GL context over a device's whole life: objects let go on other threads, and what is left when it ends.

#include "support/GlCalls.h"
#include "support/PictureTest.h"

#include <thread>

namespace lumora::test {
namespace {

using GlesContextTest = PictureTest;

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

} // namespace
} // namespace lumora::test
