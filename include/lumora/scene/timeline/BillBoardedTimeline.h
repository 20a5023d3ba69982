#pragma once

#include <lumora/scene/timeline/Timeline.h>

namespace lumora::zandel {

/// A timeline that faces the device's active camera, and grows with its distance from it so as to keep its size on
/// the screen. Of its own transform only `Position` counts, and it writes `Scale`.
///
/// It is the plane on which a globe's `GlobeItemTimeline`s lie. It recomputes only after it, its parent or the camera
/// has moved, and not at all without children or a camera. Content cannot hold one.
class ZANDEL_API BillBoardedTimeline : public Timeline {
    ZANDEL_REFLECT(BillBoardedTimeline, Timeline)

public:
    /// The step in z order from one child to the next.
    static RealFloat ZOrderFactor;

    BillBoardedTimeline() = default;
    BillBoardedTimeline(const BillBoardedTimeline& other) : Timeline(other) {}

    /// Both renumber the children.
    bool SendChildToFront(const Ref<Node>& child) override;
    bool SendChildToBack(const Ref<Node>& child) override;
    void CalculateTransform(GraphicsDevice& device) override;

    /// Gives each child that is a globe item the z order of its place among all children, counted from 1.
    void UpdateChildrenZOrder();

private:
    /// False, with the local matrix untouched, when there is no such transform.
    bool FaceCamera(const Camera& camera);

    Matrix4 m_lastParentWorld;
    Matrix4 m_lastCameraWorld;
};

} // namespace lumora::zandel
