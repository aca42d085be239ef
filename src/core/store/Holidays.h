#pragma once
// Japan's national holidays as the law gives them for any year from 1949 to
// 2099, each rule from the day it took effect, and the calendar the program
// shows: the government's own list for the years a list file covers, the
// computed days for every other year.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quendaris {

inline constexpr int kFirstHolidayYear = 1949;  // the first whole year under the holiday law
inline constexpr int kLastHolidayYear = 2099;   // the last year the equinox rule is good for

constexpr bool IsHolidayYear(int year) { return year >= kFirstHolidayYear && year <= kLastHolidayYear; }

struct Holiday {
    std::chrono::year_month_day date;
    std::string name;  // CP932
    bool operator==(const Holiday&) const = default;
};

// The day of March and of September the equinox falls on in Japan (1949-2099).
unsigned VernalEquinoxDay(int year);
unsigned AutumnalEquinoxDay(int year);

// The law's holidays of a year in date order, substitute and in-between days
// included (named 振替休日 and 国民の休日); nothing outside 1949-2099.
std::vector<Holiday> LawHolidays(int year);

// Why a list file could not be used. line 0: the file as a whole.
struct HolidayFileProblem {
    size_t line = 0;
    std::string reason;    // English, as `check` prints it
    std::string reasonJa;  // CP932, for the window's message
    bool operator==(const HolidayFileProblem&) const = default;
};

// The government's list as read from a file: every year it covers, whole,
// or nothing at all with the problem that stopped it.
struct HolidayFile {
    bool exists = false;
    std::map<int, std::vector<Holiday>> years;
    std::optional<HolidayFileProblem> problem;
};

class HolidayCalendar {
public:
    HolidayCalendar() = default;  // the computed days throughout
    explicit HolidayCalendar(HolidayFile file) : file_(std::move(file)) {}

    // A year's holidays in date order as the program shows them: from the
    // list when it covers the year, else computed; nothing outside 1949-2099.
    std::vector<Holiday> Year(int year) const;
    // The names of a day's holidays.
    std::vector<std::string> On(std::chrono::year_month_day day) const;
    bool FromList(int year) const { return file_.years.count(year) != 0; }
    // Set when a list file is there but could not be used.
    const std::optional<HolidayFileProblem>& Problem() const { return file_.problem; }

private:
    HolidayFile file_;
};

}  // namespace quendaris
