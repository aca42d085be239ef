/*
 * Tests the iCalendar export. Each entry line becomes one event whose first day is the first day
 * today's view counts it due, with a repeat rule for its kind and an alarm for its lead days.
 * Rejected lines are reported and left out, and hidden lines are left out unless asked for. UIDs
 * stay with the line's text, and text is escaped and folded. The tests pass lines through Sj, fix
 * the export stamp through On, and read UIDs back from the output text.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/common/Sjis.h"
#include "core/calendar/IcsExport.h"
#include "core/eval/Recurrence.h"
#include "core/eval/Today.h"
#include "core/eval/TodayView.h"
#include "core/store/ScheduleLine.h"

using namespace quendaris;
using namespace std::chrono;

namespace {

// The stamp is 00:30 UTC on the from day, which is why every DTSTAMP below reads 20240508T003000Z
// and the expected text never depends on the clock.
IcsOptions On(year_month_day from, bool withHidden = false)
{
    return {from, sys_days{from} + hours{0} + minutes{30}, withHidden};
}

// Keeps the literals' order, so the line numbers in leftOut count from the first literal as 1.
std::vector<std::string> Cp932(std::initializer_list<const char*> utf8)
{
    std::vector<std::string> out;
    for (const char* s : utf8) out.push_back(Sj(s));
    return out;
}

// The events' UIDs in output order.
std::vector<std::string> Uids(const std::string& text)
{
    std::vector<std::string> uids;
    // "\r\nUID:" is 6 bytes, so the UID runs from at + 6 up to the next CR LF: "\r\nUID:abc@x\r\n"
    // gives "abc@x"; searching from at + 1 moves on to the next event.
    for (size_t at = text.find("\r\nUID:"); at != std::string::npos; at = text.find("\r\nUID:", at + 1))
        uids.push_back(text.substr(at + 6, text.find("\r\n", at + 6) - at - 6));
    return uids;
}

}  // namespace

// The first day an export names must be the first day today's view lists the
// entry as due, from every start day across month ends, a leap day and a new year.
TEST(Recurrence, FirstDayIsTheFirstDayTheEntryIsDue)
{
    // Kinds 2 to 5, including days that some months or years lack (31, 29, 29 February), so the
    // walk below crosses days on which an entry is not due.
    const char* lines[] = {
        "@@/02/29 00 2 閏日",   "@@/12/31 00 2 大晦日", "@@/01/02 00 2 初売り", "@@/@@/31 00 3 三十一日",
        "@@/@@/01 00 3 月初",   "@@/@@/29 00 3 二十九日", "@@/@@/W1 00 4 日曜", "@@/@@/W7 00 4 土曜",
        "@@/@@/A2 00 5 第一月曜", "@@/@@/E5 00 5 第五木曜", "@@/@@/F6 00 5 最終金曜", "@@/@@/D6 00 5 第四金曜",
    };
    const sys_days firstFrom = sys_days{2023y / 12 / 1};
    const sys_days lastFrom = sys_days{2025y / 3 / 31};
    // From any start after 29 February 2024 the leap-day entry is next due in 2028; a shorter
    // horizon would leave next empty and next.value() would throw.
    const sys_days horizon = sys_days{2029y / 1 / 1};  // past the next 29 February
    for (const char* utf8 : lines) {
        const std::string line = Sj(utf8);
        // Walking back from the horizon, `next` is the first due day on or after d.
        std::map<sys_days, sys_days> expected;
        std::optional<sys_days> next;
        for (sys_days d = horizon; d >= firstFrom; d -= days{1}) {
            // value() also throws if the line cannot be evaluated for that day, which fails the
            // test rather than skipping the day.
            if (IsDueToday(line, MakeToday(year_month_day{d})).value()) next = d;
            if (d <= lastFrom) expected[d] = next.value();
        }
        for (const auto& [from, due] : expected) {
            auto r = EntryRecurrence(line, year_month_day{from});
            ASSERT_TRUE(r) << utf8;
            ASSERT_EQ(sys_days{r->first}, due) << utf8 << " from " << DateText(year_month_day{from});
            // These kinds are single days, so the event spans no more than its first day.
            ASSERT_EQ(r->last, r->first) << utf8;
        }
    }
}

// From Wednesday 8 May 2024, W2 comes out as BYDAY=MO on the 13th, and the leap day starts in
// 2028. Lead days 00 give no VALARM, while 03 gives TRIGGER:-P3D. The period starts on its FROM
// date and ends on DTEND 20240511, the day after its stored 24/05/10.
TEST(IcsExport, OneEventPerEntryRepeatingAsItsKind)
{
    const auto lines = Cp932({
        "24/05/08 03 1 歯医者",
        "@@/02/29 05 2 閏日",
        "@@/@@/31 00 3 月末払い",
        "@@/@@/W2 00 4 ゴミ出し",
        "@@/@@/F6 00 5 月末会議",
        "@@/@@/E5 00 5 第五木曜",
        "24/05/10 02 6 出張 ▼FROM▼24/05/07",
    });
    const IcsCalendar ics = ExportIcs(lines, On(2024y / 5 / 8));  // a Wednesday
    EXPECT_TRUE(ics.leftOut.empty());
    EXPECT_EQ(ics.text,
              "BEGIN:VCALENDAR\r\n"
              "VERSION:2.0\r\n"
              "PRODID:-//QUENDARIS32//quendaris-cli//JA\r\n"
              "CALSCALE:GREGORIAN\r\n"
              "BEGIN:VEVENT\r\n"
              "UID:b5490e6dc21848b2@quendaris32\r\n"
              "DTSTAMP:20240508T003000Z\r\n"
              "DTSTART;VALUE=DATE:20240508\r\n"
              "SUMMARY:歯医者\r\n"
              "BEGIN:VALARM\r\n"
              "ACTION:DISPLAY\r\n"
              "DESCRIPTION:歯医者\r\n"
              "TRIGGER:-P3D\r\n"
              "END:VALARM\r\n"
              "END:VEVENT\r\n"
              "BEGIN:VEVENT\r\n"
              "UID:f949b9642629b832@quendaris32\r\n"
              "DTSTAMP:20240508T003000Z\r\n"
              "DTSTART;VALUE=DATE:20280229\r\n"
              "RRULE:FREQ=YEARLY\r\n"
              "SUMMARY:閏日\r\n"
              "BEGIN:VALARM\r\n"
              "ACTION:DISPLAY\r\n"
              "DESCRIPTION:閏日\r\n"
              "TRIGGER:-P5D\r\n"
              "END:VALARM\r\n"
              "END:VEVENT\r\n"
              "BEGIN:VEVENT\r\n"
              "UID:9754ac73196f26cc@quendaris32\r\n"
              "DTSTAMP:20240508T003000Z\r\n"
              "DTSTART;VALUE=DATE:20240531\r\n"
              "RRULE:FREQ=MONTHLY;BYMONTHDAY=31\r\n"
              "SUMMARY:月末払い\r\n"
              "END:VEVENT\r\n"
              "BEGIN:VEVENT\r\n"
              "UID:08540503faa7d656@quendaris32\r\n"
              "DTSTAMP:20240508T003000Z\r\n"
              "DTSTART;VALUE=DATE:20240513\r\n"
              "RRULE:FREQ=WEEKLY;BYDAY=MO\r\n"
              "SUMMARY:ゴミ出し\r\n"
              "END:VEVENT\r\n"
              "BEGIN:VEVENT\r\n"
              "UID:ab3337bc7acae616@quendaris32\r\n"
              "DTSTAMP:20240508T003000Z\r\n"
              "DTSTART;VALUE=DATE:20240531\r\n"
              "RRULE:FREQ=MONTHLY;BYDAY=-1FR\r\n"
              "SUMMARY:月末会議\r\n"
              "END:VEVENT\r\n"
              "BEGIN:VEVENT\r\n"
              "UID:deba5a52c0617b38@quendaris32\r\n"
              "DTSTAMP:20240508T003000Z\r\n"
              "DTSTART;VALUE=DATE:20240530\r\n"
              "RRULE:FREQ=MONTHLY;BYDAY=5TH\r\n"
              "SUMMARY:第五木曜\r\n"
              "END:VEVENT\r\n"
              "BEGIN:VEVENT\r\n"
              "UID:9f803ba6efaac560@quendaris32\r\n"
              "DTSTAMP:20240508T003000Z\r\n"
              "DTSTART;VALUE=DATE:20240507\r\n"
              "DTEND;VALUE=DATE:20240511\r\n"
              "SUMMARY:出張\r\n"
              "BEGIN:VALARM\r\n"
              "ACTION:DISPLAY\r\n"
              "DESCRIPTION:出張\r\n"
              "TRIGGER:-P2D\r\n"
              "END:VALARM\r\n"
              "END:VEVENT\r\n"
              "END:VCALENDAR\r\n");
}

// leftOut numbers count lines from 1, so 2, 4 and 5 are the second, fourth and fifth literals; the
// hidden-but-faulty fifth line is reported in both runs.
TEST(IcsExport, LeavesOutRejectedLinesAlwaysAndHiddenOnesUnlessAsked)
{
    const auto lines = Cp932({
        "@@/12/25*00 2 ケーキ",
        "24/05/08 21 1 歯医者",      // lead days beyond 20
        "@@/@@/W2 00 4 ゴミ出し",
        "24/05/08xa.1xy歯医者",     // several faults, one report
        "@@/@@/W8*00 4 隠れた誤り",  // hidden, but still a fault
    });
    for (bool withHidden : {false, true}) {
        const IcsCalendar ics = ExportIcs(lines, On(2024y / 5 / 8, withHidden));
        ASSERT_EQ(ics.leftOut.size(), 3u);
        EXPECT_EQ(ics.leftOut[0].number, 2u);
        EXPECT_EQ(ics.leftOut[0].problems, std::vector<std::string>{"lead days 21 are outside 00-20 and give no notice"});
        EXPECT_EQ(ics.leftOut[1].number, 4u);
        EXPECT_EQ(ics.leftOut[1].problems.size(), 5u);
        EXPECT_EQ(ics.leftOut[2].number, 5u);
        const bool hasCake = ics.text.find("SUMMARY:ケーキ\r\n") != std::string::npos;
        EXPECT_EQ(hasCake, withHidden);
        EXPECT_NE(ics.text.find("SUMMARY:ゴミ出し\r\n"), std::string::npos);
        // ゴミ出し is always exported, and ケーキ only when hidden lines are asked for.
        EXPECT_EQ(Uids(ics.text).size(), withHidden ? 2u : 1u);
    }
}

// The third line repeats the first, so its UID is the first's 16-character stem with "-2"; UIDs
// depend on the text and how many equal lines come before it, not on position or date.
TEST(IcsExport, UidsFollowTheLineAndTellCopiesApart)
{
    const auto lines = Cp932({"@@/@@/W2 00 4 ゴミ出し", "@@/@@/W3 00 4 資源ごみ", "@@/@@/W2 00 4 ゴミ出し"});
    const auto first = Uids(ExportIcs(lines, On(2024y / 5 / 8)).text);
    // lines[2] is now the first copy of its text, so it takes the plain UID that lines[0] had.
    const auto later = Uids(ExportIcs({lines[2], lines[1]}, On(2025y / 1 / 1)).text);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(first[2], first[0].substr(0, 16) + "-2@quendaris32");
    // Another day, another order: each line keeps its UID.
    EXPECT_EQ(later, (std::vector<std::string>{first[0], first[1]}));
}

// The blank before ▼FROM▼ is dropped too: the summary is 出張, not 出張 with a trailing blank.
TEST(IcsExport, PeriodTextStopsBeforeItsMarker)
{
    struct Case {
        const char* line;
        const char* summary;
    } cases[] = {
        {"24/05/10 00 6 出張 ▼FROM▼24/05/07", "SUMMARY:出張\r\n"},
        {"24/05/10 00 6 ▼FROM▼24/05/07", "SUMMARY:\r\n"},              // the marker's blank is column 14
    };
    for (const auto& c : cases) {
        const IcsCalendar ics = ExportIcs({Sj(c.line)}, On(2024y / 5 / 8));
        EXPECT_TRUE(ics.leftOut.empty()) << c.line;
        EXPECT_NE(ics.text.find(c.summary), std::string::npos) << c.line << "\n" << ics.text;
    }
}

// Comma, semicolon and backslash get a backslash; tab is kept; BEL and DEL each become one space;
// a newline becomes the two characters \n.
TEST(IcsExport, TextIsEscaped)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a,b;c\\d", "a\\,b\\;c\\\\d"},
        {"tab\there", "tab\there"},
        {std::string("bell\x07\x7f" "end"), "bell  end"},
        {"行\n二", "行\\n二"},
    };
    for (const auto& c : cases) EXPECT_EQ(IcsText(c.in), c.out) << c.in;
}

TEST(IcsExport, LongLinesFoldWithinSeventyFiveBytesAndWholeCharacters)
{
    // The second text is 8 + 30 + 40 × 6 = 278 bytes, with three-byte UTF-8 characters, so a fold
    // cannot fall at every 75th byte.
    for (const std::string& text : {std::string(200, 'x'), "SUMMARY:" + std::string(30, 'a') + [] {
                                        std::string kana;
                                        for (int i = 0; i < 40; ++i) kana += "予定";
                                        return kana;
                                    }()}) {
        const std::string folded = FoldIcsLine(text);
        std::string unfolded;
        size_t start = 0;
        // The loop only takes CR LF-terminated pieces, so start reaches folded.size() only when
        // the last piece also ends in CR LF.
        for (size_t end; (end = folded.find("\r\n", start)) != std::string::npos; start = end + 2) {
            const std::string piece = folded.substr(start, end - start);
            EXPECT_LE(piece.size(), 75u);
            if (start > 0) {
                ASSERT_EQ(piece[0], ' ');
                // A byte of the form 10xxxxxx is a UTF-8 continuation byte, which would mean the
                // fold split a character.
                EXPECT_NE(static_cast<unsigned char>(piece[1]) & 0xC0, 0x80) << "a piece starts inside a character";
            }
            unfolded += start > 0 ? piece.substr(1) : piece;
        }
        EXPECT_EQ(start, folded.size()) << "ends with CR LF";
        EXPECT_EQ(unfolded, text);
    }
    // Exactly 75 bytes fits, so the line is not folded and only gains its CR LF.
    EXPECT_EQ(FoldIcsLine(std::string(75, 'x')), std::string(75, 'x') + "\r\n");
}
