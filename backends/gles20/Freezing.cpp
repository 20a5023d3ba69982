/*
 * Draws a frozen timeline's children once into an offscreen target and from then on shows that
 * target's texture as a sprite. GlesTimeline::Update updates the children at full opacity, has the
 * device draw the picture, then updates the sprite that PolicyDraw submits instead of the
 * children. GlesFramebuffer holds the target and the texture over it, and treats both as missing
 * when they belong to another context. Until a usable picture exists, the children are drawn as
 * usual.
 */
#include "Freezing.h"
#include "GlesDevice.h"
#include "GlesTexture.h"

#include <lumora/foundation/math/Saturate.h>
#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/device/GraphicsDevice.h>

#include <cmath>

namespace lumora::zandel::gles20 {
namespace {

/// The largest side that a GL texture may have anywhere; a device may allow less.
constexpr uint32_t MaxSide = 16384;

} // namespace

// Stores the size alone; the GL objects wait for PrepareTarget. A refused size leaves the old one
// in place.
bool GlesFramebuffer::Initialize(const InitParams& params)
{
    if (params.width == 0 || params.height == 0 || params.width > MaxSide || params.height > MaxSide)
        return false;
    m_width = params.width;
    m_height = params.height;
    return true;
}

void GlesFramebuffer::Follow(const Vector3& layout, RealFloat scale)
{
    if (FramebufferManager::MatchFrameForTargetSize(Ref<Framebuffer>(this), layout, scale))
        return;
    const InitParams params{SaturateCast<uint32_t>(layout.x * scale), SaturateCast<uint32_t>(layout.y * scale)};
    // A layout of 300 by 200 at scale 2 asks for 600 by 400. Initialize comes last in the test
    // because it already stores the new size when it succeeds.
    if ((params.width == m_width && params.height == m_height) || !Initialize(params))
        return;
    m_target.reset();
    m_picture = nullptr;
}

const OffscreenTarget* GlesFramebuffer::PrepareTarget(GlContext& context)
{
    StateCache& state = context.GetState();
    if (GetTarget())
        return m_target.get();

    const SizeT<int> size(static_cast<int>(m_width), static_cast<int>(m_height));
    m_target.reset();
    m_picture = nullptr;

    // Making the target may change the bound framebuffer, so the caller's binding is noted here
    // and put back straight after.
    const GLuint outer = state.GetFramebuffer();
    auto target = std::make_unique<OffscreenTarget>(context, size, false);
    state.BindFramebuffer(outer);
    m_picture = Texture::CreateTexture(size.width, size.height, TextureFormat::Rgba8888, nullptr, 0);
    auto* picture = GlesTexture::Find(m_picture.Get());
    // A failure leaves m_target null, so GetTarget goes on returning null and the next call tries
    // again.
    if (!target->IsComplete() || !picture)
        return nullptr;

    picture->Adopt(*target);
    picture->Premultiply = true;
    m_target = std::move(target);
    return m_target.get();
}

const OffscreenTarget* GlesFramebuffer::GetTarget() const
{
    return m_target && m_target->IsCurrent() ? m_target.get() : nullptr;
}

bool GlesFramebuffer::IsHeldElsewhere(const GlContext& context) const
{
    // A closed context no longer counts as a holder, so its picture may be made anew elsewhere.
    return m_target && &m_target->GetContext() != &context && !m_target->GetContext().IsClosed();
}

const GlesFramebuffer* GlesTimeline::GetShownFramebuffer() const
{
    const auto* framebuffer = dynamic_cast<const GlesFramebuffer*>(GetStaticFramebuffer().Get());
    const bool isShown = IsFrozen() && IsFrozenSnapshotDrawn() && framebuffer && framebuffer->GetTarget();
    return isShown ? framebuffer : nullptr;
}

void GlesTimeline::Update(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame, bool synchronous)
{
    GlesDevice* gles = GlesDevice::Find(device);
    // Set before the base update, because GetOpacity and InternalUpdate read it while the children
    // are updated.
    m_updatesForPicture = gles && IsFrozen() && !IsFrozenSnapshotDrawn();
    Timeline::Update(device, elapsed, frame, synchronous);
    // The state is asked for again, as the base update may have changed it. The flag implies that
    // gles is not null.
    if (m_updatesForPicture && IsFrozen() && !IsFrozenSnapshotDrawn())
        gles->DrawPicture(*this);
    // Cleared before the sprite is updated, so that GetOpacity below gives the timeline's real
    // opacity and not 1.
    m_updatesForPicture = false;
    // The frame itself leaves out what it cannot see.
    if (Timeline::GetOpacity() == 0.0f)
        SetRenderEnabled(false);

    const GlesFramebuffer* framebuffer = GetShownFramebuffer();
    if (!framebuffer || !RenderEnabled())
        return;

    if (!m_picture) {
        m_picture = ClassFactory::Instance()->Create<Sprite>(Sprite::s_ClassNameHash);
        if (!m_picture)
            return;
        m_picture->MaterialInstance.SetMaterial(BuiltInMaterial::Texture);
    }
    const Vector3 size = GetEffectiveLayoutSize();
    m_picture->SetTexture(framebuffer->GetPicture());
    // Rounded to the nearest whole unit: 99.6 becomes 100, where a plain cast would give 99.
    m_picture->Size = SizeT<int>(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)));
    // As the children would be, below the timeline's transform and at its opacity.
    device.PushTransformMatrix(GetWorldMatrix());
    device.PushOpacity(GetOpacity());
    m_picture->Update(device, elapsed, GetFrame(), synchronous);
    device.PopTransformMatrix();
    device.PopOpacity();
}

void GlesTimeline::InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                                  bool synchronous)
{
    Timeline::InternalUpdate(device, elapsed, frame, synchronous);
    // A timeline without a parent counts as shown. One that is hidden, or whose parent is not
    // rendered, is not forced on for its picture.
    const bool isShownInParent = Visible && (!GetParent() || GetParent()->RenderEnabled());
    if (m_updatesForPicture && !RenderEnabled() && isShownInParent)
        SetRenderEnabled(true);
}

void GlesTimeline::PolicyDraw(GraphicsDevice& device)
{
    // Both are needed: the sprite is made in Update, so a shown framebuffer may exist before it
    // does.
    if (GetShownFramebuffer() && m_picture)
        device.DrawSetup(m_picture.Get());
    else
        Timeline::PolicyDraw(device);
}

} // namespace lumora::zandel::gles20
