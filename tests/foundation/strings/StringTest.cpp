/*
 * Checks decoding, conversion, sharing, searching and parsing of strings in UTF-16, UTF-8 and
 * Java's modified UTF-8. Decoding reports an ill-formed sequence as -1, while conversion writes
 * U+FFFD in its place, and ICU serves as the reference over the whole code point range. A string
 * may be null, empty, or a window into text shared with other strings, so many cases check that
 * windows respect their bounds, that writing leaves other holders alone, and that needless
 * allocations don't happen.
 */
#include <lumora/foundation/strings/Character.h>
#include <lumora/foundation/strings/ParseNumber.h>
#include <lumora/foundation/strings/StringTokenizer.h>

#include "support/AllocationCounter.h"
#include "support/StringPrinters.h"

#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <random>

namespace lumora {
namespace {

using namespace std::string_view_literals;

template <class E>
std::vector<int> Decode(const StringEncoded<E>& text)
{
    std::vector<int> codePoints;
    for (int index = 0; index < text.GetLength();)
        codePoints.push_back(text.GetNextChar(index));
    return codePoints;
}

TEST(Encoding, AgreesWithIcuOnEveryCharacter)
{
    icu::UnicodeString reference;
    String built;
    for (int codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        // Append is expected to replace surrogates and noncharacters such as U+FFFE with U+FFFD,
        // which is done by hand here for ICU.
        reference.append(U_IS_UNICODE_CHAR(codePoint) ? codePoint : 0xFFFD);
        built.Append(codePoint);
    }
    const std::u16string_view units(reference.getBuffer(), reference.length());
    std::string bytes;
    reference.toUTF8String(bytes);

    EXPECT_TRUE(built.GetView() == units);
    EXPECT_TRUE(Utf8String(built).GetView() == bytes);
    EXPECT_TRUE(String::FromUtf8(bytes).GetView() == units);
    EXPECT_TRUE(Utf8String(JavaString(built)).GetView() == bytes);
    EXPECT_EQ(built.GetCharacterCount(), 0x110000);
}

TEST(Encoding, AnIllFormedSequenceIsOneError)
{
    // The last two columns hold the code points expected from each decoder, with -1 for an error.
    // Java's form allows C0 80 for zero and writes U+1F600 as two surrogates of three bytes each,
    // both errors in UTF-8. After an unpaired high surrogate the Java decoder also takes the next
    // character into the error, so 'y' is gone from its result.
    const struct {
        const char* bytes;
        std::vector<int> utf8;
        std::vector<int> java;
    } cases[] = {
        {"\xC0\x80z", {-1, 'z'}, {0, 'z'}},
        {"\xE0\x80\x80\x80", {-1, -1}, {-1, -1}},
        {"\xE2\x82z\xE2\x82", {-1, 'z', -1}, {-1, 'z', -1}},
        {"\xF4\x90\x80\x80\xFF\x80", {-1, -1, -1}, {-1, -1, -1}},
        {"\xEF\xBF\xBE\xEF\xB7\x90", {-1, -1}, {-1, -1}},
        {"\xED\xA0\x80", {-1}, {-1}},
        {"\xED\xA0\x80yz", {-1, 'y', 'z'}, {-1, 'z'}},
        {"\xED\xA0\xBD\xED\xB8\x80", {-1, -1}, {0x1F600}},
        {"\xED\xB8\x80\xED\xA0\xBD", {-1, -1}, {-1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Decode(Utf8String(c.bytes)), c.utf8) << testing::PrintToString(c.bytes);
        EXPECT_EQ(Decode(JavaString(c.bytes)), c.java) << testing::PrintToString(c.bytes);
    }
    EXPECT_EQ(Decode(String(u"\xDC00\xD800z\xFFFE\xD83F\xDFFF\xD800")), (std::vector<int>{-1, -1, 'z', -1, -1, -1}));
    // The window cuts the pair in half; the other half lies right behind it and must not be read.
    EXPECT_EQ(Decode(String(u"\U0001F600").Left(1)), std::vector<int>{-1});
}

TEST(Encoding, WritesAWholeCharacterOrNothing)
{
    char bytes[6] = {};
    int index = 1;
    // From index 1 with an end of 3 only two bytes are free and the euro sign needs three; the
    // Java form of U+1F600 needs six and has five. Neither may move the index or leave a partial
    // character.
    UTF8Encoding::PutNextChar(bytes, index, 3, 0x20AC);
    JavaEncoding::PutNextChar(bytes, index, 6, 0x1F600);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(UTF8Encoding::GetElementCount(0x110000), 3);
}

TEST(String, ConvertsBetweenEncodings)
{
    const String text = String::Copy(u"a\0\U0001F600\xDC00"sv);
    EXPECT_EQ(Utf8String(text).GetView(), "a\0\xF0\x9F\x98\x80\xEF\xBF\xBD"sv);
    EXPECT_EQ(JavaString(text).GetView(), "a\xC0\x80\xED\xA0\xBD\xED\xB8\x80\xEF\xBF\xBD"sv);
    // Null stays null and empty stays empty through a conversion, but Utf8CString turns null into
    // an empty C string.
    EXPECT_TRUE(Utf8String(String()).IsNull());
    EXPECT_EQ(Utf8String(String::Empty()), Utf8String::Empty());
    EXPECT_STREQ(Utf8CString(String()), "");
    EXPECT_STREQ(Latin1CString(u"\u00E9\U0001F600\xDC00z"), "\xE9??z");
}

TEST(String, AnyBytesConvertToWellFormedText)
{
    std::mt19937 random(1);
    const std::string_view alphabet = "a\0\x80\xA0\xB8\xBF\xC0\xC3\xE0\xED\xEF\xF0\xF4\xFC\xFF"sv;
    for (int round = 0; round < 5000; ++round) {
        std::string bytes(random() % 10, 0);
        for (char& byte : bytes)
            byte = alphabet[random() % alphabet.size()];
        const JavaString source = JavaString::Copy(bytes);
        std::vector<int> expected = Decode(source);
        // Decode marks errors with -1, whereas the conversion has stored U+FFFD for them, one for
        // each error.
        std::ranges::replace(expected, -1, 0xFFFD);
        ASSERT_EQ(Decode(String(source)), expected);
    }
}

TEST(String, LiteralsCopiesAndWindowsDoNotAllocate)
{
    const char16_t* literal = u"abcdef";
    const String owned = String::Copy(literal);
    const test::AllocationCounter allocations;

    EXPECT_EQ(String(literal).Substring(3).NullTerminate(), literal + 3);
    EXPECT_EQ(owned.Substring(1, 2).GetData(), owned.GetData() + 1);
    EXPECT_EQ(owned.Substring(10).GetData(), owned.GetData() + 6);
    EXPECT_EQ(owned.Substring(4, 10), u"ef");
    EXPECT_EQ((String() + owned + u"").CStr().GetData(), owned.GetData());
    EXPECT_EQ(allocations.GetCount(), 0u);
}

TEST(String, WritingLeavesOtherHoldersAlone)
{
    // Literal memory can't be written, and an owned buffer is shared here with original, so each
    // change must go to a copy.
    for (const String& original : {String(u"abcdef"), String::Copy(u"abcdef")}) {
        EXPECT_EQ(String(original.Left(2).CStr().GetData()), u"ab");
        EXPECT_EQ(original.Substring(1, 2) + u"x", u"bcx");
        String written = original;
        int index = 1;
        written.PutNextChar(index, 0x1F600);
        EXPECT_EQ(written, u"a\U0001F600def");
        EXPECT_EQ(index, 3);
        EXPECT_EQ(original, u"abcdef");
    }

    String soleWindow = String::Copy(u"abcdef").Substring(2, 2);
    soleWindow.Append('x');
    EXPECT_EQ(String(soleWindow.NullTerminate()), u"cdx");
    EXPECT_FALSE(soleWindow.Reserve(INT_MAX));
    EXPECT_EQ(soleWindow + u"0123456789", u"cdx0123456789");
}

TEST(String, AppendsItsOwnTextAndGrowsGeometrically)
{
    String text = String::Copy(u"ab");
    text.Append(text);
    // The source lies inside the buffer that grows, so its three characters "bab" must survive a
    // move of that buffer.
    text.Append(text.GetData() + 1);
    EXPECT_EQ(text, u"ababbab");

    const test::AllocationCounter allocations;
    for (int i = 0; i < 10000; ++i)
        text += u"x";
    EXPECT_LT(allocations.GetCount(), 40u);
}

TEST(String, ComparesByCodePoints)
{
    EXPECT_EQ(String(), String());
    EXPECT_NE(String(), String::Empty());
    EXPECT_EQ(String().Compare(u""), -1);
    EXPECT_EQ(String(u"ab").Compare(u"abc"), -1);
    // U+10000 is stored as D800 DC00, so comparing unit by unit would put it before U+E000.
    EXPECT_EQ(String(u"a\U00010000").Compare(u"a\uE000"), 1);
    EXPECT_EQ(String(u"a\xDC00"), u"a\xFFFE");
    EXPECT_NE(String(u"abc"), u"abC");
    EXPECT_EQ(String(u"aBC\u03A3").CompareNoCase(u"abc\u03C2"), 0);
    EXPECT_TRUE(EqualsIgnoreCase(u".XML", u".xml"));
    EXPECT_FALSE(EqualsIgnoreCase(u".XML", u".xmm"));
}

TEST(String, StepsInBothDirections)
{
    const String text = u"a\U0001F600\xDC00";
    EXPECT_EQ(text.GetCharAt(4), 0);
    EXPECT_EQ(text.GetCharAt(5), -1);
    EXPECT_EQ(text.GetCharAt(-1), -1);
    EXPECT_EQ(String().GetCharAt(0), -1);

    // Each row holds the result and the new index for one starting point. On -1 the index stays
    // where it was, even if the start splits a pair, so a loop walking backwards must stop there
    // itself.
    const int expected[][2] = {{-1, 0}, {'a', 0}, {-1, 2}, {0x1F600, 1}, {-1, 4}};
    for (int from = 0; from <= 4; ++from) {
        int index = from;
        EXPECT_EQ(text.GetPrevChar(index), expected[from][0]);
        EXPECT_EQ(index, expected[from][1]);
    }
}

TEST(String, Searches)
{
    const StringRange notFound{INT_MIN, INT_MIN};
    const String text = u"a.\U0001F600.c\xDC00\xFFFF";
    EXPECT_EQ(text.FindChar(0x1F600), (StringRange{2, 2}));
    EXPECT_EQ(text.FindChar('.', 2), (StringRange{4, 1}));
    EXPECT_EQ(text.FindChar('z'), notFound);
    EXPECT_EQ(text.FindLastChar('.'), (StringRange{4, 1}));
    EXPECT_EQ(text.FindLastChar('.', 3), (StringRange{1, 1}));
    EXPECT_EQ(text.FindLastChar('z'), notFound);
    EXPECT_TRUE(Utf8String("a\u00E9").ContainsChar(0xE9));

    EXPECT_FALSE(String::Empty().StartsWith(String()));
    EXPECT_TRUE(text.StartsWith(u""));
    EXPECT_FALSE(String(u"abc").Left(2).StartsWith(u"abc"));
    EXPECT_EQ(String(u"xabab").Find(u"ab", 2), (StringRange{3, 2}));
    EXPECT_EQ(text.Find(Utf8String("\U0001F600.")), (StringRange{2, 3}));
    EXPECT_EQ(text.Find(String()), notFound);
}

TEST(String, Replaces)
{
    // Matches are taken from the left without overlap, and inserted text isn't searched again, or
    // the "aa" in it would match endlessly.
    EXPECT_EQ(String(u"aaabaa").Replace(u"aa", u"<aa>"), u"<aa>ab<aa>");
    EXPECT_EQ(String(u"abc").Replace(u"", u"x"), u"abc");
    EXPECT_EQ(String(u"abc").Replace(u"b", String()), u"ac");
    EXPECT_EQ(String(u"a\u00E9").Replace(Utf8String("\u00E9"), Utf8String("\u20AC")), u"a\u20AC");
    EXPECT_EQ(JavaString("java/lang/String").Replace(JavaString("/"), String(u".")), "java.lang.String");
}

TEST(Character, MapsCases)
{
    EXPECT_EQ(LowerCase(0x01C4), 0x01C6);
    EXPECT_EQ(TitleCase(0x01C6), 0x01C5);
    EXPECT_EQ(UpperCase(0x01C6), 0x01C4);
    EXPECT_TRUE(IsWhitespace(0x2003));
    EXPECT_FALSE(IsLineBreak(0x2028));
}

TEST(StringTokenizer, Splits)
{
    // A single break at the very end adds no token. With two, flag 1 keeps the empty token between
    // them, while flag 0 yields a last token that is null.
    const struct {
        String text;
        std::vector<String> skipping;
        std::vector<String> keeping;
    } cases[] = {
        {u"", {}, {}},
        {u"a\r\nbc", {u"a", u"bc"}, {u"a", u"", u"bc"}},
        {u"\n\U0001F600", {u"\U0001F600"}, {u"", u"\U0001F600"}},
        {u"a\n", {u"a"}, {u"a"}},
        {u"a\n\n", {u"a", String()}, {u"a", u""}},
    };
    for (const auto& c : cases) {
        for (const int flags : {0, 1}) {
            const StringTokenizer end(c.text, c.text.GetLength(), IsLineBreak, flags);
            std::vector<String> tokens;
            for (StringTokenizer tokenizer(c.text, 0, IsLineBreak, flags); tokenizer != end;) {
                tokens.push_back(tokenizer.GetToken());
                const bool hasMore = tokenizer.Next();
                EXPECT_EQ(hasMore, tokenizer != end);
            }
            EXPECT_EQ(tokens, flags ? c.keeping : c.skipping);
        }
    }
}

TEST(ParseNumber, ReadsTheStartOfTheText)
{
    // U+0132 counts as the digit 2, the character in its low byte 0x32, so the number ends after
    // two characters.
    const char16_t* text = u"4\u0132xyz";
    char16_t* end = nullptr;
    EXPECT_EQ(qvstrtol(text, &end, 10), 42);
    EXPECT_EQ(end, text + 2);

    const std::u16string digits(200, '1');
    // The value is clamped to INT_MAX on overflow, and reading stops after 127 characters although
    // more digits follow.
    EXPECT_EQ(qvstrtol(digits.c_str(), &end, 10), INT_MAX);
    EXPECT_EQ(end, digits.c_str() + 127);
    EXPECT_EQ(qvstrtol(u"0xFFFFFFFF", nullptr, 0), INT_MAX);
    EXPECT_EQ(ParseInt("-010", 0), -8);

    // The window ends after "e2", so the exponent is 2 and the 1 behind it must not be read: -1.5
    // * 100 = -150.
    EXPECT_EQ(ParseDouble(String(u" -1.5e21").Left(7)), -150.0);
    EXPECT_EQ(ParseDouble("yes"), 0.0);
    EXPECT_EQ(ParseDouble(String()), 0.0);
}

} // namespace
} // namespace lumora
