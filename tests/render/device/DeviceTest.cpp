/*
 * Tests the state that GraphicsDevice keeps during a frame, namely its stacks, lights, viewport
 * and hit testing, along with format conversion and the radix sort. Each test uses a device of its
 * own, so no state passes between them.
 */
#include "support/MathAssertions.h"
#include "support/SceneBuilder.h"
#include "support/TraceCapture.h"

#include <lumora/render/device/RadixSort.h>
#include <lumora/scene/nodes/Light.h>

#include <algorithm>
#include <climits>
#include <random>

namespace lumora::test {
namespace {

using namespace zandel;

TEST(GraphicsDevice, StacksMergeWithTheirTopAndSurviveSurplusPops)
{
    GraphicsDevice device;
    // Popping an empty stack must do nothing, so that the defaults checked below still hold and
    // later pushes behave normally.
    device.PopOpacity();
    device.PopTransformMatrix();
    device.PopAmbientLight();
    device.PopDirLight();
    device.PopDepthTest();
    EXPECT_EQ(device.GetOpacity(), 1.0f);
    EXPECT_EQ(device.MergeOpacity(0.5f), 0.5f);
    EXPECT_EQ(device.GetTransformMatrix(), Matrix4::Identity);
    EXPECT_EQ(device.GetAmbientLightColor(), Color::Black);
    EXPECT_FALSE(device.HasActiveAmbientLight());
    EXPECT_EQ(device.GetActiveDirLight(), nullptr);
    EXPECT_FALSE(device.IsDepthTestRequested());

    device.PushOpacity(0.5f);
    EXPECT_EQ(device.MergeOpacity(0.5f), 0.25f);
    device.PushTransformMatrix(Matrix4::FromScale({2, 2, 2}));
    // The translation is scaled by the matrix already on the stack, so (1, 2, 3) becomes (2, 4,
    // 6).
    EXPECT_TRUE(IsNear(device.MergeTransformMatrix(Matrix4::FromTranslation({1, 2, 3})).GetTranslation(), {2, 4, 6}));
}

TEST(GraphicsDevice, AmbientLightsAddUpAndTheInnermostDirectionalLightCounts)
{
    GraphicsDevice device;
    const Ref<AmbientLight> outer = new AmbientLight, inner = new AmbientLight;
    outer->LightColor = Color(1, 0.5f, 0, 0.5f);
    outer->Intensity = 2.0f;
    inner->LightColor = Color(0, 0, 1, 1);
    inner->Intensity = 0.5f;
    device.PushAmbientLight(outer);
    device.PushAmbientLight(inner);
    // Each light adds colour times alpha times intensity. The outer one gives (1, 0.5, 0) * 0.5 *
    // 2 = (1, 0.5, 0), the inner one (0, 0, 1) * 1 * 0.5, and the alpha of the sum is 1.
    EXPECT_TRUE(IsNear(device.GetAmbientLightColor(), {1, 0.5f, 0.5f, 1}));
    device.PopAmbientLight();
    EXPECT_TRUE(IsNear(device.GetAmbientLightColor(), {1, 0.5f, 0, 1}));

    const Ref<ParallelLight> sun = new ParallelLight;
    device.PushDirLight(sun);
    // The stack keeps this light alive, as nothing else refers to it.
    device.PushDirLight(new ParallelLight);
    EXPECT_NE(device.GetActiveDirLight(), sun.Get());
    device.PopDirLight();
    EXPECT_EQ(device.GetActiveDirLight(), sun.Get());
}

TEST(GraphicsDevice, UpdatedLightsAreListedUntilTheFrameIsPresented)
{
    GraphicsDevice device;
    const Ref<Timeline> root = new Timeline;
    ParallelLight& shining = Add<ParallelLight>(*root);
    Add<ParallelLight>(*root).Visible = false;

    root->Update(device, 0.0f);
    // The hidden light is not listed.
    ASSERT_EQ(device.GetFrameLights().GetCount(), 1u);
    EXPECT_EQ(device.GetFrameLights()[0].Get(), &shining);
    device.Present();
    // The parent holds one reference, so the light is unique again once Present has dropped the
    // one in the frame's list.
    EXPECT_TRUE(shining.IsUnique());
}

TEST(GraphicsDevice, ViewportMatrixUsesWholeHalves)
{
    GraphicsDevice device;
    device.SetViewport(10, 20, 101, 50);
    EXPECT_EQ(device.GetViewport(), RectangleT<int>(10, 20, 111, 70));
    // The halves are integers: 101 / 2 = 50 and 50 / 2 = 25. The centre is therefore (10 + 50, 20
    // + 25) = (60, 45), and y is negated because it points down on the screen.
    EXPECT_TRUE(IsNear(device.GetViewportMatrix(), {{50, 0, 0, 0, 0, -25, 0, 0, 0, 0, 1, 0, 60, 45, 0, 1}}));

    // The width of this rectangle does not fit an int, so the edges have to be stored as given.
    const RectangleT<int> extreme(INT_MIN, INT_MAX, INT_MAX, INT_MIN);
    device.SetViewport(extreme);
    EXPECT_EQ(device.GetViewport(), extreme);
}

TEST(GraphicsDevice, HitProjectionSolvesForThePlaneUnlessItIsEdgeOn)
{
    GraphicsDevice device;
    device.SetSelectionMode({40, 25}, nullptr);
    Vector2 uv;
    RealFloat depth;
    // The point (40, 25) minus the origin (10, 20) is (30, 5); divided by the edge lengths 20 and
    // 10 that makes (1.5, 0.5). Coordinates beyond 1 are still reported as a solution.
    ASSERT_TRUE(device.HitProjection(Matrix4::FromTranslation({10, 20, -3}), {}, {20, 0, 0}, {0, 10, 0}, uv, depth));
    EXPECT_TRUE(IsNear(uv, {1.5f, 0.5f}));
    EXPECT_FLOAT_EQ(depth, 4.0f);

    // Both edges run along y here, so they span no plane. The call fails and leaves the earlier uv
    // untouched.
    EXPECT_FALSE(device.HitProjection({}, {}, {0, 5, 0}, {0, 10, 0}, uv, depth));
    EXPECT_TRUE(IsNear(uv, {1.5f, 0.5f}));
}

TEST(GraphicsDevice, HitsAreOnlyCollectedInSelectionMode)
{
    GraphicsDevice device;
    const Ref<Node> node = new Node;
    List<SelectionPoint> hits;
    device.SetSelectionMode({}, &hits);
    // A missing node is not recorded, and switching to shadow map mode ends the collecting, which
    // leaves the one hit in between.
    device.PushSelected(nullptr, {}, 0.0f);
    device.PushSelected(node.Get(), {1, 2}, 3.0f);
    device.SetShadowMapMode();
    device.PushSelected(node.Get(), {}, 0.0f);
    ASSERT_EQ(hits.GetCount(), 1u);
    EXPECT_EQ(hits[0].node, node);
}

TEST(GraphicsDevice, ConvertsFormatsBothWays)
{
    TraceCapture traces;
    for (const auto& [device, texture] : {std::pair{-1, -1}, {0, 0}, {1, 4}, {2, 5}, {3, 6}}) {
        EXPECT_EQ(GraphicsDevice::DeviceFormatToTextureFormat(DeviceFormat::Enum(device)), texture);
        EXPECT_EQ(GraphicsDevice::TextureFormatToDeviceFormat(TextureFormat::Enum(texture)), device);
    }
    // The value -1 also converts to -1 without a message; only formats without a counterpart are
    // traced.
    EXPECT_EQ(traces.Count(), 0);

    EXPECT_EQ(GraphicsDevice::DeviceFormatToTextureFormat(DeviceFormat::Enum(7)), -1);
    EXPECT_EQ(GraphicsDevice::TextureFormatToDeviceFormat(TextureFormat::Alpha8), -1);
    EXPECT_TRUE(traces.Contains(TraceLevel::Error, "Unknown device format detected."));
    EXPECT_TRUE(traces.Contains(TraceLevel::Info, "no coresponding device format."));
}

TEST(RadixSort, AgreesWithAStableSortOfTheBitPatterns)
{
    std::mt19937 random(1);
    for (const unsigned count : {0u, 1u, 24u, 25u, 1000u}) {
        // Pairs are ordered by bit pattern and then by original index, which is the order that a
        // stable sort of the patterns gives.
        std::vector<std::pair<uint32_t, unsigned>> expected;
        std::vector<float> keys, scratchKeys(count);
        std::vector<unsigned> values, scratchValues(count);
        for (unsigned i = 0; i < count; ++i) {
            // Few values in each byte, so that keys repeat; some are NaNs.
            expected.emplace_back((random() & 0x81010101) | 0x7E800000, i);
            keys.push_back(std::bit_cast<float>(expected.back().first));
            values.push_back(i);
        }
        std::sort(expected.begin(), expected.end());

        RadixSortF_8(keys.data(), scratchKeys.data(), values.data(), scratchValues.data(), count);
        // Compared as bits, because a NaN is not equal to itself. The result has to end up in the
        // arrays that were passed as keys and values, not in the scratch ones.
        for (unsigned i = 0; i < count; ++i)
            ASSERT_EQ(std::pair(std::bit_cast<uint32_t>(keys[i]), values[i]), expected[i]) << count;
    }
}

} // namespace
} // namespace lumora::test
