#include "core/eval/TodayView.h"

#include <algorithm>

#include "core/common/Sjis.h"
#include "core/eval/Calendar.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {

using namespace std::chrono;

namespace {

const std::string& EmptyScheduleMessage()
{
    static const std::string text = Sj("スケジュールが空です．「スケジュールの登録」画面で確認してください.");
    return text;
}

void AddRow(std::vector<ViewRow>& rows, std::string_view head, std::string_view text)
{
    rows.push_back({std::string(head), std::string(text)});
}

int DaysBetween(year_month_day from, year_month_day to) { return int((sys_days{to} - sys_days{from}).count()); }

class TodayBuilder {
public:
    TodayBuilder(const ViewInputs& in, std::vector<ViewRow>& rows, std::vector<std::string>& messages)
        : in_(in), today_(in.today), rows_(rows), messages_(messages) {}

    void AddBuiltInEventsToday()
    {
        const std::string_view monthDay = Columns(today_.text, 6, 10);
        for (const auto& line : in_.builtIns)
            if (!line.empty() && Columns(line, 4, 8) == monthDay) AddRow(rows_, ScheduleLine::Header(line), ColumnsFrom(line, 15));
    }

    void AddDueEntries()
    {
        std::vector<std::string> scratch;
        for (const auto& line : in_.schedule) {
            if (ScheduleLine::IsHidden(line) || HasStartMarker(line)) continue;
            auto due = IsDueToday(line, today_);
            if (!due) {
                messages_.push_back(BadFormatMessage());
                break;
            }
            if (*due) scratch.push_back(line);
        }
        SortLines(scratch);  // TempListBox keeps its lines in order
        for (const auto& line : scratch) AddRow(rows_, ScheduleLine::Header(line), ScheduleLine::Body(line));
    }

    void AddPeriodEntries()
    {
        const std::string todayShort = today_.text.substr(2, 8);
        std::vector<std::string> scratch;
        for (const auto& line : in_.schedule) {
            if (!HasStartMarker(line)) continue;
            auto startText = PeriodStartText(line);
            auto start = startText ? ReadStoredDate(*startText) : std::nullopt;
            auto end = ReadStoredDate(ScheduleLine::DateKey(line));
            if (!start || !end) {
                messages_.push_back(BadFormatMessage());
                break;
            }
            std::string shown = line;
            if (sys_days{*start} <= sys_days{today_.date} && sys_days{today_.date} <= sys_days{*end})
                shown.replace(0, std::min<size_t>(8, shown.size()), todayShort);
            auto due = IsDueToday(shown, today_);
            if (!due) {
                messages_.push_back(BadFormatMessage());
                break;
            }
            if (*due) scratch.push_back(std::move(shown));
        }
        SortLines(scratch);  // TempListBox keeps its lines in order
        for (const auto& line : scratch) AddRow(rows_, ScheduleLine::Header(line), ColumnsFrom(line, 15));
    }

    void AddAdvanceNotices()
    {
        static const std::string open = Sj("[後");
        static const std::string close = Sj("日] ");
        std::vector<std::string> scratch;
        for (const auto& line : in_.schedule) {
            if (ScheduleLine::IsHidden(line)) continue;
            auto lead = ReadNumber(ScheduleLine::LeadDays(line));
            if (!lead) {
                messages_.push_back(BadFormatMessage());
                break;
            }
            if (*lead < 1 || *lead > 20) continue;
            auto kind = ReadNumber(ScheduleLine::KindDigit(line));
            if (!kind) {
                messages_.push_back(BadFormatMessage());
                break;
            }
            bool failed = false;
            auto date = NoticeDate(line, *kind, failed);
            if (failed) {
                messages_.push_back(BadFormatMessage());
                break;
            }
            if (!date) continue;
            const int k = DaysBetween(today_.date, *date);
            if (k >= 1 && k <= *lead) scratch.push_back(PadLeft(std::to_string(k), 2) + line);
        }
        SortLines(scratch);  // TempListBox keeps its lines in order
        for (const auto& entry : scratch) {
            std::string_view stored = std::string_view(entry).substr(2);
            AddRow(rows_, ScheduleLine::Header(stored), open + entry.substr(0, 2) + close + std::string(ScheduleLine::Body(stored)));
        }
    }

    void AddNewYearAndBirthday()
    {
        static const std::string newYear = Sj("@@/01/01 00 2 ☆新年あけましておめでとうございます☆");
        if (IsDueToday(newYear, today_).value_or(false)) AddRow(rows_, ScheduleLine::Header(newYear), ColumnsFrom(newYear, 15));
        if (in_.settings.BRTHDAY.empty()) return;
        auto birthday = ReadBirthday(in_.settings.BRTHDAY);
        if (!birthday) return;  // a birthday that is no calendar day gives no line
        const std::string line = "@@/" + DateText(*birthday).substr(5, 5) + " 00 2 " + Sj("☆誕生日おめでとう☆ これからも頑張ってくださいね");
        if (IsDueToday(line, today_).value_or(false)) AddRow(rows_, ScheduleLine::Header(line), ColumnsFrom(line, 15));
    }

private:
    // The day an advance notice counts down to; failed is set for an
    // unreadable one-off or period date.
    std::optional<year_month_day> NoticeDate(std::string_view line, int kind, bool& failed) const
    {
        const int year = int(today_.date.year());
        switch (kind) {
        case 1:
        case 6: {
            std::optional<std::string_view> text = kind == 1 ? std::optional(ScheduleLine::DateKey(line)) : PeriodStartText(line);
            auto date = text ? ReadStoredDate(*text) : std::nullopt;
            failed = !date;
            return date;
        }
        case 2:
            return DateInYear(year, Columns(line, 4, 8));
        case 3: {
            auto dd = ReadDigits(Columns(line, 7, 8), 2, 2);
            if (!dd || *dd < 1) return std::nullopt;
            year_month_day date{today_.date.year(), today_.date.month(), day{unsigned(*dd)}};
            if (unsigned(*dd) < unsigned(today_.date.day())) {
                auto next = year_month{today_.date.year(), today_.date.month()} + months{1};
                date = year_month_day{next.year(), next.month(), day{unsigned(*dd)}};
            }
            if (!date.ok()) return std::nullopt;
            return date;
        }
        default:
            return std::nullopt;
        }
    }

    const ViewInputs& in_;
    const Today& today_;
    std::vector<ViewRow>& rows_;
    std::vector<std::string>& messages_;
};

}  // namespace

std::optional<bool> IsDueToday(std::string_view line, const Today& today)
{
    auto kind = ReadNumber(ScheduleLine::KindDigit(line));
    if (!kind) return std::nullopt;
    switch (*kind) {
    case 1:
    case 6:
        return StoredDateIs(ScheduleLine::DateKey(line), today.text);
    case 2:
        return Columns(line, 4, 8) == Columns(today.text, 6, 10);
    case 3:
        return Columns(line, 7, 8) == Columns(today.text, 9, 10);
    case 4:
        return Columns(line, 7, 8) == today.weekTag;
    case 5:
        return Columns(line, 7, 8) == today.nthTag || (!today.lastTag.empty() && Columns(line, 7, 8) == today.lastTag);
    default:
        return false;
    }
}

std::optional<year_month_day> ReadBirthday(std::string_view text)
{
    size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    // The birthday is typed by hand: one or two digits for the month and day,
    // two digits for a year of the window, or the whole year.
    auto year = ReadDigits(text.substr(0, slash), 1, 4);
    if (!year) return std::nullopt;
    const int fullYear = *year < 100 ? FullYear(*year) : *year;
    return ReadDate(std::to_string(fullYear) + std::string(text.substr(slash)));
}

std::string TodayHeadingText(LocalTime now, Informer& informer)
{
    return Sj("今日（") + LongDateText(DateOf(now), informer) + Sj("）の予定です");
}

ViewResult BuildTodayList(const ViewInputs& in)
{
    ViewResult result;
    MessageList headingMessages;
    result.heading = TodayHeadingText(in.clock.Now(), headingMessages);
    result.messages = headingMessages.messages;
    result.headingColour = kTodayHeadingColour;
    result.reloadPictureFiles = in.settings.USEBMPF;
    if (in.settings.GIRLTDY >= 0 && in.settings.GIRLTDY <= 5) result.picture = in.settings.GIRLTDY;

    if (in.schedule.empty()) {
        result.messages.push_back(EmptyScheduleMessage());
        result.rows = in.previous;
    } else {
        const Validation check = ValidateScheduleList(in.schedule);
        result.startBlink = check.hidden > 0;
        if (!check.wellFormed) {
            result.messages.push_back(BadFormatMessage());
            result.rows = in.previous;
        } else {
            TodayBuilder b(in, result.rows, result.messages);
            if (!in.settings.ONEVENT) b.AddBuiltInEventsToday();
            b.AddDueEntries();
            b.AddPeriodEntries();
            b.AddAdvanceNotices();
            b.AddNewYearAndBirthday();
        }
    }
    result.mode = ViewMode::Today;
    result.printEnabled = !result.rows.empty();
    return result;
}

}  // namespace quendaris
