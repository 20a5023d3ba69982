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
    const Ref<Texture>& GetPicture() const { return m_picture; }

    /// The timeline's opacity, with its ancestors', when its children were drawn into the picture.
    RealFloat GetDrawnOpacity() const { return m_drawnOpacity; }
    void SetDrawnOpacity(RealFloat opacity) { m_drawnOpacity = opacity; }

private:
    std::unique_ptr<OffscreenTarget> m_target;
    Ref<Texture> m_picture;
    RealFloat m_drawnOpacity = 1.0f;
};

/// A timeline that, once frozen and drawn, shows its picture in place of its children: with its own transform,
/// opacity, camera and masks, so that it moves and fades while they rest.
class GlesTimeline final : public Timeline {
public:
    GlesTimeline() = default;
    /// The copy makes its own picture when it is frozen.
    GlesTimeline(const GlesTimeline& other) : Timeline(other) {}

    Ref<Node> Clone() const override { return new GlesTimeline(*this); }
    void Update(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame, bool synchronous) override;
    void PolicyDraw(GraphicsDevice& device) override;

private:
    /// The framebuffer whose picture stands for the children; null while they are drawn themselves.
    const GlesFramebuffer* GetShownFramebuffer() const;

    /// A sprite of the back-end's own class over the timeline's layout, as its children are placed.
    Ref<Sprite> m_picture;
};

} // namespace lumora::zandel::gles20
