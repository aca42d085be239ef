// The commands that change the schedule: list, add, delete, hide and release
// press the setup window's own buttons on its editor, in the order a user
// would; complete and postpone select a line of today's view and press the
// main window's 完了 or +1..+7. Each runs the same operation the button runs,
// so the checks, the messages, the history append and the save are the window's.
#include <optional>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/EditSupport.h"
#include "core/common/Bytes.h"
#include "core/common/Dialogs.h"
#include "core/common/Sjis.h"
#include "core/eval/EntryWords.h"
#include "core/eval/TodayView.h"
#include "core/mainwin/Completing.h"
#include "core/mainwin/Postponing.h"
#include "core/setup/EntryEditor.h"
#include "core/setup/Registration.h"
#include "core/shell/CalendarPass.h"

namespace quendaris::cli {
namespace {

// "YY/MM/DD", "MM/DD" or "DD": `count` fields of one or two digits.
std::optional<std::vector<std::string>> DateFields(const std::string& text, size_t count)
{
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        const size_t slash = text.find('/', from);
        fields.push_back(text.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        if (!AllDigits(fields.back(), 2)) return std::nullopt;
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    if (fields.size() != count) return std::nullopt;
    return fields;
}

std::optional<int> CheckLineInRange(size_t n, const ScheduleList& list)
{
    if (n <= list.size()) return std::nullopt;
    return Fail("there is no line " + std::to_string(n) + "; the list has " + std::to_string(list.size()));
}

int RunList(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    const bool words = reader.Flag("--words");
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    if (auto rc = ExpectCount(*positional, 0, 0, "")) return *rc;
    if (auto rc = ctx.OpenFolder()) return *rc;
    if (auto error = LoadSchedule(ctx.state)) return Fail(*error);
    std::string out;
    size_t n = 0;
    for (const auto& line : ctx.state.schedule) {
        out += std::to_string(++n);
        if (words) {
            // The columns of the setup window's list, in its words.
            const EntryWords w = WordsOf(line);
            for (int c = 0; c < kEntryColumnCount; ++c) out += '\t' + EscapeControlBytes(ToUtf8(w.Column(EntryColumn(c))));
        } else {
            out += '\t' + ShownText(line);
        }
        out += '\n';
    }
    WriteOut(out);
    return 0;
}

struct AddKind {
    const char* name;
    KindButton button;  // the period button presses Standard itself
    size_t before;      // arguments before the text
    size_t dateFields;  // of the (end) date, the last argument before the text; 0: a weekday instead
    const char* form;   // for the usage message
};

constexpr AddKind kAddKinds[] = {
    {"once", KindButton::Standard, 1, 3, "add once YY/MM/DD [--lead N] TEXT"},
    {"yearly", KindButton::EveryYear, 1, 2, "add yearly MM/DD [--lead N] TEXT"},
    {"monthly", KindButton::EveryMonth, 1, 1, "add monthly DD [--lead N] TEXT"},
    {"weekly", KindButton::EveryWeek, 1, 0, "add weekly D TEXT (D 1-7, 1 = Sunday)"},
    {"nth", KindButton::NthWeekday, 2, 0, "add nth K D TEXT (K 1-5 or last, D 1-7, 1 = Sunday)"},
    {"period", KindButton::Standard, 2, 3, "add period START END [--lead N] TEXT (dates YY/MM/DD)"},
};

int RunAdd(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    const std::optional<std::string> lead = reader.Value("--lead");
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    if (positional->empty()) return UsageError("add needs a kind: once, yearly, monthly, weekly, nth or period");
    const std::string kindName = (*positional)[0];
    const AddKind* kind = nullptr;
    for (const auto& k : kAddKinds)
        if (kindName == k.name) kind = &k;
    if (!kind) return UsageError("unknown kind " + kindName + "; use once, yearly, monthly, weekly, nth or period");
    const std::string usage = std::string("usage: ") + kind->form;
    if (auto rc = ExpectCount(*positional, kind->before + 2, kind->before + 2, usage)) return *rc;
    const std::vector<std::string> a(positional->begin() + 1, positional->end());
    if (lead && !AllDigits(*lead, 2)) return UsageError("--lead needs the number of days (0-20)");

    // The arguments as the window's controls take them: number boxes, buttons, the start-date box.
    const bool period = kindName == "period";
    std::vector<std::pair<NumberBox, std::string>> boxes;
    int nth = 0, weekday = 0;
    std::string startText;
    const std::string& last = a[kind->before - 1];
    if (kind->dateFields) {
        const auto fields = DateFields(last, kind->dateFields);
        if (!fields) return UsageError(usage);
        static constexpr NumberBox kOrder[] = {NumberBox::Year, NumberBox::Month, NumberBox::Day};
        for (size_t i = 0; i < fields->size(); ++i) boxes.emplace_back(kOrder[3 - fields->size() + i], (*fields)[i]);
    } else {
        weekday = last.size() == 1 && last[0] >= '1' && last[0] <= '7' ? last[0] - '0' : 0;
        if (!weekday) return UsageError(usage);
    }
    if (kindName == "nth") {
        nth = a[0] == "last" ? 6 : (a[0].size() == 1 && a[0][0] >= '1' && a[0][0] <= '5') ? a[0][0] - '0' : 0;
        if (!nth) return UsageError(usage);
    }
    if (period) {
        const auto start = DateFields(a[0], 3);
        if (!start) return UsageError(usage);
        // The start-date box shows each field with both of its digits typed.
        for (const auto& f : *start) startText += (startText.empty() ? "" : "/") + std::string(2 - f.size(), '0') + f;
    }

    if (auto rc = OpenForWriting(ctx)) return *rc;
    AppState& state = ctx.state;
    EntryEditor editor(state.today.text);
    if (period) {
        editor.PressPeriod();
        editor.PeriodTextChanged(startText);
    } else {
        editor.PressKind(kind->button);
    }
    if (nth) editor.PressNth(nth);
    if (weekday) editor.PressWeekday(weekday);
    if (lead) {
        // The weekday kinds leave the lead-days box disabled: nothing can be typed there.
        if (!editor.boxEnabled[size_t(NumberBox::Lead)])
            return UsageError(std::string("--lead is not possible with ") + kind->name + " entries; their lead days are always 00");
        boxes.emplace_back(NumberBox::Lead, *lead);
    }
    for (const auto& [box, text] : boxes) editor.BoxChanged(box, text);
    editor.InputChanged(a.back());

    TerminalDialogs dialogs;
    const EditResult result = AddEntry(editor, state, dialogs);
    if (result.change == ListChange::Inserted) ctx.ReportChange(ShownText(state.schedule[result.row]) + '\n');
    return dialogs.Status();
}

// delete, hide and release: a click on line N of the list loads it, then the button.
int RunOnLine(CliContext& ctx)
{
    ArgReader reader(ctx.args);
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    if (auto rc = ExpectCount(*positional, 1, 1, ctx.command + " needs the line number N of 'list'")) return *rc;
    const auto n = LineNumber((*positional)[0]);
    if (!n) return UsageError(ctx.command + " needs the line number N of 'list', from 1");
    if (auto rc = OpenForWriting(ctx)) return *rc;
    AppState& state = ctx.state;
    if (auto rc = CheckLineInRange(*n, state.schedule)) return *rc;

    EntryEditor editor(state.today.text);
    TerminalDialogs dialogs;
    dialogs.okToDelete = ctx.command == "delete";
    const std::string stored = state.schedule[*n - 1];
    const EditResult loaded = LoadEntry(editor, state, dialogs, *n - 1);
    if (loaded.change == ListChange::Removed) {
        // A line the editor cannot take is deleted as the window's question offers: no history.
        if (loaded.saveFailed) return 2;
        ctx.ReportChange(ShownText(stored) + '\n');
        return 0;
    }
    const std::string line = "line " + std::to_string(*n);
    if (!editor.loaded) return dialogs.AnythingShown() ? dialogs.Status() : Fail(line + " cannot be loaded", 1);

    if (ctx.command == "delete") {
        const std::string deleted = editor.loaded->line;
        const EditResult result = DeleteEntry(editor, state, dialogs);
        if (result.change == ListChange::Removed) ctx.ReportChange(ShownText(deleted) + '\n');
        return dialogs.Status();
    }

    // The window offers its hide button for repeating entries alone, captioned by their mark.
    const bool hide = ctx.command == "hide";
    if (!editor.hideEnabled) return Fail(line + " is not a repeating entry; only those can be hidden or released", 1);
    if (hide && editor.hideReleases) return Fail(line + " is hidden already", 1);
    if (!hide && !editor.hideReleases) return Fail(line + " is not hidden", 1);
    const EditResult result = HideEntry(editor, state, dialogs);
    if (result.change == ListChange::Replaced) ctx.ReportChange(ShownText(state.schedule[result.row]) + '\n');
    // The window's button does nothing, silently, when a part of the line is missing.
    if (result.change == ListChange::None && !dialogs.AnythingShown())
        return Fail(line + " has a missing part, so it cannot be " + (hide ? "hidden" : "released") + "; mend it in the window", 1);
    return dialogs.Status();
}

// Today's view as the main window shows it after start-up; its messages
// (a bad line ends the view early) go to stderr, as `today` prints them. A
// holiday list that cannot be read is only a warning here: the computed
// days stand in, the command goes on, and its status tells the change.
std::vector<ViewRow> TodayRows(CliContext& ctx)
{
    AppState& state = ctx.state;
    FillBuiltInEvents(state);
    RefreshCalendarRows(state);
    const std::vector<ViewRow> previous;
    ViewResult view = BuildTodayList(
        {state.schedule, state.today, state.settings, state.builtIns, *ctx.clock, previous, &state.holidays, &state.calendarRows});
    if (view.holidayNotice) PrintMessages({*view.holidayNotice}, "quendaris-cli: warning: ");
    PrintMessages(view.messages);
    return std::move(view.rows);
}

// complete N and postpone N DAYS: a click on line N of today's view, then the button.
int RunOnTodayLine(CliContext& ctx)
{
    const bool complete = ctx.command == "complete";
    ArgReader reader(ctx.args);
    auto positional = reader.Positional();
    if (!positional) return UsageError(reader.error());
    const std::string usage = complete ? "complete needs the line number N of 'today', from 1"
                                       : "postpone needs the line number N of 'today', from 1, and the days 1-7";
    if (auto rc = ExpectCount(*positional, complete ? 1 : 2, complete ? 1 : 2, usage)) return *rc;
    const auto n = LineNumber((*positional)[0]);
    int days = 0;
    if (!complete && AllDigits((*positional)[1], 1)) days = (*positional)[1][0] - '0';
    if (!n || (!complete && (days < 1 || days > 7))) return UsageError(usage);
    if (auto rc = OpenForWriting(ctx)) return *rc;
    AppState& state = ctx.state;
    const std::vector<ViewRow> rows = TodayRows(ctx);
    const std::string line = "line " + std::to_string(*n) + " of today's view";
    if (*n > rows.size()) return Fail("there is no " + line + "; it has " + std::to_string(rows.size()));
    const std::string traced = TraceStoredLine(rows, *n - 1, ViewMode::Today);
    if (rows[*n - 1].head == CalendarHead())
        return Fail(line + " is an event of the calendar folder; change it where it was made", 1);

    if (!complete) {
        // The postpone row is shown for a one-off entry alone.
        const auto target = FindPostponeTarget(state.schedule, traced);
        if (!target) return Fail(line + " is not a one-off entry; only those can be postponed", 1);
        const PostponeResult result = PostponeEntry(state, *target, days);
        if (result.error) return FailLines(*result.error);
        if (!result.changed) return Fail(line + " has a date that is no real day", 1);
        if (result.warning) WarnLines(*result.warning);
        ctx.ReportChange(ShownText(state.schedule[result.index]) + '\n');
        return 0;
    }

    // The window leaves 完了 disabled on a built-in event of the day and on a period.
    if (!CanComplete(rows[*n - 1].text)) return Fail(line + " is a built-in event or a period; it cannot be completed", 1);
    const CompleteResult result = CompleteEntry(state, traced);
    if (result.error) return FailLines(*result.error);
    if (result.done == Completion::None) return Fail(line + " leads to no stored entry; nothing was changed", 1);
    if (result.warning) WarnLines(*result.warning);
    ctx.ReportChange(ShownText(result.done == Completion::Deleted ? traced : state.schedule[result.index]) + '\n');
    return 0;
}

const RegisterCommand kList{{"list", 50,
                             "  list [--words]    print every stored entry as \"N<TAB>line\", N from 1, in the\n"
                             "                    order of the setup window's list; --words prints the list's\n"
                             "                    columns instead: N, kind, when, notice, text, state\n",
                             &RunList}};
const RegisterCommand kAdd{{"add", 51,
                            "  add once YY/MM/DD [--lead N] TEXT\n"
                            "  add yearly MM/DD [--lead N] TEXT\n"
                            "  add monthly DD [--lead N] TEXT\n"
                            "  add weekly D TEXT\n"
                            "  add nth K D TEXT\n"
                            "  add period START END [--lead N] TEXT\n"
                            "                    add an entry as the setup window's Add button does and print\n"
                            "                    the stored line: D is a weekday 1-7 (1 = Sunday), K 1-5 or\n"
                            "                    last, --lead the days of advance notice 0-20 (default 0);\n"
                            "                    TEXT is one argument (after \"--\" when it starts with \"-\")\n",
                            &RunAdd}};
const RegisterCommand kDelete{{"delete", 52,
                               "  delete N          delete line N of 'list' as the Delete button does (into\n"
                               "                    Quendari.his when the history is on) and print it\n",
                               &RunOnLine}};
const RegisterCommand kHide{{"hide", 53, "  hide N            hide the repeating entry on line N of 'list'; print the new line\n", &RunOnLine}};
const RegisterCommand kRelease{{"release", 54, "  release N         show the hidden entry on line N of 'list' again; print the new line\n", &RunOnLine}};
const RegisterCommand kComplete{{"complete", 55,
                                 "  complete N        complete line N of 'today' as the main window's 完了 does: a\n"
                                 "                    one-off entry is deleted (into Quendari.his when the history\n"
                                 "                    is on), a repeating one hidden; print that line\n",
                                 &RunOnTodayLine}};
const RegisterCommand kPostpone{{"postpone", 56,
                                 "  postpone N DAYS   move the one-off entry on line N of 'today' DAYS (1-7) days\n"
                                 "                    later, as the main window's +1..+7 do; print the new line\n",
                                 &RunOnTodayLine}};

}  // namespace
}  // namespace quendaris::cli
