/*
 * Finds the first day a stored line falls on from a given day, together with the iCalendar rule it
 * repeats by. EntryRecurrence picks a helper by the kind digit in column 13. The repeating kinds
 * search forward a bounded number of years or months from `from`. Each helper gives nothing when
 * its key cannot be read or no day turns up in its window.
 */
#include "core/eval/Recurrence.h"

#include "core/common/Bytes.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {

using namespace std::chrono;

namespace {

// Indexed by weekday::c_encoding, where 0 is Sunday, to give the BYDAY code.
constexpr const char* kDayCodes[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// A weekday digit as stored: "1" Sunday ... "7" Saturday.
std::optional<weekday> StoredWeekday(char digit)
{
    if (digit < '1' || digit > '7') return std::nullopt;
    // '1' gives weekday 0, Sunday; '7' gives 6, Saturday.
    return weekday{unsigned(digit - '1')};
}

bool OnOrAfter(year_month_day d, year_month_day from) { return sys_days{d} >= sys_days{from}; }

Recurrence Single(year_month_day day, std::string rule = {}) { return {day, day, std::move(rule)}; }

std::optional<Recurrence> Yearly(std::string_view monthDay, year_month_day from)
{
    // A 29 February waits at most eight years (2096 to 2104).
    for (int y = int(from.year()); y <= int(from.year()) + 8; ++y) {
        auto d = DateInYear(y, monthDay);
        if (d && OnOrAfter(*d, from)) return Single(*d, "FREQ=YEARLY");
    }
    return std::nullopt;
}

std::optional<Recurrence> Monthly(std::string_view dayText, year_month_day from)
{
    auto dd = ReadNumber(dayText);
    if (!dd || *dd < 1 || *dd > 31) return std::nullopt;
    const year_month start = from.year() / from.month();
    for (int i = 0; i <= 12; ++i) {
        // An invalid day is skipped: from 2024-04-15 with DD 31, April 31 is not ok, so May 31 is
        // returned.
        const year_month_day d = (start + months{i}) / day{unsigned(*dd)};
        if (d.ok() && OnOrAfter(d, from)) return Single(d, "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(*dd));
    }
    return std::nullopt;
}

std::optional<Recurrence> Weekly(std::string_view tag, year_month_day from)
{
    auto wd = tag.size() == 2 && tag[0] == 'W' ? StoredWeekday(tag[1]) : std::nullopt;
    if (!wd) return std::nullopt;
    // The weekday difference is 0 to 6 days, so `from` itself is returned when it already falls on
    // the weekday; from a Wednesday, W2 (Monday) lands five days later.
    const sys_days first = sys_days{from} + (*wd - weekday{sys_days{from}});
    return Single(year_month_day{first}, std::string("FREQ=WEEKLY;BYDAY=") + kDayCodes[wd->c_encoding()]);
}

std::optional<Recurrence> NthWeekday(std::string_view tag, year_month_day from)
{
    if (tag.size() != 2 || tag[0] < 'A' || tag[0] > 'F') return std::nullopt;
    auto wd = StoredWeekday(tag[1]);
    if (!wd) return std::nullopt;
    const bool last = tag[0] == 'F';
    // A to E give the first to fifth; F asks for the last instead.
    const unsigned n = unsigned(tag[0] - 'A') + 1;
    const year_month start = from.year() / from.month();
    // A fifth weekday turns up within three months; fourteen is plenty.
    for (int i = 0; i <= 14; ++i) {
        const year_month ym = start + months{i};
        const sys_days d = last ? sys_days{ym / weekday_last{*wd}} : sys_days{ym / weekday_indexed{*wd, n}};
        const year_month_day ymd{d};
        // An absent fifth weekday spills into the next month: not this month's.
        if (ymd.year() / ymd.month() != ym || !OnOrAfter(ymd, from)) continue;
        // For example B3 gives FREQ=MONTHLY;BYDAY=2TU and F1 gives FREQ=MONTHLY;BYDAY=-1SU.
        return Single(ymd, std::string("FREQ=MONTHLY;BYDAY=") + (last ? "-1" : std::to_string(n)) +
                               kDayCodes[wd->c_encoding()]);
    }
    return std::nullopt;
}

std::optional<Recurrence> Period(std::string_view line)
{
    auto end = ReadStoredDate(ScheduleLine::DateKey(line));
    auto startText = PeriodStartText(line);
    if (!end || !startText) return std::nullopt;
    auto start = ReadStoredDate(*startText);
    if (!start || sys_days{*start} > sys_days{*end}) return std::nullopt;
    // A period keeps its own start and end, even when both lie before `from`, and carries no rule.
    return Recurrence{*start, *end, {}};
}

}  // namespace

std::optional<Recurrence> EntryRecurrence(std::string_view line, year_month_day from)
{
    const std::string_view key = ScheduleLine::DateKey(line);
    const std::string_view tag = Columns(line, 7, 8);
    const std::string_view kind = ScheduleLine::KindDigit(line);
    if (kind == "1") {
        auto d = ReadStoredDate(key);
        // A one-off keeps its stored date whether or not it lies before `from`.
        if (!d) return std::nullopt;
        return Single(*d);
    }
    if (kind == "2") return Yearly(Columns(line, 4, 8), from);
    if (kind == "3") return Monthly(tag, from);
    if (kind == "4") return Weekly(tag, from);
    if (kind == "5") return NthWeekday(tag, from);
    if (kind == "6") return Period(line);
    return std::nullopt;
}

}  // namespace quendaris
