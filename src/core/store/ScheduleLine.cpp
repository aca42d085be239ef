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

// Calls found(at) for every place "▼FROM▼" begins, on a character boundary
// or not, until it returns true. Most lines hold no "F" at all, so looking
// for the "F" first settles them in one quick pass.
template <class Found>
void ForEachBareMarker(std::string_view line, Found found)
{
    static const std::string bare = Sj("▼FROM▼");
    constexpr size_t kBeforeF = 2;  // the bytes of "▼" before the "F"
    const char* data = line.data();
    for (size_t from = kBeforeF; from < line.size();) {
        const void* hit = std::memchr(data + from, 'F', line.size() - from);
        if (!hit) return;
        const size_t f = size_t(static_cast<const char*>(hit) - data);
        const size_t at = f - kBeforeF;
        if (line.size() - at >= bare.size() && std::memcmp(data + at, bare.data(), bare.size()) == 0 && found(at)) return;
        from = f + 1;
    }
}

}  // namespace

bool HasStartMarker(std::string_view line)
{
    // " ▼FROM▼" on a boundary: a blank that is no trail byte, then "▼FROM▼".
    bool marked = false;
    ForEachBareMarker(line, [&](size_t at) {
        marked = at >= 1 && line[at - 1] == ' ' && !IsTrailAt(line, at - 1);
        return marked;
    });
    return marked;
}

std::optional<std::string_view> PeriodStartText(std::string_view line)
{
    constexpr size_t kBareLength = 8;
    std::optional<std::string_view> start;
    ForEachBareMarker(line, [&](size_t at) {
        if (IsTrailAt(line, at)) return false;
        start = line.substr(at + kBareLength).substr(0, 8);
        return true;
    });
    return start;
}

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
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{unsigned(m)}, std::chrono::day{unsigned(d)}};
    if (!date.ok()) return std::nullopt;
    return date;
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
    return fullDate.size() == yymmdd.size() + 2 && fullDate.substr(0, 2) == century && fullDate.substr(2) == yymmdd;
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
