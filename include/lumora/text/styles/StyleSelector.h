#pragma once

#include <lumora/foundation/jni/Object.h>
#include <lumora/text/styles/Style.h>

namespace lumora::zandel {

class StyleSheet;

/// Answers the "StyleID" of text nodes and colour blends. Styles are off until the host switches them on; the first
/// query then reads the style sheet of the engine's own package, unless the host has inserted one. Render thread only.
///
///     StyleSelector::Instance()->SetJavaContext(context);
///     StyleSelector::Instance()->SetEnabled(true);
class ZANDEL_API StyleSelector {
public:
    /// The one that the engine asks. It is made on first use and lasts for the process.
    static StyleSelector* Instance();

    /// Whether nodes and effects apply styles.
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    /// The application through which the engine's package is reached. It is held weakly.
    void SetJavaContext(const jni::Object<jni::android::content::Context>& context);

    /// Reads the package's style sheet if that is due. After a failure the next query tries again.
    bool Initialize();
    /// Adds the sheet's styles; each replaces an earlier one of its name.
    void InsertStyleSheet(const Ref<StyleSheet>& sheet);

    /// The style whose name has the hash `id`, or else the `DefaultStyle`.
    Ref<Style> Select(unsigned int id) const;
    /// These replace the list's contents. False, with the list untouched, when the selector holds no styles at all.
    bool GetStyles(List<Ref<Style>>& styles) const;
    bool GetStyles(List<Ref<Style>>& styles, Style::Type type) const;

    /// Those of the sheet inserted last.
    const String& GetVersion() const { return m_version; }
    const String& GetProject() const { return m_project; }

private:
    bool LoadPackageStyleSheet();
    bool CollectStyles(List<Ref<Style>>& styles, const Style::Type* onlyType) const;

    static const jni::Class ResourceAccessWrapper;
    static StyleSelector* m_pInstance;

    Map<unsigned int, Ref<Style>> m_styles;
    bool m_enabled = false;
    bool m_initializeTried = false;
    String m_version;
    String m_project;
    jni::WeakRef<jni::Object<jni::android::content::Context>> m_javacontext;
};

} // namespace lumora::zandel
