#pragma once

#include "OffscreenTarget.h"

#include <lumora/render/device/Framebuffer.h>
#include <lumora/render/sprites/Sprite.h>
#include <lumora/scene/timeline/Timeline.h>

#include <memory>

namespace lumora::zandel::gles20 {

/// A frozen timeline's picture: a framebuffer object, made when it is first drawn into, and a texture that shows it.
class GlesFramebuffer final : public Framebuffer {
public:
    /// False for a size that no GL texture can have.
    bool Initialize(const InitParams& params) override;

    /// The target in the current context, made where it is missing; null when it cannot be had.
    const OffscreenTarget* PrepareTarget(GlContext& context);
    /// Null unless it was made in the current context.
    const OffscreenTarget* GetTarget() const;
    /// Whether its picture lies in another device's context that is still open: that device draws it, in its update.
    bool IsHeldElsewhere(const GlContext& context) const;
    const Ref<Texture>& GetPicture() const { return m_picture; }

    /// Takes the size of the layout at the scale, as a new framebuffer would, where it no longer matches them; the
    /// picture is then made anew. A size that no GL texture can have leaves it as it is.
    void Follow(const Vector3& layout, RealFloat scale);

private:
    std::unique_ptr<OffscreenTarget> m_target;
    Ref<Texture> m_picture;
};

/// A timeline that, once frozen and drawn, shows its picture in place of its children: with its own transform,
/// opacity, camera and masks, so that it moves and fades while they rest.
///
/// The picture is an isolated group: its children are drawn into it as if the timeline were opaque, over nothing, so
/// that a layer blend inside meets only what lies in the timeline. It is drawn in the update that follows a freeze or
/// a pulse, once the children are updated, and shows from that frame on at the timeline's opacity of each frame.
class GlesTimeline final : public Timeline {
public:
    GlesTimeline() = default;
    /// The copy makes its own picture when it is frozen.
    GlesTimeline(const GlesTimeline& other) : Timeline(other) {}

    Ref<Node> Clone() const override { return new GlesTimeline(*this); }
    void Update(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame, bool synchronous) override;
    void PolicyDraw(GraphicsDevice& device) override;
    /// While the children are updated for the picture, 1: they take the timeline's opacity only in the picture's draw.
    RealFloat GetOpacity() const override { return m_updatesForPicture ? RealFloat(1.0f) : Timeline::GetOpacity(); }

protected:
    /// For the picture, the children are drawn even where the timeline's opacity leaves them out of the frame.
    void InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                        bool synchronous) override;

private:
    /// The framebuffer whose picture stands for the children; null while they are drawn themselves.
    const GlesFramebuffer* GetShownFramebuffer() const;

    /// A sprite of the back-end's own class over the timeline's layout, as its children are placed.
    Ref<Sprite> m_picture;
    bool m_updatesForPicture = false;
};

} // namespace lumora::zandel::gles20
