#pragma once

// The digits of a floating-point conversion.

#include "foundation/strings/FormatReader.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace lumora::printing {

/// The text of a number, in the order of its output.
struct NumberText {
    std::string_view prefix;
    int64_t leadingZeros = 0;
    std::string_view digits;
    std::string_view point;
    int64_t trailingZeros = 0;
    std::string_view exponent;
};

/// Prints finite numbers that are not negative, correctly rounded. A text lasts until the next is printed.
class RealPrinter {
public:
    NumberText Print(double value, const Conversion& conversion);

private:
    /// Every digit of a double beyond these is 0.
    static constexpr int MostFractionDigits = 1074;
    static constexpr int MostIntegerDigits = 309;
    static constexpr int LowestFixedExponent = -4;

    static bool HasPoint(const NumberText& text) { return text.digits.find('.') != std::string_view::npos; }

    NumberText Print(double value, std::chars_format style, int64_t precision);
    NumberText PrintGeneral(double value, int64_t significantDigits, bool keepZeros);

    char m_characters[MostIntegerDigits + 1 + MostFractionDigits];
};

} // namespace lumora::printing
