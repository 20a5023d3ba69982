#pragma once

#include <lumora/scene/timeline/Timeline.h>

#include <cfloat>

namespace lumora::zandel {

/// A flat item that stands for a point of a globe: the child of a `BillBoardedTimeline`, whose parent in turn is the
/// globe controller.
///
/// With globe placement its `Position`, `Rotation` and `PivotPosition` are in the controller's space, and it slides
/// over its parent's plane so that the camera sees it in front of that point. Without, it is placed like any timeline.
/// Content cannot hold one, and nothing that it adds is saved.
class ZANDEL_API GlobeItemTimeline : public Timeline {
    ZANDEL_REFLECT(GlobeItemTimeline, Timeline)

public:
    GlobeItemTimeline() = default;
    /// Takes the three switches and the z order, but nothing of the centralised camera.
    GlobeItemTimeline(const GlobeItemTimeline& other);

    void CalculateTransform(GraphicsDevice& device) override;

    bool UsesGlobePlacement() const { return m_globePlacement; }
    void SetGlobePlacement(bool enable);
    /// Whether globe placement gives the item the controller's `Scale`.
    bool UsesControllerScale() const { return m_controllerScale; }
    void SetControllerScale(bool enable);
    /// Whether the item is left undrawn while its z axis points away from the eye.
    bool HidesWhenFacingAway() const { return m_hideWhenFacingAway; }
    void SetHideWhenFacingAway(bool hide) { m_hideWhenFacingAway = hide; }

    /// The height above the parent's plane.
    RealFloat GetZOrder() const { return m_zOrder; }
    void UpdateZOrder(const RealFloat& zOrder);

    /// Has globe placement take the camera to be at the x and y of the centralised position.
    void EnableCentralizeCamera(bool enable) { m_centralizeCamera = enable; }
    void UpdateCentralizedCameraPos(const Vector3& position) { m_centralizedCameraPosition = position; }
    /// Applies one of the two below, by that switch, to a camera's world matrix.
    void CameraShiftRule(Matrix4& cameraWorld) const;
    void UseCentralizedCamera(Matrix4& cameraWorld) const;
    void IgnoreCentralizedCamera(Matrix4& /*cameraWorld*/) const {}

    /// Carried for the host.
    RealFloat GetDistanceToCentralLocation() const { return m_distanceToCentralLocation; }
    void SetDistanceToCentralLocation(const RealFloat& distance) { m_distanceToCentralLocation = distance; }

    /// The parent's parent; null unless that is a timeline.
    Ref<Timeline> GetGlobeController() const { return FindController(); }
    /// Where the item is on the globe, without its scale. `GetWorldMatrix()` without globe placement or a controller.
    Matrix4 GetGlobeItemWorldMatrix() const;
    /// The item's z axis and the direction from it to the eye, both of unit length. False without a camera.
    bool GetNormalAndLookAtVectorsInViewspace(const Ref<Camera>& camera, Vector3& normal, Vector3& lookAt) const;

protected:
    void InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                        bool synchronous) override;

private:
    Timeline* FindController() const;
    /// False, with the local matrix untouched, when the line of sight does not meet the plane.
    bool PlaceOnPlane(const Timeline& plane, const Timeline& controller);

    bool m_hideWhenFacingAway = false;
    bool m_globePlacement = false;
    bool m_controllerScale = false;
    bool m_centralizeCamera = false;
    RealFloat m_zOrder;
    Matrix4 m_lastParentWorld;
    Matrix4 m_lastCameraWorld;
    Vector3 m_lastGlobePosition;
    Vector3 m_centralizedCameraPosition;
    RealFloat m_distanceToCentralLocation = FLT_MAX;
};

} // namespace lumora::zandel
