/*
 * Converts between the machine's wall clock and time points through the C library. Now reads the
 * broken-down local time into a LocalTime of whole seconds, and ToUtc turns such a value back into
 * UTC through mktime.
 */
#include "core/eval/Clock.h"

#include <ctime>

namespace quendaris {

LocalTime SystemClock::Now() const
{
    // libstdc++ 12 has no time-zone database, so the local offset comes from localtime_r.
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    // localtime_r is the reentrant POSIX form, so concurrent callers get their own results.
    localtime_r(&now, &tm);
    const auto date = std::chrono::year{tm.tm_year + 1900} / std::chrono::month{unsigned(tm.tm_mon + 1)} /
                      std::chrono::day{unsigned(tm.tm_mday)};
    return LocalTime{std::chrono::local_days{date}.time_since_epoch()} + std::chrono::hours{tm.tm_hour} +
           std::chrono::minutes{tm.tm_min} + std::chrono::seconds{tm.tm_sec};
}

std::chrono::sys_seconds ToUtc(LocalTime local)
{
    const auto day = std::chrono::floor<std::chrono::days>(local);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss time{local - day};
    std::tm tm{};
    tm.tm_year = int(date.year()) - 1900;
    tm.tm_mon = int(unsigned(date.month())) - 1;
    tm.tm_mday = int(unsigned(date.day()));
    tm.tm_hour = int(time.hours().count());
    tm.tm_min = int(time.minutes().count());
    tm.tm_sec = int(time.seconds().count());
    // -1 lets mktime decide for itself whether daylight saving applies at that moment.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    // When mktime cannot represent the time, the local value is returned unchanged as if it were
    // UTC, so callers always get a time.
    if (t == std::time_t(-1)) return std::chrono::sys_seconds{local.time_since_epoch()};
    return std::chrono::sys_seconds{std::chrono::seconds{t}};
}

}  // namespace quendaris
