// Undo and redo, shared by the main window and the setup window: one history
// of the store's changes, whichever window made them.
#include "core/setup/UndoRedo.h"

#include "ui/mainwin/TMainForm.h"
#include "ui/mainwin/TMonthForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Program.h"

namespace quendaris {

void Program::StepChange(bool undo) { ShowStoreChange(undo ? UndoLastChange(state, dialogs) : RedoLastChange(state, dialogs)); }

void Program::ShowStoreChange(const EditResult& result)
{
    if (result.reloaded) {
        ShowStoreReloaded();
        return;
    }
    if (result.change != ListChange::None) {
        if (setUpForm) setUpForm->ScheduleRowChanged(result.change, result.row);
        if (mainForm) {
            mainForm->RefreshMainView();
            mainForm->ApplyBlink(result.blink);
        }
    }
    // Also without a change: a step that could not be taken may have been dropped.
    UndoStateChanged();
}

void Program::UndoStateChanged()
{
    if (mainForm) mainForm->UpdateUndoControls();
    if (setUpForm) setUpForm->UpdateUndoControls();
    // Every change of the store, from whichever window.
    if (monthForm) monthForm->Refresh();
}

}  // namespace quendaris
