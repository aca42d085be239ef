/*
 * Checks the greeting text for each of the three tones against exact expected bytes, and how
 * GreetingText and StartupGreeting pick a tone and read the clock. It also checks the biorhythm
 * helpers. BirthDate turns a birthday with a two-digit year into a date, BiorhythmPhase counts the
 * day within each cycle from that date, and BiorhythmMark grades a phase. TodaysBiorhythm gives
 * both the phase and the mark for all three cycles. BiorhythmCycles is indexed 0 to 2 in the order
 * of its periods 23, 28 and 33.
 */
#include <gtest/gtest.h>

#include "core/common/Sjis.h"
#include "core/greeting/Biorhythm.h"
#include "core/greeting/Greeting.h"
#include "core/store/ScheduleLine.h"

using namespace quendaris;
using namespace std::chrono;

namespace {

// tone 0 selects the friendly wording, 1 the normal one and any other value the business one, as
// Greet maps it. count is the number of today's entries and appears in full-width digits.
struct GreetingCase {
    int tone;
    int hour, minute;
    size_t count;
    const char* text;
};

std::string Greet(const GreetingCase& c)
{
    switch (c.tone) {
    case 0: return FriendlyGreeting(c.hour, c.minute, c.count);
    case 1: return NormalGreeting(c.hour, c.minute, c.count);
    default: return BusinessGreeting(c.hour, c.minute, c.count);
    }
}

}  // namespace

// Every opening at both ends of its hours, every closing at its thresholds.
TEST(Greeting, OpeningsLeadsAndCountPartsByteForByte)
{
    // For friendly and normal, count 0 gives the no-entries sentence, 1 to 5 a plain reminder, 6
    // to 9 a remark that there are a few too many, and 10 or more a longer one. The business tone
    // only states the count and treats 0 to 3 o'clock as evening. In every tone the count sentence
    // is worded one way from 4:00 to 17:59 and the other way outside those hours.
    const GreetingCase cases[] = {
        {0, 0, 0, 1, "えぇ～、まだ起きてるの！ 00時00分ですよ．大変なんだ．今日の予定は １ 件ですよ．確認してね．"},
        {0, 3, 59, 5, "えぇ～、まだ起きてるの！ 03時59分ですよ．大変なんだ．今日の予定は ５ 件ですよ．確認してね．"},
        {0, 4, 0, 6, "わぁ、早起きなんだ．04時00分です、おはよう！ 今日は予定が ６ 件ですよ．少し多いよ．忘れないでね．"},
        {0, 5, 59, 0, "わぁ、早起きなんだ．05時59分です、おはよう！ 今日は予定がないですよ．"},
        {0, 9, 5, 3, "おはよっ！ 09時05分です．今日は予定が ３ 件ですよ．確認してね．"},
        {0, 9, 59, 9, "おはよっ！ 09時59分です．今日は予定が ９ 件ですよ．少し多いよ．忘れないでね．"},
        {0, 10, 0, 10, "こんにちは～、10時00分です．今日は予定が １０ 件ですよ．予定が多くて大変だね．がんばって！！"},
        {0, 17, 59, 0, "こんにちは～、17時59分です．今日は予定がないですよ．"},
        {0, 18, 0, 0, "こんばんは～、18時00分です．今日の予定はないですよ．"},
        {0, 20, 0, 0, "こんばんは～、20時00分です．今日の予定はないですよ．"},
        {0, 22, 59, 2, "こんばんは～、22時59分です．今日の予定は ２ 件ですよ．確認してね．"},
        {0, 23, 0, 120,
         "まだ起きてるの？ 23時00分ですよ．もう寝たほうがいいのに．今日の予定は １２０ 件ですよ．予定が多くて大変だね．がんばって！！"},

        {1, 0, 40, 0, "夜遅くまで大変ですね、00時40分です．今日の予定はありません．"},
        {1, 3, 59, 1, "夜遅くまで大変ですね、03時59分です．今日の予定は １ 件あります．確認してください．"},
        {1, 4, 0, 5, "早起きですね！おはようございます．04時00分です．今日は予定が ５ 件あります．確認してください．"},
        {1, 6, 0, 6, "おはようございます、06時00分です．今日は予定が ６ 件あります．少し多いですよ．忘れないでくださいね．"},
        {1, 9, 59, 9, "おはようございます、09時59分です．今日は予定が ９ 件あります．少し多いですよ．忘れないでくださいね．"},
        {1, 10, 0, 10, "こんにちは、10時00分です．今日は予定が １０ 件あります．予定が多くて大変ですね．頑張ってください．"},
        {1, 17, 59, 0, "こんにちは、17時59分です．今日は予定がありません．"},
        {1, 18, 0, 0, "こんばんは、18時00分です．今日の予定はありません．"},
        {1, 23, 40, 0, "まだ起きているんですか？ お疲れさま．23時40分です．今日の予定はありません．"},

        {2, 3, 59, 0, "こんばんは、03時59分です．今日の予定はありません．"},
        {2, 4, 0, 1, "おはようございます、04時00分です．今日は予定が １ 件です．"},
        {2, 9, 59, 10, "おはようございます、09時59分です．今日は予定が １０ 件です．"},
        {2, 14, 0, 12, "こんにちは、14時00分です．今日は予定が １２ 件です．"},
        {2, 18, 0, 6, "こんばんは、18時00分です．今日の予定は ６ 件です．"},
        {2, 23, 59, 0, "こんばんは、23時59分です．今日の予定はありません．"},
    };
    for (const auto& c : cases) {
        const std::string text = Greet(c);
        // The actual text goes through ToUtf8 in the failure message, so a mismatch prints
        // readably instead of as raw bytes.
        EXPECT_EQ(text, Sj(c.text)) << ToUtf8(text);
    }
}

TEST(Greeting, ToneAndClockComeFromTheCaller)
{
    // The clock reads 09:05:59 and the greeting still says 09時05分, so the seconds are dropped
    // rather than rounded up to the next minute.
    const LocalTime at = MakeLocalTime(2024y / 5 / 8, 9, 5) + seconds{59};
    EXPECT_EQ(GreetingText(0, at, 3), FriendlyGreeting(9, 5, 3));
    EXPECT_EQ(GreetingText(1, at, 3), NormalGreeting(9, 5, 3));
    EXPECT_EQ(GreetingText(2, at, 3), BusinessGreeting(9, 5, 3));
    // Tones outside 0 to 2 give no greeting at all, unlike Greet above, which sends any such value
    // to the business wording.
    for (int tone : {3, -1, 99}) EXPECT_FALSE(GreetingText(tone, at, 3)) << tone;

    // Start-up greets only when the greeting is switched on.
    Settings settings;
    // DSPMESG decides whether StartupGreeting greets. When it is on, the result equals the tone's
    // greeting for the same clock and count.
    settings.DSPMESG = true;
    EXPECT_EQ(StartupGreeting(settings, 1, at, 3), NormalGreeting(9, 5, 3));
    settings.DSPMESG = false;
    EXPECT_FALSE(StartupGreeting(settings, 1, at, 3));
}

// The day within each cycle (23, 28, 33 days) for a birthday and a day.
TEST(Biorhythm, PhaseCountsWholeCyclesFromTheBirthDate)
{
    // days holds the expected phase for the three cycles in BiorhythmCycles order, and -1 stands
    // for a birthday that gives no date.
    struct Case {
        const char* birthday;
        year_month_day today;
        std::array<int, 3> days;
    } cases[] = {
        {"96/08/05", 1996y / 8 / 28, {23, 23, 23}},
        {"96/08/05", 1996y / 8 / 29, {1, 24, 24}},
        {"96/08/05", 1996y / 8 / 6, {1, 1, 1}},
        {"96/08/05", 1996y / 8 / 5, {0, 0, 0}},   // born today
        {"90/01/01", 1990y / 2 / 25, {9, 27, 22}},  // 55 days
        {"96/8/5", 1996y / 8 / 28, {23, 23, 23}},    // one-digit month and day
        {"00/02/29", 2024y / 5 / 8, {3, 15, 24}},    // 2000 is a leap year; 8835 days
        // No usable date:
        {"", 2024y / 5 / 8, {-1, -1, -1}},
        {"1996/08/05", 2024y / 5 / 8, {-1, -1, -1}},  // four digits widen to 201996
        {"19996/08/05", 2024y / 5 / 8, {-1, -1, -1}}, // 2019996 must not wrap round to some year
        {"96/13/01", 2024y / 5 / 8, {-1, -1, -1}},
        {"95/02/29", 2024y / 5 / 8, {-1, -1, -1}},
        {"9/08/05", 2024y / 5 / 8, {-1, -1, -1}},     // first two characters are no number
        {"96-08-05", 2024y / 5 / 8, {-1, -1, -1}},
        // A birthday lies in the past: a two-digit year never widens to a day after today.
        {"96/08/05", 1996y / 8 / 4, {22, 11, 25}},    // 1896
        {"80/01/01", 2024y / 5 / 8, {7, 15, 29}},     // 1980, not 2080
    };
    for (const auto& c : cases) {
        for (size_t i = 0; i < 3; ++i) {
            // The expected values follow (d - 1) mod P + 1 for d days elapsed, with 0 only on the
            // birthday. So 23 days gives 23 in the 23-day cycle and 24 days gives 1. For 00/02/29,
            // 8835 days have passed: 8834 mod 23 = 2, mod 28 = 14 and mod 33 = 23, hence 3, 15 and
            // 24.
            const int period = BiorhythmCycles()[i].period;
            EXPECT_EQ(BiorhythmPhase(period, c.birthday, c.today), c.days[i])
                << c.birthday << " on " << DateText(c.today) << ", period " << period;
        }
    }
}

// The day a typed birthday stands for: the latest year ending in its two
// digits that does not put it after today.
TEST(Biorhythm, ABirthdayIsTheLatestSuchDayNotAfterToday)
{
    // birth is empty when no valid date results. On the day before 2000/2/29, the search does not
    // step back past 1900 to 1800: the answer is no date.
    struct Case {
        const char* birthday;
        year_month_day today;
        std::optional<year_month_day> birth;
    } cases[] = {
        {"85/04/10", 2024y / 5 / 8, 1985y / 4 / 10},   // the hint's 昭和60 + 25: 1985, not 2085
        {"26/03/01", 2024y / 5 / 8, 1926y / 3 / 1},    // 昭和元年
        {"05/12/31", 2024y / 5 / 8, 2005y / 12 / 31},
        {"24/05/08", 2024y / 5 / 8, 2024y / 5 / 8},    // born today
        {"24/05/09", 2024y / 5 / 8, 1924y / 5 / 9},    // not tomorrow
        {"96/8/5", 2024y / 5 / 8, 1996y / 8 / 5},
        {"00/02/29", 2024y / 5 / 8, 2000y / 2 / 29},
        {"00/02/29", 2000y / 2 / 28, std::nullopt},    // 1900 had no 29 February
        {"85/02/29", 2024y / 5 / 8, std::nullopt},
        {"85/13/01", 2024y / 5 / 8, std::nullopt},
        {"1985/04/10", 2024y / 5 / 8, std::nullopt},   // the form asked for has two digits
        {"85-04-10", 2024y / 5 / 8, std::nullopt},
        {"", 2024y / 5 / 8, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto birth = BirthDate(c.birthday, c.today);
        // Presence is compared first, so a wrong empty result fails without being dereferenced.
        // Dates are then compared through DateText, so failures print them readably.
        EXPECT_EQ(birth.has_value(), c.birth.has_value()) << c.birthday << " on " << DateText(c.today);
        if (birth && c.birth) EXPECT_EQ(DateText(*birth), DateText(*c.birth)) << c.birthday << " on " << DateText(c.today);
    }
}

TEST(Biorhythm, MarksFollowTheSineWithTheCrossingDaysCritical)
{
    // Per cycle: the last high day and the crossing days; the rest of 1..P is low.
    struct Expect {
        int lastHigh;
        std::vector<int> critical;
    } expected[] = {{10, {11, 12, 23}}, {13, {14, 28}}, {15, {16, 17, 33}}};
    for (size_t i = 0; i < 3; ++i) {
        const BioCycle& cycle = BiorhythmCycles()[i];
        // -1 (no usable birthday) gives Question and 0 (the birthday itself) gives Empty in every
        // cycle.
        EXPECT_EQ(BiorhythmMark(cycle, -1), BioMark::Question);
        EXPECT_EQ(BiorhythmMark(cycle, 0), BioMark::Empty);
        for (int n = 1; n <= cycle.period; ++n) {
            const auto& crit = expected[i].critical;
            // In the 23-day cycle, for example, days 1 to 10 are high, 11 and 12 critical, 13 to
            // 22 low and 23 critical.
            const BioMark want = std::find(crit.begin(), crit.end(), n) != crit.end() ? BioMark::Critical
                                 : n <= expected[i].lastHigh                           ? BioMark::High
                                                                                       : BioMark::Low;
            EXPECT_EQ(BiorhythmMark(cycle, n), want) << "period " << cycle.period << " day " << n;
        }
    }
    EXPECT_EQ(ToUtf8(BiorhythmCycles()[0].name), "身体");
    EXPECT_EQ(ToUtf8(BiorhythmCycles()[1].name), "感情");
    EXPECT_EQ(ToUtf8(BiorhythmCycles()[2].name), "知性");
}

TEST(Biorhythm, TodaysReadings)
{
    using R = std::array<BioReading, 3>;
    // On day 23 the 23-day cycle reaches its last day, which is critical, while day 23 of the 28-
    // and 33-day cycles lies past their high days and crossings, so it is low.
    EXPECT_EQ(TodaysBiorhythm("96/08/05", 1996y / 8 / 28), (R{{{23, BioMark::Critical}, {23, BioMark::Low}, {23, BioMark::Low}}}));
    EXPECT_EQ(TodaysBiorhythm("96/08/05", 1996y / 8 / 29), (R{{{1, BioMark::High}, {24, BioMark::Low}, {24, BioMark::Low}}}));
    EXPECT_EQ(TodaysBiorhythm("96/08/05", 1996y / 8 / 5), (R{{{0, BioMark::Empty}, {0, BioMark::Empty}, {0, BioMark::Empty}}}));
    // An impossible month leaves all three cycles at -1 with the Question mark.
    EXPECT_EQ(TodaysBiorhythm("96/13/06", 1996y / 8 / 5),
              (R{{{-1, BioMark::Question}, {-1, BioMark::Question}, {-1, BioMark::Question}}}));
    // Born in 1985 (昭和60), not in 2085: the marks are there.
    EXPECT_EQ(TodaysBiorhythm("85/04/10", 2024y / 5 / 8), (R{{{13, BioMark::Low}, {21, BioMark::Low}, {17, BioMark::Critical}}}));
}
