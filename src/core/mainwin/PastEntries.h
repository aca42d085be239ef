#pragma once
// Past one-off entries: the lines the closing question lists, their removal
// (each one copied to the history file first when that is switched on) and
// the check that decides whether the program may close.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/Dialogs.h"
#include "core/eval/Today.h"
#include "core/shell/AppState.h"
#include "core/store/ScheduleList.h"

namespace quendaris {

// A Standard (kind 1) or Period (kind 6) line whose date - the end date for a
// period - lies strictly before today. A kind that is not a digit, any other
// kind, and a date that cannot be read make a line never past, silently.
bool IsPastEntry(std::string_view line, const Today& today);

// The past lines in list order, exactly as stored (what the question window
// lists); their number is the count the question names.
std::vector<std::string> CountPastEntries(const ScheduleList& schedule, const Today& today);

// Takes the past lines out of the list and returns them, in list order; the
// lines that stay keep their order.
std::vector<std::string> ExtractPastEntries(ScheduleList& schedule, const Today& today);

struct PastRemoval {
    std::vector<std::string> removed;    // the lines taken out of the list, in list order
    std::optional<std::string> error;    // UTF-8, for the error box: nothing was removed
    std::optional<std::string> warning;  // UTF-8: removed, but see CommitStore
    bool reloaded = false;               // the store took in another program's change (CommitResult)
};

// Removes the past lines and writes the data file; with SAVEHIS on they are
// appended to the history file in one write in the same step, so either
// both files have the change or neither. When it fails the store is as
// before. Nothing is written when no line is past. Refused while the settings
// file could not be read (whether to keep a history is then unknown).
PastRemoval DeletePastEntries(AppState& state);

// The buttons of the question window, by their place in the row.
enum class PastEntriesChoice { Delete = 0, Keep = 1, Back = 2 };

// Shows the question with the past lines and returns the button chosen
// (Back when the window was closed in any other way).
using AskPastEntries = std::function<PastEntriesChoice(const std::vector<std::string>& lines, const std::string& question)>;

// "古い予定が N 件残っています．削除しますか？" in CP932.
std::string PastEntriesQuestion(size_t count);

// True when the program may close. No past lines: true. CLNAUTO on: removes
// them without asking. Otherwise asks; Delete removes them, Keep leaves them,
// Back keeps the program open. A failed removal is shown as an error and
// keeps the program open.
bool CheckPastEntries(AppState& state, Dialogs& dialogs, const AskPastEntries& ask);

}  // namespace quendaris
