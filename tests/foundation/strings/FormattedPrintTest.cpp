/*
 * Pins down formatted printing and the fixed text that math types convert to. Print goes through
 * Utf8String::Format, which answers a null string on failure; PrintInto goes through qvvsprintf,
 * which writes into the caller's buffer and answers -1. Ordinary numbers are compared with
 * snprintf on random formats, while the special cases have their expected text spelled out by
 * hand.
 */
#include <lumora/foundation/strings/FormattedPrint.h>
#include <lumora/foundation/strings/ToString.h>

#include "support/AllocationCounter.h"
#include "support/StringPrinters.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

namespace lumora {
namespace {

template <class... Arguments>
std::string Print(const std::string& format, Arguments... arguments)
{
    return test::ToStdString(Utf8String::Format(format.c_str(), arguments...));
}

// The size counts elements of Char and includes the terminator, so "hello" needs 6; the result is
// the length without it.
template <class Char>
int PrintInto(Char* buffer, unsigned int size, const Char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = qvvsprintf(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

template <class T>
void ExpectAsTheCLibrary(const std::string& format, T value)
{
    // The longest text is a %f of a huge double: a sign, 309 digits, a point and up to 1499
    // decimals, 1810 characters in all, so snprintf has room for it.
    char expected[2048];
    std::snprintf(expected, sizeof(expected), format.c_str(), value);
    EXPECT_EQ(Print(format, value), expected) << format;
}

TEST(FormattedPrint, AgreesWithTheCLibraryOnRandomNumbers)
{
    std::mt19937_64 random(1);
    for (int round = 0; round < 20000 && !HasFailure(); ++round) {
        std::string format = "%";
        for (const char flag : {'-', '+', ' ', '#', '0'})
            format.append(random() % 4 == 0, flag);
        if (random() % 2)
            format += std::to_string(1 + random() % 40);
        if (random() % 2)
            format += "." + std::to_string(random() % 100 ? random() % 20 : random() % 1500);

        const uint64_t bits = random() >> random() % 64;
        const char letter = "diuoxX"[random() % 6];
        ExpectAsTheCLibrary(format + letter, static_cast<int>(bits));
        ExpectAsTheCLibrary(format + "h" + letter, static_cast<int>(bits));
        ExpectAsTheCLibrary(format + (round % 2 ? "ll" : "z") + letter, round % 3 ? bits : 0 - bits);

        // Random bits give extreme exponents and may be infinite or NaN, which are left to the
        // next test; an int divided by up to 2^39 gives more everyday values.
        const double anyReal = std::bit_cast<double>(random());
        const double plainReal = std::ldexp(static_cast<int>(bits), -static_cast<int>(random() % 40));
        for (const double real : {anyReal, plainReal}) {
            if (std::isfinite(real))
                ExpectAsTheCLibrary(format + "eEfgG"[random() % 5], real);
        }
    }
}

TEST(FormattedPrint, HasItsOwnWaysWithSpecialValues)
{
    // The sign of a NaN is dropped unless the + flag asks for one, and zero filling applies to Inf
    // as it does to digits.
    EXPECT_EQ(Print("%f %.1e %g %+f %05f", INFINITY, -INFINITY, -NAN, NAN, INFINITY), "Inf -Inf NaN +NaN 00Inf");
    EXPECT_EQ(Print("%f %.1f", -0.0, -0.01), "0.000000 -0.0");
    EXPECT_EQ(Print("%p %p", static_cast<void*>(nullptr), reinterpret_cast<void*>(0x123456789abc)),
              "0x0 0x123456789abc");
    EXPECT_EQ(Print("%s|%.2s|%05s|%-3c|%+3c", nullptr, "abc", "ab", 65, 66), "(null)|ab|000ab|A  |  B");
    // An unknown letter prints itself, padded if a width is given, and takes no argument: 7 is
    // still there for %d. A lone % at the end prints nothing.
    EXPECT_EQ(Print("%y%%%n%03F%d%", 7), "y%n00F7");
    EXPECT_EQ(Print("%D %U %O %lf %Lg", -(1L << 40), 1UL << 40, 8UL, 0.5, 1.5L),
              "-1099511627776 1099511627776 10 0.500000 1.5");
}

TEST(FormattedPrint, TakesWidthsAndPositionsFromTheArguments)
{
    EXPECT_EQ(Print("%*d|%*d|%.*f|%.*f", 4, 1, -4, 2, 1, 0.25, -1, 0.25), "   1|2   |0.2|0.250000");
    EXPECT_EQ(Print("%2$s %1$s", "a", "b"), "b a");
    EXPECT_EQ(Print("%d %4$*3$.*1$f %2$lld", 1, 1LL << 40, 5, 2.25), "1   2.2 1099511627776");
    EXPECT_EQ(Print("%10$s%1$d", 1, 2, 3, 4, 5, 6, 7, 8, 9, "ten"), "ten1");
    EXPECT_EQ(Print("%1$d %1$x", 26), "26 1a");
    // One argument can't be read as two types, be it text and number or text and its own width;
    // positions 0 and 4097 are refused too.
    for (const char* format : {"%1$s %1$d", "%1$*1$s", "%*0$d", "%4097$d"})
        EXPECT_TRUE(Utf8String::Format(format, 1).IsNull()) << format;
}

TEST(FormattedPrint, FailsWhenTheOutputDoesNotFit)
{
    char buffer[8] = "-------";
    const test::AllocationCounter allocations;
    EXPECT_EQ(PrintInto(buffer, 0, "%s", ""), 0);
    EXPECT_EQ(PrintInto(buffer, 5, "hello"), -1);
    EXPECT_STREQ(buffer, "-------");
    EXPECT_EQ(PrintInto(buffer, 6, "%2$s%1$c", 'o', "hell"), 5);
    EXPECT_STREQ(buffer, "hello");
    // A piece is written whole or not at all: "ab" fits, but 1234 would need 2 + 4 + 1 = 7
    // elements, so the buffer ends after "ab".
    EXPECT_EQ(PrintInto(buffer, 6, "ab%dc", 1234), -1);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(allocations.GetCount(), 0u);

    for (const char* format : {"%99999999999d", "%.99999999999d", "%99999999999$d", "%*0$d"}) {
        EXPECT_EQ(PrintInto(buffer, 8, format, 1), -1) << format;
        EXPECT_TRUE(Utf8String::Format(format, 1).IsNull()) << format;
    }
}

TEST(FormattedPrint, TextHasTheWidthOfTheCall)
{
    EXPECT_EQ(String::Format(u"%c%s", 0x20AC, u"\u00E9"), u"\u20AC\u00E9");

    const int format[] = {'%', 'c', '%', 's', '%', 'd', 0};
    const int text[] = {0x10000, 0};
    std::vector<int> buffer(4, -1);
    EXPECT_EQ(PrintInto(buffer.data(), 4, format, 0x1F600, text, 7), 3);
    EXPECT_EQ(buffer, (std::vector<int>{0x1F600, 0x10000, '7', 0}));
}

TEST(Format, ConvertsItsArgumentsAndGrowsToAnyLength)
{
    enum class Seven : uint8_t { Value = 7 };
    // The window is part of a longer text with no terminator after its second character, so
    // printing must stop at its length.
    const String window = String(u"\u00E9tude").Left(2);
    EXPECT_EQ(String::Format(u"%s %s %s %.1f %d", window, Utf8String("\u20AC"), "x", RealFloat(1.5f), Seven::Value),
              u"\u00E9t \u20AC x 1.5 7");
    // A null String prints as empty text, whereas a nullptr argument prints (null).
    EXPECT_EQ(Print("%s %s %s [%s]", window, u"x", Utf8CString(window), String()), "\u00E9t x \u00E9t []");
    EXPECT_EQ(String::Format(String(u"%d%d").Left(2), 1), u"1");
    EXPECT_EQ(String::Format(u""), String::Empty());
    for (const int width : {255, 256, 257, 100000})
        EXPECT_EQ(Print("%*s", width, "x"), std::string(width - 1, ' ') + "x");
}

TEST(ToString, PrintsMatricesRowByRow)
{
    EXPECT_EQ(ToString(RealFloat(1)), u"  1.00000000");
    EXPECT_EQ(ToString(Vector3(1, 2, 3)), u"Vector3:(  1.00000000,   2.00000000,   3.00000000)");
    EXPECT_EQ(ToString(Quaternion(1, 2, 3, 4)), u"Quaternion:(  1.00000000,   2.00000000,   3.00000000,   4.00000000)");

    Matrix3 small;
    // Elements are stored by columns, so index 6 = 2 * 3 + 0 is the first row of the third column;
    // a new matrix starts as the identity.
    small[6] = 7;
    EXPECT_EQ(ToString(small), u"\nMatrix3:(  1.00000000,   0.00000000,   7.00000000)"
                               u"\nMatrix3:(  0.00000000,   1.00000000,   0.00000000)"
                               u"\nMatrix3:(  0.00000000,   0.00000000,   1.00000000)");
    Matrix4 large;
    large[12] = 7;
    EXPECT_TRUE(ToString(large).StartsWith(u"\nMatrix4:(  1.00000000,   0.00000000,   0.00000000,   7.00000000)\n"));
}

} // namespace
} // namespace lumora
