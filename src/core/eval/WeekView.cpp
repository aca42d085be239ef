#include "core/eval/WeekView.h"

#include <algorithm>
#include <stdexcept>

#include "core/common/Sjis.h"
#include "core/eval/Calendar.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {

using namespace std::chrono;

namespace {

struct Marks {
    std::string builtIn = Sj("★");
    std::string standard = Sj("◇");
    std::string recurring = Sj("◎");
};
const Marks& TheMarks()
{
    static const Marks marks;
    return marks;
}

class WeekWindow {
public:
    WeekWindow(year_month_day today, bool startInWeek) : today_(today), first_(startInWeek ? 0 : 1) {}
    bool Contains(year_month_day d) const
    {
        const int k = int((sys_days{d} - sys_days{today_}).count());
        return k >= first_ && k <= 7;
    }

private:
    year_month_day today_;
    int first_;
};

// FillWeekList's scratch lines: prefix + the rest of the source line. Returns false
// when a one-off entry's date is unreadable (the stored-entry scan stops there).
void FillWeekList(const ViewInputs& in, std::vector<ViewRow>& rows, std::vector<std::string>& messages)
{
    const Marks& marks = TheMarks();
    const Today& today = in.today;
    const int year = int(today.date.year());
    const WeekWindow window(today.date, in.settings.STARTWK);
    std::vector<std::string> scratch;

    if (!in.settings.ONEVENT) {
        for (const auto& line : in.builtIns) {
            if (line.find_first_not_of(' ') == std::string::npos) continue;
            auto d = DateInYear(year, Columns(line, 4, 8));
            if (d && window.Contains(*d)) scratch.push_back(WeekPrefix(*d, marks.builtIn) + std::string(ColumnsFrom(line, 11)));
        }
    }

    for (const auto& line : in.schedule) {
        if (ScheduleLine::IsHidden(line)) continue;
        const std::string_view kind = ScheduleLine::KindDigit(line);
        std::optional<year_month_day> shownOn;
        const std::string* mark = &marks.recurring;
        if (kind == "1") {
            mark = &marks.standard;
            auto d = ReadStoredDate(ScheduleLine::DateKey(line));
            if (!d) {
                messages.push_back(BadFormatMessage());
                break;
            }
            if (window.Contains(*d)) shownOn = d;
        } else if (kind == "2") {
            auto d = DateInYear(year, Columns(line, 4, 8));
            if (d && window.Contains(*d)) {
                shownOn = d;
            } else if (unsigned(today.date.month()) == 12 && Columns(line, 4, 5) == "01") {
                auto next = DateInYear(year + 1, Columns(line, 4, 8));
                if (next && window.Contains(*next)) shownOn = next;
            }
        } else if (kind == "3") {
            auto dd = ReadDigits(Columns(line, 7, 8), 2, 2);
            if (dd && *dd >= 1) {
                year_month_day d{today.date.year(), today.date.month(), day{unsigned(*dd)}};
                if (d.ok()) {
                    if (window.Contains(d)) {
                        shownOn = d;
                    } else {
                        // The same day next month, as the current month's length on.
                        year_month_day later{sys_days{d} + days{DaysInCurrentMonth(today.text)}};
                        if (window.Contains(later)) shownOn = later;
                    }
                }
            }
        }
        if (shownOn) scratch.push_back(WeekPrefix(*shownOn, *mark) + line);
    }

    SortLines(scratch);  // TempListBox keeps its lines in order
    rows.clear();
    rows.reserve(scratch.size());
    for (const auto& entry : scratch) {
        const std::string_view rest = std::string_view(entry).substr(kWeekPrefixLength);
        rows.push_back({std::string(Columns(rest, 1, kHeaderLength)),
                        entry.substr(0, kWeekPrefixLength) + std::string(ColumnsFrom(rest, kHeaderLength + 1))});
    }
}

}  // namespace

std::string WeekPrefix(year_month_day d, const std::string& mark)
{
    static const std::string youbi = Sj("曜]");
    return "[" + DateText(d) + WeekdayKanji(WeekdayNumber(d)) + youbi + mark + " ";
}

std::string WeekHeadingText(LocalTime now, const Today& today, bool startInWeek, Informer& informer)
{
    const year_month_day x{sys_days{DateOf(now)} + days{7}};
    const std::string date = DateText(x);
    const std::string target = ToFullWidthDigits(date.substr(0, 4), informer) + Sj("年") +
                               ToFullWidthDigits(date.substr(5, 2), informer) + Sj("月") +
                               ToFullWidthDigits(date.substr(8, 2), informer) + Sj("日（") +
                               WeekdayKanji(WeekdayNumber(x)) + Sj("曜日）");
    if (startInWeek) return Sj("今日（") + today.text + Sj("） ⇒ ") + target;
    return Sj("明日から") + target + Sj("までの予定です");
}

ViewResult BuildWeekList(const ViewInputs& in)
{
    ViewResult result;
    result.rows = in.previous;
    result.headingColour = kWeekHeadingColour;
    // The error number names the last step that completed, so a report tells where it broke.
    int step = 0;
    try {
        MessageList headingMessages;
        result.heading = WeekHeadingText(in.clock.Now(), in.today, in.settings.STARTWK, headingMessages);
        result.messages = std::move(headingMessages.messages);
        step = 1;
        if (in.settings.GIRLWEK >= 0 && in.settings.GIRLWEK <= 5) result.picture = in.settings.GIRLWEK;
        step = 2;
        FillWeekList(in, result.rows, result.messages);
        step = 3;
        result.mode = ViewMode::Week;
        step = 4;
        result.printEnabled = !result.rows.empty();
        step = 5;
    } catch (const std::exception&) {
        result.messages.push_back(
            Sj("週間表示でエラーが発生しました．原因解析のために次の番号を覚えておいて下さい：エラー分析番号＝") +
            std::to_string(step));
    }
    return result;
}

}  // namespace quendaris
