// The law's holidays: the rules at the edges of the years they took effect,
// the equinox days, and the whole computed table against the government's list.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/common/Sjis.h"
#include "core/store/HolidayFile.h"
#include "core/store/Holidays.h"

using namespace quendaris;
using namespace std::chrono;

namespace {

// The name of a day's holiday (UTF-8), empty when it is none.
std::string NameOn(year_month_day d)
{
    std::string name;
    for (const Holiday& h : LawHolidays(int(d.year())))
        if (h.date == d) name += (name.empty() ? "" : "+") + ToUtf8(h.name);
    return name;
}

std::string Text(year_month_day d)
{
    return std::to_string(int(d.year())) + "/" + std::to_string(unsigned(d.month())) + "/" + std::to_string(unsigned(d.day()));
}

}  // namespace

TEST(LawHolidays, EachRuleFromTheDayItTookEffect)
{
    const struct {
        year_month_day day;
        const char* name;  // "" for an ordinary day
    } cases[] = {
        // 1949: the law of 1948 for the whole year.
        {1949y / 1 / 1, "元日"}, {1949y / 1 / 15, "成人の日"}, {1949y / 4 / 29, "天皇誕生日"}, {1949y / 9 / 23, "秋分の日"},
        // 1966-67: Respect-for-the-Aged and Sports Day from 1966, Foundation Day from 1967.
        {1965y / 9 / 15, ""}, {1966y / 9 / 15, "敬老の日"}, {1966y / 10 / 10, "体育の日"},
        {1966y / 2 / 11, ""}, {1967y / 2 / 11, "建国記念の日"},
        // Substitute days from 12 April 1973: 11 February 1973 was a Sunday, 29 April too.
        {1973y / 2 / 12, ""}, {1973y / 4 / 30, "振替休日"},
        // Days between two holidays from 27 December 1985, never on a Sunday before 2007.
        {1986y / 5 / 4, ""}, {1987y / 5 / 4, "振替休日"}, {1988y / 5 / 4, "国民の休日"}, {1991y / 5 / 4, "国民の休日"},
        // Heisei: the Emperor's birthday moves, 29 April becomes Greenery Day.
        {1988y / 12 / 23, ""}, {1989y / 4 / 29, "みどりの日"}, {1989y / 12 / 23, "天皇誕生日"},
        // The one-off days.
        {1959y / 4 / 10, "結婚の儀"}, {1989y / 2 / 24, "大喪の礼"}, {1990y / 11 / 12, "即位礼正殿の儀"},
        {1993y / 6 / 9, "結婚の儀"},
        // Marine Day from 1996; the Monday rules of 2000 and 2003.
        {1995y / 7 / 20, ""}, {1996y / 7 / 20, "海の日"}, {1999y / 1 / 15, "成人の日"}, {2000y / 1 / 15, ""},
        {2000y / 1 / 10, "成人の日"}, {1999y / 10 / 10, "体育の日"}, {2000y / 10 / 9, "体育の日"},
        {2002y / 7 / 20, "海の日"}, {2003y / 7 / 21, "海の日"}, {2003y / 7 / 20, ""}, {2004y / 9 / 15, ""},
        {2004y / 9 / 20, "敬老の日"},
        // 2007: Showa Day, Greenery Day on 4 May, the substitute day moves past the next holidays.
        {2006y / 4 / 29, "みどりの日"}, {2006y / 5 / 4, "国民の休日"}, {2007y / 4 / 29, "昭和の日"},
        {2007y / 5 / 4, "みどりの日"}, {2008y / 5 / 6, "振替休日"}, {2009y / 5 / 6, "振替休日"},
        {2009y / 9 / 22, "国民の休日"}, {2026y / 9 / 22, "国民の休日"},
        // Mountain Day from 2016.
        {2015y / 8 / 11, ""}, {2016y / 8 / 11, "山の日"},
        // 2019: the enthronement, its in-between days, no Emperor's birthday; 23 February from 2020.
        {2018y / 12 / 23, "天皇誕生日"}, {2018y / 12 / 24, "振替休日"}, {2019y / 4 / 30, "国民の休日"},
        {2019y / 5 / 1, "天皇の即位の日"}, {2019y / 5 / 2, "国民の休日"}, {2019y / 5 / 6, "振替休日"},
        {2019y / 10 / 14, "体育の日"}, {2019y / 10 / 22, "即位礼正殿の儀"}, {2019y / 2 / 23, ""}, {2019y / 12 / 23, ""},
        {2020y / 2 / 23, "天皇誕生日"}, {2020y / 2 / 24, "振替休日"},
        // The Olympic moves of 2020 and 2021, and Sports Day after them.
        {2020y / 7 / 20, ""}, {2020y / 7 / 23, "海の日"}, {2020y / 7 / 24, "スポーツの日"}, {2020y / 8 / 10, "山の日"},
        {2020y / 8 / 11, ""}, {2020y / 10 / 12, ""}, {2021y / 7 / 19, ""}, {2021y / 7 / 22, "海の日"},
        {2021y / 7 / 23, "スポーツの日"}, {2021y / 8 / 8, "山の日"}, {2021y / 8 / 9, "振替休日"}, {2021y / 10 / 11, ""},
        {2022y / 10 / 10, "スポーツの日"},
        // Beyond the government's list: 3 May on a Sunday (2037), its day off after the two holidays that follow.
        {2032y / 5 / 3, "憲法記念日"}, {2032y / 5 / 6, ""}, {2037y / 5 / 3, "憲法記念日"}, {2037y / 5 / 6, "振替休日"},
        {2099y / 11 / 23, "勤労感謝の日"},
    };
    for (const auto& c : cases) EXPECT_EQ(NameOn(c.day), c.name) << Text(c.day);
}

TEST(LawHolidays, NoneOutsideTheYearsTheLawIsKnownFor)
{
    EXPECT_TRUE(LawHolidays(1948).empty());
    EXPECT_TRUE(LawHolidays(2100).empty());
    EXPECT_FALSE(LawHolidays(1949).empty());
    EXPECT_FALSE(LawHolidays(2099).empty());
    EXPECT_TRUE(HolidayCalendar().Year(2100).empty());
    EXPECT_TRUE(HolidayCalendar().On(1948y / 1 / 1).empty());
}

TEST(LawHolidays, EquinoxDaysFollowTheAstronomicalEquinox)
{
    // The day of the equinox in Japanese time, as Meeus' method of computing it
    // gives it (times JST in the comments): years before and after the
    // government's list, and the ones closest to midnight.
    const struct {
        int year;
        unsigned march, september;
    } cases[] = {
        {1949, 21, 23},  // 07:48, 18:05
        {1950, 21, 23},  // 13:35, 23:43
        {1954, 21, 23},  // 12:53, 22:55
        {2030, 20, 23},  // 22:51, 08:27
        {2044, 20, 22},  // 08:20, 17:47
        {2059, 20, 23},  // 23:44, 09:02
        {2074, 20, 23},  // 15:08, 00:03
        {2088, 20, 22},  // 00:16, 09:17
        {2092, 19, 22},  // 23:33, 08:41: the first 19 March
        {2096, 19, 22},  // 23:02, 07:54
        {2099, 20, 23},  // 16:17, 01:10
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VernalEquinoxDay(c.year), c.march) << c.year;
        EXPECT_EQ(AutumnalEquinoxDay(c.year), c.september) << c.year;
        EXPECT_EQ(NameOn(year{c.year} / 3 / c.march), "春分の日") << c.year;
        EXPECT_EQ(NameOn(year{c.year} / 9 / c.september), "秋分の日") << c.year;
    }
}

// tests/data/syukujitsu.csv is the Cabinet Office's list as published in
// February 2026 (1955-2027). Every date must agree, and every name, but for
// the forms the list writes differently from the law's names: it calls both
// kinds of day off that the law makes of ordinary days 休日 (the law's
// 振替休日 and 国民の休日), the two enthronement days of 2019 休日（祝日扱い）
// (made holidays by a law of their own), and Sports Day 2019 by both its old
// and its coming name.
TEST(LawHolidays, AgreeWithTheGovernmentsListInEveryDateAndName)
{
    const HolidayFile list = ReadHolidayFile(QUENDARIS_TEST_DATA "/syukujitsu.csv");
    ASSERT_TRUE(list.exists);
    ASSERT_FALSE(list.problem) << list.problem->line << ": " << list.problem->reason;
    ASSERT_EQ(list.years.begin()->first, 1955);
    ASSERT_GE(list.years.rbegin()->first, 2027);

    const std::set<std::pair<std::string, std::string>> forms = {{"振替休日", "休日"}, {"国民の休日", "休日"}};
    const std::map<std::string, std::pair<std::string, std::string>> formsOnTheirDay = {
        {"2019/5/1", {"天皇の即位の日", "休日（祝日扱い）"}},
        {"2019/10/22", {"即位礼正殿の儀", "休日（祝日扱い）"}},
        {"2019/10/14", {"体育の日", "体育の日（スポーツの日）"}},
    };
    size_t compared = 0, inOtherForm = 0;
    for (const auto& [year, listed] : list.years) {
        const std::vector<Holiday> computed = LawHolidays(year);
        std::vector<std::string> listedDates, computedDates;
        for (const Holiday& h : listed) listedDates.push_back(Text(h.date));
        for (const Holiday& h : computed) computedDates.push_back(Text(h.date));
        ASSERT_EQ(computedDates, listedDates) << year;
        for (size_t i = 0; i < listed.size(); ++i) {
            const std::string date = Text(listed[i].date);
            const std::pair<std::string, std::string> names{ToUtf8(computed[i].name), ToUtf8(listed[i].name)};
            ++compared;
            if (names.first == names.second) continue;
            const auto onItsDay = formsOnTheirDay.find(date);
            const bool known = forms.count(names) || (onItsDay != formsOnTheirDay.end() && onItsDay->second == names);
            EXPECT_TRUE(known) << date << ": computed " << names.first << ", listed " << names.second;
            ++inOtherForm;
        }
    }
    EXPECT_GE(compared, size_t(1000));
    EXPECT_GT(compared, inOtherForm * 5);  // the named days are the bulk of the list
}

TEST(HolidayCalendar, TheListsYearsReplaceTheComputedOnesWhole)
{
    const HolidayCalendar calendar(ParseHolidayFile(Sj("見出し\r\n"
                                                      "2030/1/1,元日\r\n"
                                                      "2030/6/1,新しい祝日\r\n"
                                                      "2030/11/23,勤労感謝の日\r\n")));
    ASSERT_FALSE(calendar.Problem());
    EXPECT_TRUE(calendar.FromList(2030));
    EXPECT_EQ(calendar.Year(2030).size(), size_t(3));  // what the list gives, nothing computed added
    EXPECT_EQ(calendar.On(2030y / 6 / 1), std::vector<std::string>{Sj("新しい祝日")});
    EXPECT_TRUE(calendar.On(2030y / 3 / 20).empty());
    EXPECT_FALSE(calendar.FromList(2031));
    EXPECT_EQ(calendar.Year(2031), LawHolidays(2031));
}
