// The postpone row of the date bar: "+1".."+7" move the selected one-off
// entry that many days later.
#include "core/mainwin/Postponing.h"

#include <algorithm>

#include "core/setup/Registration.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Program.h"

namespace quendaris {

void TMainForm::ShowPlusPanel()
{
    DateLabel->setVisible(false);
    PlusPanel->setVisible(true);
    for (auto* b : PlusSpeedButtons) b->setVisible(true);
}

void TMainForm::HidePlusPanel()
{
    PlusPanel->setVisible(false);
    for (auto* b : PlusSpeedButtons) b->setVisible(false);
    DateLabel->setVisible(true);
}

void TMainForm::PostponeSelected(int days)
{
    // Pressed from the keyboard, the focus goes back to the list, as the row goes.
    const bool fromKeyboard = std::any_of(PlusSpeedButtons.begin(), PlusSpeedButtons.end(), [](QToolButton* b) { return b->hasFocus(); });
    // The setup window may have changed the store since the selection; the
    // rule then looks for the line again and never moves a different one.
    const PostponeResult result = PostponeEntry(program_.state, postpone_, days);
    if (result.error) {
        // Nothing moved: the entry stays chosen, to be tried again.
        program_.dialogs.Error(*result.error);
        if (result.reloaded) program_.ShowStoreReloaded();
        return;
    }
    if (result.reloaded) {
        program_.ShowStoreReloaded();
        if (result.warning) program_.dialogs.Warning(*result.warning);
    } else if (result.changed) {
        if (program_.setUpForm) program_.setUpForm->ScheduleRowChanged(ListChange::Replaced, result.index);
        RefreshMainView();
        if (result.warning) program_.dialogs.Warning(*result.warning);
        program_.UndoStateChanged();
    }
    HidePlusPanel();
    if (fromKeyboard) MainListBox->setFocus(Qt::OtherFocusReason);
}

}  // namespace quendaris
