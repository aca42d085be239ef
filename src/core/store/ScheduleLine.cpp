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

bool HasStartMarker(std::string_view line) { return FindOnBoundary(line, StartMarker()) != std::string_view::npos; }

std::optional<std::string_view> PeriodStartText(std::string_view line)
{
    static const std::string bare = Sj("▼FROM▼");
    size_t at = FindOnBoundary(line, bare);
    if (at == std::string_view::npos) return std::nullopt;
    return line.substr(at + bare.size()).substr(0, 8);
}

namespace {

const char* Century(std::string_view yymmdd)
{
    auto year = ReadNumber(Columns(yymmdd, 1, 2));
    if (!year || yymmdd.size() < 2) return nullptr;
    return FullYear(*year) < 2000 ? "19" : "20";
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
    const char* century = Century(yymmdd);
    if (!century) return std::nullopt;
    char buf[64];
    if (yymmdd.size() + 2 > sizeof buf) return ReadDate(std::string(century) + std::string(yymmdd));
    std::memcpy(buf, century, 2);
    std::memcpy(buf + 2, yymmdd.data(), yymmdd.size());
    return ReadDate(std::string_view(buf, yymmdd.size() + 2));
}

std::optional<std::chrono::year_month_day> DateInYear(int year, std::string_view monthDay)
{
    const size_t slash = monthDay.find('/');
    if (slash == std::string_view::npos || monthDay.find('/', slash + 1) != std::string_view::npos) return std::nullopt;
    auto m = ReadNumber(monthDay.substr(0, slash));
    auto d = ReadNumber(monthDay.substr(slash + 1));
    if (!m || !d || *m < 1 || *m > 12 || *d < 1 || *d > 31) return std::nullopt;
    std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{unsigned(*m)}, std::chrono::day{unsigned(*d)}};
    if (!date.ok()) return std::nullopt;
    return date;
}

std::optional<std::chrono::year_month_day> ReadDate(std::string_view text)
{
    size_t s1 = text.find('/');
    if (s1 == std::string_view::npos) return std::nullopt;
    size_t s2 = text.find('/', s1 + 1);
    if (s2 == std::string_view::npos) return std::nullopt;
    auto y = ReadNumber(text.substr(0, s1));
    auto m = ReadNumber(text.substr(s1 + 1, s2 - s1 - 1));
    auto d = ReadNumber(text.substr(s2 + 1));
    if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1 || *d > 31) return std::nullopt;
    // A calendar year is held in 16 bits: a larger one would wrap round to some other year.
    if (*y < int(std::chrono::year::min()) || *y > int(std::chrono::year::max())) return std::nullopt;
    std::chrono::year_month_day date{std::chrono::year{*y}, std::chrono::month{unsigned(*m)}, std::chrono::day{unsigned(*d)}};
    if (!date.ok()) return std::nullopt;
    return date;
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
