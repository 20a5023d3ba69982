#include <lumora/scene/settings/PropertyManager.h>

namespace lumora::zandel {

const String PropertyManager::ENABLE_FILE_MONITOR = u"EnableFileMonitor";
const String PropertyManager::MAX_FPS = u"MaxFPS";
const String PropertyManager::ENABLE_TEXT_BATCHING = u"TextBatching";
const String PropertyManager::ENABLE_DEPTH_BUFFER = u"EnableDepthBuffer";
const String PropertyManager::ENABLE_STENCIL_BUFFER = u"EnableStencilBuffer";
const String PropertyManager::ENABLE_VBO = u"EnableVBO";
const String PropertyManager::CLEAR_COLOR_BUFFER_RGBA = u"ClearColorBufferRGBA";
const String PropertyManager::CLEAR_COLOR_BUFFER_RGB = u"ClearColorBufferRGB";
const String PropertyManager::ENABLE_MSAA = u"EnableMSAA";
const String PropertyManager::ENABLE_FRONT_TO_BACK = u"EnableFrontToBack";
const String PropertyManager::ENABLE_MATERIAL = u"EnableMaterialSystem";
const String PropertyManager::ENABLE_BOUNCE_BACK = u"EnableBounceBack";
const String PropertyManager::ENABLE_RELEASE_TEXTURE_ON_PAUSE = u"EnableReleaseTextureOnPause";
const String PropertyManager::GAP_BOUNCING_SPEED = u"GapBouncingSpeed";
const String PropertyManager::GAP_BOUNCING_DELAY_SECONDS = u"GapBouncingDelaySeconds";
const String PropertyManager::GLYPH_PER_TEXTURE_SIDE = u"GlyphPerTextureSide";
const String PropertyManager::LIST_ITEM_TAP_TIMEOUT = u"ListItemTapTimeout";
const String PropertyManager::SWIPE_MIN_VELOCITY = u"SwipeMinVelocity";
const String PropertyManager::SWIPE_MIN_DURATION_MS = u"SwipeMinDurationMS";
const String PropertyManager::FRAGMENT_SHADER_PRECISION_QUALIFIER = u"FragmentShaderPrecisionQualifier";
const String PropertyManager::OVERRIDE_PIXEL_FORMAT = u"ForceFormat";
const String PropertyManager::LAYOUT_FILE_LOCATION = u"LayoutFileLocation";
const String PropertyManager::ENABLE_UNLOCK_FRAMERATE = u"UnlockFPS";
const String PropertyManager::ENABLE_RENDER_ON_DEMAND = u"RenderOnDemand";
const String PropertyManager::ENABLE_PERF_DASHBOARD = u"PerfDashboard";
const String PropertyManager::ENABLE_CHOREOGRAPHER = u"EnableChoreographer";
const String PropertyManager::TEXT_VBO_THRESHOLD = u"TextVBOThreshold";

const String PropertyManager::DefaultFragmentShaderPrecisionQualifier = u"medium";
const String PropertyManager::DefaultLayoutFileLocation = u"";

namespace {

/// One element of a settings document.
struct Element {
    Element(const String& key, const String& value) : text(Utf8String::Format("<%s>%s</%s>", key, value, key)) {}
    Element(const String& key, bool value) : Element(key, String(value ? u"true" : u"false")) {}
    Element(const String& key, int value) : Element(key, String::Format(u"%d", value)) {}
    Element(const String& key, float value) : Element(key, String::Format(u"%1f", value)) {}

    Utf8String text;
};

} // namespace

Utf8String PropertyManager::GetDefaultXml()
{
    const Element elements[] = {
        {ENABLE_FILE_MONITOR, DefaultEnableFileMonitor},
        {MAX_FPS, DefaultMaxFPS},
        {ENABLE_TEXT_BATCHING, DefaultTextBatching},
        {ENABLE_DEPTH_BUFFER, DefaultEnableDepthBuffer},
        {ENABLE_STENCIL_BUFFER, DefaultEnableStencilBuffer},
        {ENABLE_VBO, DefaultEnableVBO},
        {CLEAR_COLOR_BUFFER_RGBA, DefaultClearColorBufferRGBA},
        {CLEAR_COLOR_BUFFER_RGB, DefaultClearColorBufferRGB},
        {ENABLE_MSAA, DefaultEnableMSAA},
        {ENABLE_FRONT_TO_BACK, DefaultEnableFrontToBack},
        {ENABLE_MATERIAL, DefaultEnableMaterialSystem},
        {ENABLE_BOUNCE_BACK, DefaultEnableBounceBack},
        {ENABLE_RELEASE_TEXTURE_ON_PAUSE, DefaultEnableReleaseTextureOnPause},
        {GAP_BOUNCING_SPEED, DefaultGapBouncingSpeed},
        {GAP_BOUNCING_DELAY_SECONDS, DefaultGapBouncingDelaySeconds},
        {GLYPH_PER_TEXTURE_SIDE, DefaultGlyphPerTextureSide},
        {LIST_ITEM_TAP_TIMEOUT, DefaultListItemTapTimeout},
        {SWIPE_MIN_VELOCITY, DefaultSwipeMinVelocity},
        {SWIPE_MIN_DURATION_MS, DefaultSwipeMinDurationMS},
        {FRAGMENT_SHADER_PRECISION_QUALIFIER, DefaultFragmentShaderPrecisionQualifier},
        {OVERRIDE_PIXEL_FORMAT, DefaultForceFormat},
        {LAYOUT_FILE_LOCATION, DefaultLayoutFileLocation},
        {ENABLE_UNLOCK_FRAMERATE, DefaultUnlockFPS},
        {ENABLE_RENDER_ON_DEMAND, DefaultEnableRenderOnDemand},
        {ENABLE_PERF_DASHBOARD, DefaultEnablePerfDashboard},
        {ENABLE_CHOREOGRAPHER, DefaultEnableChoreographer},
    };

    Utf8String document = "<?xml version=\"1.0\" encoding=\"utf-8\"?> <LumoraProperties>";
    for (const Element& element : elements)
        document += element.text;
    return document + "</LumoraProperties>";
}

} // namespace lumora::zandel
