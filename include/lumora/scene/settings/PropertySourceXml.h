#pragma once

#include <lumora/foundation/core/Map.h>
#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/scene/settings/IPropertySource.h>

namespace lumora {
class XmlDocument;
}

namespace lumora::zandel {

/// Settings in an XML document: one element for each key, below the root <LumoraProperties> or, without such a root,
/// at the top. It takes every key, and flushes through the settings-source builder.
class ZANDEL_API PropertySourceXml : public IPropertySource {
public:
    /// Whether the document declares encoding="utf-8", in any case, and has no UTF-16 or UTF-32 mark.
    static bool CanRead(std::string_view bytes);

    /// Copies the bytes. A malformed document gives a source that holds nothing.
    explicit PropertySourceXml(std::string_view bytes);
    ~PropertySourceXml() override;

    String GetProperty(const String& key) override;
    bool SetProperty(const String& key, const String& value) override;
    /// False when the file could not be written; the next call tries again.
    bool Flush() override;

private:
    bool m_isDirty = false;
    ScopedPointer<XmlDocument> m_document;
    /// What SetProperty was given. The document points into these strings' buffers, which stay put as the map grows.
    Map<Utf8String, Utf8String> m_entries;
};

} // namespace lumora::zandel
