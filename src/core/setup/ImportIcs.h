#pragma once
// A calendar file (a Google Calendar or Thunderbird export, say) taken into
// the schedule once: each event the six kinds hold exactly goes through the
// entry editor's own checks and is added as "追加" would add it, with its
// advance notice; every other event is named with the reason. An event the
// schedule holds already is not added again, so importing a file twice adds
// nothing the second time.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/AppState.h"

namespace quendaris {

struct ImportedEvent {
    std::string text;                // UTF-8: the line added, or the event's text
    bool added = false;
    bool present = false;            // the schedule holds it already
    std::string reason, reasonJa;    // UTF-8, English and Japanese, when it was not added
};

struct ImportResult {
    std::optional<std::string> error;    // UTF-8: nothing was added (the save failed)
    std::optional<std::string> warning;  // UTF-8: added, but see CommitStore
    std::vector<ImportedEvent> events;   // every event of the file, in its order
    size_t added = 0, present = 0, refused = 0;
};

// Adds the events of an iCalendar text in one saved change; each added line
// is a step of its own for undo.
ImportResult ImportCalendar(AppState& state, std::string_view icsText);

// "N 件の予定を取り込みました" and the rest, for the window's message (CP932).
std::string ImportSummary(const ImportResult& result);

}  // namespace quendaris
