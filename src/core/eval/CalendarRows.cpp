/*
 * Builds the displayed and spoken texts of calendar rows. The mark and the head are built once as
 * function-local statics and returned by reference.
 */
#include "core/eval/CalendarRows.h"

#include "core/common/Sjis.h"

namespace quendaris {

const std::string& CalendarMark()
{
    static const std::string mark = Sj("◆");
    return mark;
}

const std::string& CalendarHead()
{
    static const std::string head(14, ' ');
    return head;
}

std::string CalendarRowText(const CalendarRow& row) { return row.time.empty() ? row.text : row.time + " " + row.text; }

std::string CalendarRowSpoken(std::string_view displayedCp932)
{
    // The mark becomes words; the week view's date before it stays.
    std::string text = ToUtf8(displayedCp932);
    const std::string mark = ToUtf8(CalendarMark());
    const size_t at = text.find(mark);
    // A text without the mark, such as an ordinary stored line, is spoken as it stands.
    if (at == std::string::npos) return text;
    size_t end = at + mark.size();
    while (end < text.size() && text[end] == ' ') ++end;
    return text.substr(0, at) + "予定表の予定（ここでは変更できません） " + text.substr(end);
}

}  // namespace quendaris
