#include <lumora/scene/timeline/BillBoardedTimeline.h>

#include <lumora/foundation/math/Matrix4Decomposition.h>
#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/scene/nodes/Camera.h>
#include <lumora/scene/timeline/GlobeItemTimeline.h>

#include <cmath>

namespace lumora::zandel {

namespace {

/// Where, along the camera's z axis, its viewport just fills its field of view.
float GetScreenDepth(const Camera& camera)
{
    const float halfAngle = camera.VerticalFOV.GetValue() / 2.0f * RadiansPerDegree;
    return -(camera.Viewport.GetValue().GetHeight() / static_cast<float>(2.0 * std::tan(double{halfAngle})));
}

} // namespace

RealFloat BillBoardedTimeline::ZOrderFactor = 0.1f;

bool BillBoardedTimeline::SendChildToFront(const Ref<Node>& child)
{
    const bool sent = Node::SendChildToFront(child);
    if (sent)
        UpdateChildrenZOrder();
    return sent;
}

bool BillBoardedTimeline::SendChildToBack(const Ref<Node>& child)
{
    const bool sent = Node::SendChildToBack(child);
    if (sent)
        UpdateChildrenZOrder();
    return sent;
}

void BillBoardedTimeline::UpdateChildrenZOrder()
{
    unsigned place = 0;
    for (Node* child : GetChildren()) {
        ++place;
        if (GlobeItemTimeline* item = zandel_cast<GlobeItemTimeline>(child))
            item->UpdateZOrder(static_cast<float>(place) * ZOrderFactor);
    }
}

void BillBoardedTimeline::CalculateTransform(GraphicsDevice& device)
{
    const Ref<Camera> camera = device.GetActiveCamera();
    if (!camera)
        return;

    if (GetChildren().IsEmpty()) {
        m_transformDirty = false;
        return;
    }

    if (!HasTransformParent()) {
        m_localMatrix = Matrix4::Identity;
        m_transformDirty = true;
        return;
    }

    if (!m_transformDirty && camera->GetWorldMatrix() == m_lastCameraWorld &&
        GetParent()->GetWorldMatrix() == m_lastParentWorld)
        return;

    m_lastCameraWorld = camera->GetWorldMatrix();
    m_lastParentWorld = GetParent()->GetWorldMatrix();
    m_localMatrix = Matrix4::Identity;
    m_transformDirty = !FaceCamera(*camera);
}

bool BillBoardedTimeline::FaceCamera(const Camera& camera)
{
    Matrix4 worldToParent;
    Matrix4Decomposition eye;
    Matrix4Decomposition parent;
    if (!m_lastParentWorld.GetInverse(worldToParent) || !ComputeRotationAndScale(m_lastCameraWorld, eye) ||
        !ComputeRotationAndScale(m_lastParentWorld, parent))
        return false;

    const Vector3 screenCenter = m_lastCameraWorld * Vector3(0.0f, 0.0f, GetScreenDepth(camera));
    const Vector3 place = m_lastParentWorld * Position.GetValue();
    const float growth = (eye.translation - place).GetLength() / (eye.translation - screenCenter).GetLength();
    if (!std::isfinite(growth))
        return false;

    Scale = Vector3(growth, growth, 1.0f);
    Matrix4 world = Matrix4::FromScale(Scale.GetValue());
    world.Rotate(eye.rotation);
    world.SetTranslation(place);
    Matrix4Multiply(world, worldToParent, m_localMatrix);
    return true;
}

} // namespace lumora::zandel
