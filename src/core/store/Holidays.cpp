#include "core/store/Holidays.h"

#include <algorithm>
#include <set>

#include "core/common/Sjis.h"

namespace quendaris {

using namespace std::chrono;

namespace {

struct Names {
    std::string newYear = Sj("元日");
    std::string comingOfAge = Sj("成人の日");
    std::string foundation = Sj("建国記念の日");
    std::string emperor = Sj("天皇誕生日");
    std::string vernal = Sj("春分の日");
    std::string showa = Sj("昭和の日");
    std::string greenery = Sj("みどりの日");
    std::string constitution = Sj("憲法記念日");
    std::string children = Sj("こどもの日");
    std::string marine = Sj("海の日");
    std::string mountain = Sj("山の日");
    std::string aged = Sj("敬老の日");
    std::string autumnal = Sj("秋分の日");
    std::string sportsOld = Sj("体育の日");
    std::string sports = Sj("スポーツの日");
    std::string culture = Sj("文化の日");
    std::string labour = Sj("勤労感謝の日");
    std::string wedding = Sj("結婚の儀");
    std::string funeral = Sj("大喪の礼");
    std::string enthronementCeremony = Sj("即位礼正殿の儀");
    std::string enthronement = Sj("天皇の即位の日");
    std::string substitute = Sj("振替休日");
    std::string between = Sj("国民の休日");
};
const Names& TheNames()
{
    static const Names names;
    return names;
}

year_month_day Day(int y, unsigned m, unsigned d) { return year{y} / month{m} / day{d}; }
year_month_day NthMonday(int y, unsigned m, unsigned n) { return year_month_day{year{y} / month{m} / Monday[n]}; }

// From these days on the law made a Sunday holiday's next day, and a day
// between two holidays, days off as well.
constexpr sys_days kSubstitutesFrom = sys_days{1973y / April / 12};
constexpr sys_days kBetweenDaysFrom = sys_days{1985y / December / 27};

// The days the law itself names, with the days of 2019 that its special law
// counts as such. `restDays`: the one-off days of 1959-1993, made days off by
// laws of their own, which the substitute and in-between rules do not count.
void NamedDays(int y, std::vector<Holiday>& named, std::vector<Holiday>& restDays)
{
    const Names& n = TheNames();
    const auto add = [&](year_month_day d, const std::string& name) { named.push_back({d, name}); };
    add(Day(y, 1, 1), n.newYear);
    add(y < 2000 ? Day(y, 1, 15) : NthMonday(y, 1, 2), n.comingOfAge);
    if (y >= 1967) add(Day(y, 2, 11), n.foundation);
    if (y >= 2020) add(Day(y, 2, 23), n.emperor);
    add(Day(y, 3, VernalEquinoxDay(y)), n.vernal);
    if (y <= 1988) add(Day(y, 4, 29), n.emperor);
    if (y >= 1989) add(Day(y, 4, 29), y >= 2007 ? n.showa : n.greenery);
    add(Day(y, 5, 3), n.constitution);
    if (y >= 2007) add(Day(y, 5, 4), n.greenery);
    add(Day(y, 5, 5), n.children);
    // Marine Day, Mountain Day and Sports Day moved for the Olympic Games of 2020, held in 2021.
    if (y == 2020) add(Day(y, 7, 23), n.marine);
    else if (y == 2021) add(Day(y, 7, 22), n.marine);
    else if (y >= 2003) add(NthMonday(y, 7, 3), n.marine);
    else if (y >= 1996) add(Day(y, 7, 20), n.marine);
    if (y == 2020) add(Day(y, 7, 24), n.sports);
    if (y == 2021) add(Day(y, 7, 23), n.sports);
    if (y == 2020) add(Day(y, 8, 10), n.mountain);
    else if (y == 2021) add(Day(y, 8, 8), n.mountain);
    else if (y >= 2016) add(Day(y, 8, 11), n.mountain);
    if (y >= 2003) add(NthMonday(y, 9, 3), n.aged);
    else if (y >= 1966) add(Day(y, 9, 15), n.aged);
    add(Day(y, 9, AutumnalEquinoxDay(y)), n.autumnal);
    if (y >= 2022) add(NthMonday(y, 10, 2), n.sports);
    else if (y >= 2000 && y <= 2019) add(NthMonday(y, 10, 2), n.sportsOld);
    else if (y >= 1966 && y <= 1999) add(Day(y, 10, 10), n.sportsOld);
    add(Day(y, 11, 3), n.culture);
    add(Day(y, 11, 23), n.labour);
    if (y >= 1989 && y <= 2018) add(Day(y, 12, 23), n.emperor);
    if (y == 2019) {
        add(Day(y, 5, 1), n.enthronement);
        add(Day(y, 10, 22), n.enthronementCeremony);
    }
    if (y == 1959) restDays.push_back({Day(y, 4, 10), n.wedding});
    if (y == 1989) restDays.push_back({Day(y, 2, 24), n.funeral});
    if (y == 1990) restDays.push_back({Day(y, 11, 12), n.enthronementCeremony});
    if (y == 1993) restDays.push_back({Day(y, 6, 9), n.wedding});
}

bool Earlier(const Holiday& a, const Holiday& b) { return sys_days{a.date} < sys_days{b.date}; }

}  // namespace

// The equinox days follow the approximation widely published for 1900-1979
// and 1980-2099 (day = int(A + 0.242194 (Y - 1980) - int((Y - Y0) / 4)), with
// A = 20.8357 / 20.8431 for March and 23.2588 / 23.2488 for September, Y0 =
// 1983 / 1980), int() cutting toward zero. It gives every equinox day of the
// government's list from 1955 to 2027, and the day of the astronomical
// equinox in Japan for every year 1949-2099 (checked by Meeus' method; the
// closest call is September 2074, three minutes after midnight).
unsigned VernalEquinoxDay(int y)
{
    const bool early = y <= 1979;
    return unsigned((early ? 20.8357 : 20.8431) + 0.242194 * (y - 1980) - (y - (early ? 1983 : 1980)) / 4);
}

unsigned AutumnalEquinoxDay(int y)
{
    const bool early = y <= 1979;
    return unsigned((early ? 23.2588 : 23.2488) + 0.242194 * (y - 1980) - (y - (early ? 1983 : 1980)) / 4);
}

std::vector<Holiday> LawHolidays(int y)
{
    if (!IsHolidayYear(y)) return {};
    const Names& n = TheNames();
    std::vector<Holiday> named, all;
    NamedDays(y, named, all);
    std::sort(named.begin(), named.end(), Earlier);
    std::set<sys_days> namedDays;
    for (const Holiday& h : named) namedDays.insert(sys_days{h.date});

    // A holiday on a Sunday gives the next day off: until 2006 only the next
    // day, from 2007 the first one after it that is no holiday itself.
    std::set<sys_days> substitutes;
    for (const Holiday& h : named) {
        const sys_days d{h.date};
        if (d < kSubstitutesFrom || weekday{d} != Sunday) continue;
        sys_days next = d + days{1};
        if (y >= 2007) {
            while (namedDays.count(next)) next += days{1};
        } else if (namedDays.count(next)) {
            continue;
        }
        substitutes.insert(next);
        all.push_back({year_month_day{next}, n.substitute});
    }
    // A day between two holidays is a day off too; until 2006 not on a Sunday
    // nor on a substitute day.
    for (size_t i = 1; i < named.size(); ++i) {
        const sys_days before{named[i - 1].date};
        const sys_days between = before + days{1};
        if (sys_days{named[i].date} != before + days{2} || between < kBetweenDaysFrom) continue;
        if (substitutes.count(between)) continue;
        if (y < 2007 && weekday{between} == Sunday) continue;
        all.push_back({year_month_day{between}, n.between});
    }
    all.insert(all.end(), named.begin(), named.end());
    std::stable_sort(all.begin(), all.end(), Earlier);
    return all;
}

std::vector<Holiday> HolidayCalendar::Year(int year) const
{
    if (!IsHolidayYear(year)) return {};
    if (auto it = file_.years.find(year); it != file_.years.end()) return it->second;
    return LawHolidays(year);
}

std::vector<std::string> HolidayCalendar::On(year_month_day d) const
{
    std::vector<std::string> names;
    for (const Holiday& h : Year(int(d.year())))
        if (h.date == d) names.push_back(h.name);
    return names;
}

}  // namespace quendaris
