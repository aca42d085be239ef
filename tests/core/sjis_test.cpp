#include "core/common/Sjis.h"

#include <gtest/gtest.h>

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
