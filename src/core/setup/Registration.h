#pragma once
// What the buttons of the setup window's first page do with the store: add
// the line the editor describes, load a line back into the editor, change,
// delete, hide or release the loaded line. Every change is saved at once.
// Messages and questions go through the Dialogs service; the result tells
// the window what else to do (rebuild the main view, switch the blinking).
#include <optional>
#include <string_view>

#include "core/common/Dialogs.h"
#include "core/setup/EntryEditor.h"
#include "core/shell/AppState.h"
#include "core/store/ScheduleList.h"
#include "core/store/UndoHistory.h"

namespace quendaris {

// The main window's hidden-entries button after an operation.
enum class Blink { Unchanged, On, Off };

// How the store changed, so a list view can follow one row at a time.
enum class ListChange { None, Inserted, Replaced, Removed };

struct EditResult {
    ListChange change = ListChange::None;
    size_t row = 0;           // the row inserted, replaced or removed
    bool saveFailed = false;  // nothing changed: the file could not take it; the error was shown
    bool refresh = false;     // rebuild the main window's view
    Blink blink = Blink::Unchanged;
    // The store took in the data file's lines another program had changed:
    // every view of it is drawn anew, and `change` and `row` say nothing.
    bool reloaded = false;
};

// True when some line has "*" in column 9.
bool HasHiddenLines(const ScheduleList& list);

// Why an entry is refused: the message (CP932) and the control to mend it in.
struct Refusal {
    std::string message;
    Focus mend;
};

// The date checks of adding, on the editor's parts: what refuses them, or
// nothing when they pass.
std::optional<Refusal> DateRefusal(const EntryEditor& editor);

// Every operation that changes the store saves it at once. When the save
// fails, the store is put back as the file holds it, the error is shown and
// the editor keeps what the user entered, to be tried again; so it does when
// a check refuses the entry, with the focus on the part to mend. A saved
// change is recorded in the store's undo history.

// "追加": stores the editor's line at its sorted place and highlights it.
EditResult AddEntry(EntryEditor& editor, AppState& state, Dialogs& dialogs);
// The same checks and store with the given mark in column 9, recorded for
// undo as `kind`: a line brought back from the history keeps its own mark.
EditResult AddEditorLine(EntryEditor& editor, AppState& state, Dialogs& dialogs, char mark, ChangeKind kind);

// The line the editor's parts describe with this mark, a period's start date included.
std::string EditorLine(const EntryEditor& editor, char mark);

// What became of a stored line put into the editor.
enum class LineLoad {
    Loaded,      // its kind, dates and text are in the editor
    TextOnly,    // a kind digit no button stands for: its text alone, in an editor at rest
    Unreadable,  // too short, no kind digit, or a weekday tag that names no button
};

// Puts a stored line's fields into the editor as a click on a list line
// does: its kind pressed, its boxes and row buttons set, its text in the
// text box. The selection, the loaded line and the buttons on the list are
// the caller's.
LineLoad PutLineIntoEditor(EntryEditor& editor, const std::string& line);

// A click on line `index` of the list: loads it into the editor. A line that
// cannot be loaded raises the question whether to delete it.
EditResult LoadEntry(EntryEditor& editor, AppState& state, Dialogs& dialogs, size_t index);

// "修整": replaces the loaded line by the editor's line, keeping its mark and place.
EditResult ChangeEntry(EntryEditor& editor, AppState& state, Dialogs& dialogs);

// "削除": deletes the loaded line, after copying it to the history file when asked to.
EditResult DeleteEntry(EntryEditor& editor, AppState& state, Dialogs& dialogs);

// "隠す" / "解除": rebuilds the loaded line from the editor with the mark "*" or a blank.
EditResult HideEntry(EntryEditor& editor, AppState& state, Dialogs& dialogs);

// Highlights the first line equal to `line` without loading it, after
// cancelling the input, so nothing loaded before can be stored over it.
void SelectWithoutLoading(EntryEditor& editor, const ScheduleList& list, std::string_view line);

// The store took in other lines as a whole: the editor's highlight follows
// the loaded line to where it stands now, or is dropped when it is gone or
// nothing is loaded. What the user typed stays.
void FollowReload(EntryEditor& editor, const ScheduleList& list);

}  // namespace quendaris
