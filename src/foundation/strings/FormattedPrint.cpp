#include <lumora/foundation/strings/FormattedPrint.h>

#include "foundation/strings/FormatReader.h"
#include "foundation/strings/Formatter.h"
#include "foundation/strings/RealPrinter.h"

#include <lumora/foundation/core/List.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

namespace lumora {

namespace {

using namespace printing;

/// The C library's limit. A higher position is a bad format, not a reason to walk off the stack.
constexpr int HighestPosition = 4096;

static_assert(sizeof(long) == sizeof(long long) && sizeof(size_t) == sizeof(long long),
              "\"l\", \"t\" and \"z\" are read as 64 bits");

struct Argument {
    /// None for a position that no conversion uses.
    ArgumentType type = ArgumentType::None;
    union {
        int64_t integer = 0;
        double real;
        const void* pointer;
    };
};

/// Hands out the arguments in order or, once a format has named a position, from a table of them all.
class ArgumentSource {
public:
    explicit ArgumentSource(va_list arguments)
    {
        va_copy(m_fromFirst, arguments);
        va_copy(m_fromNext, arguments);
    }

    ~ArgumentSource()
    {
        va_end(m_fromFirst);
        va_end(m_fromNext);
    }

    Argument Get(int position, ArgumentType type) { return m_table ? m_table[position - 1] : Fetch(m_fromNext, type); }

    template <class Char>
    bool EnsureTable(const Char* format)
    {
        if (m_table)
            return true;
        int lowest = 1;
        int highest = 0;
        ForEachArgument(format, [&](int position, ArgumentType) {
            lowest = std::min(lowest, position);
            highest = std::max(highest, position);
        });
        const bool isSmall = highest <= SmallTableSize;
        if (lowest < 1 || highest > HighestPosition || (!isSmall && !m_largeTable.Resize(highest)))
            return false;

        m_table = isSmall ? m_smallTable : m_largeTable.GetData();
        if (!RecordTypes(format))
            return false;
        for (int i = 0; i < highest; ++i)
            m_table[i] = Fetch(m_fromFirst, m_table[i].type);
        return true;
    }

private:
    static constexpr int SmallTableSize = 8;

    template <class Char, class Visitor>
    static void ForEachArgument(const Char* format, Visitor visit)
    {
        FormatReader<Char> reader(format);
        Conversion conversion;
        for (reader.SkipLiteral(); reader.ReadConversion(conversion); reader.SkipLiteral()) {
            if (conversion.widthPosition != NoPosition)
                visit(conversion.widthPosition, ArgumentType::Int);
            if (conversion.precisionPosition != NoPosition)
                visit(conversion.precisionPosition, ArgumentType::Int);
            if (conversion.position != NoPosition)
                visit(conversion.position, conversion.GetArgumentType());
        }
    }

    /// False when the format reads one argument as two types, which could turn a number into a pointer.
    template <class Char>
    bool RecordTypes(const Char* format)
    {
        bool isConsistent = true;
        ForEachArgument(format, [&](int position, ArgumentType type) {
            const ArgumentType earlier = std::exchange(m_table[position - 1].type, type);
            isConsistent &= earlier == ArgumentType::None || earlier == type;
        });
        return isConsistent;
    }

    static Argument Fetch(va_list& list, ArgumentType type)
    {
        Argument argument;
        argument.type = type;
        switch (type) {
        case ArgumentType::None:
        case ArgumentType::Int:
            argument.integer = va_arg(list, int);
            break;
        case ArgumentType::Int64:
            argument.integer = va_arg(list, long long);
            break;
        case ArgumentType::Double:
            argument.real = va_arg(list, double);
            break;
        case ArgumentType::LongDouble:
            argument.real = static_cast<double>(va_arg(list, long double));
            break;
        case ArgumentType::Pointer:
            argument.pointer = va_arg(list, const void*);
            break;
        }
        return argument;
    }

    va_list m_fromFirst;
    va_list m_fromNext;
    Argument* m_table = nullptr;
    Argument m_smallTable[SmallTableSize];
    List<Argument> m_largeTable;
};

/// Takes pieces, each followed by a terminator, up to the first that does not fit; from then on it only counts.
template <class Char>
class format_buffer_t {
public:
    format_buffer_t(Char* buffer, unsigned int size) : m_next(buffer), m_room(size) {}

    int64_t GetLength() const { return m_length; }

    template <class Unit>
    void Write(const Unit* piece, size_t length)
    {
        m_length += static_cast<int64_t>(length);
        if (length >= m_room) {
            m_room = 0;
        } else if (length != 0) {
            m_next = std::copy_n(piece, length, m_next);
            *m_next = 0;
            m_room -= length;
        }
    }

    void Write(std::string_view piece) { Write(piece.data(), piece.size()); }
    void WriteSpaces(int64_t count) { WriteRuns("                ", count); }
    void WriteZeros(int64_t count) { WriteRuns("0000000000000000", count); }

private:
    void WriteRuns(std::string_view run, int64_t count)
    {
        while (count > 0 && m_room != 0) {
            const std::string_view piece = run.substr(0, static_cast<size_t>(count));
            Write(piece);
            count -= static_cast<int64_t>(piece.size());
        }
        m_length += std::max<int64_t>(count, 0);
    }

    Char* m_next;
    size_t m_room;
    int64_t m_length = 0;
};

template <class Char>
class Formatter {
public:
    Formatter(Char* buffer, unsigned int size, va_list arguments) : m_output(buffer, size), m_arguments(arguments) {}

    int Run(const Char* format)
    {
        for (FormatReader<Char> reader(format);;) {
            const Char* literal = reader.GetNext();
            m_output.Write(literal, reader.SkipLiteral());
            if (!reader.ReadConversion(m_conversion))
                break;
            if (m_conversion.namesPosition && !m_arguments.EnsureTable(format))
                return -1;
            FetchWidthAndPrecision();
            WriteConversion();
        }
        return m_output.GetLength() < INT_MAX ? static_cast<int>(m_output.GetLength()) : -1;
    }

private:
    void FetchWidthAndPrecision()
    {
        if (m_conversion.widthPosition != NoPosition) {
            const int64_t width = FetchInt(m_conversion.widthPosition);
            m_conversion.leftJustify |= width < 0;
            m_conversion.width = static_cast<int>(std::min<int64_t>(std::abs(width), INT_MAX));
        }
        if (m_conversion.precisionPosition != NoPosition)
            m_conversion.precision = std::max(FetchInt(m_conversion.precisionPosition), NoPrecision);
    }

    int FetchInt(int position) { return static_cast<int>(m_arguments.Get(position, ArgumentType::Int).integer); }

    void WriteConversion()
    {
        const ArgumentType type = m_conversion.GetArgumentType();
        if (type == ArgumentType::None)
            return WriteUnit(m_conversion.letter);

        const Argument argument = m_arguments.Get(m_conversion.position, type);
        switch (m_conversion.letter) {
        case 'c':
            return WriteUnit(static_cast<int>(argument.integer));
        case 's':
            return argument.pointer ? WriteText(static_cast<const Char*>(argument.pointer)) : WriteText("(null)");
        case 'p':
            return WriteInteger("0x", reinterpret_cast<uintptr_t>(argument.pointer), 16);
        case 'd':
        case 'i':
        case 'D':
            return WriteSigned(m_conversion.isShort && type == ArgumentType::Int ? static_cast<short>(argument.integer)
                                                                                 : argument.integer);
        case 'u':
        case 'U':
            return WriteInteger("", ToUnsigned(argument), 10);
        case 'o':
        case 'O':
            return WriteInteger("", ToUnsigned(argument), 8);
        case 'x':
        case 'X':
            return WriteHexadecimal(ToUnsigned(argument));
        default:
            return WriteReal(argument.real);
        }
    }

    uint64_t ToUnsigned(const Argument& argument) const
    {
        if (argument.type == ArgumentType::Int64)
            return static_cast<uint64_t>(argument.integer);
        return m_conversion.isShort ? static_cast<uint16_t>(argument.integer) : static_cast<uint32_t>(argument.integer);
    }

    std::string_view GetSign(bool isNegative) const
    {
        return isNegative ? "-" : std::string_view(&m_conversion.positiveSign, m_conversion.positiveSign ? 1 : 0);
    }

    void WriteUnit(int value)
    {
        const Char unit = static_cast<Char>(value);
        WriteField("", 1, [&] { m_output.Write(&unit, 1); });
    }

    template <class Unit>
    void WriteText(const Unit* text)
    {
        const size_t limit =
            m_conversion.precision == NoPrecision ? SIZE_MAX : static_cast<size_t>(m_conversion.precision);
        size_t length = 0;
        while (length < limit && text[length])
            ++length;
        WriteField("", static_cast<int64_t>(length), [&] { m_output.Write(text, length); });
    }

    void WriteSigned(int64_t value)
    {
        const auto bits = static_cast<uint64_t>(value);
        WriteInteger(GetSign(value < 0), value < 0 ? 0 - bits : bits, 10);
    }

    void WriteHexadecimal(uint64_t value)
    {
        const char* prefix = m_conversion.letter == 'X' ? "0X" : "0x";
        WriteInteger(m_conversion.alternateForm && value != 0 ? prefix : "", value, 16);
    }

    void WriteInteger(std::string_view prefix, uint64_t value, int base)
    {
        constexpr int MostOctalDigits = 22;
        char digits[MostOctalDigits];
        char* end = value == 0 ? digits : std::to_chars(digits, std::end(digits), value, base).ptr;
        if (m_conversion.letter == 'X')
            std::transform(digits, end, digits, [](char c) { return c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c; });

        const bool hasPrecision = m_conversion.precision != NoPrecision;
        if (hasPrecision)
            m_conversion.padWithZeros = false;
        const int64_t fewestZeros = base == 8 && m_conversion.alternateForm ? 1 : 0;

        NumberText text;
        text.prefix = prefix;
        text.leadingZeros =
            std::max<int64_t>((hasPrecision ? m_conversion.precision : 1) - (end - digits), fewestZeros);
        text.digits = std::string_view(digits, end);
        WriteNumber(text);
    }

    void WriteReal(double value)
    {
        RealPrinter printer;
        NumberText text;
        if (std::isfinite(value))
            text = printer.Print(std::fabs(value), m_conversion);
        else
            text.digits = std::isnan(value) ? "NaN" : "Inf";
        text.prefix = GetSign(value < 0);
        WriteNumber(text);
    }

    void WriteNumber(const NumberText& text)
    {
        const int64_t characters = std::ssize(text.digits) + std::ssize(text.point) + std::ssize(text.exponent);
        WriteField(text.prefix, text.leadingZeros + characters + text.trailingZeros, [&] {
            m_output.WriteZeros(text.leadingZeros);
            m_output.Write(text.digits);
            m_output.Write(text.point);
            m_output.WriteZeros(text.trailingZeros);
            m_output.Write(text.exponent);
        });
    }

    /// Pads a prefix and a body to the conversion's width.
    template <class BodyWriter>
    void WriteField(std::string_view prefix, int64_t bodyLength, BodyWriter writeBody)
    {
        const int64_t padding = m_conversion.width - std::ssize(prefix) - bodyLength;
        if (!m_conversion.leftJustify && !m_conversion.padWithZeros)
            m_output.WriteSpaces(padding);
        m_output.Write(prefix);
        if (!m_conversion.leftJustify && m_conversion.padWithZeros)
            m_output.WriteZeros(padding);
        writeBody();
        if (m_conversion.leftJustify)
            m_output.WriteSpaces(padding);
    }

    format_buffer_t<Char> m_output;
    ArgumentSource m_arguments;
    Conversion m_conversion;
};

template <class Char>
int PrintIfItFits(Char* buffer, unsigned int size, const Char* format, va_list arguments)
{
    const int length = mprintf_impl(buffer, size, format, arguments);
    return length <= 0 || static_cast<unsigned int>(length) < size ? length : -1;
}

int mprintf8(char* buffer, unsigned int size, const char* format, va_list arguments)
{
    return PrintIfItFits(buffer, size, format, arguments);
}

int mprintf16(char16_t* buffer, unsigned int size, const char16_t* format, va_list arguments)
{
    return PrintIfItFits(buffer, size, format, arguments);
}

int mprintf32(int* buffer, unsigned int size, const int* format, va_list arguments)
{
    return PrintIfItFits(buffer, size, format, arguments);
}

} // namespace

template <class Char>
int mprintf_impl(Char* buffer, unsigned int size, const Char* format, va_list arguments)
{
    return format ? Formatter<Char>(buffer, size, arguments).Run(format) : -1;
}

template int mprintf_impl(char*, unsigned int, const char*, va_list);
template int mprintf_impl(char16_t*, unsigned int, const char16_t*, va_list);

int qvvsprintf(char* buffer, unsigned int size, const char* format, va_list arguments)
{
    return mprintf8(buffer, size, format, arguments);
}

int qvvsprintf(char16_t* buffer, unsigned int size, const char16_t* format, va_list arguments)
{
    return mprintf16(buffer, size, format, arguments);
}

int qvvsprintf(int* buffer, unsigned int size, const int* format, va_list arguments)
{
    return mprintf32(buffer, size, format, arguments);
}

} // namespace lumora
