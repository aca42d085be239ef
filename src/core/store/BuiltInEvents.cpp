/*
 * Builds the table of built-in yearly events: each dated row of kRows becomes an EveryYear line,
 * passed through Sj, at the same index. The two rows without a date, 3 and 46, take their dates
 * from kMoving for the start-up year, or become warning lines when that year is not listed.
 * IsNationalHolidayRow and IsFilled only look at row indices and contents afterward.
 */
#include "core/store/BuiltInEvents.h"

#include <algorithm>

#include "core/common/Sjis.h"

namespace quendaris {
namespace {

struct Row {
    const char* monthDay;  // nullptr for the two rows that move with the year
    const char* name;      // shown as "★★今日は" + name + "です"
};

// Each row's place here is its index in BuiltInEvents, so kNationalRows, kComingOfAgeRow and
// kSportsRow depend on this order; the one row with no name gets the fixed text of the 04/10 week
// instead.
constexpr Row kRows[65] = {
    {"01/01", "元日"}, {"01/02", "初荷"}, {"01/04", "御用始め"}, {nullptr, "成人の日"},
    {"01/26", "文化財防火デー"}, {"02/03", "節分"}, {"02/04", "立春"}, {"02/11", "建国記念の日"},
    {"02/14", "バレンタインデー"}, {"03/03", "ひなまつり"}, {"03/07", "消防記念日"}, {"03/08", "国際婦人デー"},
    {"03/14", "ホワイトデー"}, {"03/21", "国際人種差別撤廃デー"}, {"03/22", "放送記念日"}, {"03/23", "世界気象デー"},
    {"03/25", "電気記念日"}, {"04/07", "世界保健デー"}, {"04/10", nullptr}, {"04/18", "発明の日"},
    {"04/20", "逓信記念日"}, {"04/29", "みどりの日"}, {"05/01", "メーデー"}, {"05/03", "憲法記念日"},
    {"05/04", "国民の休日"}, {"05/05", "こどもの日"}, {"05/05", "立夏"}, {"05/31", "世界禁煙デー"},
    {"06/01", "電波の日"}, {"06/05", "世界環境デー"}, {"06/07", "計量記念日"}, {"06/10", "時の記念日"},
    {"06/21", "夏至"}, {"06/23", "沖縄慰霊の日"}, {"07/07", "七夕"}, {"07/11", "世界人口デー"},
    {"07/15", "盆"}, {"07/20", "海の記念日"}, {"07/22", "大暑"}, {"08/01", "水の日"},
    {"08/07", "立秋"}, {"08/15", "終戦記念日"}, {"09/01", "防災の日"}, {"09/08", "国際識字デー"},
    {"09/15", "敬老の日"}, {"09/23", "秋分"}, {nullptr, "体育の日"}, {"10/14", "全国育樹祭"},
    {"10/18", "統計の日"}, {"10/23", "電信電話記念日"}, {"10/26", "原子力の日"}, {"11/03", "文化の日"},
    {"11/07", "立冬"}, {"11/17", "将棋の日"}, {"11/23", "勤労感謝の日"}, {"12/01", "世界エイズデー"},
    {"12/08", "太平洋戦争開戦記念日"}, {"12/09", "障害者の日"}, {"12/10", "人権デー"}, {"12/21", "冬至"},
    {"12/23", "天皇誕生日"}, {"12/24", "クリスマスイブ"}, {"12/25", "クリスマス"}, {"12/28", "御用納め"},
    {"12/31", "大晦日"},
};

// Coming-of-Age Day and Sports Day for the years the table knows.
struct MovingDates {
    int year;
    const char* comingOfAge;
    const char* sports;
};
// Only 1999 through 2005 are listed; any other year leaves rows 3 and 46 as warnings.
constexpr MovingDates kMoving[] = {
    {1999, "01/15", "10/10"}, {2000, "01/10", "10/09"}, {2001, "01/08", "10/08"}, {2002, "01/14", "10/14"},
    {2003, "01/13", "10/13"}, {2004, "01/12", "10/11"}, {2005, "01/10", "10/10"},
};

constexpr int kComingOfAgeRow = 3;  // 0-based rows 4 and 47
constexpr int kSportsRow = 46;

// For example ("01/01", text) gives "@@/01/01 00 2 " followed by the text.
std::string EventLine(const char* monthDay, const std::string& text)
{
    return "@@/" + std::string(monthDay) + " 00 2 " + text;
}

// 元日, 成人の日, 建国記念の日, みどりの日, 憲法記念日, 国民の休日, こどもの日,
// 海の記念日, 敬老の日, 秋分, 体育の日, 文化の日, 勤労感謝の日, 天皇誕生日.
constexpr size_t kNationalRows[] = {0, 3, 7, 21, 23, 24, 25, 37, 44, 45, 46, 51, 54, 60};

}  // namespace

// A linear search over the 14 indices; any other index, including one of 65 or more, gives false.
bool IsNationalHolidayRow(size_t row)
{
    return std::find(std::begin(kNationalRows), std::end(kNationalRows), row) != std::end(kNationalRows);
}

bool IsFilled(const BuiltInEvents& table)
{
    return std::any_of(table.begin(), table.end(), [](const std::string& row) { return !row.empty(); });
}

BuiltInEvents LoadBuiltInEvents(int year)
{
    BuiltInEvents table;
    for (int i = 0; i < 65; ++i) {
        const Row& row = kRows[i];
        // Rows 3 and 46 are skipped here and filled below.
        if (!row.monthDay) continue;
        const std::string text = row.name ? "★★今日は" + std::string(row.name) + "です" : "★★今日～婦人週間の始まりです";
        table[size_t(i)] = Sj(EventLine(row.monthDay, text));
    }
    for (const auto& m : kMoving) {
        if (m.year != year) continue;
        table[kComingOfAgeRow] = Sj(EventLine(m.comingOfAge, "★★今日は成人の日です"));
        table[kSportsRow] = Sj(EventLine(m.sports, "★★今日は体育の日です"));
        // The first matching year wins; the warnings below are written only when no entry matches.
        return table;
    }
    table[kComingOfAgeRow] = Sj(EventLine("01/02", "警告：旧バージョンのため「成人の日」が不明"));
    table[kSportsRow] = Sj(EventLine("10/02", "警告：旧バージョンのため「体育の日」が不明"));
    return table;
}

}  // namespace quendaris
