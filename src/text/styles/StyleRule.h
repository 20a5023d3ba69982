#pragma once

#include <lumora/foundation/core/Referenced.h>
#include <lumora/foundation/math/Color.h>
#include <lumora/foundation/strings/String.h>

#include <variant>

namespace lumora::zandel {

/// The text of one rule of a style, and the value that it was last converted to.
class StyleRule : public Referenced {
public:
    explicit StyleRule(const String& text) : m_text(String::Copy(text.GetView())) {}

    const String& GetText() const { return m_text; }

    /// False, with `value` unchanged, when the text is not a `T`.
    template <class T>
    bool GetValue(T& value)
    {
        if (const T* cached = std::get_if<T>(&m_cache)) {
            value = *cached;
            return true;
        }
        if (!Convert(value))
            return false;

        m_cache.emplace<T>(value);
        return true;
    }

private:
    bool Convert(bool& value) const;
    bool Convert(int& value) const;
    bool Convert(RealFloat& value) const;
    bool Convert(Color& value) const;
    void TraceFailure() const;

    String m_text;
    std::variant<std::monostate, bool, int, RealFloat, Color> m_cache;
};

} // namespace lumora::zandel
