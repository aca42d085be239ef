#pragma once
// The one source of "now". The rules never read the system clock themselves.
#include <chrono>

namespace quendaris {

using LocalTime = std::chrono::local_time<std::chrono::seconds>;

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime Now() const = 0;
};

// The machine's wall clock in the local time zone.
class SystemClock : public Clock {
public:
    LocalTime Now() const override;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(LocalTime now) : now_(now) {}
    LocalTime Now() const override { return now_; }
    // Tests move it to fake midnight, a wake from sleep or a clock set by hand.
    void Set(LocalTime now) { now_ = now; }

private:
    LocalTime now_;
};

// The same moment in UTC, by the machine's time zone (as calendar files stamp their changes).
std::chrono::sys_seconds ToUtc(LocalTime local);

inline std::chrono::year_month_day DateOf(LocalTime t)
{
    return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(t)};
}

inline LocalTime MakeLocalTime(std::chrono::year_month_day date, int hour = 0, int minute = 0)
{
    return LocalTime{std::chrono::local_days{date}.time_since_epoch()} + std::chrono::hours{hour} +
           std::chrono::minutes{minute};
}

}  // namespace quendaris
