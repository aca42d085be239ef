#include "core/store/ScheduleLine.h"

#include <cstdio>
#include <cstring>

#include "core/common/Sjis.h"

namespace quendaris {

const std::string& StartMarker()
{
    static const std::string marker = Sj(" ▼FROM▼");
    return marker;
}

namespace {

// Where "▼FROM▼" next occurs in a text from a place on, on a character
// boundary or not; npos when nowhere.
size_t FindMarkerText(std::string_view text, size_t from)
{
    // Most text holds no "F" at all, so looking for the "F" first passes it
    // by quickly.
    static const std::string bare = Sj("▼FROM▼");
    constexpr size_t kBeforeF = 2;  // the bytes of "▼" before the "F"
    const char* data = text.data();
    for (size_t f = from + kBeforeF; f < text.size(); ++f) {
        const void* hit = std::memchr(data + f, 'F', text.size() - f);
        if (!hit) break;
        f = size_t(static_cast<const char*>(hit) - data);
        const size_t at = f - kBeforeF;
        if (text.size() - at >= bare.size() && std::memcmp(data + at, bare.data(), bare.size()) == 0) return at;
    }
    return std::string_view::npos;
}

}  // namespace

StartMarkerFacts ReadStartMarker(std::string_view line, size_t from)
{
    constexpr size_t kBareLength = 8;
    StartMarkerFacts facts;
    for (size_t at = FindMarkerText(line, from); at != std::string_view::npos && !(facts.marked && facts.startText);
         at = FindMarkerText(line, at + 1)) {
        // The start date follows the first "▼FROM▼" on a boundary.
        if (!facts.startText && !IsTrailAt(line, at)) facts.startText = line.substr(at + kBareLength).substr(0, 8);
        // " ▼FROM▼" on a boundary: a blank that is no trail byte, then "▼FROM▼".
        if (!facts.marked) facts.marked = at >= 1 && line[at - 1] == ' ' && !IsTrailAt(line, at - 1);
    }
    return facts;
}

bool HasStartMarker(std::string_view line) { return ReadStartMarker(line).marked; }

std::optional<std::string_view> PeriodStartText(std::string_view line) { return ReadStartMarker(line).startText; }

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exactly two digits, "/", two digits, "/", two digits: the only stored date form.
bool IsStoredDateShape(std::string_view t)
{
    return t.size() == 8 && IsDigit(t[0]) && IsDigit(t[1]) && t[2] == '/' && IsDigit(t[3]) && IsDigit(t[4]) && t[5] == '/' &&
           IsDigit(t[6]) && IsDigit(t[7]);
}

int TwoDigits(std::string_view t, size_t at) { return (t[at] - '0') * 10 + (t[at + 1] - '0'); }

const char* Century(std::string_view yymmdd)
{
    if (!IsStoredDateShape(yymmdd)) return nullptr;
    return FullYear(TwoDigits(yymmdd, 0)) < 2000 ? "19" : "20";
}

std::optional<std::chrono::year_month_day> MakeDate(int y, int m, int d)
{
    // The Gregorian month lengths, as the calendar types count them, without
    // building the last day of the month for every date read.
    static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return std::nullopt;
    const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    if (d > kLengths[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
    return std::chrono::year_month_day{std::chrono::year{y}, std::chrono::month{unsigned(m)}, std::chrono::day{unsigned(d)}};
}

}  // namespace

std::optional<std::string> FullDateText(std::string_view yymmdd)
{
    const char* century = Century(yymmdd);
    if (!century) return std::nullopt;
    return century + std::string(yymmdd);
}

std::optional<bool> StoredDateIs(std::string_view yymmdd, std::string_view fullDate)
{
    const char* century = Century(yymmdd);
    if (!century) return std::nullopt;
    // The day and month differ most often: compare those first.
    return fullDate.size() == 10 && std::memcmp(fullDate.data() + 2, yymmdd.data(), 8) == 0 && fullDate[0] == century[0] &&
           fullDate[1] == century[1];
}

std::optional<std::chrono::year_month_day> ReadStoredDate(std::string_view yymmdd)
{
    if (!IsStoredDateShape(yymmdd)) return std::nullopt;
    return MakeDate(FullYear(TwoDigits(yymmdd, 0)), TwoDigits(yymmdd, 3), TwoDigits(yymmdd, 6));
}

std::optional<std::chrono::year_month_day> DateInYear(int year, std::string_view monthDay)
{
    if (monthDay.size() != 5 || !IsDigit(monthDay[0]) || !IsDigit(monthDay[1]) || monthDay[2] != '/' || !IsDigit(monthDay[3]) ||
        !IsDigit(monthDay[4]))
        return std::nullopt;
    return MakeDate(year, TwoDigits(monthDay, 0), TwoDigits(monthDay, 3));
}

std::optional<std::chrono::year_month_day> ReadDate(std::string_view text)
{
    const size_t s1 = text.find('/');
    if (s1 == std::string_view::npos) return std::nullopt;
    const size_t s2 = text.find('/', s1 + 1);
    if (s2 == std::string_view::npos) return std::nullopt;
    auto y = ReadDigits(text.substr(0, s1), 1, 4);
    auto m = ReadDigits(text.substr(s1 + 1, s2 - s1 - 1), 1, 2);
    auto d = ReadDigits(text.substr(s2 + 1), 1, 2);
    if (!y || !m || !d) return std::nullopt;
    return MakeDate(*y, *m, *d);
}

std::string DateText(std::chrono::year_month_day date)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%4.4d/%2.2u/%2.2u", int(date.year()), unsigned(date.month()), unsigned(date.day()));
    return buf;
}

const std::string& BadFormatMessage()
{
    static const std::string message =
        Sj("不正な形式の予定データが含まれています．「スケジュールの登録」画面で確認してください.");
    return message;
}

}  // namespace quendaris
