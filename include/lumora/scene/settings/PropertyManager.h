#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/jni/Object.h>
#include <lumora/foundation/threading/Mutex.h>
#include <lumora/scene/settings/IPropertySource.h>

#include <atomic>

namespace lumora::zandel {

/// The settings of the engine, its back-end and its host: texts under text keys, taken from the first source that has
/// one. Every reader brings its default, so the engine runs without any source, which is how it starts.
///
///     const Ref<PropertyManager> settings = PropertyManager::GetPropertyManager();
///     settings->SetContext(context);
///     settings->Initialize();
///     const bool useVbo = settings->GetProperty<bool>(PropertyManager::ENABLE_VBO, PropertyManager::DefaultEnableVBO);
///
/// Any thread may use the manager. Only its creation and ShutdownPropertyManager are not synchronised.
class ZANDEL_API PropertyManager : public Referenced {
public:
    static Ref<PropertyManager> GetPropertyManager();
    /// Drops the reference that keeps the manager alive.
    static void ShutdownPropertyManager();
    /// A settings document that holds the defaults, for the host to write out.
    static Utf8String GetDefaultXml();
    /// True when the manager exists and has no source. It takes no lock: for those who would read a setting per node.
    static bool HasOnlyDefaults();

    ~PropertyManager() override;

    /// The application in whose assets Initialize searches. The manager does not keep it alive.
    void SetContext(const jni::Object<jni::android::content::Context>& context);
    /// Appends the sources that it finds: "xml/QvProps.xml" of the application, then that of the engine's package.
    void Initialize();

    void AddPropertySource(const Ref<IPropertySource>& source);
    /// Flushes the source, if it is listed.
    void RemovePropertySource(const Ref<IPropertySource>& source);
    void RemoveAllPropertySources();

    /// T is String or bool. An empty value counts as absent. True is "true" in any case, or a number other than 0.
    template <class T>
    T GetProperty(const String& key, const T& defaultValue);
    /// T is String or bool. True when a source took the value; that source is flushed at once.
    template <class T>
    bool SetProperty(const String& key, const T& value);
    /// Flushes the sources in order, until one succeeds.
    void Flush();

    static const String ENABLE_FILE_MONITOR;
    static const String MAX_FPS;
    static const String ENABLE_TEXT_BATCHING;
    static const String ENABLE_DEPTH_BUFFER;
    static const String ENABLE_STENCIL_BUFFER;
    static const String ENABLE_VBO;
    static const String CLEAR_COLOR_BUFFER_RGBA;
    static const String CLEAR_COLOR_BUFFER_RGB;
    static const String ENABLE_MSAA;
    static const String ENABLE_FRONT_TO_BACK;
    static const String ENABLE_MATERIAL;
    static const String ENABLE_BOUNCE_BACK;
    static const String ENABLE_RELEASE_TEXTURE_ON_PAUSE;
    static const String GAP_BOUNCING_SPEED;
    static const String GAP_BOUNCING_DELAY_SECONDS;
    static const String GLYPH_PER_TEXTURE_SIDE;
    static const String LIST_ITEM_TAP_TIMEOUT;
    static const String SWIPE_MIN_VELOCITY;
    static const String SWIPE_MIN_DURATION_MS;
    static const String FRAGMENT_SHADER_PRECISION_QUALIFIER;
    static const String OVERRIDE_PIXEL_FORMAT;
    static const String LAYOUT_FILE_LOCATION;
    static const String ENABLE_UNLOCK_FRAMERATE;
    static const String ENABLE_RENDER_ON_DEMAND;
    static const String ENABLE_PERF_DASHBOARD;
    static const String ENABLE_CHOREOGRAPHER;
    static const String TEXT_VBO_THRESHOLD;

    static constexpr bool DefaultEnableFileMonitor = false;
    static constexpr int DefaultMaxFPS = 60;
    static constexpr bool DefaultTextBatching = true;
    static constexpr bool DefaultEnableDepthBuffer = true;
    static constexpr bool DefaultEnableStencilBuffer = true;
    static constexpr bool DefaultEnableVBO = true;
    static constexpr bool DefaultClearColorBufferRGBA = true;
    static constexpr bool DefaultClearColorBufferRGB = true;
    static constexpr int DefaultEnableMSAA = 0;
    static constexpr bool DefaultEnableFrontToBack = false;
    static constexpr bool DefaultEnableMaterialSystem = true;
    static constexpr bool DefaultEnableBounceBack = true;
    static constexpr bool DefaultEnableReleaseTextureOnPause = true;
    static constexpr float DefaultGapBouncingSpeed = 3.0f;
    static constexpr float DefaultGapBouncingDelaySeconds = 0.0f;
    static constexpr int DefaultGlyphPerTextureSide = 10;
    static constexpr int DefaultListItemTapTimeout = 130;
    static constexpr int DefaultSwipeMinVelocity = 75;
    static constexpr int DefaultSwipeMinDurationMS = 10;
    static const String DefaultFragmentShaderPrecisionQualifier;
    static constexpr int DefaultForceFormat = 1;
    static const String DefaultLayoutFileLocation;
    static constexpr bool DefaultUnlockFPS = false;
    static constexpr bool DefaultEnableRenderOnDemand = false;
    static constexpr bool DefaultEnablePerfDashboard = false;
    static constexpr bool DefaultEnableChoreographer = true;
    static constexpr int DefaultTextVBOThreshold = -1;

private:
    PropertyManager() = default;

    void Build();
    void AddSourcesFrom(const List<Ref<Buffer_Referenced<unsigned char>>>& buffers);
    String GetPropertyInternal(const String& key, const String& defaultValue);
    bool SetPropertyInternal(const String& key, const String& value);

    Mutex m_mutex;
    List<Ref<IPropertySource>> m_sources;
    std::atomic<bool> m_hasSources = false;
    jni::WeakRef<jni::Object<jni::android::content::Context>> m_context;
};

template <>
ZANDEL_API String PropertyManager::GetProperty<String>(const String& key, const String& defaultValue);
template <>
ZANDEL_API bool PropertyManager::GetProperty<bool>(const String& key, const bool& defaultValue);
template <>
ZANDEL_API bool PropertyManager::SetProperty<String>(const String& key, const String& value);
template <>
ZANDEL_API bool PropertyManager::SetProperty<bool>(const String& key, const bool& value);

} // namespace lumora::zandel
