/*
 * Builds the printed page as CP932 text lines in this order: blank top lines, the heading, the
 * numbered rows, then the chosen template sections. Every non-empty line starts with the same
 * clamped left margin. NothingToPrint is a separate check made on the same rows.
 */
#include "core/print/Printout.h"

#include <algorithm>
#include <cstdio>

#include "core/common/Sjis.h"
#include "core/eval/Calendar.h"

namespace quendaris {
namespace {

// A top margin this deep already fills many pages; a hand-edited UPSPACE far
// beyond it would otherwise need memory for billions of lines.
constexpr long long kMaxTopLines = 1000;

}  // namespace

// The margin is clamped before the size conversion, so -3 gives no blanks and 35 gives 20.
std::string MarginText(int leftSpace) { return std::string(size_t(std::clamp(leftSpace, 0, kMaxLeftSpace)), ' '); }

std::optional<std::string> NothingToPrint(const std::vector<ViewRow>& rows)
{
    if (!rows.empty()) return std::nullopt;
    return Sj("今日は予定がありません");
}

std::vector<std::string> BuildPrintout(const std::vector<ViewRow>& rows, const Settings& settings, std::chrono::year_month_day date,
                                       Informer& informer)
{
    const std::string margin = MarginText(settings.LEFTSPC);
    std::vector<std::string> lines;

    // The empty lines carry no margin.
    const long long topLines = std::clamp<long long>(static_cast<long long>(settings.UPSPACE) + 1, 0, kMaxTopLines);
    // UPSPACE 0 still gives one blank line. The widening lets UPSPACE at INT_MAX survive the +1.
    lines.insert(lines.end(), size_t(topLines), std::string());

    lines.push_back(margin + Sj("           ★★★ 今日の予定 （") + LongDateText(date, informer) +
                    Sj("）  by Quendaris32 Ver 1.40"));
    lines.emplace_back();

    int n = 0;
    for (const auto& row : rows) {
        char number[16];
        // "%2d" pads 1 to 9 to two columns, so they line up with 10 to 99. From 100 on, the width
        // grows.
        std::snprintf(number, sizeof number, "%2d", ++n);
        lines.push_back(margin + number + "-(  ) " + row.text);
    }
    lines.emplace_back();
    lines.emplace_back();

    const auto addTemplate = [&](size_t from, size_t to) {
        for (size_t i = from; i <= to; ++i) lines.push_back(margin + settings.PRINT[i]);
    };
    // PRINT is indexed up to 13: entries 0 to 7 form the time chart and entries 8 to 13 the memo
    // section.
    if (settings.PRNTIME) addTemplate(0, 7);
    if (settings.PRNMEMO) addTemplate(8, 13);
    return lines;
}

}  // namespace quendaris
