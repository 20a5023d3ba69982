/*
 * Reads style sheets in XML into a list of styles keyed by the hash of their names. The
 * ParseDocument and ParseContent entry points fetch the bytes from an asset, a file or memory and
 * hand them to ParseBytes. That method checks the document, picks the element format from its
 * version and adds one style for each named child of the root. Parents are resolved while reading,
 * so a parent must come before the styles that name it.
 */
#include <lumora/text/styles/StyleSheet.h>

#include "foundation/xml/XmlDocument.h"

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/strings/ParseNumber.h>
#include <lumora/scene/settings/StreamReader.h>

#include <unordered_map>

namespace lumora::zandel {

namespace {

/// The first style of each name hash: the one that a look-up in the sheet finds.
using FirstStyles = std::unordered_map<unsigned int, Style*>;

/// From this format on, elements are named after the style's type and the rule's key.
constexpr int FirstNamedElementFormat = 1;

String GetName(const XmlNode& element)
{
    return String::FromUtf8(GetXmlName(element));
}

/// Empty for an element or attribute that is missing.
String GetText(const rapidxml::xml_base<char>* item)
{
    return item ? String::FromUtf8(GetXmlValue(*item)) : String::Empty();
}

template <class Visit>
void ForEachElement(const XmlNode& parent, Visit visit)
{
    // Comments and text between elements are also child nodes in rapidxml, hence the type check.
    for (const XmlNode* child = parent.first_node(); child; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_element)
            visit(*child);
    }
}

// Finds only styles already read. A missing or unknown parent leads to the default style, so the
// chain still ends at the root values.
Style* FindParent(const XmlNode& element, const FirstStyles& styles)
{
    if (const XmlAttribute* parent = element.first_attribute("parent")) {
        const String name = GetText(parent);
        if (const auto found = styles.find(GetClassNameHash(name)); found != styles.end())
            return found->second;
        DebugTrace(TraceLevel::Debug, "[Style Sheet] ParseStyle parent style %s not find\n", name);
    }
    return DefaultStyle::Instance();
}

// Newer format: the element's own name gives the style type, and each child element is a rule with
// its name as key.
Ref<Style> ParseStyle(const XmlNode& element, const String& name, Style* parent)
{
    Ref<Style> style = new Style(name, parent, GetName(element));
    ForEachElement(element,
                   [&](const XmlNode& rule) { style->SetValue(GetClassNameHash(GetName(rule)), GetText(&rule)); });
    return style;
}

// Older format: the style is of type text, and a rule's key comes from its "name" attribute. Items
// without that attribute are skipped.
Ref<Style> ParseStyle0(const XmlNode& element, const String& name, Style* parent)
{
    Ref<Style> style = new Style(name, parent, u"text");
    ForEachElement(element, [&](const XmlNode& item) {
        if (const XmlAttribute* key = item.first_attribute("name"))
            style->SetValue(GetClassNameHash(GetText(key)), GetText(&item));
    });
    return style;
}

} // namespace

bool StyleSheet::ParseDocument(jni::Object<jni::android::content::res::AssetManager> assets, const String& path)
{
    StreamReader reader;
    // The file opened is the variant for the device locale, while the trace below shows the path
    // as requested.
    if (!reader.ReadFromAsset(assets, LocaleFilenameGenerator::ForDeviceLocale(path))) {
        DebugTrace(TraceLevel::Debug, "[Style Sheet] StyleSheet has failed to load XML file: %s in assetManager=%p\n",
                   path, assets.Get());
        return false;
    }

    const Binary content = reader.GetContent();
    return ParseBytes(content.GetData(), content.GetSize(), path);
}

bool StyleSheet::ParseDocument(const String& path)
{
    StreamReader reader;
    if (!reader.ReadFromFile(LocaleFilenameGenerator::ForDeviceLocale(path))) {
        DebugTrace(TraceLevel::Debug, "[Style Sheet] StyleSheet has failed to load XML file: %s\n", path);
        return false;
    }

    const Binary content = reader.GetContent();
    return ParseBytes(content.GetData(), content.GetSize(), path);
}

bool StyleSheet::ParseContent(Ref<Buffer_Referenced<unsigned char>> content)
{
    return content && ParseBytes(content->GetData(), static_cast<size_t>(content->GetCount()), u"in memory");
}

bool StyleSheet::ParseBytes(const unsigned char* bytes, size_t size, const String& source)
{
    // The nodes used below live in this document, so it must last until the styles have been
    // built.
    XmlDocument document;
    if (!document.Parse({reinterpret_cast<const char*>(bytes), size})) {
        Trace(TraceLevel::Warning, "[Style Sheet] StyleSheet %s is refused: it is not well-formed XML\n", source);
        return false;
    }

    const XmlNode* root = FindXmlElement(document.GetTop(), "resources");
    if (!root) {
        Trace(TraceLevel::Warning, "[Style Sheet] StyleSheet %s is refused: it has no root \"resources\"\n", source);
        return false;
    }

    // Members change only from here on, so a refused document leaves the sheet as it was.
    const XmlAttribute* project = root->first_attribute("project");
    // The attribute on the root wins over a separate top-level "project" element. With neither,
    // the project is empty.
    m_project = project ? GetText(project) : GetText(FindXmlElement(document.GetTop(), "project"));
    m_version = GetText(root->first_attribute("version"));

    FirstStyles firstStyles;
    // Styles from an earlier parse into this sheet can serve as parents as well. For a repeated
    // id, try_emplace keeps the first.
    for (const auto& [id, style] : m_styles)
        firstStyles.try_emplace(id, style.Get());

    // Version "0" selects ParseStyle0, and "1" or higher selects ParseStyle.
    const auto parseStyle = ParseInt(m_version, 0) >= FirstNamedElementFormat ? ParseStyle : ParseStyle0;
    ForEachElement(*root, [&](const XmlNode& element) {
        if (const XmlAttribute* attribute = element.first_attribute("name")) {
            const String name = GetText(attribute);
            const unsigned int id = GetClassNameHash(name);
            // The parent is looked up before the new style is registered, so a style cannot become
            // its own parent and no cycle can form.
            const Ref<Style> style = parseStyle(element, name, FindParent(element, firstStyles));
            // The look-up table holds bare pointers, so it takes only styles that m_styles has
            // accepted and keeps alive.
            if (m_styles.Add(id, style) >= 0)
                firstStyles.try_emplace(id, style.Get());
        }
    });
    return true;
}

} // namespace lumora::zandel
