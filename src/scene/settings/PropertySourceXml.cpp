#include <lumora/scene/settings/PropertySourceXml.h>

#include "foundation/xml/XmlDocument.h"

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/scene/settings/PropertySourceBuilder.h>

#include <algorithm>

namespace lumora::zandel {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view RootName = "LumoraProperties";
constexpr std::string_view Utf8Declaration = "encoding=\"utf-8\"";
constexpr std::string_view Utf16BigEndianMark = "\xFE\xFF";
constexpr std::string_view Utf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view Utf32BigEndianMark = "\0\0\xFE\xFF"sv;

char ToAsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

XmlNode* FindSetting(const XmlDocument& document, const Utf8String& key)
{
    const XmlNode* root = FindXmlElement(document.GetTop(), RootName);
    return FindXmlElement(root ? *root : document.GetTop(), key.GetView());
}

XmlNode* AddSetting(XmlDocument& document, const Utf8String& key)
{
    XmlNode* element = document.CreateElement(key.GetView());
    if (!element)
        return nullptr;

    if (XmlNode* root = FindXmlElement(document.GetTop(), RootName))
        root->prepend_node(element);
    else
        document.GetTop().append_node(element);
    return element;
}

} // namespace

bool PropertySourceXml::CanRead(std::string_view bytes)
{
    if (bytes.starts_with(Utf16BigEndianMark) || bytes.starts_with(Utf16LittleEndianMark)) {
        DebugTrace(TraceLevel::Warning, "[PropertySourceXml] UTF16 is unsupported\n");
        return false;
    }
    if (bytes.starts_with(Utf32BigEndianMark)) {
        DebugTrace(TraceLevel::Warning, "[PropertySourceXml] UTF32 is unsupported\n");
        return false;
    }
    const auto matches = [](char found, char wanted) { return ToAsciiLower(found) == wanted; };
    return std::search(bytes.begin(), bytes.end(), Utf8Declaration.begin(), Utf8Declaration.end(), matches) !=
           bytes.end();
}

PropertySourceXml::PropertySourceXml(std::string_view bytes) : m_document(new XmlDocument)
{
    // A malformed document leaves the source empty: each setting that it would have held takes its reader's default.
    if (!m_document->Parse(bytes, XmlDocument::Mode::Edit)) {
        Trace(TraceLevel::Warning,
              "[PropertySourceXml] The settings document of %d bytes is malformed and is read as empty\n",
              static_cast<int>(bytes.size()));
    }
}

PropertySourceXml::~PropertySourceXml() = default;

String PropertySourceXml::GetProperty(const String& key)
{
    const XmlNode* element = FindSetting(*m_document, Utf8String(key));
    return element ? String::FromUtf8(GetXmlValue(*element)) : String();
}

bool PropertySourceXml::SetProperty(const String& key, const String& value)
{
    const Utf8String name(key);
    int entry = m_entries.Find(name);
    if (entry < 0)
        entry = m_entries.Add(name, {});
    if (entry < 0)
        return false;

    XmlNode* element = FindSetting(*m_document, name);
    if (!element)
        element = AddSetting(*m_document, m_entries.GetKey(entry));
    if (!element)
        return false;

    const std::string_view text = (m_entries.GetValue(entry) = Utf8String(value)).GetView();
    // An element with elements inside is printed without its value.
    element->remove_all_nodes();
    element->value(text.data(), text.size());
    m_isDirty = true;
    return true;
}

bool PropertySourceXml::Flush()
{
    if (!m_isDirty)
        return true;

    std::string text;
    if (!m_document->Print(text))
        return false;
    m_isDirty = !GetPropertySourceBuilder().Flush(reinterpret_cast<const unsigned char*>(text.data()),
                                                  static_cast<unsigned int>(text.size()));
    return !m_isDirty;
}

} // namespace lumora::zandel
