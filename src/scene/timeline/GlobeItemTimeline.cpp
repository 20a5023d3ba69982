#include <lumora/scene/timeline/GlobeItemTimeline.h>

#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/scene/nodes/Camera.h>

namespace lumora::zandel {

namespace {

constexpr Vector3 AxisZ(0.0f, 0.0f, 1.0f);

} // namespace

GlobeItemTimeline::GlobeItemTimeline(const GlobeItemTimeline& other)
    : Timeline(other), m_hideWhenFacingAway(other.m_hideWhenFacingAway), m_globePlacement(other.m_globePlacement),
      m_controllerScale(other.m_controllerScale), m_zOrder(other.m_zOrder)
{
}

void GlobeItemTimeline::SetGlobePlacement(bool enable)
{
    m_globePlacement = enable;
    m_transformDirty = true;
}

void GlobeItemTimeline::SetControllerScale(bool enable)
{
    m_controllerScale = enable;
    m_transformDirty = true;
}

void GlobeItemTimeline::UpdateZOrder(const RealFloat& zOrder)
{
    m_zOrder = zOrder;
    m_transformDirty = true;
}

void GlobeItemTimeline::CameraShiftRule(Matrix4& cameraWorld) const
{
    if (m_centralizeCamera)
        UseCentralizedCamera(cameraWorld);
}

void GlobeItemTimeline::UseCentralizedCamera(Matrix4& cameraWorld) const
{
    const Vector3& position = m_centralizedCameraPosition;
    cameraWorld.SetTranslation({position.x, position.y, cameraWorld.GetTranslation().z});
}

Timeline* GlobeItemTimeline::FindController() const
{
    return GetParent() ? zandel_cast<Timeline>(GetParent()->GetParent()) : nullptr;
}

Matrix4 GlobeItemTimeline::GetGlobeItemWorldMatrix() const
{
    const Timeline* controller = m_globePlacement ? FindController() : nullptr;
    if (!controller)
        return GetWorldMatrix();

    Matrix4 onGlobe = Matrix4::FromTranslation(PivotPosition.GetValue());
    onGlobe.Rotate(Rotation.GetValue());
    onGlobe.SetTranslation(onGlobe.GetTranslation() + Position.GetValue());
    return Matrix4Multiply(onGlobe, controller->GetWorldMatrix());
}

bool GlobeItemTimeline::GetNormalAndLookAtVectorsInViewspace(const Ref<Camera>& camera, Vector3& normal,
                                                             Vector3& lookAt) const
{
    if (!camera)
        return false;

    const Matrix4 toView = Matrix4Multiply(GetGlobeItemWorldMatrix(), camera->GetViewMatrix());
    const Vector3 center = toView * Vector3();
    normal = toView * AxisZ - center;
    normal.Normalize();
    lookAt = camera->Ortho.GetValue() ? AxisZ : Vector3() - center;
    lookAt.Normalize();
    return true;
}

void GlobeItemTimeline::InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                                       bool synchronous)
{
    TransformNode::InternalUpdate(device, elapsed, frame, synchronous);
    if (!RenderEnabled() || !m_hideWhenFacingAway)
        return;

    Vector3 normal;
    Vector3 lookAt;
    if (GetNormalAndLookAtVectorsInViewspace(device.GetActiveCamera(), normal, lookAt) &&
        Vector3::Dot(normal, lookAt) < 0.0f)
        SetRenderEnabled(false);
}

void GlobeItemTimeline::CalculateTransform(GraphicsDevice& device)
{
    if (!m_globePlacement)
        return TransformNode::CalculateTransform(device);

    const Camera* camera = device.GetActiveCamera();
    if (!camera)
        return;

    const Timeline* plane = zandel_cast<Timeline>(GetParent());
    const Timeline* controller = FindController();
    if (!plane || !controller) {
        m_localMatrix = Matrix4::Identity;
        m_transformDirty = true;
        return;
    }

    Matrix4 cameraWorld = camera->GetWorldMatrix();
    CameraShiftRule(cameraWorld);
    const Vector3 globePosition = GetGlobeItemWorldMatrix().GetTranslation();
    if (!m_transformDirty && cameraWorld == m_lastCameraWorld && plane->GetWorldMatrix() == m_lastParentWorld &&
        globePosition == m_lastGlobePosition)
        return;

    m_lastCameraWorld = cameraWorld;
    m_lastParentWorld = plane->GetWorldMatrix();
    m_lastGlobePosition = globePosition;
    m_localMatrix = Matrix4::Identity;
    m_transformDirty = !PlaceOnPlane(*plane, *controller);
}

bool GlobeItemTimeline::PlaceOnPlane(const Timeline& plane, const Timeline& controller)
{
    const Vector3& scale = plane.Scale.GetValue();
    Matrix4 unscale = Matrix4::FromScale(scale);
    Matrix4 worldToPlane;
    if (!unscale.Invert() || !Matrix4Multiply(unscale, m_lastParentWorld).GetInverse(worldToPlane))
        return false;

    const Vector3 point = worldToPlane * m_lastGlobePosition;
    const Vector3 sight = point - worldToPlane * m_lastCameraWorld.GetTranslation();
    if (sight.z == 0.0f)
        return false;

    const Vector3 crossing = point - sight * (point.z / sight.z);
    if (m_controllerScale)
        m_localMatrix = Matrix4::FromScale(controller.Scale.GetValue());
    m_localMatrix.SetTranslation({crossing.x / scale.x, crossing.y / scale.y, m_zOrder / scale.z});
    return true;
}

} // namespace lumora::zandel
