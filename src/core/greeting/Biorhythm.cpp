#include "core/greeting/Biorhythm.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/common/Bytes.h"
#include "core/common/Sjis.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {

const std::array<BioCycle, 3>& BiorhythmCycles()
{
    static const std::array<BioCycle, 3> cycles{{
        {23, {11, 12, 23}, Sj("身体")},
        {28, {14, 28}, Sj("感情")},
        {33, {16, 17, 33}, Sj("知性")},
    }};
    return cycles;
}

std::optional<std::chrono::year_month_day> BirthDate(std::string_view birthday, std::chrono::year_month_day today)
{
    using namespace std::chrono;
    // The first two characters are the year's last two digits; a four-digit
    // year therefore reads as no date at all, as it always has. Unlike a
    // stored date, the typed month and day may have one digit ("96/8/5").
    const auto yy = ReadDigits(Columns(birthday, 1, 2), 2, 2);
    if (!yy || Column(birthday, 3) != '/') return std::nullopt;
    const int thisYear = int(today.year());
    int year = thisYear - thisYear % 100 + *yy;
    if (year > thisYear) year -= 100;
    // Read in that year first, so a month or a day that no year has is no date.
    auto birth = ReadDate(std::to_string(year) + std::string(birthday.substr(2)));
    if (birth && sys_days{*birth} > sys_days{today}) birth = ReadDate(std::to_string(year - 100) + std::string(birthday.substr(2)));
    return birth;
}

int BiorhythmPhase(int period, std::string_view birthday, std::chrono::year_month_day today)
{
    const auto birth = BirthDate(birthday, today);
    if (!birth) return -1;
    const int x = int((std::chrono::sys_days{today} - std::chrono::sys_days{*birth}).count());
    if (x < 0) return -1;
    if (x == 0) return 0;
    return (x - 1) % period + 1;
}

BioMark BiorhythmMark(const BioCycle& cycle, int n)
{
    if (n == -1) return BioMark::Question;
    if (std::find(cycle.critical.begin(), cycle.critical.end(), n) != cycle.critical.end()) return BioMark::Critical;
    const double s = std::sin(n * (360.0 / cycle.period) * (std::numbers::pi / 180.0));
    if (s < 0) return BioMark::Low;
    if (s > 0) return BioMark::High;
    return BioMark::Empty;
}

std::array<BioReading, 3> TodaysBiorhythm(std::string_view birthday, std::chrono::year_month_day today)
{
    std::array<BioReading, 3> readings{};
    for (size_t i = 0; i < readings.size(); ++i) {
        const BioCycle& cycle = BiorhythmCycles()[i];
        const int n = BiorhythmPhase(cycle.period, birthday, today);
        readings[i] = {n, BiorhythmMark(cycle, n)};
    }
    return readings;
}

}  // namespace quendaris
