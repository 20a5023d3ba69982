// The diagnostic overlay of a skinned node's tracks.

#include <lumora/render/meshes/SkeletalMeshInstance.h>

#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/scene/animation/AsyncAnimTrack.h>
#include <lumora/scene/animation/SyncAnimTrack.h>

namespace lumora::zandel {

namespace {

constexpr Color Red(1.0f, 0.0f, 0.0f, 1.0f);
constexpr Color Blue(0.0f, 0.0f, 1.0f, 1.0f);
constexpr Color White(1.0f, 1.0f, 1.0f, 1.0f);
constexpr float LineWidth = 2.0f;
/// How much of the right half of the node's bounds a row spans.
constexpr float RowSpan = 0.9f;

/// A place in a row, in fractions of the row's width.
struct Bar {
    float start;
    float length;
};

// The bars leave gaps between them: blend mode ends at 0.05, progress runs from 0.1 to 0.5 and
// weight from 0.55 to 1.
constexpr Bar BlendModeBar = {0.0f, 0.05f};
constexpr Bar ProgressBar = {0.1f, 0.4f};
constexpr Bar WeightBar = {0.55f, 0.45f};

struct Overlay {
    GraphicsDevice& device;
    Matrix4 matrix;
    float rowWidth;
    float rowHeight;
    float halfHeight;

    void DrawRow(unsigned int row, const AnimTrack& track, float progress, const Color& progressColor) const
    {
        // Rows climb from the bottom edge towards the middle: two rows in a half height of 2 lie
        // at -2 and -1.
        const float y = rowHeight * static_cast<float>(row) - halfHeight;
        DrawBar(ProgressBar, y, progress, progressColor);
        DrawBar(BlendModeBar, y, 1.0f, track.GetBlendMode() == AnimBlendMode::Additive ? Red : Blue);
        DrawBar(WeightBar, y, track.GetWeight(), White);
    }

    // The filled part grows from the left: in a row 10 wide, progress of 0.5 runs from 1 to 3.
    // Nothing is clamped, so a weight above 1 reaches past the row.
    void DrawBar(const Bar& bar, float y, float filled, const Color& color) const
    {
        const float left = bar.start * rowWidth, right = left + bar.length * rowWidth * filled;
        device.DrawDebugLine({left, y, 0.0f}, {right, y, 0.0f}, matrix, color, LineWidth);
    }
};

} // namespace

void SkeletalMeshInstance::DebugAnimTracks(GraphicsDevice& device)
{
    const unsigned int rowCount = GetSyncTrackCount() + GetAsyncTrackCount();
    // Also keeps the row height below from being divided by zero.
    if (rowCount == 0)
        return;

    // Measured in the node's own space, because the overlay's matrix already contains the world
    // matrix.
    const AABounds bounds = GetAABounds(Matrix4::Identity);
    const Vector3 half = (bounds.maximum - bounds.minimum) * 0.5f;
    const Matrix4 worldView = Matrix4Multiply(GetWorldMatrix(), device.GetViewMatrix());
    const Overlay overlay = {device, Matrix4Multiply(worldView, device.GetProjectionMatrix()), half.x * RowSpan,
                             half.y / static_cast<float>(rowCount), half.y};

    unsigned int row = 0;
    for (const Ref<SyncAnimTrack>& track : m_syncTracks) {
        if (track && track->IsActive())
            overlay.DrawRow(row, *track, track->AnimationPercentage.GetValue(), Red);
        // Empty and inactive slots use up a row too, so a track keeps its place while others start
        // and stop.
        ++row;
    }
    // Continues the numbering, so after two synchronous slots the first of these is row 2.
    for (const Ref<AsyncAnimTrack>& track : m_asyncTracks) {
        if (track && track->IsActive())
            overlay.DrawRow(row, *track, track->GetPlaybackPercentage(), Blue);
        ++row;
    }
}

} // namespace lumora::zandel
