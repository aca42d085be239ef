#pragma once
// Every window and dialog of the program shown in turn, in each state that
// changes what it shows: the main window's two views and its postpone row,
// the setup window's pages with the kinds' rows active, a loaded line and
// the period panel, a date field's calendar, the month overview, the side
// dialogs, the font dialog and a message box.
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "TestSupport.h"
#include "core/greeting/Greeting.h"
#include "ui/dialogs/TBirthDayForm.h"
#include "ui/dialogs/TEditForm.h"
#include "ui/dialogs/THideSchForm.h"
#include "ui/dialogs/TListForm.h"
#include "ui/dialogs/TRestoreForm.h"
#include "ui/greeting/TMsgForm.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/mainwin/TMonthForm.h"
#include "ui/print/TPrinterForm.h"
#include "ui/setup/DateCalendar.h"
#include "ui/setup/FontColourDialog.h"
#include "ui/setup/TSetUpForm.h"

namespace quendaris::testing {

// A folder whose schedule gives every view something to show on 8 May 2024.
inline void WriteShowcase(const FolderFixture& folder)
{
    folder.WriteLines("Quendari.dat", {
                                          "24/05/08 03 1 歯医者",               // due today, one-off: the postpone row
                                          "24/05/11 05 1 会議の準備",            // an advance notice, and in the week
                                          "@@/12/25*00 2 ケーキ",                // hidden
                                          "@@/@@/W4 00 4 ゴミ出し",
                                          "24/05/10 02 6 出張 ▼FROM▼24/05/07",  // a period covering today
                                          "@@/05/09 03 2 記念日",
                                      });
    folder.WriteBytes("Quendari.ini", "[INIT]\r\nDSPMESG=0\r\nBRTHDAY=96/08/05\r\n");
    folder.WriteLines("Quendari.his", {"24/04/01 00 1 古い予定", "24/04/02 00 1 もう一つ"});
}

using WindowVisit = std::function<void(QWidget* window, const QString& state)>;

// Shows each window in each of its states and hands it to `visit` while it is shown.
inline void VisitWindowStates(Program& p, const WindowVisit& visit)
{
    const auto shown = [&](QWidget* w, const QString& state) {
        w->show();
        QApplication::processEvents();
        visit(w, state);
    };

    TMainForm* f = p.mainForm;
    f->show();
    f->FormActivate();
    shown(f, QStringLiteral("today's view"));
    const int row = int(Shown(*f).indexOf(Qu("歯医者")));
    f->MainListBox->selectionModel()->setCurrentIndex(f->MainListBox->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    QVERIFY(f->PlusPanel->isVisible());
    shown(f, QStringLiteral("postpone row"));
    f->WeekButtonClick();
    shown(f, QStringLiteral("week view"));
    // The month overview, every day of the page marked, today's lines listed.
    p.MonthForm().Open();
    while (!p.monthForm->Marked()) QApplication::processEvents();
    shown(p.monthForm, QStringLiteral("month overview"));
    p.monthForm->hide();
    f->hide();

    TSetUpForm* s = p.SetUpForm();
    s->ShowPage(0);
    shown(s, QStringLiteral("registration page"));
    s->SpeedButtonCSClick();  // both rows active, their labels marked
    QVERIFY(s->SelSpeedButtons[0]->isEnabled());
    shown(s, QStringLiteral("n-th weekday kind"));
    s->SchdListBoxClick(int(p.state.schedule.IndexOfFirst(Sj("@@/05/09 03 2 記念日"))));  // 隠す enabled
    QVERIFY(s->HideSpeedButton->isEnabled());
    shown(s, QStringLiteral("loaded line"));
    s->SpeedButtonPeriodClick();
    QVERIFY(s->PanelPeriod->isVisible());
    shown(s, QStringLiteral("period panel"));
    {
        // A date field's calendar, on a month with a holiday.
        DateCalendar calendar(p.state.holidays, s);
        calendar.Open(std::chrono::year{2024} / 5 / 3, Qu("日付"));
        shown(&calendar, QStringLiteral("calendar"));
        calendar.hide();
    }
    s->InitSpeedButtonClick();
    s->ShowPage(1);
    shown(s, QStringLiteral("settings page"));
    s->hide();

    p.MsgForm()->SetGreetingText(*GreetingText(1, MakeLocalTime(std::chrono::year{2024} / 5 / 8, 10, 0), 12));
    shown(p.MsgForm(), QStringLiteral("greeting"));
    p.MsgForm()->hide();

    p.HideSchForm()->SetLines({Sj("@@/12/25*00 2 ケーキ")});
    shown(p.HideSchForm(), QStringLiteral("hidden entries"));
    p.HideSchForm()->hide();

    shown(p.BirthDayForm(), QStringLiteral("birthday"));
    p.BirthDayForm()->hide();
    shown(p.EditForm(), QStringLiteral("viewer path"));
    p.EditForm()->hide();
    p.PrinterForm()->Open();
    shown(p.PrinterForm(), QStringLiteral("print settings"));
    p.PrinterForm()->hide();
    p.RestoreForm().Open();
    shown(p.restoreForm, QStringLiteral("restore"));
    p.restoreForm->hide();

    FontColourDialog font(FontChoice{Sj("ＭＳ Ｐゴシック"), 11, 0x800000, 0}, nullptr);
    shown(&font, QStringLiteral("font dialog"));
    font.hide();

    // As the message service builds its boxes.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("QUENDARIS32"), Qu("データは更新されています。保存しますか？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    shown(&box, QStringLiteral("message box"));
    box.hide();

    // The closing question, while it waits for an answer.
    QTimer::singleShot(0, p.ListForm(), [&] {
        visit(p.ListForm(), QStringLiteral("past entries"));
        p.ListForm()->CansSpeedButtonClick();
    });
    p.ListForm()->Ask({Sj("24/05/01 00 1 済んだ予定")}, Sj("過去の予定が１件あります"));
}

}  // namespace quendaris::testing
