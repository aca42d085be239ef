#include "core/eval/TodayView.h"

#include <algorithm>
#include <cstdint>
#include <deque>

#include "core/common/Sjis.h"
#include "core/eval/Calendar.h"
#include "core/eval/FileScan.h"
#include "core/eval/LawHolidayRows.h"
#include "core/store/BuiltInEvents.h"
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

enum class Verdict : std::uint8_t { Skip, Take, Fail };

Verdict FromDue(std::optional<bool> due) { return !due ? Verdict::Fail : *due ? Verdict::Take : Verdict::Skip; }

// What the three scanning sections make of one well-formed stored line.
struct LineVerdicts {
    Verdict due = Verdict::Skip;     // AddDueEntries
    Verdict period = Verdict::Skip;  // AddPeriodEntries
    Verdict notice = Verdict::Skip;  // AddAdvanceNotices
    bool coversToday = false;        // a period shown with today's date in columns 1-8
    int daysAhead = 0;               // an advance notice's distance
};

// The rules of the scanning sections for one line, the same whichever order
// the lines are read in.
class TodayRules {
public:
    explicit TodayRules(const Today& today) : today_(today), todayShort_(today.text.substr(2, 8)) {}

    // firstMarkerText: a place before which the line is known to hold no
    // "▼FROM▼"; npos when it holds none at all.
    LineVerdicts Judge(std::string_view line, size_t firstMarkerText = 0) const
    {
        LineVerdicts v;
        const bool hidden = ScheduleLine::IsHidden(line);
        const StartMarkerFacts marker =
            firstMarkerText != std::string_view::npos ? ReadStartMarker(line, firstMarkerText) : StartMarkerFacts{};
        // A line with the start marker is a period whatever its kind: listed by AddPeriodEntries only.
        if (!hidden && !marker.marked) v.due = FromDue(IsDueToday(line, today_));
        if (marker.marked) JudgePeriod(line, marker.startText, v);
        if (!hidden) JudgeNotice(line, marker.startText, v);
        return v;
    }

    // A period as AddPeriodEntries lists it: today's date in place when it covers today.
    std::string PeriodShown(std::string_view line, bool coversToday) const
    {
        std::string shown(line);
        if (coversToday) shown.replace(0, std::min<size_t>(8, shown.size()), todayShort_);
        return shown;
    }

private:
    void JudgePeriod(std::string_view line, std::optional<std::string_view> startText, LineVerdicts& v) const
    {
        auto start = startText ? ReadStoredDate(*startText) : std::nullopt;
        auto end = ReadStoredDate(ScheduleLine::DateKey(line));
        if (!start || !end) {
            v.period = Verdict::Fail;
            return;
        }
        v.coversToday = sys_days{*start} <= sys_days{today_.date} && sys_days{today_.date} <= sys_days{*end};
        // Whether the shown line is due reads no further than its kind in column 13.
        v.period = FromDue(IsDueToday(PeriodShown(ScheduleLine::Header(line), v.coversToday), today_));
    }

    void JudgeNotice(std::string_view line, std::optional<std::string_view> startText, LineVerdicts& v) const
    {
        auto lead = ReadNumber(ScheduleLine::LeadDays(line));
        if (!lead) {
            v.notice = Verdict::Fail;
            return;
        }
        if (*lead < 1 || *lead > 20) return;
        auto kind = ReadNumber(ScheduleLine::KindDigit(line));
        if (!kind) {
            v.notice = Verdict::Fail;
            return;
        }
        bool failed = false;
        auto date = NoticeDate(line, *kind, startText, failed);
        if (failed) {
            v.notice = Verdict::Fail;
            return;
        }
        if (!date) return;
        const int k = DaysBetween(today_.date, *date);
        if (k >= 1 && k <= *lead) {
            v.notice = Verdict::Take;
            v.daysAhead = k;
        }
    }

    // The day an advance notice counts down to; failed is set for an
    // unreadable one-off or period date. startText: the line's PeriodStartText.
    std::optional<year_month_day> NoticeDate(std::string_view line, int kind, std::optional<std::string_view> startText,
                                             bool& failed) const
    {
        const int year = int(today_.date.year());
        switch (kind) {
        case 1:
        case 6: {
            const std::optional<std::string_view> text = kind == 1 ? std::optional(ScheduleLine::DateKey(line)) : startText;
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

    const Today& today_;
    std::string todayShort_;
};

// What one scanning section took, by place in the lines scanned, and whether
// it stopped at a line it could not evaluate.
struct Section {
    struct Taken {
        std::string_view line;
        size_t place;
        int detail;  // a period: covers today; a notice: days ahead
    };
    std::deque<Taken> taken;  // grows without moving what it holds
    bool stopped = false;

    // In store order: the scan stops at the first failure.
    void Scan(Verdict v, std::string_view line, size_t place, int detail)
    {
        if (stopped) return;
        if (v == Verdict::Fail) stopped = true;
        if (v == Verdict::Take) taken.push_back({line, place, detail});
    }
};

struct Sections {
    Section due, period, notice;
    std::vector<KeptLines> kept;  // the lines the sections took from a file
};

// The store read in its own order, each section stopping at its own first failure.
Sections ScanStore(const ScheduleList& store, const TodayRules& rules)
{
    Sections s;
    for (size_t i = 0; i < store.size() && !(s.due.stopped && s.period.stopped && s.notice.stopped); ++i) {
        const std::string_view line = store[i];
        const LineVerdicts v = rules.Judge(line);
        s.due.Scan(v.due, line, i, 0);
        s.period.Scan(v.period, line, i, v.coversToday);
        s.notice.Scan(v.notice, line, i, v.daysAhead);
    }
    return s;
}

// A file's lines read in the file's order, with the result the store's scan
// gives once loading has sorted them: every line is judged, each section's
// first failure in load order is found, and only the lines that load before
// it are kept. Validates the lines on the way. A large file is read in parts
// at once; a line's place in the file stands for its place in the file's order.
Sections ScanFile(const FileLines& file, const TodayRules& rules, Validation& check)
{
    struct PartScan {
        Sections s;
        KeptLines kept;
        FirstInLoadOrder dueFailure, periodFailure, noticeFailure;
        Validation check;
    };
    auto parts = ScanInParts<PartScan>(file, [&](FileLines::Part part) {
        PartScan p;
        // A line without an "F" holds no "▼FROM▼", so most lines are never searched for it.
        file.ForEachIn(part, 'F', [&](size_t at, std::string_view line, bool holdsF) {
            p.check.Add(line);
            if (!p.check.wellFormed) return;  // nothing will be listed; the hidden count still matters
            const LineVerdicts v = rules.Judge(line, holdsF ? 0 : std::string_view::npos);
            const auto take = [&](Verdict verdict, Section& section, FirstInLoadOrder& failure, int detail) {
                if (verdict == Verdict::Take) section.taken.push_back({p.kept.Keep(line), at, detail});
                if (verdict == Verdict::Fail) failure.Offer(line, at);
            };
            take(v.due, p.s.due, p.dueFailure, 0);
            take(v.period, p.s.period, p.periodFailure, v.coversToday);
            take(v.notice, p.s.notice, p.noticeFailure, v.daysAhead);
        });
        return p;
    });

    Sections s;
    if (parts.empty()) return s;
    FirstInLoadOrder dueFailure, periodFailure, noticeFailure;
    for (const PartScan& p : parts) {
        check.hidden += p.check.hidden;
        check.wellFormed = check.wellFormed && p.check.wellFormed;
        dueFailure.Offer(p.dueFailure);
        periodFailure.Offer(p.periodFailure);
        noticeFailure.Offer(p.noticeFailure);
    }
    const auto cut = [&](Section& into, Section Sections::*section, const FirstInLoadOrder& failure) {
        into.taken = std::move((parts[0].s.*section).taken);
        for (size_t i = 1; i < parts.size(); ++i) {
            const auto& more = (parts[i].s.*section).taken;
            into.taken.insert(into.taken.end(), more.begin(), more.end());
        }
        into.stopped = failure.Any();
        if (into.stopped) std::erase_if(into.taken, [&](const Section::Taken& t) { return !failure.LoadsBefore(t.line, t.place); });
    };
    cut(s.due, &Sections::due, dueFailure);
    cut(s.period, &Sections::period, periodFailure);
    cut(s.notice, &Sections::notice, noticeFailure);
    for (PartScan& p : parts) s.kept.push_back(std::move(p.kept));
    return s;
}

class TodayBuilder {
public:
    // `today` and `table` in place of the inputs' own: another day is built
    // as if it were today. Without `notices` the advance notices are left out.
    TodayBuilder(const ViewInputs& in, const Today& today, const BuiltInEvents& table, bool notices, std::vector<ViewRow>& rows,
                 std::vector<std::string>& messages)
        : in_(in), today_(today), table_(table), notices_(notices), rules_(today), rows_(rows), messages_(messages) {}

    // Validates the schedule and runs the sections.
    Validation Build()
    {
        Validation check;
        Sections sections;
        if (const ScheduleList* store = in_.schedule.Store()) {
            check = ValidateScheduleList(*store);
            if (check.wellFormed) sections = ScanStore(*store, rules_);
        } else {
            sections = ScanFile(*in_.schedule.File(), rules_, check);
        }
        if (!check.wellFormed) return check;
        rows_.reserve(table_.size() + sections.due.taken.size() + sections.period.taken.size() +
                      sections.notice.taken.size() + 2);
        if (!in_.settings.ONEVENT) AddBuiltInEventsToday();
        AddScanned(sections, in_.schedule.File() != nullptr);
        AddNewYearAndBirthday();
        return check;
    }

private:
    void AddBuiltInEventsToday()
    {
        const std::string_view monthDay = Columns(today_.text, 6, 10);
        // The law's holidays of the day come first and take the place of the table's national-holiday rows.
        const bool law = ShowsLawHolidays(in_, int(today_.date.year()));
        if (law)
            for (const std::string& line : LawHolidayLines(in_, today_.date))
                AddRow(rows_, ScheduleLine::Header(line), ColumnsFrom(line, 15));
        for (size_t row = 0; row < table_.size(); ++row) {
            const std::string& line = table_[row];
            if (law && IsNationalHolidayRow(row)) continue;
            if (!line.empty() && Columns(line, 4, 8) == monthDay) AddRow(rows_, ScheduleLine::Header(line), ColumnsFrom(line, 15));
        }
    }

    // Each section lists what it took in the order of TempListBox, the sorted
    // scratch list; lines that sort alike keep the order of the store, which
    // for a file's lines is their load order.
    void AddScanned(const Sections& s, bool loadOrder)
    {
        // AddDueEntries
        std::vector<LineSortItem> items;
        items.reserve(std::max({s.due.taken.size(), s.period.taken.size(), s.notice.taken.size()}));
        for (const auto& t : s.due.taken) items.push_back({t.line, 0, 0});
        StableSortLines(items);
        for (const auto& item : items) AddRow(rows_, ScheduleLine::Header(item.text), ScheduleLine::Body(item.text));
        if (s.due.stopped) messages_.push_back(BadFormatMessage());
        AddCalendarRows();

        // AddPeriodEntries: sorted as shown, with today's date in place; two
        // that are shown alike keep the order of their stored lines.
        const auto& periods = s.period.taken;
        items.clear();
        for (size_t j = 0; j < periods.size(); ++j) items.push_back({periods[j].line, 0, std::uint32_t(j)});
        if (loadOrder) StableSortLines(items);  // the store's order among them
        std::vector<std::string> shown;
        shown.reserve(items.size());  // the items point into these strings
        for (auto& item : items) {
            shown.push_back(rules_.PeriodShown(item.text, periods[item.source].detail != 0));
            item.text = shown.back();
        }
        StableSortLines(items);
        for (const auto& item : items) AddRow(rows_, ScheduleLine::Header(item.text), ColumnsFrom(item.text, 15));
        if (s.period.stopped) messages_.push_back(BadFormatMessage());

        // AddAdvanceNotices: nearest first, as the scratch lines begin with
        // the distance written with "%2d".
        if (!notices_) return;
        static const std::string open = Sj("[後");
        static const std::string close = Sj("日] ");
        items.clear();
        for (const auto& t : s.notice.taken) items.push_back({t.line, std::uint32_t(t.detail), 0});
        StableSortLines(items);
        for (const auto& item : items) {
            const std::string days = PadLeft(std::to_string(item.group), 2);
            const std::string_view body = ScheduleLine::Body(item.text);
            std::string text;
            text.reserve(open.size() + days.size() + close.size() + body.size());
            text.append(open).append(days).append(close).append(body);
            rows_.push_back({std::string(ScheduleLine::Header(item.text)), std::move(text)});
        }
        if (s.notice.stopped) messages_.push_back(BadFormatMessage());
    }

    // The calendar folder's events of the day that the six kinds cannot hold,
    // in the order the week view gives them (timed ones by time, then the
    // day's own): marked, and leading back to no stored line.
    void AddCalendarRows()
    {
        if (!in_.calendar) return;
        std::vector<std::string> texts;
        for (const CalendarRow& r : *in_.calendar)
            if (r.day == today_.date) texts.push_back(CalendarRowText(r));
        std::stable_sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) { return LineLess(a, b); });
        for (const std::string& t : texts) AddRow(rows_, CalendarHead(), CalendarMark() + t);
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

    const ViewInputs& in_;
    const Today& today_;
    const BuiltInEvents& table_;
    bool notices_;
    TodayRules rules_;
    std::vector<ViewRow>& rows_;
    std::vector<std::string>& messages_;
};

}  // namespace

std::optional<bool> IsDueToday(std::string_view line, const Today& today)
{
    // The kind is the one column 13: a number only when it is a digit.
    const char kind = Column(line, 13);
    if (kind < '0' || kind > '9') return std::nullopt;
    // Both texts are cut to the same columns; a short line cuts its own.
    const auto same = [&](size_t from, size_t to, std::string_view other) { return Columns(line, from, to) == other; };
    switch (kind - '0') {
    case 1:
    case 6:
        return StoredDateIs(ScheduleLine::DateKey(line), today.text);
    case 2:
        return same(4, 8, Columns(today.text, 6, 10));
    case 3:
        return same(7, 8, Columns(today.text, 9, 10));
    case 4:
        return same(7, 8, today.weekTag);
    case 5:
        return same(7, 8, today.nthTag) || (!today.lastTag.empty() && same(7, 8, today.lastTag));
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

namespace {

ViewResult BuildToday(const ViewInputs& in, const Today& today, const BuiltInEvents& table, bool notices)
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
        const Validation check = TodayBuilder(in, today, table, notices, result.rows, result.messages).Build();
        result.startBlink = check.hidden > 0;
        if (!check.wellFormed) {
            result.messages.push_back(BadFormatMessage());
            result.rows = in.previous;
        } else {
            result.holidayNotice = HolidayNotice(in);  // only a view that lists the holidays tells of the list
        }
    }
    result.mode = ViewMode::Today;
    result.printEnabled = !result.rows.empty();
    return result;
}

}  // namespace

ViewResult BuildTodayList(const ViewInputs& in) { return BuildToday(in, in.today, in.builtIns, true); }

DayListing BuildDayListing(const ViewInputs& in, year_month_day day)
{
    const Today today = MakeToday(day);
    // The table's movable rows are those of the day's own year, as a start on that day fills them.
    const int year = int(day.year());
    std::optional<BuiltInEvents> ofYear;
    if (year != int(in.today.date.year()) && IsFilled(in.builtIns)) ofYear = LoadBuiltInEvents(year);
    ViewResult view = BuildToday(in, today, ofYear ? *ofYear : in.builtIns, false);
    DayListing listing;
    listing.rows = std::move(view.rows);
    listing.messages = AllMessages(view);
    return listing;
}

}  // namespace quendaris
