#include "core/eval/EntryWords.h"

#include <optional>

#include "core/common/Bytes.h"
#include "core/common/SearchText.h"
#include "core/common/Sjis.h"
#include "core/eval/Calendar.h"
#include "core/eval/LineCheck.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {

using namespace std::chrono;

namespace {

// What a line says, read once for its words and its order.
struct Reading {
    int kind = 0;
    year_month_day date{};   // one-off: the day; period: the last day
    year_month_day start{};  // period: the first day
    int month = 0, day = 0;  // yearly: month and day; monthly: day
    int weekday = 0;         // weekly and n-th: 1 = Sunday
    int nth = 0;             // n-th: 1..5, 6 for the last
    int lead = 0;
    bool hidden = false;
    std::string_view text;
};

// Only a line `check` finds no fault in is put in words; the faults are
// looked for in one place.
std::optional<Reading> Read(std::string_view line)
{
    if (!LineProblems(line).empty()) return std::nullopt;
    Reading r;
    r.kind = Column(line, 13) - '0';
    r.lead = ReadNumber(ScheduleLine::LeadDays(line)).value_or(0);
    r.hidden = ScheduleLine::IsHidden(line);
    r.text = ScheduleLine::Body(line);
    const auto two = [&](size_t from) { return ReadDigits(Columns(line, from, from + 1), 2, 2).value_or(0); };
    switch (r.kind) {
    case 1: r.date = *ReadStoredDate(ScheduleLine::DateKey(line)); break;
    case 2:
        r.month = two(4);
        r.day = two(7);
        break;
    case 3: r.day = two(7); break;
    case 4:
    case 5:
        r.nth = r.kind == 4 ? 0 : Column(line, 7) - 'A' + 1;
        r.weekday = Column(line, 8) - '0';
        break;
    default:
        r.date = *ReadStoredDate(ScheduleLine::DateKey(line));
        r.start = *ReadStoredDate(*PeriodStartText(line));
        // The text proper ends at the blank before the first marker.
        const size_t at = FindOnBoundary(line, StartMarker());
        r.text = at > 14 ? line.substr(14, at - 14) : std::string_view{};
        break;
    }
    return r;
}

std::string Number(int n) { return std::to_string(n); }

std::string MonthDay(unsigned month, unsigned day) { return Number(int(month)) + Sj("月") + Number(int(day)) + Sj("日"); }

std::string FullDate(year_month_day d) { return Number(int(d.year())) + Sj("年") + MonthDay(unsigned(d.month()), unsigned(d.day())); }

std::string When(const Reading& r)
{
    const std::string weekday = WeekdayKanji(r.weekday) + Sj("曜日");
    switch (r.kind) {
    case 1: return FullDate(r.date);
    case 2: return Sj("毎年 ") + MonthDay(unsigned(r.month), unsigned(r.day));
    case 3: return Sj("毎月 ") + Number(r.day) + Sj("日");
    case 4: return Sj("毎週 ") + weekday;
    case 5: return Sj("毎月 ") + (r.nth == 6 ? Sj("最後の ") : Sj("第") + Number(r.nth) + " ") + weekday;
    default: {
        // The year of the last day only where it differs from the first's.
        const std::string end = r.date.year() == r.start.year() ? MonthDay(unsigned(r.date.month()), unsigned(r.date.day())) : FullDate(r.date);
        return FullDate(r.start) + Sj("～") + end;
    }
    }
}

// The kinds that are announced in advance, and only by 1 to 20 days.
bool Announced(const Reading& r) { return r.kind != 4 && r.kind != 5 && r.lead >= 1 && r.lead <= 20; }

}  // namespace

const std::string& EntryWords::Column(EntryColumn column) const
{
    switch (column) {
    case EntryColumn::Kind: return kind;
    case EntryColumn::When: return when;
    case EntryColumn::Notice: return notice;
    case EntryColumn::Text: return text;
    case EntryColumn::State: return state;
    }
    return text;
}

EntryWords WordsOf(std::string_view line)
{
    static const std::string kinds[] = {Sj("一回"), Sj("毎年"), Sj("毎月"), Sj("毎週"), Sj("第n曜日"), Sj("期間")};
    EntryWords w;
    const auto r = Read(line);
    if (!r) {
        w.kind = Sj("不明");
        w.text = std::string(line);
        w.state = Sj("不正な形式");
        w.malformed = true;
        return w;
    }
    w.kind = kinds[r->kind - 1];
    w.when = When(*r);
    if (Announced(*r)) w.notice = Number(r->lead) + Sj("日前から");
    w.text = std::string(r->text);
    if (r->hidden) w.state = Sj("隠している");
    return w;
}

std::string EntrySearchKey(std::string_view line, bool storedLines)
{
    if (storedLines) return FoldForSearch(line);
    const EntryWords w = WordsOf(line);
    // A line end parts the columns: nothing typed in one box holds it, so no
    // match runs from one column into the next.
    return FoldForSearch(w.kind + '\n' + w.when + '\n' + w.notice + '\n' + w.text + '\n' + w.state);
}

const std::string& EntryColumnTitle(EntryColumn column)
{
    static const std::string titles[] = {Sj("種類"), Sj("日付"), Sj("予告"), Sj("内容"), Sj("状態")};
    return titles[int(column)];
}

std::string OneOffWhen(year_month_day day) { return FullDate(day); }

std::array<std::int64_t, kEntryColumnCount> EntryOrderKeys(std::string_view line)
{
    constexpr std::int64_t kLast = 9'000'000;
    const auto r = Read(line);
    if (!r) return {kLast, kLast, kLast, 0, 2};
    // A class of its own for each way of falling, a million apart.
    std::int64_t when = 0;
    switch (r->kind) {
    case 1:
    case 6: when = (sys_days{r->kind == 1 ? r->date : r->start} - sys_days{1900y / 1 / 1}).count(); break;
    case 2: when = 1'000'000 + r->month * 100 + r->day; break;
    case 3: when = 2'000'000 + r->day; break;
    case 4: when = 3'000'000 + r->weekday; break;
    default: when = 4'000'000 + r->nth * 10 + r->weekday; break;
    }
    return {r->kind, when, Announced(*r) ? r->lead : 0, 0, r->hidden ? 1 : 0};
}

std::int64_t EntryOrderKey(std::string_view line, EntryColumn column) { return EntryOrderKeys(line)[size_t(column)]; }

}  // namespace quendaris
