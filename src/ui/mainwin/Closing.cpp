// Closing the main window: the past-entry check, the window places, and the
// end of the program, whichever way the close was asked for.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QSessionManager>

#include "core/common/Sjis.h"
#include "core/settings/Settings.h"
#include "core/mainwin/PastEntries.h"
#include "ui/dialogs/TListForm.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Geometry.h"
#include "ui/shell/Program.h"

namespace quendaris {

bool TMainForm::FormCloseQuery()
{
    AppState& state = program_.state;
    closing_ = true;
    bool answer = true;
    if (!state.schedule.empty()) {
        const size_t before = state.schedule.size();
        const unsigned takenIn = state.takenIn;
        answer = CheckPastEntries(state, program_.dialogs, [this](const std::vector<std::string>& lines, const std::string& question) {
            TListForm* form = program_.ListForm();
            return form ? form->Ask(lines, question) : PastEntriesChoice::Back;
        });
        if (state.schedule.size() != before || state.takenIn != takenIn) {
            if (program_.setUpForm) program_.setUpForm->ScheduleReset();
            // A removal that failed halfway keeps the program open with fewer lines.
            if (!answer) RefreshMainView();
        }
    }
    // The places are kept also when the user goes back to the program.
    SaveWindowPlaces();
    closing_ = false;
    return answer;
}

void TMainForm::SaveWindowPlaces()
{
    Settings& s = program_.state.settings;
    // Outer size and the frame's corner: what placement at the next start expects.
    const QSize outer = OuterSize(this);
    const QPoint corner = frameGeometry().topLeft();
    s.VSIZE00 = outer.height();
    s.HSIZE00 = outer.width();
    // Where the compositor put the windows is not told: the places saved before stay.
    if (WindowPositionsKnown()) {
        s.VPOS000 = corner.y();
        s.HPOS000 = corner.x();
    }
    // Shown or not: a window never shown (made here if need be) stands where it was placed.
    TSetUpForm* setUpForm = WindowPositionsKnown() ? program_.SetUpForm() : nullptr;
    if (setUpForm) {
        const QPoint setUp = setUpForm->frameGeometry().topLeft();
        s.VPOS001 = setUp.y();
        s.HPOS001 = setUp.x();
    }
    if (const auto error = WriteWindowKeys(program_.state.paths.ini, s))
        program_.dialogs.Inform(SaveFailureText(Sj("ディスクの書き込み不良が原因で設定の保存に失敗しました"), *error));
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    // A second request while the question window is open waits for its answer.
    if (closing_) {
        e->ignore();
        return;
    }
    bool mayClose = true;
    if (sessionApproved_) SaveWindowPlaces();
    else mayClose = FormCloseQuery();
    if (!mayClose) {
        e->ignore();
        return;
    }
    e->accept();
    // Only this window ends the program; the others are not asked.
    if (endsProgram_) QCoreApplication::exit(0);
}

void TMainForm::CommitSessionData(QSessionManager& manager)
{
    // A logout asks what any close asks, while the session still lets us;
    // going back to the program cancels the logout. The close that follows
    // the logout then does not ask again.
    if (closing_ || sessionApproved_ || !manager.allowsInteraction()) return;
    if (FormCloseQuery()) {
        sessionApproved_ = true;
        manager.release();
    } else {
        manager.cancel();
    }
}

}  // namespace quendaris
