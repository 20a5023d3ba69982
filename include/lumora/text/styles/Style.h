#pragma once

#include <lumora/foundation/core/Map.h>
#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/math/Color.h>
#include <lumora/foundation/strings/String.h>

namespace lumora::zandel {

class StyleRule;

/// The ids of the rules that the engine reads.
struct StyleHashValue {
    static constexpr uint32_t TextSize = "textSize"_id;
    static constexpr uint32_t TextColor = "textColor"_id;
    static constexpr uint32_t Bold = "bold"_id;
    static constexpr uint32_t Italic = "italic"_id;
    static constexpr uint32_t Shadow = "shadow"_id;
    static constexpr uint32_t ShadowDx = "shadowDx"_id;
    static constexpr uint32_t ShadowDy = "shadowDy"_id;
    static constexpr uint32_t ShadowDistance = "shadowRadius"_id;
    static constexpr uint32_t ShadowColor = "shadowColor"_id;
    static constexpr uint32_t HorzAlignment = "horzAlignment"_id;
    static constexpr uint32_t VertAlignment = "vertAlignment"_id;
    static constexpr uint32_t Multiline = "multiline"_id;
    static constexpr uint32_t Color = "color"_id;
};

/// A named set of text and colour settings that inherits from its parent every rule it lacks.
/// It is shared through `Ref` and holds its parent. Render thread only: even reading a rule fills a cache.
class ZANDEL_API Style : public Referenced {
public:
    enum Type : int { Default = 0, Text = 1, ColorOverlay = 2 };

    /// `typeName` is "text" or "coloroverlay"; anything else means `Default`.
    Style(const String& name, Style* parent, const String& typeName);
    Style(const Style& other);
    Style& operator=(const Style&) = delete;
    ~Style() override;

    /// Adds a rule. Of several with one id, the first holds.
    virtual void SetValue(unsigned int id, const String& text);

    // These answer false, and leave `value` alone, when there is no such rule or its text is not of the type.

    /// "true" or "false".
    bool GetValue(unsigned int id, bool& value) const;
    /// Decimal, or hexadecimal after "0x", or octal after "0". A text that is no number is 0.
    bool GetValue(unsigned int id, int& value) const;
    bool GetValue(unsigned int id, RealFloat& value) const;
    /// "#RRGGBB", with each channel in 256ths.
    bool GetValue(unsigned int id, Color& value) const;

    const String& GetName() const { return m_name; }
    Style* GetParent() const { return m_parent.Get(); }
    Type GetType() const { return m_type; }

private:
    template <class T>
    bool GetRuleValue(unsigned int id, T& value) const;

    Map<unsigned int, Ref<StyleRule>> m_rules;
    String m_name;
    Ref<Style> m_parent;
    Type m_type;
};

/// The root of every chain of styles: large red text, so that a missing style shows. It cannot be changed.
class ZANDEL_API DefaultStyle : public Style {
public:
    /// Made on first use and never released.
    static DefaultStyle* Instance();

    void SetValue(unsigned int, const String&) override {}

private:
    DefaultStyle();

    static DefaultStyle* m_pInstance;
};

} // namespace lumora::zandel
