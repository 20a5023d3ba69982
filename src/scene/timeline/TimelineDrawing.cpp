// What a timeline does around its children when a scene is set up.

#include <lumora/scene/timeline/Timeline.h>

#include <lumora/foundation/math/Saturate.h>
#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/scene/nodes/Camera.h>

namespace lumora::zandel {

namespace {

/// Puts back, at the end of its scope, all that centralising changes on a device and its camera.
class SavedView {
public:
    SavedView(GraphicsDevice& device, Camera& camera)
        : m_device(device), m_camera(&camera), m_deviceViewport(device.GetViewport()), m_position(camera.Position),
          m_viewport(camera.Viewport), m_verticalFov(camera.VerticalFOV.GetValue()),
          m_nearClip(camera.NearClip.GetValue()), m_farClip(camera.FarClip.GetValue()), m_ortho(camera.Ortho)
    {
    }

    ~SavedView()
    {
        m_device.SetViewport(m_deviceViewport);
        m_camera->Position = m_position;
        m_camera->VerticalFOV = m_verticalFov;
        m_camera->Viewport = m_viewport;
        m_camera->Ortho = m_ortho;
        m_camera->NearClip = m_nearClip;
        m_camera->FarClip = m_farClip;
        // Comes last, so that the camera is updated from the restored values and viewport.
        m_camera->Update(m_device, 0.0f);
    }

    SavedView(const SavedView&) = delete;
    SavedView& operator=(const SavedView&) = delete;

private:
    GraphicsDevice& m_device;
    Ref<Camera> m_camera;
    RectangleT<int> m_deviceViewport;
    Vector3 m_position;
    Rectangle m_viewport;
    RealFloat m_verticalFov;
    RealFloat m_nearClip;
    RealFloat m_farClip;
    bool m_ortho;
};

RectangleT<int> ToPixels(const Rectangle& area)
{
    return {SaturateCast<int>(area.left), SaturateCast<int>(area.top), SaturateCast<int>(area.right),
            SaturateCast<int>(area.bottom)};
}

Rectangle ToReals(const RectangleT<int>& area)
{
    return {static_cast<float>(area.left), static_cast<float>(area.top), static_cast<float>(area.right),
            static_cast<float>(area.bottom)};
}

/// The shortest span that has `center` in its middle and covers the one from 0 to `length`.
float GetCenteredLength(float center, float length)
{
    // For a length of 400, a center of 300 gives 600 (0 to 600), and one of 100 also gives 600
    // (-200 to 400).
    return 2.0f * (center > length * 0.5f ? center : length - center);
}

// Guards the divisions by the device size in `Centralize`.
bool HasArea(const SizeT<int>& size)
{
    return size.width != 0 && size.height != 0;
}

} // namespace

void Timeline::DrawSetup(GraphicsDevice& device)
{
    // The former value is put back at the end, so a nested call does not end the pass of an outer
    // one.
    const bool wasInPass = std::exchange(m_inRenderPass, true);
    PreDrawChildren(device);

    Camera* camera = m_centralizeHorizontally || m_centralizeVertically ? device.GetActiveCamera() : nullptr;
    if (camera && !device.IsViewportLocked() && HasArea(device.GetSize())) {
        // Lives only for this block, so the view is restored before `PostDrawChildren` pops the
        // camera.
        const SavedView saved(device, *camera);
        Centralize(device, *camera);
        PolicyDraw(device);
    } else {
        PolicyDraw(device);
    }

    PostDrawChildren(device);
    m_inRenderPass = wasInPass;
}

void Timeline::PreDrawChildren(GraphicsDevice& device)
{
    // Taken before the timeline's own camera is pushed, so it is the one from outside, which
    // `GetRenderCamera` falls back on.
    m_lastDeviceCamera = device.GetActiveCamera();
    if (m_camera)
        device.PushCamera(m_camera.Get());
    device.PushCameraDepth(TwoDimension);
    device.SetCameraDepth(TwoDimension);

    if (DepthTest.GetValue() != DepthTestMode::Inherit)
        device.PushDepthTest(DepthTest.GetValue() == DepthTestMode::On);
    if (HasMask())
        device.PushMasks(m_masks, Matrix4Multiply(m_worldMatrix, device.GetViewMatrix()), CalculateLayoutScale());
}

// Undoes `PreDrawChildren` in reverse order. The conditions are tested again and not remembered,
// so `DepthTest` and `m_camera` must not change in between, or pushes and pops would no longer
// match.
void Timeline::PostDrawChildren(GraphicsDevice& device)
{
    device.PopMasks(m_masks);
    if (DepthTest.GetValue() != DepthTestMode::Inherit)
        device.PopDepthTest();

    device.PopCameraDepth(TwoDimension);
    if (m_camera)
        device.PopCamera();
}

void Timeline::Centralize(GraphicsDevice& device, Camera& camera)
{
    const SizeT<int> size = device.GetSize();
    const Rectangle outer = ToReals(device.GetViewport());
    // A viewport 960 wide on a device 1920 wide gives 0.5, by which the centralised viewport is
    // scaled below.
    const float scaleX = outer.GetWidth() / static_cast<float>(size.width);
    const float scaleY = outer.GetHeight() / static_cast<float>(size.height);

    device.SetViewport(ToPixels(camera.Viewport));
    const SizeT<int>& content = Dimensions.GetValue();
    const Vector4 middle(static_cast<float>(content.width) * 0.5f, static_cast<float>(content.height) * 0.5f, 0.0f,
                         1.0f);
    Vector2 center = device.ProjectCoordinate(m_worldMatrix, middle);
    center.y = -center.y;

    RectangleT<int> viewport;
    GetCentralizedViewport(device, center, viewport);
    const Rectangle area = ToReals(viewport);
    viewport = ToPixels({area.left * scaleX, area.top * scaleY, area.right * scaleX, area.bottom * scaleY});
    device.SetViewport(viewport);

    const RealFloat distance = camera.Position.GetValue().z;
    camera.SetupDistance(distance, ToReals(viewport).GetWidth(), ToReals(viewport).GetHeight());
    if (m_centralizeHorizontally) {
        camera.Position.GetMutable().x = center.x;
        camera.Position.CommitMutable(true);
    }
    if (m_centralizeVertically) {
        camera.Position.GetMutable().y = center.y;
        camera.Position.CommitMutable(true);
    }
    camera.Update(device, 0.0f);
}

// Widens the screen until `center` is in its middle. On a screen of 800 by 600 a center of (300,
// 200) gives a width of 2 * (800 - 300) = 1000 from left = 800 - 1000 = -200, and a height of 2 *
// (600 - 200) = 800 from top 0, since 200 upwards is 400 downwards. An axis that is not
// centralised keeps the screen's span. Without an active camera `viewport` is left as it was.
void Timeline::GetCentralizedViewport(GraphicsDevice& device, const Vector2& center, RectangleT<int>& viewport) const
{
    const Camera* camera = device.GetActiveCamera();
    if (!camera)
        return;

    // The camera's y grows upwards, the viewport's downwards.
    const Rectangle& screen = camera->Viewport.GetValue();
    const float screenWidth = screen.right - screen.left;
    const float screenHeight = screen.top - screen.bottom;
    const float width = m_centralizeHorizontally ? GetCenteredLength(center.x, screenWidth) : screenWidth;
    const float height = m_centralizeVertically ? GetCenteredLength(center.y, screenHeight) : screenHeight;
    const float left = center.x > screenWidth * 0.5f ? 0.0f : screenWidth - width;
    const float top = center.y > screenHeight * 0.5f ? screenHeight - height : 0.0f;
    viewport = ToPixels({left, top, left + width, top + height});
}

// Climbs through the timelines above, up to the first node that is not one. The nearest timeline
// with a camera of its own wins; failing that, the nearest one that recorded a device camera
// supplies it. Null when there is neither.
Ref<Camera> Timeline::GetRenderCamera() const
{
    Camera* lastSeen = nullptr;
    for (const Node* node = this; node && node->Is(NodeKind::Timeline); node = node->GetParent()) {
        const Timeline& timeline = static_cast<const Timeline&>(*node);
        if (timeline.m_camera)
            return timeline.m_camera;
        if (!lastSeen)
            lastSeen = timeline.m_lastDeviceCamera.Get();
    }
    return lastSeen;
}

void Timeline::PolicyDraw(GraphicsDevice& device)
{
    device.PushHighlighting(this);
    PushLights(device);
    PushEffects(device);

    if (m_drawPolicy == DrawPolicy::Interleaved) {
        // Batching is switched on for these leaves only, then goes back to what it was.
        const bool wasBatching = device.IsBatchingEnabled();
        device.EnableBatching(true);
        StartLeafWalks(device);
        InterleaveLeaves(device);
        device.EnableBatching(wasBatching);
    } else {
        Node::DrawSetup(device);
    }

    PopLights(device);
    PopEffects(device);
    device.PopHighlighting(this);
}

/// Gives each child timeline a leaf iterator; the children that are leaves themselves are set up at once.
void Timeline::StartLeafWalks(GraphicsDevice& device)
{
    for (unsigned i = m_children.GetCount(); i-- > 0;) {
        Timeline* row = TimelineLeafIterator::AsBranch(m_children[i]);
        if (!row) {
            device.DrawSetup(m_children[i]);
        } else if (TimelineLeafIterator::IsShown(*row)) {
            // Iterators are kept from frame to frame and reused from index 0 up; a new one is made
            // only when there are more shown rows than iterators. This relies on
            // `InterleaveLeaves` having emptied `m_activeIterators`. A row that gets no iterator
            // for want of memory is left out.
            const unsigned index = m_activeIterators.GetCount();
            if ((index < m_leafIterators.GetCount() || m_leafIterators.Emplace(nullptr)) &&
                m_activeIterators.Add(index))
                m_leafIterators[index].Reset(row);
        }
    }
}

// Takes one leaf from each row in turn until all rows run out. Rows with leaves a1, a2, a3 and b1
// are set up as a1, b1, a2, a3.
void Timeline::InterleaveLeaves(GraphicsDevice& device)
{
    while (!m_activeIterators.IsEmpty()) {
        unsigned stillActive = 0;
        for (const unsigned index : m_activeIterators) {
            TimelineLeafIterator& iterator = m_leafIterators[index];
            if (iterator.IsValid())
                device.DrawSetup(iterator.Get());

            // Packs the rows that go on to the front. The write position never passes the read
            // position, so no index is lost before it is read.
            if (iterator.Advance())
                m_activeIterators[stillActive++] = index;
            else
                iterator.Clear();
        }
        m_activeIterators.Resize(stillActive);
    }
}

} // namespace lumora::zandel
