#include "foundation/strings/RealPrinter.h"

#include <algorithm>

namespace lumora::printing {

namespace {

constexpr int DefaultRealPrecision = 6;

} // namespace

NumberText RealPrinter::Print(double value, const Conversion& conversion)
{
    const int precision = conversion.precision == NoPrecision ? DefaultRealPrecision : conversion.precision;
    NumberText text;
    if (conversion.letter == 'g' || conversion.letter == 'G')
        text = PrintGeneral(value, std::max(precision, 1), conversion.alternateForm);
    else
        text = Print(value, conversion.letter == 'f' ? std::chars_format::fixed : std::chars_format::scientific,
                     precision);

    if (conversion.alternateForm && !HasPoint(text))
        text.point = ".";
    if (!text.exponent.empty() && (conversion.letter == 'E' || conversion.letter == 'G'))
        m_characters[text.exponent.data() - m_characters] = 'E';
    return text;
}

NumberText RealPrinter::Print(double value, std::chars_format style, int64_t precision)
{
    const int exact = static_cast<int>(std::min<int64_t>(precision, MostFractionDigits));
    const std::string_view all(m_characters,
                               std::to_chars(m_characters, std::end(m_characters), value, style, exact).ptr);
    NumberText text;
    text.digits = all.substr(0, all.find('e'));
    text.trailingZeros = precision - exact;
    text.exponent = all.substr(text.digits.size());
    return text;
}

NumberText RealPrinter::PrintGeneral(double value, int64_t significantDigits, bool keepZeros)
{
    NumberText text = Print(value, std::chars_format::scientific, significantDigits - 1);
    int exponent = 0;
    std::from_chars(text.exponent.data() + (text.exponent[1] == '+' ? 2 : 1),
                    text.exponent.data() + text.exponent.size(), exponent);
    if (exponent >= LowestFixedExponent && exponent < significantDigits)
        text = Print(value, std::chars_format::fixed, significantDigits - 1 - exponent);

    if (!keepZeros && HasPoint(text)) {
        const size_t last = text.digits.find_last_not_of('0');
        text.digits = text.digits.substr(0, text.digits[last] == '.' ? last : last + 1);
        text.trailingZeros = 0;
    }
    return text;
}

} // namespace lumora::printing
