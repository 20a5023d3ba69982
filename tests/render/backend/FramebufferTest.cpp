/*
 * Tests the framebuffer pool with a framebuffer that only remembers its size. The fixture
 * registers that class with the class factory, from which the pool makes new framebuffers, and
 * empties both again after each test because they are singletons.
 */
#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/render/device/Framebuffer.h>

#include <gtest/gtest.h>

#include <cmath>

namespace lumora::test {
namespace {

using namespace zandel;

/// Cannot be made without a width.
struct MemoryFramebuffer : Framebuffer {
    bool Initialize(const InitParams& params) override
    {
        m_width = params.width;
        m_height = params.height;
        return m_width != 0;
    }
};

class FramebufferTest : public testing::Test {
protected:
    FramebufferTest() { ClassFactory::Instance()->AddType(new ClassContainerT<MemoryFramebuffer>(u"Framebuffer")); }

    ~FramebufferTest() override
    {
        // Without this, framebuffers left in the pool could be handed to the next test.
        pool.TrimMemory();
        ClassFactory::Release();
    }

    Ref<Framebuffer> Obtain(uint32_t width, uint32_t height)
    {
        return pool.Obtain({float(width), float(height), 0.0f}, 1.0f, {width, height});
    }

    FramebufferManager& pool = *FramebufferManager::Instance();
};

TEST_F(FramebufferTest, MatchesByAspectRatioAndWidth)
{
    const Ref<Framebuffer> framebuffer = Obtain(200, 100);
    // What counts is target width times pixel ratio against the width of 200. 400 * 0.5 = 200 fits
    // and 230 is still near enough, but 240 is too wide and 160 too narrow. 200 by 90 fails on its
    // aspect ratio.
    EXPECT_TRUE(pool.MatchFrameForTargetSize(framebuffer, {400, 200, 0}, 0.5f));
    EXPECT_TRUE(pool.MatchFrameForTargetSize(framebuffer, {230, 115, 0}, 1.0f));
    EXPECT_FALSE(pool.MatchFrameForTargetSize(framebuffer, {400, 200, 0}, 0.6f));
    EXPECT_FALSE(pool.MatchFrameForTargetSize(framebuffer, {400, 200, 0}, 0.4f));
    EXPECT_FALSE(pool.MatchFrameForTargetSize(framebuffer, {200, 90, 0}, 1.0f));
    EXPECT_FALSE(pool.MatchFrameForTargetSize(framebuffer, {0, 0, 0}, 1.0f));
    EXPECT_FALSE(pool.MatchFrameForTargetSize(nullptr, {200, 100, 0}, 1.0f));
}

TEST_F(FramebufferTest, ThePoolKeepsTheNineNewest)
{
    Ref<Framebuffer> made[10];
    for (Ref<Framebuffer>& framebuffer : made)
        framebuffer = Obtain(200, 100);
    // Works on a copy because Recyle clears the reference it is given; the second call shows that
    // an empty one is ignored.
    for (Ref<Framebuffer> framebuffer : made) {
        pool.Recyle(framebuffer);
        EXPECT_FALSE(framebuffer);
        pool.Recyle(framebuffer);
    }
    // The array holds one reference to each, so IsUnique tells that the pool holds none. The tenth
    // framebuffer pushed out the oldest.
    EXPECT_TRUE(made[0]->IsUnique());
    EXPECT_FALSE(made[1]->IsUnique());

    EXPECT_EQ(Obtain(100, 200)->GetWidth(), 100u);
    // The newest match is taken first and leaves the pool, so the next request gets made[8].
    EXPECT_EQ(Obtain(210, 105), made[9]);
    EXPECT_EQ(Obtain(200, 100), made[8]);
    pool.TrimMemory();
    EXPECT_TRUE(made[1]->IsUnique());
}

TEST_F(FramebufferTest, NoneIsObtainedWhenNoneCanBeMade)
{
    EXPECT_FALSE(Obtain(0, 100));
    // The first request fails in Initialize; after this the factory no longer knows a framebuffer
    // class at all.
    ClassFactory::Release();
    EXPECT_FALSE(Obtain(200, 100));
}

TEST_F(FramebufferTest, MipLevelsCountHalvings)
{
    // The level is the base-2 logarithm rounded up: 3 needs two halvings and 4.1 needs three.
    // Ratios up to 1, infinity and NaN give 0.
    const std::pair<float, unsigned> cases[] = {{0.5f, 0}, {1, 0}, {2, 1}, {3, 2}, {4.1f, 3}, {INFINITY, 0}, {NAN, 0}};
    for (const auto& [ratio, level] : cases)
        EXPECT_EQ(Framebuffer::GetMipLevelForPixelRatio(ratio), level) << ratio;
}

} // namespace
} // namespace lumora::test
