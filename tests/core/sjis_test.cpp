#include "core/common/Sjis.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace quendaris;

TEST(Sjis, RoundTripsTheProgramsOwnCharacters)
{
    const std::string marker = Sj(" ▼FROM▼");
    EXPECT_EQ(marker.size(), 9u);
    EXPECT_EQ(marker.substr(1, 2), "\x81\xA5");
    EXPECT_EQ(Sj("～"), "\x81\x60");  // U+FF5E, the wave dash of the built-in table
    EXPECT_EQ(Sj("･"), "\xA5");       // half-width middle dot of the print template
    EXPECT_EQ(ToUtf8(Sj("★★今日は元日です")), "★★今日は元日です");
}

TEST(Sjis, InvalidBytesDecodeToReplacementWithoutLosingTheRest)
{
    EXPECT_EQ(ToUtf8(std::string("a\x81", 2)), "a\xEF\xBF\xBD");
    EXPECT_EQ(ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(ToUtf8("\xFF" "A"), "\xEF\xBF\xBD" "A");
}

TEST(Sjis, TypedTextThatCp932CannotHoldIsRefused)
{
    EXPECT_FALSE(EncodeCp932("😀").has_value());
    EXPECT_EQ(EncodeCp932("ゴミ出し").value(), Sj("ゴミ出し"));
}

TEST(Sjis, LongTextsDecodeAsIconvDoesByteForByte)
{
    // Every one- and two-byte sequence, each with a byte before and after so
    // that a lead byte meets every kind of neighbour, all in one long text.
    std::string all;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) all += std::string{'x', char(a), char(b), '\n'};
    ASSERT_GT(all.size(), 16384u);
    EXPECT_TRUE(ToUtf8(all) == ToUtf8ByIconv(all));
    // Lead bytes at the very end, and runs of them.
    for (const std::string tail : {"\x81", "\x81\x81", "\x81\x81\x81", "\xFC", "\xA0"}) {
        const std::string text = std::string(20000, 'a') + tail;
        EXPECT_EQ(ToUtf8(text), ToUtf8ByIconv(text)) << ::testing::PrintToString(tail);
    }
}

TEST(Sjis, Utf8IsReadByTheStrictRulesOneBadPieceAtATime)
{
    struct Case {
        std::string text;
        std::vector<std::pair<size_t, char32_t>> steps;  // length and code; code 0 for an invalid piece
    };
    const Case cases[] = {
        {"a/", {{1, U'a'}, {1, U'/'}}},
        {"\xC2\x80\xDF\xBF", {{2, 0x80}, {2, 0x7FF}}},
        {"\xE0\xA0\x80\xEF\xBF\xBF", {{3, 0x800}, {3, 0xFFFF}}},
        {"\xED\x9F\xBF\xEE\x80\x80", {{3, 0xD7FF}, {3, 0xE000}}},  // either side of the surrogates
        {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", {{4, 0x10000}, {4, 0x10FFFF}}},
        {"\xC0\xAF", {{1, 0}, {1, 0}}},            // overlong: C0 and C1 start nothing
        {"\xE0\x80\xAF", {{1, 0}, {1, 0}, {1, 0}}},  // overlong three-byte form
        {"\xF0\x80\x80\xAF", {{1, 0}, {1, 0}, {1, 0}, {1, 0}}},
        {"\xED\xA0\x80", {{1, 0}, {1, 0}, {1, 0}}},  // a surrogate
        {"\xF4\x90\x80\x80", {{1, 0}, {1, 0}, {1, 0}, {1, 0}}},
        {"\xF5\x80", {{1, 0}, {1, 0}}},
        {"\x80\xBF", {{1, 0}, {1, 0}}},
        {"\xE3\x81", {{2, 0}}},                     // cut off at the end: one piece
        {"\xF0\x9F\x98" "a", {{3, 0}, {1, U'a'}}},  // cut off by an ASCII byte
        {"\xE3\xE3\x81\x82", {{1, 0}, {3, 0x3042}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        std::vector<std::pair<size_t, char32_t>> got;
        for (size_t at = 0; at < c.text.size();) {
            const Utf8Step step = NextUtf8(c.text, at);
            EXPECT_EQ(step.valid, step.code != 0);
            got.emplace_back(step.length, step.code);
            at += step.length;
        }
        EXPECT_EQ(got, c.steps);
    }
    // The program's own texts lose one "?" per bad piece, never a good character after it.
    EXPECT_EQ(Sj("\xE3\x81" "a\xC0\xAF" "あ"), "?a??\x82\xA0");
    EXPECT_FALSE(EncodeCp932("\xC0\xAF"));
    EXPECT_EQ(EncodeCp932("/").value(), "/");
}

TEST(Sjis, TheConvertersOpenAndAMissingOneIsExplained)
{
    EXPECT_EQ(OpenConverters(), std::nullopt);
    const std::string text = ConverterProblemText("Too many open files");
    EXPECT_NE(text.find("Shift-JIS (CP932) and UTF-8: Too many open files"), std::string::npos) << text;
    EXPECT_NE(text.find("libc6"), std::string::npos) << text;
    EXPECT_EQ(ConverterUnavailable("x").what(), ConverterProblemText("x"));
}
