/*
 * Holds named styles whose rules map an id to a text, converted only when a value is asked for. A
 * look-up starts at the style itself and climbs through its parents. DefaultStyle is a shared root
 * that supplies basic values to the styles chained to it.
 */
#include <lumora/text/styles/Style.h>

#include "text/styles/StyleRule.h"

#include <lumora/foundation/diagnostics/Trace.h>

namespace lumora::zandel {

namespace {

Style::Type GetTypeByName(const String& name)
{
    if (name == u"text")
        return Style::Text;
    return name == u"coloroverlay" ? Style::ColorOverlay : Style::Default;
}

// These stay as text because they pass through the same StyleRule conversion as rules read from a
// sheet.
constexpr struct {
    uint32_t id;
    const char16_t* text;
} DefaultRules[] = {
    {StyleHashValue::TextSize, u"64"},         {StyleHashValue::TextColor, u"#FF0000"},
    {StyleHashValue::Bold, u"false"},          {StyleHashValue::Italic, u"false"},
    {StyleHashValue::Shadow, u"false"},        {StyleHashValue::ShadowDx, u"-1"},
    {StyleHashValue::ShadowDy, u"-1"},         {StyleHashValue::ShadowDistance, u"1"},
    {StyleHashValue::ShadowColor, u"#000000"}, {StyleHashValue::HorzAlignment, u"left"},
    {StyleHashValue::VertAlignment, u"top"},   {StyleHashValue::Multiline, u"false"},
    {StyleHashValue::Color, u"#FFFFFF"},
};

} // namespace

Style::Style(const String& name, Style* parent, const String& typeName)
    : m_name(name), m_parent(parent), m_type(GetTypeByName(typeName))
{
}

Style::Style(const Style& other) : Referenced(), m_name(other.m_name), m_parent(other.m_parent), m_type(other.m_type)
{
    // Each rule is made anew from its text, so the copy shares the parent but neither rules nor
    // their cached values.
    for (const auto& [id, rule] : other.m_rules)
        Style::SetValue(id, rule->GetText());
}

Style::~Style()
{
    // A sheet may chain any number of styles; letting each release its own parent would take a stack frame for each.
    while (m_parent && m_parent->IsUnique()) {
        // The grandparent is moved out before this parent is released, so the parent's destructor
        // finds nothing left to climb. The loop ends at a parent that others still hold.
        const Ref<Style> parent = std::move(m_parent);
        m_parent = std::move(parent->m_parent);
    }
}

void Style::SetValue(unsigned int id, const String& text)
{
    m_rules.Add(id, new StyleRule(text));
}

template <class T>
bool Style::GetRuleValue(unsigned int id, T& value) const
{
    for (const Style* style = this; style; style = style->GetParent()) {
        // The nearest style with the rule decides. If its text cannot be converted, the result is
        // false and the parents are not asked.
        if (const int index = style->m_rules.Find(id); index >= 0)
            return style->m_rules.GetValue(index)->GetValue(value);
    }

    DebugTrace(TraceLevel::Debug, "[Style Sheet] Style::GetValue couldn't find rule id %d\n", id);
    return false;
}

bool Style::GetValue(unsigned int id, bool& value) const
{
    return GetRuleValue(id, value);
}

bool Style::GetValue(unsigned int id, int& value) const
{
    return GetRuleValue(id, value);
}

bool Style::GetValue(unsigned int id, RealFloat& value) const
{
    return GetRuleValue(id, value);
}

bool Style::GetValue(unsigned int id, Color& value) const
{
    return GetRuleValue(id, value);
}

DefaultStyle* DefaultStyle::m_pInstance = nullptr;

DefaultStyle* DefaultStyle::Instance()
{
    if (!m_pInstance) {
        m_pInstance = new DefaultStyle;
        // This extra reference belongs to m_pInstance, so the shared style outlives the last Ref
        // that a caller drops.
        m_pInstance->AddRef();
    }
    return m_pInstance;
}

DefaultStyle::DefaultStyle() : Style(u"RootStyle", nullptr, u"default")
{
    for (const auto& [id, text] : DefaultRules)
        Style::SetValue(id, text);
}

} // namespace lumora::zandel
