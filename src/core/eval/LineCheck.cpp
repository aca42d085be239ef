/*
 * Checks one stored line against the fixed-column layout and the key form its kind needs, and
 * returns one readable problem for each fault found, or an empty list when there is none. The
 * column layout comes first, and a line shorter than 14 bytes stops there. Lead days are checked
 * next without stopping. The kind digit in column 13 then picks the key form for columns 1-8, and
 * last of all the start marker is refused on any kind but 6.
 */
#include "core/eval/LineCheck.h"

#include "core/store/ScheduleLine.h"
#include "core/store/ScheduleList.h"

namespace quendaris {
namespace {

bool IsAnyYearMonthDay(std::string_view monthDay)  // "MM/DD" valid in some year: 2000 was a leap year
{
    return monthDay.size() == 5 && DateInYear(2000, monthDay).has_value();
}

}  // namespace

std::vector<std::string> LineProblems(std::string_view line)
{
    std::vector<std::string> problems;
    if (line.size() < 14) problems.push_back("line is shorter than 14 bytes");
    const char mark = Column(line, 9);
    // A line under 9 bytes already has the length problem and gets no column problem here.
    if (line.size() >= 9 && mark != ' ' && mark != '*') problems.push_back("column 9 must be a blank or '*'");
    if (line.size() >= 12 && Column(line, 12) != ' ') problems.push_back("column 12 must be a blank");
    if (line.size() >= 14 && Column(line, 14) != ' ') problems.push_back("column 14 must be a blank");
    // Every field read below sits within columns 1-14, so a short line reports only its layout
    // problems.
    if (line.size() < 14) return problems;

    auto lead = ReadNumber(ScheduleLine::LeadDays(line));
    if (!lead)
        problems.push_back("lead days (columns 10-11) are not a number");
    else if (*lead < 0 || *lead > 20)
        problems.push_back("lead days " + std::to_string(*lead) + " are outside 00-20 and give no notice");

    auto kind = ReadNumber(ScheduleLine::KindDigit(line));
    if (!kind) {
        problems.push_back("kind (column 13) is not a number");
        // Without a kind there is no key form to check against, so nothing further is reported.
        return problems;
    }
    const std::string_view key = ScheduleLine::DateKey(line);
    const std::string_view tag = Columns(line, 7, 8);
    switch (*kind) {
    case 1:
        if (!ReadStoredDate(key)) problems.push_back("date (columns 1-8) is not a valid YY/MM/DD date");
        break;
    case 2:
        if (Columns(line, 1, 3) != "@@/" || !IsAnyYearMonthDay(Columns(line, 4, 8)))
            problems.push_back("yearly key must be @@/MM/DD with a real month and day");
        break;
    case 3: {
        auto dd = ReadDigits(tag, 2, 2);
        if (Columns(line, 1, 6) != "@@/@@/" || !dd || *dd < 1 || *dd > 31)
            problems.push_back("monthly key must be @@/@@/DD with DD from 01 to 31");
        break;
    }
    case 4:
        if (Columns(line, 1, 6) != "@@/@@/" || tag.size() != 2 || tag[0] != 'W' || tag[1] < '1' || tag[1] > '7')
            problems.push_back("weekly key must be @@/@@/W1 to @@/@@/W7");
        break;
    case 5:
        // For example @@/@@/B3 passes: A to E name the first to fifth, F the last, and the second
        // character is the weekday digit.
        if (Columns(line, 1, 6) != "@@/@@/" || tag.size() != 2 || tag[0] < 'A' || tag[0] > 'F' || tag[1] < '1' || tag[1] > '7')
            problems.push_back("n-th weekday key must be @@/@@/ and A-F with 1-7");
        break;
    case 6: {
        auto end = ReadStoredDate(key);
        // A bad end date does not stop the start checks; the order test below runs only when both
        // dates read.
        if (!end) problems.push_back("end date (columns 1-8) is not a valid YY/MM/DD date");
        auto startText = PeriodStartText(line);
        if (!HasStartMarker(line) || !startText) {
            problems.push_back("period has no start marker");
            break;
        }
        auto start = ReadStoredDate(*startText);
        if (!start)
            problems.push_back("start date after the marker is not a valid YY/MM/DD date");
        else if (end && std::chrono::sys_days{*start} > std::chrono::sys_days{*end})
            problems.push_back("period starts after it ends");
        break;
    }
    default:
        problems.push_back("kind " + std::to_string(*kind) + " is not 1-6 and is never shown");
    }
    // Today's view reads every line with the marker as a period, whatever its kind.
    if (*kind != 6 && HasStartMarker(line)) problems.push_back("only a period entry may contain the start marker");
    return problems;
}

}  // namespace quendaris
