/*
 * Builds the message window's greeting from one of three fixed tone tables. Compose picks the hour
 * band and writes the clock time; for a nonzero count it adds the count in full-width digits and a
 * closing chosen by size. GreetingText splits a local time into hour and minute and picks the
 * table by tone number, and StartupGreeting only puts the DSPMESG switch in front of it. Table
 * texts are kept as source strings and converted to CP932 with Sj each time a piece is used.
 */
#include "core/greeting/Greeting.h"

#include <cstdio>
#include <vector>

#include "core/common/Dialogs.h"
#include "core/common/Sjis.h"
#include "core/eval/Calendar.h"

namespace quendaris {
namespace {

// The opening and the lead for the hours up to and including lastHour.
struct HourBand {
    // Bands are searched in order, so they must stay sorted by lastHour; the first band that
    // reaches the hour wins.
    int lastHour;
    const char* opening;
    const char* lead;
};

// A closing for counts up to and including maxCount.
struct Closing {
    size_t maxCount;
    const char* text;
};

struct Tone {
    std::vector<HourBand> bands;
    const char* none;     // the count part for an empty view
    const char* counted;  // after " " + count + " "
    // Searched in order like the bands; an empty list, as in kBusiness, adds nothing after the
    // count.
    std::vector<Closing> closings;
};

const Tone kFriendly{
    {{3, "えぇ～、まだ起きてるの！ ", "ですよ．大変なんだ．今日の予定は"},
     {5, "わぁ、早起きなんだ．", "です、おはよう！ 今日は予定が"},
     {9, "おはよっ！ ", "です．今日は予定が"},
     {17, "こんにちは～、", "です．今日は予定が"},
     {22, "こんばんは～、", "です．今日の予定は"},
     {23, "まだ起きてるの？ ", "ですよ．もう寝たほうがいいのに．今日の予定は"}},
    "ないですよ．",
    "件ですよ．",
    {{5, "確認してね．"}, {9, "少し多いよ．忘れないでね．"}, {size_t(-1), "予定が多くて大変だね．がんばって！！"}}};

const Tone kNormal{
    {{3, "夜遅くまで大変ですね、", "です．今日の予定は"},
     {5, "早起きですね！おはようございます．", "です．今日は予定が"},
     {9, "おはようございます、", "です．今日は予定が"},
     {17, "こんにちは、", "です．今日は予定が"},
     {22, "こんばんは、", "です．今日の予定は"},
     {23, "まだ起きているんですか？ お疲れさま．", "です．今日の予定は"}},
    "ありません．",
    "件あります．",
    {{5, "確認してください．"},
     {9, "少し多いですよ．忘れないでくださいね．"},
     {size_t(-1), "予定が多くて大変ですね．頑張ってください．"}}};

// Only four bands: hour 4 falls in the band ending at 9, where the other two tones split it off at
// 5.
const Tone kBusiness{
    {{3, "こんばんは、", "です．今日の予定は"},
     {9, "おはようございます、", "です．今日は予定が"},
     {17, "こんにちは、", "です．今日は予定が"},
     {23, "こんばんは、", "です．今日の予定は"}},
    "ありません．",
    "件です．",
    {}};

std::string Compose(const Tone& tone, int hour, int minute, size_t count)
{
    // An hour past every band's lastHour, such as 24, keeps the last band.
    const HourBand* band = &tone.bands.back();
    for (const auto& b : tone.bands) {
        if (hour <= b.lastHour) {
            band = &b;
            break;
        }
    }
    // Clock times keep their leading zeros and half-width digits: 09時05分.
    char time[32];
    std::snprintf(time, sizeof time, "%02d", hour);
    std::string text = Sj(band->opening) + time + Sj("時");
    std::snprintf(time, sizeof time, "%02d", minute);
    text += time + Sj("分") + Sj(band->lead);
    // With no lines there is no count and no closing.
    if (count == 0) return text + Sj(tone.none);
    MessageList digitsOnly;  // a count has nothing but digits, so nothing is ever reported
    text += " " + ToFullWidthDigits(std::to_string(count), digitsOnly) + " " + Sj(tone.counted);
    // For example, a count of 7 in kFriendly passes the first closing (up to 5) and takes the
    // second (up to 9); the size_t(-1) entry catches every larger count.
    for (const auto& c : tone.closings) {
        if (count <= c.maxCount) {
            text += Sj(c.text);
            break;
        }
    }
    return text;
}

}  // namespace

std::string FriendlyGreeting(int hour, int minute, size_t count) { return Compose(kFriendly, hour, minute, count); }
std::string NormalGreeting(int hour, int minute, size_t count) { return Compose(kNormal, hour, minute, count); }
std::string BusinessGreeting(int hour, int minute, size_t count) { return Compose(kBusiness, hour, minute, count); }

std::optional<std::string> GreetingText(int tone, LocalTime now, size_t count)
{
    // Time since local midnight, cut to whole minutes before hh_mm_ss splits it, so 09:05:59 reads
    // as hour 9, minute 5.
    const auto sinceMidnight = now - std::chrono::floor<std::chrono::days>(now);
    const std::chrono::hh_mm_ss clock{std::chrono::duration_cast<std::chrono::minutes>(sinceMidnight)};
    const int hour = int(clock.hours().count());
    const int minute = int(clock.minutes().count());
    switch (tone) {
    case 0: return FriendlyGreeting(hour, minute, count);
    case 1: return NormalGreeting(hour, minute, count);
    case 2: return BusinessGreeting(hour, minute, count);
    default: return std::nullopt;
    }
}

std::optional<std::string> StartupGreeting(const Settings& settings, int tone, LocalTime now, size_t count)
{
    if (!settings.DSPMESG) return std::nullopt;
    return GreetingText(tone, now, count);
}

}  // namespace quendaris
