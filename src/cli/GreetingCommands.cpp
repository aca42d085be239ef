// greeting: what the message window says at start, and today's biorhythm marks.
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "core/common/Sjis.h"
#include "core/eval/TodayView.h"
#include "core/greeting/Biorhythm.h"
#include "core/greeting/Greeting.h"

namespace quendaris::cli {
namespace {

// Gives the word printed after a cycle's day. Empty, which is used when BIODISP is off, prints
// "none".
const char* MarkWord(BioMark mark)
{
    switch (mark) {
    case BioMark::High: return "high";
    case BioMark::Low: return "low";
    case BioMark::Critical: return "critical";
    case BioMark::Question: return "unknown";
    case BioMark::Empty: break;
    }
    return "none";
}

int RunGreeting(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    const auto toneOption = reader.Value("--tone");
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    if (auto rc = ExpectCount(*positional, 0, 0, "")) return *rc;
    // The value is checked as text here, so stoi below only ever sees "0", "1" or "2" and cannot
    // throw.
    if (toneOption && *toneOption != "0" && *toneOption != "1" && *toneOption != "2") return UsageError("--tone needs 0, 1 or 2");
    if (auto rc = ctx.OpenFolder()) return *rc;

    // The greeting counts the lines of today's view, built as at start-up.
    AppState& state = ctx.state;
    if (auto rc = ctx.ReadScheduleForViews()) return *rc;
    const ViewResult view = BuildTodayList(ctx.ViewsInputs());

    // Without --tone the USEMESG setting picks the tone. The number of rows in today's view goes
    // to the greeting as well.
    const int tone = toneOption ? std::stoi(*toneOption) : state.settings.USEMESG;
    const std::optional<std::string> greeting = StartupGreeting(state.settings, tone, ctx.clock->Now(), view.rows.size());
    // A missing greeting becomes an empty line, so the biorhythm lines always start on the second
    // line.
    std::string out = ShownText(greeting.value_or("")) + '\n';

    const auto readings = TodaysBiorhythm(state.settings.BRTHDAY, state.today.date);
    for (size_t i = 0; i < readings.size(); ++i) {
        // With BIODISP off, each cycle still prints its day, but its mark reads "none".
        const BioMark shown = state.settings.BIODISP ? readings[i].mark : BioMark::Empty;
        // The readings and BiorhythmCycles() are walked with one index, so the i-th reading is
        // printed under the i-th cycle's name.
        out += ToUtf8(BiorhythmCycles()[i].name) + ' ' + std::to_string(readings[i].day) + ' ' + MarkWord(shown) + '\n';
    }
    WriteOut(out);
    const std::vector<std::string> messages = AllMessages(view);
    PrintMessages(messages);
    // The view's messages go to stderr after the listing. When there are any, the status is 1.
    return messages.empty() ? 0 : 1;
}

const RegisterCommand kGreeting{{"greeting", 30,
                                 "  greeting [--tone 0|1|2]\n"
                                 "                    print the greeting of start-up (an empty line when DSPMESG is off\n"
                                 "                    or the tone is not 0-2; --tone in place of USEMESG), then per\n"
                                 "                    biorhythm cycle its name, the day in the cycle (-1 without a\n"
                                 "                    usable birthday) and high, low, critical, unknown or none\n",
                                 &RunGreeting}};

}  // namespace
}  // namespace quendaris::cli
