#include <gtest/gtest.h>

#include "core/common/Sjis.h"
#include "core/eval/Calendar.h"
#include "core/eval/Today.h"

using namespace quendaris;
using namespace std::chrono;

TEST(Calendar, WeekdayTagsAndTodayValues)
{
    struct Case {
        year_month_day date;
        const char* text;
        const char* week;
        const char* nth;
        const char* last;
    } cases[] = {
        {2024y / 2 / 29, "2024/02/29", "W5", "E5", "F5"},  // leap day, a Thursday
        {2026y / 2 / 21, "2026/02/21", "W7", "C7", ""},    // 21 is not past 28 - 7
        {2026y / 2 / 22, "2026/02/22", "W1", "D1", "F1"},
        {2024y / 2 / 22, "2024/02/22", "W5", "D5", ""},    // 29-day February: 22 still not last
        {2024y / 2 / 23, "2024/02/23", "W6", "D6", "F6"},  // fourth and last Friday at once
        {2024y / 5 / 1, "2024/05/01", "W4", "A4", ""},
        {2024y / 5 / 8, "2024/05/08", "W4", "B4", ""},
    };
    for (const auto& c : cases) {
        const Today t = MakeToday(c.date);
        EXPECT_EQ(t.text, c.text);
        EXPECT_EQ(t.weekTag, c.week) << c.text;
        EXPECT_EQ(t.nthTag, c.nth) << c.text;
        EXPECT_EQ(t.lastTag, c.last) << c.text;
    }
}

TEST(Calendar, FullWidthDigitsDropOnlyALeadingZero)
{
    const std::pair<const char*, const char*> cases[] = {
        {"05", "５"}, {"10", "１０"}, {"2024", "２０２４"}, {"00", "０"}, {"007", "０７"}, {"0", ""}, {"8", "８"}};
    for (auto [in, out] : cases) {
        MessageList messages;
        EXPECT_EQ(ToUtf8(ToFullWidthDigits(in, messages)), out) << in;
        EXPECT_TRUE(messages.messages.empty());
    }
}

TEST(Calendar, FullWidthDigitsReportEachNonDigit)
{
    MessageList messages;
    EXPECT_EQ(ToUtf8(ToFullWidthDigits("1a2b", messages)), "１０２０");
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(ToUtf8(messages.messages[0]), "半角→全角変換で数字以外の文字を検出した：対象データ＝1a2b");
    MessageList empty;
    EXPECT_EQ(ToFullWidthDigits("", empty), "");
    EXPECT_EQ(empty.messages.size(), 1u);
}

TEST(Calendar, LeapYearsAndMonthLengths)
{
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_EQ(DaysInCurrentMonth("2024/02/10"), 29);
    EXPECT_EQ(DaysInCurrentMonth("2023/02/10"), 28);
    EXPECT_EQ(DaysInCurrentMonth("2023/04/30"), 30);
    EXPECT_EQ(DaysInCurrentMonth("2023/12/01"), 31);
    EXPECT_EQ(ToUtf8(WeekdayKanji(1)) + ToUtf8(WeekdayKanji(7)), "日土");
}

#include "core/shell/Placement.h"

TEST(Placement, SavedCornerOnlyWellInsideTheScreen)
{
    struct Case {
        int saved, screen, window, expected;
    } cases[] = {
        {-999, 768, 295, 384 - 147}, {-1, 768, 295, 237}, {0, 768, 295, 0},
        {718, 768, 295, 718},        {719, 768, 295, 237}, {100, 1024, 602, 100},
        {-999, 1024, 602, 512 - 301},
    };
    for (const auto& c : cases) EXPECT_EQ(PlaceCoordinate(c.saved, c.screen, c.window), c.expected) << c.saved;
}

TEST(Placement, TheWholeWindowLiesOnTheScreen)
{
    // A screen 640 wide (1280 pixels at scale 2) and a window 602 wide, or one wider than the screen.
    struct Case {
        int saved, screen, window, expected;
    } cases[] = {
        {-999, 640, 602, 19},   // never saved: centred, as before
        {0, 640, 602, 0},       {38, 640, 602, 38},  // fits where it was saved
        {39, 640, 602, 38},     // one pixel out: moved in by one
        {500, 640, 602, 38},    // the corner passes the 50-pixel test, the window would not fit
        {590, 640, 602, 38},    // the last corner the test accepts
        {591, 640, 602, 19},    // beyond it: centred
        {-1, 640, 602, 19},     // negative: centred
        {100, 400, 602, 0},     // wider than the screen: its near edge stays on it
        {-999, 400, 602, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PlaceOnScreen(c.saved, c.screen, c.window), c.expected) << c.saved << " " << c.screen;
}

TEST(Placement, SavedSizesStayBetweenTheMinimumAndTheScreen)
{
    struct Case {
        int saved, want;
    };
    const Case cases[] = {
        {602, 602}, {100, 570}, {100000, 1024}, {-2147483647 - 1, 570}, {2147483647, 1024}, {0, 570},
    };
    for (const auto& c : cases) EXPECT_EQ(ClampOuterLength(c.saved, 570, 1024), c.want) << c.saved;
    // A screen smaller than the minimum: the minimum wins.
    EXPECT_EQ(ClampOuterLength(900, 570, 400), 570);
}
