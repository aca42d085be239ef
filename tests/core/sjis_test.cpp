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
