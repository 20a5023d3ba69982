/*
 * Answers the back-end entry points from one static script and records the calls in it, so a test
 * can steer the library and inspect it afterwards.
 */
#include "ScriptedBackend.h"

#include <lumora/render/device/GraphicsBackend.h>
#include <lumora/render/device/GraphicsDevice.h>

static BackendScript s_script;

extern "C" ZANDEL_API BackendScript* GetScript()
{
    return &s_script;
}

int GetLumoraVersionMajor()
{
    return s_script.majorVersion;
}

int GetLumoraVersionMinor()
{
    return 0;
}

int GetLumoraVersionBuild()
{
    return 0;
}

int Initialize(lumora::ClassFactory* factory)
{
    s_script.factory = factory;
    return s_script.starts;
}

#ifdef WITH_DEVICE
lumora::zandel::GraphicsDevice* CreateDevice()
{
    auto* device = new lumora::zandel::GraphicsDevice;
    // Kept for comparison only; the caller owns the device.
    s_script.device = device;
    return device;
}

void Shutdown()
{
    ++s_script.shutdowns;
}
#endif
