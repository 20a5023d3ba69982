#pragma once

#include <lumora/scene/nodes/TransformNode.h>

namespace lumora::zandel {

/// A view of the scene. A timeline hands its first child camera to the device while its children are set up, and the
/// back-end turns the properties into matrices.
///
/// Angles are in degrees. In the rectangles y grows upwards, so a screen of w by h is (0, 0, w, -h).
class ZANDEL_API Camera : public TransformNode {
    ZANDEL_REFLECT(Camera, TransformNode)

public:
    static constexpr RealFloat DefaultNearClip = 100.0f;
    static constexpr RealFloat DefaultFarClip = 100000.0f;

    Camera();
    Camera(const Camera& other);

    void Accept(INodeVisitor& visitor) override;
    void Emit(MemoryTracer* tracer) override;

    /// The identity, unless a subclass knows better.
    virtual const Matrix4& GetViewMatrix() const { return Matrix4::Identity; }
    virtual const Matrix4& GetProjectionMatrix() const { return Matrix4::Identity; }

    /// Puts a perspective camera `distance` in front of a screen whose top left corner is the origin, so that the
    /// screen just fills the view. `VerticalFOV` comes out negative.
    void SetupDistance(const RealFloat& distance, const RealFloat& width, const RealFloat& height);
    /// The same with the field of view of a lens, both lengths in millimetres. Only `place` moves the camera.
    void SetupMillimeter(const RealFloat& focalLength, const RealFloat& filmHeight, const RealFloat& width,
                         const RealFloat& height, bool place);

    BaseAnimatedProperty<bool> Ortho{false};
    RealAnimatedProperty HorizontalFOV{0.0f};
    RealAnimatedProperty VerticalFOV{45.0f};
    RealAnimatedProperty NearClip{DefaultNearClip};
    RealAnimatedProperty FarClip{DefaultFarClip};
    RectangleAnimatedProperty Viewport{Rectangle(0.0f, 0.0f, 800.0f, 480.0f)};
    /// An orthographic camera uses `OrthoViewport` in place of `Viewport`.
    BaseAnimatedProperty<bool> UseOrthoViewport{false};
    RectangleAnimatedProperty OrthoViewport{Rectangle()};
    using Properties =
        PropertyTable<PropertyRow<"Ortho"_id, &Camera::Ortho>, PropertyRow<"HorizontalFOV"_id, &Camera::HorizontalFOV>,
                      PropertyRow<"VerticalFOV"_id, &Camera::VerticalFOV>,
                      PropertyRow<"NearClip"_id, &Camera::NearClip>, PropertyRow<"FarClip"_id, &Camera::FarClip>,
                      PropertyRow<"Viewport"_id, &Camera::Viewport>,
                      PropertyRow<"UseOrthoViewport"_id, &Camera::UseOrthoViewport>,
                      PropertyRow<"OrthoViewport"_id, &Camera::OrthoViewport>>;

protected:
    void RegisterProperties() override;
    bool InternalLoad(Deserializer& reader) override;

private:
    void RegisterCameraProperties();
    void FitToScreen(float width, float height);
};

} // namespace lumora::zandel
