#include "core/eval/Clock.h"

#include <ctime>

namespace quendaris {

LocalTime SystemClock::Now() const
{
    // libstdc++ 12 has no time-zone database, so the local offset comes from localtime_r.
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    const auto date = std::chrono::year{tm.tm_year + 1900} / std::chrono::month{unsigned(tm.tm_mon + 1)} /
                      std::chrono::day{unsigned(tm.tm_mday)};
    return LocalTime{std::chrono::local_days{date}.time_since_epoch()} + std::chrono::hours{tm.tm_hour} +
           std::chrono::minutes{tm.tm_min} + std::chrono::seconds{tm.tm_sec};
}

}  // namespace quendaris
