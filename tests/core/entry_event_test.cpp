// The one mapping between entries and calendar events, as tables: every kind
// and field both ways, the events the six kinds cannot hold (with why), and
// the text that other devices send.
#include <gtest/gtest.h>

#include "core/calendar/EntryEvent.h"
#include "core/calendar/ForeignText.h"
#include "core/common/Sjis.h"
#include "core/eval/Today.h"
#include "core/eval/TodayView.h"
#include "core/store/ScheduleLine.h"

using namespace quendaris;
using namespace std::chrono;

namespace {

// Every conversion measures from this fixed day, so a repeating entry starts on its first due day
// on or after it; for example, W2 (Monday) starts on 2024/05/13 and monthly 01 starts on
// 2024/06/01, since May 1 has passed.
constexpr year_month_day kToday = 2024y / 5 / 8;  // a Wednesday

// A calendar with one event made of the given content lines (CR LF added).
std::string Calendar(std::initializer_list<std::string_view> lines, std::string_view component = "VEVENT")
{
    // The UID is always t1, and the component name opens and closes the one component, so the
    // VTODO case reuses this builder; an event with no SUMMARY or DTSTART is made by leaving that
    // line out.
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:" + std::string(component) + "\r\nUID:t1\r\n";
    // Lines go in exactly as given, so a nested VALARM is written as its own BEGIN, property and
    // END lines in order.
    for (auto l : lines) text += std::string(l) + "\r\n";
    // The component is closed after the last given line, so any property listed after an inner
    // END:VALARM still belongs to the event.
    return text + "END:" + std::string(component) + "\r\nEND:VCALENDAR\r\n";
}

// Fails the current test unless the calendar yields exactly one item; on none it returns a default
// EventAsEntry, so the caller's checks fail instead of indexing an empty vector.
EventAsEntry Only(const std::string& ics)
{
    const auto items = EntriesOfCalendar(ics, kToday);
    EXPECT_EQ(items.size(), 1u) << ics;
    return items.empty() ? EventAsEntry{} : items[0];
}

}  // namespace

// Each kind and field as an event and back: the facts written, the event
// read again, and the very same line out of it.
TEST(EntryEvent, EveryKindAndFieldBothWays)
{
    struct Case {
        const char* line;
        year_month_day start, end;
        const char* rule;
        int alarm;
        bool hidden;
    };
    // The rows pin the mapping: two-digit years 90 to 99 read as the 1990s and 00 to 89 as 2000 to
    // 2089, and end is the day after the last day (2089/12/31 ends 2090/01/01). Yearly 02/29 moves
    // to 2028, the next leap year. E5 is the fifth Thursday (May 30), F6 the last Friday, and a
    // kind-6 period runs from its ▼FROM▼ date to one past the line's date. A past one-off such as
    // 24/05/01 keeps its own date.
    const Case cases[] = {
        {"24/05/08 03 1 歯医者", 2024y / 5 / 8, 2024y / 5 / 9, "", 3, false},
        {"24/05/01 00 1 過ぎた日", 2024y / 5 / 1, 2024y / 5 / 2, "", 0, false},
        {"90/01/01 00 1 最初の年", 1990y / 1 / 1, 1990y / 1 / 2, "", 0, false},
        {"89/12/31 20 1 最後の年", 2089y / 12 / 31, 2090y / 1 / 1, "", 20, false},
        {"@@/02/29 05 2 閏日", 2028y / 2 / 29, 2028y / 3 / 1, "FREQ=YEARLY", 5, false},
        {"@@/12/25*00 2 ケーキ", 2024y / 12 / 25, 2024y / 12 / 26, "FREQ=YEARLY", 0, true},
        {"@@/05/08 00 2 今日の年次", 2024y / 5 / 8, 2024y / 5 / 9, "FREQ=YEARLY", 0, false},
        {"@@/@@/31 00 3 月末払い", 2024y / 5 / 31, 2024y / 6 / 1, "FREQ=MONTHLY;BYMONTHDAY=31", 0, false},
        {"@@/@@/01 10 3 月初", 2024y / 6 / 1, 2024y / 6 / 2, "FREQ=MONTHLY;BYMONTHDAY=1", 10, false},
        {"@@/@@/W2 00 4 ゴミ出し", 2024y / 5 / 13, 2024y / 5 / 14, "FREQ=WEEKLY;BYDAY=MO", 0, false},
        {"@@/@@/W4*00 4 隠れた水曜", 2024y / 5 / 8, 2024y / 5 / 9, "FREQ=WEEKLY;BYDAY=WE", 0, true},
        {"@@/@@/B2 00 5 第二月曜", 2024y / 5 / 13, 2024y / 5 / 14, "FREQ=MONTHLY;BYDAY=2MO", 0, false},
        {"@@/@@/E5 00 5 第五木曜", 2024y / 5 / 30, 2024y / 5 / 31, "FREQ=MONTHLY;BYDAY=5TH", 0, false},
        {"@@/@@/F6 00 5 月末会議", 2024y / 5 / 31, 2024y / 6 / 1, "FREQ=MONTHLY;BYDAY=-1FR", 0, false},
        {"24/05/10 02 6 出張 ▼FROM▼24/05/07", 2024y / 5 / 7, 2024y / 5 / 11, "", 2, false},
        {"25/01/03 00 6 年越し ▼FROM▼24/12/30", 2024y / 12 / 30, 2025y / 1 / 4, "", 0, false},
        {"24/05/08 00 1 記号 \\ ; , と 〜 と 髙", 2024y / 5 / 8, 2024y / 5 / 9, "", 0, false},
    };
    // Each row makes a full round trip: entry to facts, facts to a file, the file read back as an
    // entry, and the bytes compared with the original line.
    for (const Case& c : cases) {
        const std::string line = Sj(c.line);
        const EntryAsEvent event = EventOfEntry(line, kToday);
        // ASSERT rather than EXPECT, because the next line dereferences the facts.
        ASSERT_TRUE(event.facts) << c.line;
        const EventFacts& f = *event.facts;
        EXPECT_EQ(f.start, c.start) << c.line;
        EXPECT_EQ(f.end, c.end) << c.line;
        EXPECT_EQ(f.rule, c.rule) << c.line;
        EXPECT_EQ(f.alarmDays, c.alarm) << c.line;
        EXPECT_EQ(f.hidden, c.hidden) << c.line;
        EXPECT_EQ(f.summary, ToUtf8(EntryText(line))) << c.line;

        // A fixed UID and today's date as the stamp keep the file text the same from run to run;
        // the UID is checked again after reading.
        const std::string file = EventFileText(f, "quendaris-test", sys_days{kToday});
        const EventAsEntry back = Only(file);
        EXPECT_EQ(back.problem, EventProblem::None) << c.line << "\n" << file;
        // Both sides are compared as UTF-8 so a mismatch prints readably; value_or("") turns a
        // refused event into an empty line, which never matches.
        EXPECT_EQ(ToUtf8(back.line.value_or("")), ToUtf8(line)) << file;
        EXPECT_EQ(back.uid, "quendaris-test");
        // Every row is a line allowed into the folder; the rows that must be refused are in
        // LinesThatStayOutOfTheFolder.
        EXPECT_TRUE(FolderProblems(line, kToday).empty()) << c.line;
    }
}

// Every event starts on the first day the views show the entry from the
// day it is written on, and lasts that day: month ends, leap days, the fifth
// and last weekdays.
TEST(EntryEvent, StartIsTheFirstDueDay)
{
    // These lines are ones whose first due day can skip a month: the 29th and 31st miss short
    // months, and the fifth Thursday is absent from most months.
    const char* lines[] = {"@@/02/29 00 2 閏日", "@@/@@/31 00 3 三十一日", "@@/@@/29 00 3 二十九日",
                           "@@/@@/E5 00 5 第五木曜", "@@/@@/F6 00 5 最終金曜", "@@/@@/W1 00 4 日曜"};
    for (const char* utf8 : lines) {
        const std::string line = Sj(utf8);
        // The written-on day moves every third day from 2024/01/25 to 2024/04/05, which crosses
        // the end of February in a leap year and the 30-day April.
        for (sys_days from = sys_days{2024y / 1 / 25}; from <= sys_days{2024y / 4 / 5}; from += days{3}) {
            const auto facts = EventOfEntry(line, year_month_day{from}).facts;
            ASSERT_TRUE(facts) << utf8;
            // The start must be due, and the inner loop checks that no earlier day from the
            // written-on day is due, so the start is the first due day and not just any due day.
            EXPECT_TRUE(IsDueToday(line, MakeToday(facts->start)).value()) << utf8 << " " << DateText(facts->start);
            for (sys_days d = from; d < sys_days{facts->start}; d += days{1})
                EXPECT_FALSE(IsDueToday(line, MakeToday(year_month_day{d})).value()) << utf8 << " " << DateText(year_month_day{d});
        }
    }
}

// What other programs write: the same days in other words.
TEST(EntryEvent, OtherProgramsFormsOfTheSameEntry)
{
    struct Case {
        std::initializer_list<std::string_view> props;
        const char* line;
    };
    // Other programs' forms read as the kinds: BYDAY=FR with BYSETPOS=-1 becomes F6. A bare
    // MONTHLY or WEEKLY takes its day from DTSTART (the 31st; Wednesday as W4). DURATION P3D from
    // the 10th covers the 10th to the 12th. TRIGGER -PT4320M is 4320 minutes, or 3 days, so it
    // reads as 03. Of -P1W and the timed -PT15M, only the seven days shows. SUMMARY escapes are
    // undone and outer blanks trimmed.
    const Case cases[] = {
        {{"DTSTART;VALUE=DATE:20240531", "RRULE:FREQ=MONTHLY;BYDAY=FR;BYSETPOS=-1", "SUMMARY:月末会議"}, "@@/@@/F6 00 5 月末会議"},
        {{"DTSTART;VALUE=DATE:20240531", "RRULE:FREQ=MONTHLY", "SUMMARY:月末"}, "@@/@@/31 00 3 月末"},
        {{"DTSTART;VALUE=DATE:20240508", "RRULE:FREQ=WEEKLY;WKST=SU", "SUMMARY:水曜"}, "@@/@@/W4 00 4 水曜"},
        {{"DTSTART;VALUE=DATE:20250314", "RRULE:FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=14", "SUMMARY:母"}, "@@/03/14 00 2 母"},
        {{"DTSTART;VALUE=DATE:20240510", "SUMMARY:終日"}, "24/05/10 00 1 終日"},
        {{"DTSTART;VALUE=DATE:20240510", "DTEND;VALUE=DATE:20240510", "SUMMARY:同日の終わり"}, "24/05/10 00 1 同日の終わり"},
        {{"DTSTART;VALUE=DATE:20240510", "DURATION:P3D", "SUMMARY:三日"}, "24/05/12 00 6 三日 ▼FROM▼24/05/10"},
        {{"DTSTART;VALUE=DATE:20240520", "SUMMARY:分で", "BEGIN:VALARM", "ACTION:DISPLAY", "DESCRIPTION:x", "TRIGGER:-PT4320M",
          "END:VALARM"},
         "24/05/20 03 1 分で"},
        {{"DTSTART;VALUE=DATE:20240520", "SUMMARY:週で", "BEGIN:VALARM", "ACTION:AUDIO", "TRIGGER:-P1W", "END:VALARM", "BEGIN:VALARM",
          "ACTION:DISPLAY", "DESCRIPTION:x", "TRIGGER:-PT15M", "END:VALARM"},
         "24/05/20 07 1 週で"},
        // A notice from the end, at a time, or beyond 20 days says nothing of the entry's own.
        {{"DTSTART;VALUE=DATE:20240520", "SUMMARY:数えない", "BEGIN:VALARM", "ACTION:DISPLAY", "DESCRIPTION:x", "TRIGGER;RELATED=END:-P2D",
          "END:VALARM", "BEGIN:VALARM", "ACTION:DISPLAY", "DESCRIPTION:x", "TRIGGER:-P30D", "END:VALARM"},
         "24/05/20 00 1 数えない"},
        // A weekly entry has no notice in the views: an alarm on it is left alone.
        {{"DTSTART;VALUE=DATE:20240513", "RRULE:FREQ=WEEKLY;BYDAY=MO", "SUMMARY:月曜", "BEGIN:VALARM", "ACTION:DISPLAY", "DESCRIPTION:x",
          "TRIGGER:-P1D", "END:VALARM"},
         "@@/@@/W2 00 4 月曜"},
        {{"DTSTART;VALUE=DATE:20241225", "RRULE:FREQ=YEARLY", "SUMMARY:ケーキ", "X-QUENDARIS-HIDDEN:TRUE"}, "@@/12/25*00 2 ケーキ"},
        {{"DTSTART;VALUE=DATE:20240520", "SUMMARY:  前後の空白  "}, "24/05/20 00 1 前後の空白"},
        {{"DTSTART;VALUE=DATE:20240520", "SUMMARY:a\\, b\\; c\\\\ d"}, "24/05/20 00 1 a, b; c\\ d"},
        // Google's export: empty DESCRIPTION and LOCATION, which the library drops with an error.
        {{"DTSTART;VALUE=DATE:20240520", "DESCRIPTION:", "LOCATION:", "STATUS:CONFIRMED", "SUMMARY:誕生日"}, "24/05/20 00 1 誕生日"},
    };
    // Each event must convert with no problem and give exactly the expected line; on failure the
    // message shows the reason text.
    for (const Case& c : cases) {
        const EventAsEntry e = Only(Calendar(c.props));
        EXPECT_EQ(e.problem, EventProblem::None) << c.line << ": " << EventProblemText(e.problem, e.detail);
        EXPECT_EQ(ToUtf8(e.line.value_or("")), c.line);
    }
}

// What the six kinds cannot hold exactly, each with its reason.
TEST(EntryEvent, EventsTheKindsCannotHold)
{
    // component defaults to VEVENT; only the last row overrides it, with VTODO.
    struct Case {
        std::initializer_list<std::string_view> props;
        EventProblem problem;
        const char* detail;
        std::string_view component = "VEVENT";
    };
    // detail is what the reason text names. For a rule, it is the rule as written back, so the
    // Mother's Day row lists BYDAY before BYMONTH, unlike its input. StartsLater names the start,
    // 2024/06/05, which is after today's date. The out-of-years period names its last day,
    // 2090/01/01, because DTEND 20900102 is exclusive. StartNotInRule starts on Tuesday 05/07
    // under BYDAY=WE.
    const Case cases[] = {
        {{"DTSTART;TZID=Asia/Tokyo:20240508T103000", "SUMMARY:歯医者"}, EventProblem::TimeOfDay, ""},
        {{"DTSTART:20240508T013000Z", "DTEND:20240508T023000Z", "SUMMARY:歯医者"}, EventProblem::TimeOfDay, ""},
        {{"DTSTART;VALUE=DATE:20240508", "DTEND:20240509T000000", "SUMMARY:x"}, EventProblem::TimeOfDay, ""},
        {{"DTSTART;VALUE=DATE:20240508", "DURATION:PT1H", "SUMMARY:x"}, EventProblem::TimeOfDay, ""},
        {{"DTSTART;VALUE=DATE:20240508", "RRULE:FREQ=WEEKLY;INTERVAL=2", "SUMMARY:隔週"}, EventProblem::Interval, "FREQ=WEEKLY;INTERVAL=2"},
        {{"DTSTART;VALUE=DATE:20240508", "RRULE:FREQ=WEEKLY;COUNT=5", "SUMMARY:五回"}, EventProblem::CountOrUntil, "FREQ=WEEKLY;COUNT=5"},
        {{"DTSTART;VALUE=DATE:20240508", "RRULE:FREQ=WEEKLY;UNTIL=20240630", "SUMMARY:六月まで"}, EventProblem::CountOrUntil, "FREQ=WEEKLY;UNTIL=20240630"},
        {{"DTSTART;VALUE=DATE:20240508", "RRULE:FREQ=WEEKLY", "EXDATE;VALUE=DATE:20240515", "SUMMARY:x"}, EventProblem::Exceptions, ""},
        {{"DTSTART;VALUE=DATE:20240508", "RDATE;VALUE=DATE:20240520", "SUMMARY:x"}, EventProblem::Exceptions, ""},
        {{"DTSTART;VALUE=DATE:20240508", "RRULE:FREQ=DAILY", "SUMMARY:毎日"}, EventProblem::Daily, "FREQ=DAILY"},
        {{"DTSTART;VALUE=DATE:20240508", "RRULE:FREQ=WEEKLY;BYDAY=WE,FR", "SUMMARY:x"}, EventProblem::SeveralDays, "FREQ=WEEKLY;BYDAY=WE,FR"},
        {{"DTSTART;VALUE=DATE:20240508", "RRULE:FREQ=MONTHLY;BYDAY=WE", "SUMMARY:x"}, EventProblem::SeveralDays, "FREQ=MONTHLY;BYDAY=WE"},
        {{"DTSTART;VALUE=DATE:20240531", "RRULE:FREQ=MONTHLY;BYMONTHDAY=-1", "SUMMARY:x"}, EventProblem::OtherRule, "FREQ=MONTHLY;BYMONTHDAY=-1"},
        {{"DTSTART;VALUE=DATE:20240512", "RRULE:FREQ=YEARLY;BYMONTH=5;BYDAY=2SU", "SUMMARY:母の日"}, EventProblem::OtherRule, "FREQ=YEARLY;BYDAY=2SU;BYMONTH=5"},
        {{"DTSTART;VALUE=DATE:20240507", "RRULE:FREQ=WEEKLY;BYDAY=WE", "SUMMARY:x"}, EventProblem::StartNotInRule, "FREQ=WEEKLY;BYDAY=WE"},
        {{"DTSTART;VALUE=DATE:20240605", "RRULE:FREQ=WEEKLY;BYDAY=WE", "SUMMARY:来月から"}, EventProblem::StartsLater, "2024/06/05"},
        {{"DTSTART;VALUE=DATE:20240508", "DTEND;VALUE=DATE:20240510", "RRULE:FREQ=WEEKLY", "SUMMARY:x"}, EventProblem::LongRepeat, ""},
        {{"DTSTART;VALUE=DATE:19891231", "SUMMARY:x"}, EventProblem::OutOfYears, "1989/12/31"},
        {{"DTSTART;VALUE=DATE:20891230", "DTEND;VALUE=DATE:20900102", "SUMMARY:x"}, EventProblem::OutOfYears, "2090/01/01"},
        {{"DTSTART;VALUE=DATE:20240508", "SUMMARY:誕生日🎂"}, EventProblem::TextUnfit, "🎂"},
        {{"DTSTART;VALUE=DATE:20240508", "SUMMARY:一行目\\n二行目"}, EventProblem::TextBreak, ""},
        {{"DTSTART;VALUE=DATE:20240508"}, EventProblem::NoText, ""},
        {{"DTSTART;VALUE=DATE:20240508", "SUMMARY:出張 ▼FROM▼24/05/01"}, EventProblem::TextMarker, ""},
        {{"DTSTART;VALUE=DATE:20240508", "STATUS:CANCELLED", "SUMMARY:中止"}, EventProblem::Cancelled, ""},
        {{"SUMMARY:開始日なし"}, EventProblem::NoStart, ""},
        {{"DUE;VALUE=DATE:20240508", "SUMMARY:買い物"}, EventProblem::Todo, "", "VTODO"},
    };
    // No line may come out, and the reasons are compared as rendered text, so a wrong detail fails
    // as surely as a wrong problem.
    for (const Case& c : cases) {
        const EventAsEntry e = Only(Calendar(c.props, c.component));
        EXPECT_FALSE(e.line) << EventProblemText(e.problem);
        EXPECT_EQ(EventProblemText(e.problem, e.detail), EventProblemText(c.problem, c.detail));
    }
    // The English form is the reason, a colon, then the detail.
    EXPECT_EQ(EventProblemText(EventProblem::Interval, "FREQ=WEEKLY;INTERVAL=2"), "repeats with an INTERVAL above 1: FREQ=WEEKLY;INTERVAL=2");
    EXPECT_EQ(EventProblemTextJa(EventProblem::TimeOfDay), "時刻があります");
}

TEST(EntryEvent, ChangedOccurrencesAndUnreadableFiles)
{
    // Two components share the UID w; the second, with RECURRENCE-ID, moves one occurrence to a
    // Thursday, and the UID other stands apart.
    const std::string withOverride =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n"
        "BEGIN:VEVENT\r\nUID:w\r\nDTSTART;VALUE=DATE:20240508\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:水曜\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:w\r\nRECURRENCE-ID;VALUE=DATE:20240515\r\nDTSTART;VALUE=DATE:20240516\r\nSUMMARY:木曜に\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:other\r\nDTSTART;VALUE=DATE:20240520\r\nSUMMARY:別\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    // Components are grouped by UID, so three components give two items: the changed series is
    // refused as Exceptions, and the separate event still converts.
    const auto items = EntriesOfCalendar(withOverride, kToday);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].uid, "w");
    EXPECT_EQ(items[0].problem, EventProblem::Exceptions);
    EXPECT_EQ(ToUtf8(items[1].line.value_or("")), "24/05/20 00 1 別");

    // The empty text, text that is no calendar, a DTSTART that is no date and an unknown FREQ each
    // yield one Unreadable item rather than none, so the caller always has something to report.
    for (const char* text : {"", "garbage\r\n", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:xyz\r\nSUMMARY:x\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                             "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20240508\r\nRRULE:FREQ=FOO\r\nSUMMARY:x\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"}) {
        const auto bad = EntriesOfCalendar(text, kToday);
        ASSERT_EQ(bad.size(), 1u) << text;
        EXPECT_EQ(bad[0].problem, EventProblem::Unreadable) << text;
    }
}

// Text from other devices: stored in its Shift-JIS form, so nothing changes
// that anyone sees; what Shift-JIS lacks is named, or shown as 〓.
TEST(EntryEvent, TextFromOtherDevices)
{
    struct Case {
        const char* utf8;
        const char* stored;  // UTF-8 of the CP932 kept; nullptr: refused
        const char* unfit;
    };
    const Case cases[] = {
        {"10時〜12時", "10時～12時", ""},               // wave dash to its Shift-JIS twin
        {"か\u3099き\u3099", "がぎ", ""},                 // NFD as NFC
        {"髙橋さん", "髙橋さん", ""},                       // an IBM extension that Shift-JIS holds
        {"¥500−‖", "￥500－∥", ""},
        {"誕生日🎂と🎉", nullptr, "🎂🎉"},
        {"\xC0\xAF", nullptr, ""},
    };
    // A refused text has no cp932 value, but its unfit characters are still listed in the order
    // they appear, as 🎂🎉 shows; a malformed byte sequence is refused with nothing listed.
    for (const Case& c : cases) {
        const ForeignText t = FromCalendarText(c.utf8);
        EXPECT_EQ(t.cp932.has_value(), c.stored != nullptr) << c.utf8;
        if (c.stored) {
            EXPECT_EQ(ToUtf8(*t.cp932), c.stored);
        }
        EXPECT_EQ(t.unfit, c.unfit) << c.utf8;
    }
    // For display, a character with no Shift-JIS form becomes 〓 rather than refusing the text, and
    // a decomposed form is composed first.
    EXPECT_EQ(ToUtf8(ShownCalendarText("誕生日🎂")), "誕生日〓");
    EXPECT_EQ(ToUtf8(ShownCalendarText("か\u3099")), "が");
}

// Our lines that would not come back as the same bytes stay out of the folder.
TEST(EntryEvent, LinesThatStayOutOfTheFolder)
{
    struct Case {
        std::string line;
        const char* problem;  // the start of the first reason
    };
    // Rows are refused as follows: outer blanks would be trimmed on reading, and the raw NEC bytes
    // would read back as the common code. Weekly lead days are dropped because weekly entries give
    // no notice, and a hidden one-off loses its mark. The accepted rows stop at 20 lead days, so
    // 21 is refused.
    const Case cases[] = {
        {Sj("24/05/08 00 1  前に空白"), "the text starts or ends with a blank"},
        {Sj("24/05/08 00 1 後ろに空白 "), "the text starts or ends with a blank"},
        {"24/05/08 00 1 \x87\x90", "would not come back the same"},  // NEC's ≒, which comes back as the common one
        {Sj("@@/@@/W2 05 4 週に予告"), "would not come back the same"},
        {Sj("24/05/08*00 1 隠れた一回"), "would not come back the same"},
        {Sj("24/05/08 21 1 歯医者"), "lead days 21 are outside"},
        {Sj("24/05/08 00 1 一\t二"), "a line break or tab"},
    };
    for (const Case& c : cases) {
        const auto problems = FolderProblems(c.line, kToday);
        ASSERT_FALSE(problems.empty()) << ToUtf8(c.line);
        // rfind with start position 0 can only match at the front, so this checks that the first
        // reason begins with the expected text.
        EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << ToUtf8(c.line) << ": " << problems[0];
    }
}

// A file another program changed keeps what this program does not write.
TEST(EntryEvent, RewritingKeepsWhatOthersAdded)
{
    const std::string line = Sj("@@/@@/W2 00 4 ゴミ出し");
    const EventFacts facts = *EventOfEntry(line, kToday).facts;
    // The starting file comes from this program alone; the other program's lines are spliced in
    // next.
    std::string file = EventFileText(facts, "quendaris-1", sys_days{kToday});
    // Another program adds a description, a property of its own and a timed alarm.
    const std::string added = "DESCRIPTION:燃えるゴミ\r\nX-OTHER-APP;P=1;X-Q=\"a,b\":value\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:a\r\n"
                              "TRIGGER:-PT15H\r\nEND:VALARM\r\n";
    // Inserting before the first END:VEVENT places the added properties and alarm inside the
    // event.
    file.insert(file.find("END:VEVENT"), added);
    EventFacts changed = facts;
    changed.summary = "資源ゴミ";
    changed.alarmDays = 0;
    // Passing the old file as the last argument makes this a rewrite: the new facts replace the
    // summary and the whole-day alarm, while the description, the foreign property with its quoted
    // parameter and the timed alarm survive.
    const std::string rewritten = EventFileText(changed, "quendaris-1", sys_days{kToday}, file);
    for (const char* kept : {"DESCRIPTION:燃えるゴミ", "X-OTHER-APP;P=1;X-Q=\"a,b\":value", "TRIGGER:-PT15H", "UID:quendaris-1"})
        EXPECT_NE(rewritten.find(kept), std::string::npos) << kept << "\n" << rewritten;
    // The old summary must be gone, so the new summary replaces it instead of being added beside
    // it.
    EXPECT_EQ(rewritten.find("ゴミ出し"), std::string::npos);
    // The rewritten file reads back as the changed entry, so the preserved foreign lines do not
    // stop it from converting.
    EXPECT_EQ(ToUtf8(Only(rewritten).line.value_or("")), "@@/@@/W2 00 4 資源ゴミ");
}
