#pragma once
// The window the user sees at start: today's view or the week view beside the
// chosen picture.
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <vector>

#include "core/eval/View.h"
#include "core/mainwin/Chatter.h"
#include "core/mainwin/Postponing.h"
#include "core/setup/Registration.h"

class QSessionManager;

namespace quendaris {

class Program;
class LinesModel;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(Program& program);  // runs FormCreate

    // Shows the window; its first activation builds the first view.
    void Start();

    // Rebuilds whichever view is shown.
    void RefreshMainView();
    // The server's last sync (or the one under way) in ServerLabel; hidden when no server is set.
    void ShowServerStatus();
    // The date changed while the program runs: the view shown is built for the new day.
    void ShowNewDay();

    // Event handlers, public so that tests can drive them as the user would.
    void TodayButtonClick();
    void WeekButtonClick();
    void MainImageClick();
    void RegSpeedButtonClick();
    void SpeedButton1Click();
    void PrintSpeedButtonClick();  // in Printing.cpp
    void OkButtonClick();
    void MonthButtonClick();  // the month overview, in a window of its own
    void FormActivate();
    void Timer1Timer();  // in Completing.cpp
    void Timer2Timer();  // in Chatter.cpp
    void ShowTodayHeading();
    // Selecting, completing and the hidden-entries button, in Completing.cpp.
    void MainListBoxClick();
    void DelSpeedButtonClick();
    void InpeiSpeedButtonClick();
    // The postpone row and the "+1".."+7" buttons, in Postponing.cpp.
    void ShowPlusPanel();
    void HidePlusPanel();
    void PostponeSelected(int days);
    const PostponeTarget& Postpone() const { return postpone_; }  // PostponeLine and PostponeIndex
    // Whether the window may close: the past-entry check (with a schedule),
    // then the places of both windows written to an existing settings file.
    bool FormCloseQuery();

    // Undo and redo of the store's last change (Ctrl+Z; Ctrl+Shift+Z or Ctrl+Y).
    void UndoSpeedButtonClick();
    void RedoSpeedButtonClick();
    // Enables the two buttons and names the step they would take.
    void UpdateUndoControls();
    // The hidden-entries button after a change: starts the blinking, or shows
    // the resting picture once nothing is hidden.
    void ApplyBlink(Blink blink);
    // Tells a screen reader what the blinking tells the eye: whether anything is hidden.
    void DescribeHiddenEntries();

    // MainListBox's texts with, at the same index, HeadListBox's 14-byte headers.
    const std::vector<ViewRow>& Rows() const { return rows_; }

    QFrame* Panel1;
    QFrame* Panel2;
    QFrame* Panel3;
    QFrame* Panel4;
    QLabel* MainImage;
    QToolButton* RegSpeedButton;
    QToolButton* PrintSpeedButton;
    QToolButton* InpeiSpeedButton;
    QToolButton* SpeedButton1;
    QToolButton* UndoSpeedButton;
    QToolButton* RedoSpeedButton;
    QLabel* Label2;
    QLabel* Label3;
    QToolButton* DelSpeedButton;
    QPushButton* TodayButton;
    QPushButton* WeekButton;
    QToolButton* MonthButton;
    QPushButton* OkButton;
    QLabel* BackLabel;
    QLabel* DateLabel;
    QLabel* PlusPanel;
    QLabel* ServerLabel;  // the server's last sync, with a name for screen readers
    std::array<QToolButton*, 7> PlusSpeedButtons;
    QListView* MainListBox;
    QPixmap InpeiOnImage;
    QPixmap InpeiOffImage;
    QTimer* Timer1;
    QTimer* Timer2;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate();
    void PrepareStartup();
    QSize MinimumOuterSize() const;
    void BuildLayout();
    void ApplyView(const ViewResult& view, ViewMode building);
    void SetHeading(const std::string& text, Rgb colour);
    ViewInputs Inputs() const;
    void FormResize();
    void SaveWindowPlaces();
    void CommitSessionData(QSessionManager& manager);
    int SelectedRow() const;
    ViewMode CurrentView() const;

    Program& program_;
    LinesModel* model_ = nullptr;
    std::vector<ViewRow> rows_;
    bool blinkPhase_ = false;  // false: the red picture comes next
    PostponeTarget postpone_;
    ChatterRandom chatter_;    // the same fixed seed at every start
    bool appJustActivated_ = false;
    QElapsedTimer messagesClosed_;
    bool holidayNoticeShown_ = false;  // the holiday list file's problem was told
    bool frameCorrected_ = false;
    bool endsProgram_ = false;      // set by Start(): closing then ends the program
    bool closing_ = false;          // inside FormCloseQuery
    bool sessionApproved_ = false;  // a logout already ran the past-entry check
};

}  // namespace quendaris
