/*
 * Derives a camera's field of view, position, viewport and clip planes from a distance or from a
 * focal length and film height. Both set-up methods share the angle helpers and FitToScreen and
 * write the same properties, so the later call wins. The rest hooks the camera into property
 * registration, visiting, memory reports and loading.
 */
#include <lumora/scene/nodes/Camera.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/scene/nodes/INodeVisitor.h>

#include <cmath>

namespace lumora::zandel {

namespace {

/// Half the angle under which `extent` is seen from `distance`.
float GetHalfAngle(float extent, float distance)
{
    // An extent of 2 seen from a distance of 1 gives atan(1), which is 45 degrees, in radians.
    return static_cast<float>(std::atan(static_cast<double>(extent * 0.5f / distance)));
}

float ToVerticalFov(float halfAngle)
{
    // The result is negative: a half angle of 45 degrees becomes -90. FitToScreen likewise gives
    // the viewport a negative height.
    return -(2.0f * halfAngle) * DegreesPerRadian;
}

} // namespace

Camera::Camera()
{
    AddKind(NodeKind::Camera);
    RegisterCameraProperties();
}

Camera::Camera(const Camera& other) : TransformNode(other)
{
    Properties::Copy(*this, other);
    AddKind(NodeKind::Camera);
    RegisterCameraProperties();
}

void Camera::RegisterProperties()
{
    TransformNode::RegisterProperties();
    RegisterCameraProperties();
}

void Camera::RegisterCameraProperties()
{
    Properties::Register(*this, m_propertyList);
}

void Camera::Accept(INodeVisitor& visitor)
{
    visitor.Visit(this);
    AcceptChildren(visitor);
}

void Camera::Emit(MemoryTracer* tracer)
{
    TransformNode::Emit(tracer);
    tracer->EmitTag(Camera::GetClassName(), TagType::ClassName);
}

// Puts the camera where `height` at `distance` exactly fills the vertical field of view, centred
// on the screen rectangle.
void Camera::SetupDistance(const RealFloat& distance, const RealFloat& width, const RealFloat& height)
{
    Ortho = false;
    FitToScreen(width, height);
    VerticalFOV = ToVerticalFov(GetHalfAngle(height, distance));
    Position = Vector3(width * 0.5f, height * 0.5f, distance);
}

void Camera::SetupMillimeter(const RealFloat& focalLength, const RealFloat& filmHeight, const RealFloat& width,
                             const RealFloat& height, bool place)
{
    const float halfAngle = GetHalfAngle(filmHeight, focalLength);
    Ortho = false;
    VerticalFOV = ToVerticalFov(halfAngle);
    FitToScreen(width, height);
    // Moves the camera back until `height` fills the view. Film height 24 and focal length 50 give
    // a slope of 0.24, so a height of 480 puts it at 240 / 0.24 = 1000.
    if (place) {
        const float slope = static_cast<float>(std::tan(static_cast<double>(halfAngle)));
        Position = Vector3(width * 0.5f, height * 0.5f, height * 0.5f / slope);
    }
}

void Camera::FitToScreen(float width, float height)
{
    Viewport = Rectangle(0.0f, 0.0f, width, -height);
    NearClip = DefaultNearClip;
    FarClip = DefaultFarClip;
}

bool Camera::InternalLoad(Deserializer& reader)
{
    if (!TransformNode::InternalLoad(reader))
        return false;

    // Node::Load has read the properties by now, so for older content this replaces whatever pivot
    // was read.
    if (reader.GetContentVersionStamp() < ContentStamp::CameraPivot)
        PivotPosition = Vector3();
    return true;
}

} // namespace lumora::zandel
