// The entries through which the engine starts and stops this back-end.

#include "Classes.h"
#include "SoftwareDevice.h"

#include <lumora/render/device/Framebuffer.h>
#include <lumora/render/device/GraphicsBackend.h>
#include <lumora/render/particles/ParticleSystem.h>

using namespace lumora::zandel::software;
using namespace lumora::zandel::backend;

namespace {

/// Holds no pixels: the children of a frozen timeline rest, and this back-end draws them as they were left.
class SoftwareFramebuffer final : public lumora::zandel::Framebuffer {
public:
    bool Initialize(const InitParams& params) override
    {
        m_width = params.width;
        m_height = params.height;
        return true;
    }
};

} // namespace

int Initialize(lumora::ClassFactory* factory)
{
    AddClass<CompiledConfig>(*factory, u"MaterialConfig");
    AddClass<SoftwareFramebuffer>(*factory, u"Framebuffer");
    RegisterSprites(*factory);
    RegisterText(*factory);
    RegisterMeshes(*factory);
    RegisterParticles(*factory);
    return true;
}

lumora::zandel::GraphicsDevice* CreateDevice()
{
    return new SoftwareDevice;
}

void Shutdown()
{
    lumora::zandel::FramebufferManager::Instance()->TrimMemory();
    lumora::zandel::ParticleSystem::StaticShutdown();
}
