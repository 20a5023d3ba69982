#include <lumora/scene/settings/PropertyManager.h>

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/jni/Method.h>
#include <lumora/foundation/strings/ParseNumber.h>
#include <lumora/scene/settings/PropertySourceBuilder.h>
#include <lumora/scene/settings/PropertySourceSelector.h>

namespace lumora::zandel {

namespace {

constexpr char16_t EnginePackagePath[] = u"/system/app/lumora.apk";

/// Holds a reference, but is no Ref: at exit it may be too late to let go of the Java context.
PropertyManager* s_pPropertyManager = nullptr;

} // namespace

Ref<PropertyManager> PropertyManager::GetPropertyManager()
{
    if (!s_pPropertyManager) {
        DebugTrace(TraceLevel::Debug, "PropertyManager::GetPropertyManager() >>> Create PropertyManager\n");
        s_pPropertyManager = new PropertyManager;
        s_pPropertyManager->AddRef();
        s_pPropertyManager->Build();
        DebugTrace(TraceLevel::Debug, "PropertyManager::GetPropertyManager() <<< Finish\n");
    }
    return s_pPropertyManager;
}

void PropertyManager::ShutdownPropertyManager()
{
    if (PropertyManager* manager = std::exchange(s_pPropertyManager, nullptr))
        manager->Release();
}

bool PropertyManager::HasOnlyDefaults()
{
    return s_pPropertyManager && !s_pPropertyManager->m_hasSources;
}

PropertyManager::~PropertyManager()
{
    Flush();
    RemoveAllPropertySources();
}

void PropertyManager::SetContext(const jni::Object<jni::android::content::Context>& context)
{
    const ScopedLock lock(m_mutex);
    m_context.Reset(jni::VM::GetEnv(), context.Get());
}

void PropertyManager::Initialize()
{
    Build();
}

void PropertyManager::Build()
{
    IPropertySourceBuilder& builder = GetPropertySourceBuilder();
    AddSourcesFrom(builder.GetPropertySources(builder.GetFlushDataPath()));

    // Java is called without the mutex: an unclaimed exception ends the process from inside the call.
    const auto context = [&] {
        const ScopedLock lock(m_mutex);
        return m_context.Lock();
    }();
    if (!context.IsValid()) {
        DebugTrace(TraceLevel::Debug,
                   "[PropertyManager] Build, java context not exist, build property sources from temp file\n");
        return;
    }

    const auto getAssets = context.GetMethod<jni::Object<jni::android::content::res::AssetManager>()>("getAssets");
    AddSourcesFrom(builder.GetPropertySources(getAssets(), builder.GetXmlAssetPath()));
    AddSourcesFrom(builder.GetPropertySources(context, EnginePackagePath, builder.GetXmlAssetPath()));
}

void PropertyManager::AddSourcesFrom(const IPropertySourceBuilder::Buffers& buffers)
{
    for (const auto& buffer : buffers)
        AddPropertySource(PropertySourceSelector::Create(buffer));
}

void PropertyManager::AddPropertySource(const Ref<IPropertySource>& source)
{
    const ScopedLock lock(m_mutex);
    if (source)
        m_sources.Add(source);
    m_hasSources = !m_sources.IsEmpty();
}

void PropertyManager::RemovePropertySource(const Ref<IPropertySource>& source)
{
    const ScopedLock lock(m_mutex);
    if (m_sources.Contains(source)) {
        source->Flush();
        m_sources.Remove(source);
        m_hasSources = !m_sources.IsEmpty();
    }
}

void PropertyManager::RemoveAllPropertySources()
{
    const ScopedLock lock(m_mutex);
    m_sources.Clear();
    m_hasSources = false;
}

String PropertyManager::GetPropertyInternal(const String& key, const String& defaultValue)
{
    const ScopedLock lock(m_mutex);
    for (const Ref<IPropertySource>& source : m_sources) {
        if (String value = source->GetProperty(key); !value.IsEmpty())
            return value;
    }
    return defaultValue;
}

bool PropertyManager::SetPropertyInternal(const String& key, const String& value)
{
    const ScopedLock lock(m_mutex);
    for (const Ref<IPropertySource>& source : m_sources) {
        if (source->SetProperty(key, value)) {
            source->Flush();
            return true;
        }
    }
    return false;
}

template <>
String PropertyManager::GetProperty<String>(const String& key, const String& defaultValue)
{
    return GetPropertyInternal(key, defaultValue);
}

template <>
bool PropertyManager::GetProperty<bool>(const String& key, const bool& defaultValue)
{
    const String text = GetPropertyInternal(key, String());
    if (text.IsEmpty())
        return defaultValue;
    return EqualsIgnoreCase(text, u"true") || static_cast<float>(ParseDouble(text)) != 0;
}

template <>
bool PropertyManager::SetProperty<String>(const String& key, const String& value)
{
    return SetPropertyInternal(key, value);
}

template <>
bool PropertyManager::SetProperty<bool>(const String& key, const bool& value)
{
    return SetPropertyInternal(key, value ? u"true" : u"false");
}

void PropertyManager::Flush()
{
    const ScopedLock lock(m_mutex);
    for (const Ref<IPropertySource>& source : m_sources) {
        if (source->Flush())
            return;
    }
}

} // namespace lumora::zandel
