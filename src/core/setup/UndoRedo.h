#pragma once
// Taking back the last change of this session and making it again, from
// either window. Each step is saved like any other change.
#include "core/common/Dialogs.h"
#include "core/setup/Registration.h"
#include "core/shell/AppState.h"

namespace quendaris {

// Takes back the last recorded change (Ctrl+Z). Nothing when there is none.
// When the line it concerns is no longer where the change left it, it is
// looked for by its bytes; when it is gone, the user is told and the step dropped.
EditResult UndoLastChange(AppState& state, Dialogs& dialogs);

// Makes the last change taken back again (Ctrl+Shift+Z, Ctrl+Y). A deletion
// made again does not copy its line to the history file a second time.
EditResult RedoLastChange(AppState& state, Dialogs& dialogs);

// The caption of the undo and redo controls: "元に戻す（削除）" (CP932), or
// the bare words when there is nothing to take back or make again.
std::string UndoCaption(const AppState& state);
std::string RedoCaption(const AppState& state);

}  // namespace quendaris
