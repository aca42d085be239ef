#pragma once
// One pass between the schedule and the calendar folder, decided the way
// vdirsyncer decides: each item is looked at once - is it here, is it in the
// folder, was it in the last pass, and has each side changed since - and
// every combination maps to one step in a table. Nothing here touches a file
// or the clock; the pass that carries the steps out lives with the store.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/calendar/CalendarFolder.h"
#include "core/calendar/EntryEvent.h"
#include "core/calendar/FolderState.h"

namespace quendaris {

enum class SyncStep {
    Nothing,           // both sides agree
    ToFolder,          // write the schedule's line into the folder (a new file or over its own)
    ToSchedule,        // take the folder's event into the schedule (a new line or over its own)
    DeleteInFolder,    // deleted here: remove its file
    DeleteInSchedule,  // deleted in the folder: remove its line
    KeepBoth,          // changed on both sides: both versions stay, the folder's as a second entry
    ShowReadOnly,      // an event the six kinds cannot hold: shown, never stored or written
    LeaveOut,          // a line the folder cannot hold: stays out of it, named in the report
    Forget,            // gone from both sides: only the record goes
};

// One item as one side has it, against the last pass.
struct Seen {
    bool present = false;
    bool changed = false;  // since the last pass; an item the last pass did not see counts as changed
    bool fits = true;      // here: the folder can hold the line; folder: the six kinds hold the event
};

// What the last pass recorded of the item.
struct LastPass {
    bool readOnly = false;  // it was only shown
};

// The table. Pure: no files, no clock.
SyncStep Decide(const Seen& here, const Seen& folder, const LastPass* last);

// The folder as found, with the events of the files that are new or changed
// since the last pass (a file whose stamp is unchanged is not read again).
struct FolderItem {
    std::string file;
    Etag etag;
    // Set for a file read in this pass; nothing for one unchanged since the last.
    std::optional<EventAsEntry> event;
    std::optional<std::string> readError;  // "path: reason": the file is then left alone
};

// A change the program itself made to a line since the last pass, so its
// event keeps its UID and file: "before" became "after".
struct Rename {
    std::string before, after;
};

struct PlanItem {
    SyncStep step = SyncStep::Nothing;
    std::optional<size_t> record;  // the last pass's record of it
    std::string file, uid;         // its file in the folder (empty: a new one is needed)
    Etag etag;                     // that file as found
    bool fileExists = false;
    std::string hereLine;          // the schedule's line (CP932), when it has one
    std::string folderLine;        // the folder event's line, when the six kinds hold it
    bool hereChanged = false;
    // The folder's event when the six kinds cannot hold it, or the reasons
    // (English) why the schedule's line cannot go into the folder.
    EventProblem problem = EventProblem::None;
    std::string detail, summary;
    std::vector<std::string> reasons;
    bool keepRecord = false;  // its file cannot be read now: the record stays as it was
};

struct Plan {
    std::vector<PlanItem> items;
    // The folder is suddenly empty although entries were in it at the last
    // pass (an unmounted disk, a sync program halfway): nothing is deleted here.
    bool guard = false;
    size_t synced = 0;  // entries the last pass saw on both sides
};

// Pairs the schedule's lines, the last pass's records and the folder's files,
// and decides a step for each. Items that the last pass did not know are
// paired by content first, so a lost state file or a pass cut short makes no
// duplicate. `today`: the day repeats start on (see FolderProblems).
Plan PlanPass(const std::vector<std::string>& schedule, const std::vector<SyncRecord>& records, const std::vector<FolderItem>& folder,
              const std::vector<Rename>& renames, std::chrono::year_month_day today);

}  // namespace quendaris
