#include "core/eval/WeekView.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <stdexcept>

#include "core/common/Sjis.h"
#include "core/eval/Calendar.h"
#include "core/eval/FileScan.h"
#include "core/eval/LawHolidayRows.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {

using namespace std::chrono;

namespace {

struct Marks {
    std::string builtIn = Sj("★");
    std::string standard = Sj("◇");
    std::string recurring = Sj("◎");
    std::string calendar = CalendarMark();
};
const Marks& TheMarks()
{
    static const Marks marks;
    return marks;
}

class WeekWindow {
public:
    WeekWindow(year_month_day today, bool startInWeek)
        : first_(sys_days{today} + days{startInWeek ? 0 : 1}), last_(sys_days{today} + days{7}) {}
    // Calendar days compare in time order as they are.
    bool Contains(year_month_day d) const { return first_ <= d && d <= last_; }
    bool Before(year_month_day d) const { return d < first_; }

private:
    year_month_day first_, last_;
};

// Where a stored line falls in the week view, the same whichever order the
// lines are read in.
struct WeekVerdict {
    bool fail = false;  // a one-off entry's date is unreadable: the stored-entry scan stops there
    std::optional<year_month_day> shownOn;
    const std::string* mark = nullptr;
};

class WeekRules {
public:
    WeekRules(const Today& today, const WeekWindow& window)
        : marks_(TheMarks()),
          today_(today),
          window_(window),
          year_(int(today.date.year())),
          monthLength_(DaysInCurrentMonth(today.text)) {}

    WeekVerdict Judge(std::string_view line) const
    {
        const Marks& marks = marks_;
        WeekVerdict v;
        if (ScheduleLine::IsHidden(line)) return v;
        const std::string_view kind = ScheduleLine::KindDigit(line);
        v.mark = &marks.recurring;
        if (kind == "1") {
            v.mark = &marks.standard;
            auto d = ReadStoredDate(ScheduleLine::DateKey(line));
            if (!d) v.fail = true;
            else if (window_.Contains(*d)) v.shownOn = d;
        } else if (kind == "2") {
            auto d = DateInYear(year_, Columns(line, 4, 8));
            if (d && window_.Contains(*d)) {
                v.shownOn = d;
            } else if (unsigned(today_.date.month()) == 12 && Columns(line, 4, 5) == "01") {
                auto next = DateInYear(year_ + 1, Columns(line, 4, 8));
                if (next && window_.Contains(*next)) v.shownOn = next;
            }
        } else if (kind == "3") {
            auto dd = ReadDigits(Columns(line, 7, 8), 2, 2);
            if (dd && *dd >= 1) {
                year_month_day d{today_.date.year(), today_.date.month(), day{unsigned(*dd)}};
                if (d.ok()) {
                    if (window_.Contains(d)) {
                        v.shownOn = d;
                    } else if (window_.Before(d)) {
                        // The same day next month, as the current month's length on
                        // (from a day past the window it would only be further past).
                        year_month_day later{sys_days{d} + days{monthLength_}};
                        if (window_.Contains(later)) v.shownOn = later;
                    }
                }
            }
        }
        return v;
    }

private:
    const Marks& marks_;
    const Today& today_;
    const WeekWindow& window_;
    int year_;
    int monthLength_;
};

// FillWeekList's scratch lines are the prefix for a day and a mark followed
// by the rest of a source line. Their order is that of the day, then of the
// mark, then of the rest, so each is kept as its day and mark (the group it
// sorts by) and the rest, and the prefix is written only for a shown line.
class WeekScratch {
public:
    explicit WeekScratch(const Today& today) : today_(today.date)
    {
        // The marks in the order the prefixes sort in.
        const Marks& m = TheMarks();
        marks_ = {&m.builtIn, &m.standard, &m.recurring, &m.calendar};
        std::stable_sort(marks_.begin(), marks_.end(), [](const std::string* a, const std::string* b) { return LineLess(*a, *b); });
    }

    void Add(year_month_day day, const std::string* mark, std::string_view rest)
    {
        const auto offset = std::uint32_t((sys_days{day} - sys_days{today_}).count());
        const auto rank = std::uint32_t(std::find(marks_.begin(), marks_.end(), mark) - marks_.begin());
        items_.push_back({rest, offset * std::uint32_t(marks_.size()) + rank, std::uint32_t(days_.size())});
        days_.push_back(day);
    }

    // Copies every line out in the scratch list's order: the header is the
    // first 14 bytes of the rest, the text the prefix and the rest from its 15th byte on.
    void CopyOut(std::vector<ViewRow>& rows)
    {
        StableSortLines(items_);
        std::vector<ViewRow> out;
        out.reserve(items_.size());
        std::string prefix;
        std::uint32_t prefixGroup = 0;
        for (const auto& item : items_) {
            if (prefix.empty() || item.group != prefixGroup) {
                prefix = WeekPrefix(days_[item.source], *marks_[item.group % marks_.size()]);
                prefixGroup = item.group;
            }
            out.push_back({std::string(Columns(item.text, 1, kHeaderLength)),
                           prefix + std::string(ColumnsFrom(item.text, kHeaderLength + 1))});
        }
        rows = std::move(out);
    }

private:
    year_month_day today_;
    std::vector<const std::string*> marks_;
    std::vector<LineSortItem> items_;
    std::vector<year_month_day> days_;
};

void FillWeekList(const ViewInputs& in, std::vector<ViewRow>& rows, std::vector<std::string>& messages)
{
    const Marks& marks = TheMarks();
    const Today& today = in.today;
    const WeekWindow window(today.date, in.settings.STARTWK);
    const WeekRules rules(today, window);
    WeekScratch scratch(today);

    std::deque<std::string> lawLines;  // the scratch list points into these
    if (!in.settings.ONEVENT) {
        for (size_t row = 0; row < in.builtIns.size(); ++row) {
            const std::string& line = in.builtIns[row];
            if (line.find_first_not_of(' ') == std::string::npos) continue;
            auto d = DateInYear(int(today.date.year()), Columns(line, 4, 8));
            if (!d || !window.Contains(*d)) continue;
            if (IsNationalHolidayRow(row) && ShowsLawHolidays(in, int(d->year()))) continue;
            scratch.Add(*d, &marks.builtIn, ColumnsFrom(line, 11));
        }
        // The law's holidays of each day of the window, by the day's own year.
        for (int k = 0; k <= 7; ++k) {
            const year_month_day d{sys_days{today.date} + days{k}};
            if (!window.Contains(d) || !ShowsLawHolidays(in, int(d.year()))) continue;
            for (std::string& line : LawHolidayLines(in, d)) {
                lawLines.push_back(std::move(line));
                scratch.Add(d, &marks.builtIn, ColumnsFrom(lawLines.back(), 11));
            }
        }
    }

    bool stopped = false;
    std::vector<KeptLines> kept;  // the shown lines of a file
    if (const ScheduleList* store = in.schedule.Store()) {
        // The store in its own order, up to the first line that cannot be read.
        for (const auto& line : *store) {
            const WeekVerdict v = rules.Judge(line);
            if (v.fail) {
                stopped = true;
                break;
            }
            if (v.shownOn) scratch.Add(*v.shownOn, v.mark, line);
        }
    } else {
        // A file's lines in the file's order, keeping only those that load
        // before the first line that cannot be read; a large file in parts at once.
        struct Shown {
            std::string_view line;
            size_t place;
            WeekVerdict verdict;
        };
        struct PartScan {
            std::vector<Shown> shown;
            KeptLines kept;
            FirstInLoadOrder failure;
        };
        const FileLines& file = *in.schedule.File();
        auto parts = ScanInParts<PartScan>(file, [&](FileLines::Part part) {
            PartScan p;
            file.ForEachIn(part, [&](size_t at, std::string_view line) {
                const WeekVerdict v = rules.Judge(line);
                if (v.fail) p.failure.Offer(line, at);
                if (v.shownOn) p.shown.push_back({p.kept.Keep(line), at, v});
            });
            return p;
        });
        FirstInLoadOrder failure;
        for (const PartScan& p : parts) failure.Offer(p.failure);
        stopped = failure.Any();
        std::vector<Shown> shown;
        for (const PartScan& p : parts)
            for (const Shown& s : p.shown)
                if (failure.LoadsBefore(s.line, s.place)) shown.push_back(s);
        for (const auto& s : shown) scratch.Add(*s.verdict.shownOn, s.verdict.mark, s.line);
        for (PartScan& p : parts) kept.push_back(std::move(p.kept));
    }
    if (stopped) messages.push_back(BadFormatMessage());
    // The calendar folder's events the six kinds cannot hold, on their days.
    std::deque<std::string> calendarLines;  // the scratch list points into these
    if (in.calendar)
        for (const CalendarRow& r : *in.calendar) {
            if (!window.Contains(r.day)) continue;
            calendarLines.push_back(CalendarHead() + CalendarRowText(r));
            scratch.Add(r.day, &marks.calendar, calendarLines.back());
        }
    scratch.CopyOut(rows);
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
        result.holidayNotice = HolidayNotice(in);
        step = 3;
        result.mode = ViewMode::Week;
        step = 4;
        result.printEnabled = !result.rows.empty();
        step = 5;
    } catch (const FileReadError&) {
        throw;  // the file could not be read: not a fault of the view
    } catch (const std::exception&) {
        result.messages.push_back(
            Sj("週間表示でエラーが発生しました．原因解析のために次の番号を覚えておいて下さい：エラー分析番号＝") +
            std::to_string(step));
    }
    return result;
}

}  // namespace quendaris
