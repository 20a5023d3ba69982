// The entries through which the engine starts and stops this back-end.

#include "Classes.h"
#include "Freezing.h"
#include "GlesDevice.h"
#include "GlesTexture.h"
#include "RenderCaches.h"
#include "Shadows.h"

#include <lumora/render/device/GraphicsBackend.h>
#include <lumora/render/particles/ParticleSystem.h>

using namespace lumora::zandel::gles20;
using namespace lumora::zandel::backend;

/// Registers nothing unless a device can start on OpenGL ES 2.0, so that the engine can go on to the next back-end.
int Initialize(lumora::ClassFactory* factory)
{
    if (!GlesDevice::CanStart())
        return 0;

    AddClass<GlesConfig>(*factory, u"MaterialConfig");
    AddClass<GlesTexture>(*factory, u"Texture");
    AddClass<GlesFramebuffer>(*factory, u"Framebuffer");
    AddClass<GlesTimeline>(*factory, u"Timeline");
    AddClass<GlesParallelLight>(*factory, u"ParallelLight");
    RegisterRenderCaches(*factory);
    RegisterSprites(*factory);
    RegisterText(*factory);
    RegisterMeshes(*factory);
    RegisterParticles(*factory);
    return 1;
}

lumora::zandel::GraphicsDevice* CreateDevice()
{
    return new GlesDevice;
}

void Shutdown()
{
    lumora::zandel::FramebufferManager::Instance()->TrimMemory();
    lumora::zandel::ParticleSystem::StaticShutdown();
}
