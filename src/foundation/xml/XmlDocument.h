#pragma once

#include <string>
#include <string_view>

// The parser comes back to its allocator after every block of this size, and that is where its depth is watched.
// Include rapidxml only through this header.
#define RAPIDXML_STATIC_POOL_SIZE 4096
#define RAPIDXML_DYNAMIC_POOL_SIZE 4096
#include <rapidxml/rapidxml.hpp>

namespace lumora {

using XmlNode = rapidxml::xml_node<char>;
using XmlAttribute = rapidxml::xml_attribute<char>;

/// A rapidxml document that is safe with any bytes: it parses a private copy, throws nothing and bounds the nesting,
/// so a reader may recurse over the tree. Nodes and their texts live as long as the document, or until the next Parse.
class XmlDocument {
public:
    /// Elements may lie this deep within each other.
    static constexpr int MaxDepth = 128;

    enum class Mode {
        Read, ///< rapidxml's defaults: text and CDATA are nodes, the declaration and comments are not.
        Edit, ///< For printing again: the declaration is a node, text is only its element's value, and no text
              ///< holds a character reference to U+0000.
    };

    XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    /// The text ends at its first zero byte, if it has one. On failure the document is empty.
    bool Parse(std::string_view text, Mode mode = Mode::Read);

    /// The node above the top-level elements.
    XmlNode& GetTop() { return m_document; }
    const XmlNode& GetTop() const { return m_document; }

    /// An element that is not yet in the tree; null without memory. The name is not copied.
    XmlNode* CreateElement(std::string_view name);
    /// Appends the document in indented form. False without memory.
    bool Print(std::string& text) const;

private:
    void ParseCopy(Mode mode);

    std::string m_text;
    rapidxml::xml_document<char> m_document;
};

inline std::string_view GetXmlName(const rapidxml::xml_base<char>& item)
{
    return {item.name(), item.name_size()};
}

inline std::string_view GetXmlValue(const rapidxml::xml_base<char>& item)
{
    return {item.value(), item.value_size()};
}

/// The first child element of exactly that name, or null.
XmlNode* FindXmlElement(const XmlNode& parent, std::string_view name);

} // namespace lumora
