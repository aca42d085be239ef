/*
 * Takes the events of an iCalendar text into the schedule in one saved change. Each event that
 * came back as a line is loaded into a fresh EntryEditor and checked by EditorLineMessage, as a
 * line restored from the history is, and then rebuilt by EditorLine. Lines the schedule already
 * holds, or that appear earlier in the same file, count as present. The rest are inserted, saved
 * through CommitStore and recorded as one undo step each. ImportSummary turns the result into the
 * window's CP932 message.
 */
#include "core/setup/ImportIcs.h"

#include <set>

#include "core/calendar/EntryEvent.h"
#include "core/common/Sjis.h"
#include "core/setup/EntryEditor.h"
#include "core/setup/Registration.h"
#include "core/shell/StoreCommit.h"
#include "core/store/ScheduleLine.h"

namespace quendaris {

ImportResult ImportCalendar(AppState& state, std::string_view icsText)
{
    ImportResult result;
    std::vector<std::string> lines;
    // The lines this import has already accepted, so an event repeated within the file counts as
    // present rather than being added twice.
    std::set<std::string> taken;
    for (const EventAsEntry& event : EntriesOfCalendar(icsText, state.today.date)) {
        ImportedEvent out;
        out.text = event.line ? ToUtf8(*event.line) : event.summary;
        if (!event.line) {
            out.reason = EventProblemText(event.problem, event.detail);
            out.reasonJa = EventProblemTextJa(event.problem, event.detail);
            ++result.refused;
            result.events.push_back(std::move(out));
            continue;
        }
        // Through the editor, as a line restored from the history goes.
        EntryEditor editor(state.today.text);
        std::optional<std::string> refusal;
        if (PutLineIntoEditor(editor, *event.line) != LineLoad::Loaded) refusal = Sj("入力されてない項目があるか、または入力値が不適当です");
        if (!refusal) refusal = EditorLineMessage(editor);
        if (refusal) {
            out.reason = out.reasonJa = ToUtf8(*refusal);
            ++result.refused;
            result.events.push_back(std::move(out));
            continue;
        }
        // Rebuilding the line from the editor gives it the editor's normal form, and the event
        // line's hidden mark '*' is carried over.
        const std::string line = EditorLine(editor, ScheduleLine::IsHidden(*event.line) ? '*' : ' ');
        out.text = ToUtf8(line);
        if (state.schedule.IndexOfFirst(line) != ScheduleList::npos || !taken.insert(line).second) {
            out.present = true;
            out.reason = "already in the schedule";
            out.reasonJa = "すでに登録されています";
            ++result.present;
        } else {
            out.added = true;
            lines.push_back(line);
        }
        result.events.push_back(std::move(out));
    }
    if (lines.empty()) return result;

    std::vector<StoreEdit> edits;
    // Inserts every accepted line and keeps the index Add gave it. It runs again when CommitStore
    // reloads a data file that another program changed, so the lines are added to the file's new
    // lines.
    const auto add = [&] {
        edits.clear();
        for (const std::string& line : lines) edits.push_back({StoreEdit::Kind::Insert, state.schedule.Add(line), {}, line});
    };
    add();
    const CommitResult commit = CommitStore(
        state, {},
        [&] {
            // Undoes the inserts last to first, so each recorded index still points at the line it
            // inserted.
            for (auto it = edits.rbegin(); it != edits.rend(); ++it) ApplyEdit(state.schedule, InverseOf(*it));
        },
        // A data file changed meanwhile by another program: the lines are added to its lines.
        [&] {
            add();
            return true;
        });
    if (!commit.saved) {
        result.error = commit.error;
        // The save failed and nothing was stored, so no event counts as added.
        for (ImportedEvent& e : result.events) e.added = false;
        return result;
    }
    result.warning = commit.warning;
    // edits holds the indices from the last run of add, so the undo steps match the list that was
    // saved.
    for (const StoreEdit& e : edits) state.undo.Record(e, ChangeKind::Import);
    result.added = lines.size();
    return result;
}

std::string ImportSummary(const ImportResult& result)
{
    std::string text = std::to_string(result.added) + " 件の予定を取り込みました。";
    if (result.present) text += "\n登録済みの " + std::to_string(result.present) + " 件は取り込みませんでした。";
    if (result.refused) {
        text += "\n次の " + std::to_string(result.refused) + " 件は取り込めませんでした：";
        size_t shown = 0;
        for (const ImportedEvent& e : result.events) {
            if (e.added || e.present) continue;
            // At most ten refused events are named. With 13 refused, ten are listed and then "ほか 3
            // 件".
            if (++shown > 10) {
                text += "\n  ほか " + std::to_string(result.refused - 10) + " 件";
                break;
            }
            text += "\n  " + e.text + "：" + e.reasonJa;
        }
    }
    // The text is built in UTF-8 and converted to CP932 once, at the end.
    return Sj(text);
}

}  // namespace quendaris
