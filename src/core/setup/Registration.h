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
};

// True when some line has "*" in column 9.
bool HasHiddenLines(const ScheduleList& list);

// The date checks of adding, on the editor's parts: the message (CP932)
// that refuses them, or nothing when they pass.
std::optional<std::string> DateMessage(const EntryEditor& editor);

// Every operation that changes the store saves it at once. When the save
// fails, the store is put back as the file holds it, the error is shown and
// the editor keeps what the user entered, to be tried again. A saved change
// is recorded in the store's undo history.

// "追加": stores the editor's line at its sorted place and highlights it.
EditResult AddEntry(EntryEditor& editor, AppState& state, Dialogs& dialogs);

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

}  // namespace quendaris
