#pragma once

// Reading a printf format: its literal runs and its conversions.

#include <algorithm>
#include <climits>
#include <cstdint>

namespace lumora::printing {

inline constexpr int NoPrecision = -1;
inline constexpr int NoPosition = -1;

enum class ArgumentType { Int, Int64, Double, LongDouble, Pointer, None };

/// What follows a "%". Positions count the arguments from 1.
struct Conversion {
    bool leftJustify = false;
    bool padWithZeros = false;
    bool alternateForm = false;
    bool isShort = false;
    bool isLong = false;
    bool isLongDouble = false;
    bool namesPosition = false;
    char positiveSign = 0;
    int width = 0;
    int precision = NoPrecision;
    int widthPosition = NoPosition;
    int precisionPosition = NoPosition;
    int position = NoPosition;
    int letter = 0;

    ArgumentType GetArgumentType() const;
};

/// Walks a format: a run of literal text, a conversion, and so on in turn.
template <class Char>
class FormatReader {
public:
    explicit FormatReader(const Char* format) : m_next(format) {}

    const Char* GetNext() const { return m_next; }

    /// Answers the length of the run.
    size_t SkipLiteral()
    {
        const Char* start = m_next;
        while (*m_next && *m_next != '%')
            ++m_next;
        return static_cast<size_t>(m_next - start);
    }

    /// False when the format ends first.
    bool ReadConversion(Conversion& conversion)
    {
        conversion = {};
        if (!Accept('%'))
            return false;
        while (ReadModifier(conversion)) {
        }
        if (!*m_next)
            return false;
        conversion.letter = *m_next++;
        if (conversion.GetArgumentType() != ArgumentType::None)
            conversion.position = TakePosition();
        return true;
    }

private:
    bool Accept(char wanted)
    {
        const bool found = *m_next == static_cast<Char>(wanted);
        m_next += found;
        return found;
    }

    bool IsAtDigit() const { return *m_next >= '0' && *m_next <= '9'; }

    int ReadNumber()
    {
        int64_t number = 0;
        while (IsAtDigit())
            number = std::min<int64_t>(number * 10 + (*m_next++ - '0'), INT_MAX);
        return static_cast<int>(number);
    }

    int TakePosition() { return static_cast<int>(std::min<int64_t>(m_nextPosition++, INT_MAX)); }

    /// The position of the argument that a "*" stands for.
    int ReadStarPosition(Conversion& conversion)
    {
        const Char* start = m_next;
        const int position = ReadNumber();
        if (m_next != start && Accept('$')) {
            conversion.namesPosition = true;
            return position;
        }
        m_next = start;
        return TakePosition();
    }

    void ReadWidthOrPosition(Conversion& conversion)
    {
        const int number = ReadNumber();
        if (Accept('$')) {
            conversion.namesPosition = true;
            m_nextPosition = number;
        } else {
            conversion.width = number;
        }
    }

    void ReadPrecision(Conversion& conversion)
    {
        if (Accept('*'))
            conversion.precisionPosition = ReadStarPosition(conversion);
        else
            conversion.precision = ReadNumber();
    }

    bool ReadModifier(Conversion& conversion)
    {
        if (Accept('-'))
            conversion.leftJustify = true;
        else if (Accept('+'))
            conversion.positiveSign = '+';
        else if (Accept(' '))
            conversion.positiveSign = conversion.positiveSign == '+' ? '+' : ' ';
        else if (Accept('#'))
            conversion.alternateForm = true;
        else if (Accept('0'))
            conversion.padWithZeros = true;
        else if (IsAtDigit())
            ReadWidthOrPosition(conversion);
        else if (Accept('*'))
            conversion.widthPosition = ReadStarPosition(conversion);
        else if (Accept('.'))
            ReadPrecision(conversion);
        else if (Accept('h'))
            conversion.isShort = true;
        else if (Accept('l') || Accept('q') || Accept('j') || Accept('t') || Accept('z'))
            conversion.isLong = true;
        else if (Accept('L'))
            conversion.isLongDouble = true;
        else
            return false;
        return true;
    }

    const Char* m_next;
    int64_t m_nextPosition = 1;
};

} // namespace lumora::printing
