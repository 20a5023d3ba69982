#pragma once

#include <lumora/foundation/jni/Forward.h>
#include <lumora/text/styles/Style.h>

namespace lumora::zandel {

/// The styles of one XML document, by the name hash of their names. A parent has to come before its children.
///
///     <resources version="1" project="Clock">
///         <text name="Body"><textColor>#202020</textColor></text>
///         <text name="Title" parent="Body"><textSize>32</textSize></text>
///     </resources>
///
/// Before version 1 every style is a text style and a rule is written `<item name="textSize">32</item>`. A document
/// that is not well-formed, or has no root "resources", is refused with a warning and changes nothing. One thread at a
/// time.
class ZANDEL_API StyleSheet : public Referenced {
public:
    /// Reads the asset, or the variant of it for the device's locale: "style.en-US.xml" or "style.en.xml".
    bool ParseDocument(jni::Object<jni::android::content::res::AssetManager> assets, const String& path);
    /// The same for a file.
    bool ParseDocument(const String& path);
    /// Adds the styles of a UTF-8 document to those that the sheet holds.
    bool ParseContent(Ref<Buffer_Referenced<unsigned char>> content);

    /// Replaces the map's contents with the styles, in document order.
    void GetStyles(Map<unsigned int, Ref<Style>>& styles) const { styles = m_styles; }
    const String& GetProject() const { return m_project; }
    const String& GetVersion() const { return m_version; }

private:
    /// `source` names the file in the warning of a refusal.
    bool ParseBytes(const unsigned char* bytes, size_t size, const String& source);

    Map<unsigned int, Ref<Style>> m_styles;
    String m_project;
    String m_version;
};

} // namespace lumora::zandel
