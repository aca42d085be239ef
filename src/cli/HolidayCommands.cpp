// holidays: a year's national holidays as the program shows them.
#include <string>

#include "cli/Cli.h"
#include "core/common/Sjis.h"
#include "core/store/HolidayFile.h"
#include "core/store/ScheduleLine.h"

namespace quendaris::cli {
namespace {

int RunHolidays(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    // At most one argument is taken, and it is the year.
    if (auto rc = ExpectCount(*positional, 0, 1, "")) return *rc;
    std::optional<int> year;
    if (!positional->empty()) {
        const std::string& text = (*positional)[0];
        // At most nine digits keep stoi below from overflowing an int. A text such as "0000"
        // passes this check and is left to IsHolidayYear.
        if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
            return UsageError("holidays needs a year such as 2025");
        year = std::stoi(text);
    }
    if (auto rc = ctx.OpenFolder()) return *rc;
    // The year of --date is used only when no year was given. It is read after the folder is
    // opened.
    if (!year) year = int(ctx.date.year());
    if (!IsHolidayYear(*year))
        return Fail("the holidays are known for " + std::to_string(kFirstHolidayYear) + "-" + std::to_string(kLastHolidayYear) +
                    " only, not for " + std::to_string(*year));

    // The list beside the program when it can be used, as the views take it whatever HOLIDAY says.
    const HolidayCalendar calendar = LoadHolidayCalendar(ctx.state.paths.folder);
    std::string out;
    // Each '/' that DateText writes becomes '-', so a date written as 2025/01/01 prints as
    // 2025-01-01.
    for (const Holiday& h : calendar.Year(*year)) {
        std::string date = DateText(h.date);
        for (char& c : date)
            if (c == '/') c = '-';
        out += date + ' ' + ToUtf8(h.name) + '\n';
    }
    WriteOut(out);
    // The holidays are printed even when the list beside the program had a problem. That problem
    // is then shown, and the status is 1.
    if (!calendar.Problem()) return 0;
    PrintMessages({HolidayFileMessage(*calendar.Problem())});
    return 1;
}

const RegisterCommand kHolidays{{"holidays", 24,
                                 "  holidays [YEAR]   print the national holidays of YEAR (1949-2099; default: the\n"
                                 "                    year of --date) as \"YYYY-MM-DD name\", from syukujitsu.csv\n"
                                 "                    beside the program for the years it covers, else computed\n",
                                 &RunHolidays}};

}  // namespace
}  // namespace quendaris::cli
