#include <lumora/foundation/strings/ParseNumber.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>

namespace lumora {

namespace {

/// A Java VM sets the process's locale from the environment, which may make "," the decimal point.
locale_t GetCLocale()
{
    static const locale_t s_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return s_locale;
}

/// The start of a text, as zero-terminated bytes.
class NarrowText {
public:
    template <class Char>
    explicit NarrowText(std::basic_string_view<Char> text)
    {
        text = text.substr(0, sizeof(m_bytes) - 1);
        *std::transform(text.begin(), text.end(), m_bytes, [](Char unit) { return static_cast<char>(unit); }) = 0;
    }

    double ToDouble() const { return strtod_l(m_bytes, nullptr, GetCLocale()); }

    int ToInt(int base, ptrdiff_t* consumed = nullptr)
    {
        char* end = m_bytes;
        const long value = strtol_l(m_bytes, &end, base, GetCLocale());
        if (consumed)
            *consumed = end - m_bytes;
        return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
    }

private:
    char m_bytes[128];
};

} // namespace

double ParseDouble(std::string_view text)
{
    return NarrowText(text).ToDouble();
}

double ParseDouble(std::u16string_view text)
{
    return NarrowText(text).ToDouble();
}

int ParseInt(std::string_view text, int base)
{
    return NarrowText(text).ToInt(base);
}

int ParseInt(std::u16string_view text, int base)
{
    return NarrowText(text).ToInt(base);
}

template <class Char>
long qvstrtol(const Char* text, std::type_identity_t<Char>** end, int base)
{
    using View = std::basic_string_view<Char>;
    ptrdiff_t consumed = 0;
    const int value = NarrowText(text ? View(text) : View()).ToInt(base, &consumed);
    if (end)
        *end = const_cast<Char*>(text) + consumed;
    return value;
}

template long qvstrtol(const char*, char**, int);
template long qvstrtol(const char16_t*, char16_t**, int);

} // namespace lumora
