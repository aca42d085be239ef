// The printout of any rows with any margins and template lines: it never
// crashes and never grows without bound.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/common/Dialogs.h"
#include "core/print/Printout.h"
#include "core/store/DataFile.h"

using namespace quendaris;
using namespace std::chrono;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // At least twelve header bytes come first: four for the top margin, four for the left margin,
    // one switch byte and three for the day; the printed rows come after them.
    if (size < 12) return 0;
    // Reads four bytes little-endian as one 32-bit number, so margins may be huge or negative: the
    // bytes ff ff ff ff give -1.
    auto number = [&](size_t at) { return int(uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24); };
    Settings settings;
    settings.UPSPACE = number(0);
    settings.LEFTSPC = number(4);
    settings.PRNTIME = data[8] & 1;
    settings.PRNMEMO = data[8] & 2;
    // The low 22 bits count days from 0001-01-01, taken modulo 3652059, so the day falls between
    // 0001-01-01 (0) and 9999-12-31 (3652058).
    const year_month_day date{sys_days{year{1} / 1 / 1} + days{(data[9] | data[10] << 8 | (data[11] & 0x3f) << 16) % 3652059}};
    const auto lines = SplitLines(std::string_view(reinterpret_cast<const char*>(data) + 12, size - 12));
    std::vector<ViewRow> rows;
    for (size_t i = 0; i < lines.size(); ++i) {
        // With switch bit 4 set, the first lines also become the template lines, up to as many as
        // PRINT holds.
        if (i < settings.PRINT.size() && (data[8] & 4)) settings.PRINT[i] = lines[i];
        rows.push_back({lines[i].substr(0, 14), lines[i]});
    }
    MessageList messages;
    const auto printout = BuildPrintout(rows, settings, date, messages);
    // The printout may grow by one line per row and per template line, plus at most 1100 lines of
    // its own; anything longer traps.
    if (printout.size() > rows.size() + settings.PRINT.size() + 1100) __builtin_trap();
    return 0;
}
