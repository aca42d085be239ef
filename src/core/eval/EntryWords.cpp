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

// The words, encoded once: a list of 100,000 lines puts each in words.
struct Words {
    std::string year = Sj("年"), month = Sj("月"), day = Sj("日"), weekday = Sj("曜日"), everyYear = Sj("毎年 "),
                everyMonth = Sj("毎月 "), everyWeek = Sj("毎週 "), last = Sj("最後の "), nth = Sj("第"), until = Sj("～"),
                daysBefore = Sj("日前から"), hidden = Sj("隠している"), unknown = Sj("不明"), malformed = Sj("不正な形式");
    std::string kinds[6] = {Sj("一回"), Sj("毎年"), Sj("毎月"), Sj("毎週"), Sj("第n曜日"), Sj("期間")};
};
const Words& W()
{
    static const Words words;
    return words;
}

std::string MonthDay(unsigned month, unsigned day) { return Number(int(month)) + W().month + Number(int(day)) + W().day; }

std::string FullDate(year_month_day d) { return Number(int(d.year())) + W().year + MonthDay(unsigned(d.month()), unsigned(d.day())); }

std::string When(const Reading& r)
{
    switch (r.kind) {
    case 1: return FullDate(r.date);
    case 2: return W().everyYear + MonthDay(unsigned(r.month), unsigned(r.day));
    case 3: return W().everyMonth + Number(r.day) + W().day;
    case 4: return W().everyWeek + WeekdayKanji(r.weekday) + W().weekday;
    case 5: return W().everyMonth + (r.nth == 6 ? W().last : W().nth + Number(r.nth) + " ") + WeekdayKanji(r.weekday) + W().weekday;
    default: {
        // The year of the last day only where it differs from the first's.
        const std::string end = r.date.year() == r.start.year() ? MonthDay(unsigned(r.date.month()), unsigned(r.date.day())) : FullDate(r.date);
        return FullDate(r.start) + W().until + end;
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

namespace {

EntryWords WordsOf(const std::optional<Reading>& r, std::string_view line)
{
    EntryWords w;
    if (!r) {
        w.kind = W().unknown;
        w.text = std::string(line);
        w.state = W().malformed;
        w.malformed = true;
        return w;
    }
    w.kind = W().kinds[r->kind - 1];
    w.when = When(*r);
    if (Announced(*r)) w.notice = Number(r->lead) + W().daysBefore;
    w.text = std::string(r->text);
    if (r->hidden) w.state = W().hidden;
    return w;
}

std::array<std::int64_t, kEntryColumnCount> OrderKeys(const std::optional<Reading>& r)
{
    constexpr std::int64_t kLast = 9'000'000;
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

}  // namespace

EntryWords WordsOf(std::string_view line) { return WordsOf(Read(line), line); }

EntryReading ReadEntry(std::string_view line)
{
    const auto r = Read(line);
    return {WordsOf(r, line), OrderKeys(r)};
}

std::string EntrySearchKey(const EntryWords& w)
{
    // A line end parts the columns: nothing typed in one box holds it, so no
    // match runs from one column into the next.
    std::string joined;
    joined.reserve(w.kind.size() + w.when.size() + w.notice.size() + w.text.size() + w.state.size() + 4);
    for (int c = 0; c < kEntryColumnCount; ++c) {
        if (c > 0) joined += '\n';
        joined += w.Column(EntryColumn(c));
    }
    return FoldForSearch(joined);
}

std::string EntrySearchKey(std::string_view line, bool storedLines)
{
    return storedLines ? FoldForSearch(line) : EntrySearchKey(WordsOf(line));
}

const std::string& EntryColumnTitle(EntryColumn column)
{
    static const std::string titles[] = {Sj("種類"), Sj("日付"), Sj("予告"), Sj("内容"), Sj("状態")};
    return titles[int(column)];
}

std::string OneOffWhen(year_month_day day) { return FullDate(day); }

std::array<std::int64_t, kEntryColumnCount> EntryOrderKeys(std::string_view line) { return OrderKeys(Read(line)); }

std::int64_t EntryOrderKey(std::string_view line, EntryColumn column) { return EntryOrderKeys(line)[size_t(column)]; }

}  // namespace quendaris
