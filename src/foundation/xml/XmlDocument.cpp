#include "foundation/xml/XmlDocument.h"

#include <rapidxml/rapidxml_print.hpp>

#include <cstdint>
#include <iterator>

namespace lumora {

namespace {

constexpr char TooDeep[] = "elements are nested too deeply";
constexpr char ZeroCharacter[] = "a character reference stands for U+0000";

/// Far more than MaxDepth levels of the parser take in any build, and far less than a thread has.
constexpr uintptr_t MaxParserStack = XmlDocument::MaxDepth * 2048;

/// The stack address below which this thread's running parse is given up; 0 while there is none.
thread_local uintptr_t gtl_stackLimit = 0;

uintptr_t GetStackAddress()
{
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

// rapidxml recurses once for each open element and has no limit of its own. Counting tags beforehand would have to
// agree with it on every oddity of quoting; but each level takes a node from the pool, so it cannot get far without
// coming here.
void* AllocateBlock(size_t size)
{
    if (GetStackAddress() < gtl_stackLimit)
        throw rapidxml::parse_error(TooDeep, nullptr);
    return ::operator new(size);
}

void FreeBlock(void* block)
{
    ::operator delete(block);
}

struct ScopedStackLimit {
    ScopedStackLimit() { gtl_stackLimit = GetStackAddress() - MaxParserStack; }
    ~ScopedStackLimit() { gtl_stackLimit = 0; }
};

bool IsDeeperThan(const XmlNode& parent, int levels)
{
    for (const XmlNode* child = parent.first_node(); child; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_element && (levels == 0 || IsDeeperThan(*child, levels - 1)))
            return true;
    }
    return false;
}

bool HoldsZero(const rapidxml::xml_base<char>& item)
{
    return GetXmlValue(item).find('\0') != std::string_view::npos;
}

/// rapidxml turns "&#0;" and "&#;" into a zero byte, which would end the text when it is printed and read again.
bool HoldsZeroCharacter(const XmlNode& node)
{
    if (HoldsZero(node))
        return true;
    for (const XmlAttribute* attribute = node.first_attribute(); attribute; attribute = attribute->next_attribute()) {
        if (HoldsZero(*attribute))
            return true;
    }
    for (const XmlNode* child = node.first_node(); child; child = child->next_sibling()) {
        if (HoldsZeroCharacter(*child))
            return true;
    }
    return false;
}

} // namespace

XmlDocument::XmlDocument()
{
    m_document.set_allocator(AllocateBlock, FreeBlock);
}

bool XmlDocument::Parse(std::string_view text, Mode mode)
{
    m_document.clear();
    try {
        m_text = text;
        ParseCopy(mode);
        return true;
    } catch (const rapidxml::parse_error&) {
        // Each caller traces its own message, so the parser's is not kept.
    } catch (const std::bad_alloc&) {
    }
    m_document.clear();
    return false;
}

void XmlDocument::ParseCopy(Mode mode)
{
    const ScopedStackLimit limit;
    if (mode == Mode::Edit)
        m_document.parse<rapidxml::parse_declaration_node | rapidxml::parse_no_data_nodes>(m_text.data());
    else
        m_document.parse<rapidxml::parse_default>(m_text.data());

    if (IsDeeperThan(m_document, MaxDepth))
        throw rapidxml::parse_error(TooDeep, nullptr);
    if (mode == Mode::Edit && HoldsZeroCharacter(m_document))
        throw rapidxml::parse_error(ZeroCharacter, nullptr);
}

XmlNode* XmlDocument::CreateElement(std::string_view name)
{
    try {
        XmlNode* element = m_document.allocate_node(rapidxml::node_element);
        element->name(name.data(), name.size());
        return element;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool XmlDocument::Print(std::string& text) const
{
    try {
        rapidxml::print(std::back_inserter(text), GetTop());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

XmlNode* FindXmlElement(const XmlNode& parent, std::string_view name)
{
    for (XmlNode* child = parent.first_node(); child; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_element && GetXmlName(*child) == name)
            return child;
    }
    return nullptr;
}

} // namespace lumora
