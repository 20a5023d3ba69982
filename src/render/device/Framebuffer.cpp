/*
 * Keeps up to PoolCapacity framebuffers for reuse. Obtain hands out a pooled one of fitting size
 * or creates a new one, and Recyle puts it back at the front, where the next search begins. Obtain
 * takes the framebuffer out of the pool, so it cannot be handed out twice before it comes back.
 */
#include <lumora/render/device/Framebuffer.h>

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/MemoryTracer.h>

#include <cmath>

namespace lumora::zandel {

void Framebuffer::Emit(MemoryTracer* tracer)
{
    tracer->EmitAllocation(sizeof(Framebuffer));
}

unsigned int Framebuffer::GetMipLevelForPixelRatio(RealFloat ratio)
{
    // Halving infinity leaves infinity, so the loop below would not end.
    if (!std::isfinite(static_cast<float>(ratio)))
        return 0;

    unsigned int level = 0;
    // A ratio of 3 goes to 1.5 and then 0.75, which makes level 2; ratios up to 1 stay at level 0.
    for (; ratio > 1.0f; ratio *= 0.5f)
        ++level;
    return level;
}

FramebufferManager::FramebufferManager()
{
    m_pool.Reserve(PoolCapacity, ReserveMode::Exact);
}

FramebufferManager* FramebufferManager::Instance()
{
    static FramebufferManager s_instance;
    return &s_instance;
}

bool FramebufferManager::MatchFrameForTargetSize(Ref<Framebuffer> framebuffer, Vector3 size, RealFloat scale)
{
    constexpr float AspectTolerance = 0.01f;
    constexpr float WidthTolerance = 0.15f;
    if (!framebuffer)
        return false;

    const float width = framebuffer->GetWidth();
    const float height = framebuffer->GetHeight();
    if (std::abs(width / size.x - height / size.y) > AspectTolerance)
        return false;
    // Measured against the pooled width: a wanted width of 100 fits a buffer 110 wide (0.09) but
    // not one 130 wide (0.23).
    return std::abs((size.x * scale - width) / width) <= WidthTolerance;
}

Ref<Framebuffer> FramebufferManager::Obtain(Vector3 size, RealFloat scale, const Framebuffer::InitParams& params)
{
    for (unsigned int i = 0; i < m_pool.GetCount(); ++i) {
        if (MatchFrameForTargetSize(m_pool[i], size, scale)) {
            Ref<Framebuffer> pooled = std::move(m_pool[i]);
            m_pool.RemoveAt(i);
            return pooled;
        }
    }

    const auto created = ClassFactory::Instance()->Create<Framebuffer>(Framebuffer::s_ClassNameHash);
    // The result is null if creation or initialization fails.
    return created && created->Initialize(params) ? created : nullptr;
}

void FramebufferManager::Recyle(Ref<Framebuffer>& framebuffer)
{
    if (!framebuffer)
        return;

    // The last one has been in the pool longest, as new ones go in at the front.
    if (m_pool.GetCount() == PoolCapacity)
        m_pool.RemoveLast();
    m_pool.Insert(0, std::move(framebuffer));
}

void FramebufferManager::TrimMemory()
{
    m_pool.RemoveAll();
}

} // namespace lumora::zandel
