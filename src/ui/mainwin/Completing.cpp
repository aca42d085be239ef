// Selecting a displayed line, completing the entry behind it, and the
// hidden-entries button with its blinking.
#include "core/mainwin/Completing.h"

#include "core/setup/Registration.h"
#include "ui/dialogs/THideSchForm.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Accessibility.h"
#include "ui/shell/LinesModel.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {

int TMainForm::SelectedRow() const
{
    const QModelIndexList rows = MainListBox->selectionModel()->selectedRows();
    return rows.isEmpty() || rows.first().row() >= int(rows_.size()) ? -1 : rows.first().row();
}

ViewMode TMainForm::CurrentView() const
{
    // In today's view its own button is the disabled one.
    return TodayButton->isEnabled() ? ViewMode::Week : ViewMode::Today;
}

void TMainForm::MainListBoxClick()
{
    const int row = SelectedRow();
    if (row < 0) {
        // The list lets a click below its lines or a Ctrl+click drop the
        // selection; nothing chosen then leaves nothing to complete or postpone.
        DelSpeedButton->setEnabled(false);
        HidePlusPanel();
        return;
    }
    DelSpeedButton->setEnabled(CanCompleteRow(rows_[size_t(row)]));
    const auto target = FindPostponeTarget(program_.state.schedule, TraceStoredLine(rows_, size_t(row), CurrentView()));
    if (target) {
        postpone_ = *target;
        ShowPlusPanel();
    } else {
        HidePlusPanel();
    }
}

void TMainForm::DelSpeedButtonClick()
{
    // Pressed from the keyboard, the focus goes back to the list for the next line.
    const bool fromKeyboard = DelSpeedButton->hasFocus();
    const int row = SelectedRow();
    const std::string traced = row < 0 ? std::string() : TraceStoredLine(rows_, size_t(row), CurrentView());
    const CompleteResult result = CompleteEntry(program_.state, traced);
    if (result.error) {
        // The files could not take the change: the entry stays stored and shown.
        program_.dialogs.Error(*result.error);
        if (result.reloaded) program_.ShowStoreReloaded();
        return;
    }
    if (result.reloaded) {
        // Another program's change came in with it: every view is drawn anew.
        if (result.done == Completion::Hidden && !Timer1->isActive()) Timer1->start();
        program_.ShowStoreReloaded();
        if (result.warning) program_.dialogs.Warning(*result.warning);
        HidePlusPanel();
    } else if (result.done != Completion::None) {
        if (result.done == Completion::Hidden && !Timer1->isActive()) Timer1->start();
        if (program_.setUpForm)
            program_.setUpForm->ScheduleRowChanged(result.done == Completion::Deleted ? ListChange::Removed : ListChange::Replaced,
                                                   result.index);
        // Only the selected line goes; the rest of the view stays as built. The
        // selection is dropped first, so the view does not pick a neighbour.
        MainListBox->selectionModel()->clear();
        rows_.erase(rows_.begin() + row);
        model_->Removed(row);
        if (result.warning) program_.dialogs.Warning(*result.warning);
        HidePlusPanel();
        program_.UndoStateChanged();
    }
    DelSpeedButton->setEnabled(false);
    if (fromKeyboard) MainListBox->setFocus(Qt::OtherFocusReason);
}

void TMainForm::InpeiSpeedButtonClick()
{
    THideSchForm* form = program_.HideSchForm();
    if (!form) return;
    form->SetLines(HiddenLines(program_.state.schedule));
    if (!form->Lines().empty()) program_.showModal(*form);
}

void TMainForm::Timer1Timer()
{
    DescribeHiddenEntries();
    if (!program_.state.hiddenBlinkOn) {
        // Whatever picture is shown stays; ending the blinking puts the grey one back.
        Timer1->stop();
        return;
    }
    InpeiSpeedButton->setIcon(blinkPhase_ ? InpeiOffImage : InpeiOnImage);
    blinkPhase_ = !blinkPhase_;
}

void TMainForm::DescribeHiddenEntries()
{
    // Every change of the blinking reaches the next tick, so the words follow it within half a second.
    SetDescription(InpeiSpeedButton, program_.state.hiddenBlinkOn ? Qu("隠されている予定があります（赤く点滅中）")
                                                                  : Qu("隠されている予定はありません"));
}

}  // namespace quendaris
