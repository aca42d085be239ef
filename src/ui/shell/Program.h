#pragma once
// The running program: the shared state, the injected services and the
// windows, the main one at start and the others at their first use.
#include <array>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/common/Dialogs.h"
#include "core/shell/AppState.h"
#include "core/eval/Clock.h"
#include "core/shell/ServerSync.h"

class QDialog;
class QPixmap;
class QDBusConnection;
class QFileSystemWatcher;
class QTimer;
class QString;

namespace quendaris {

class TMainForm;
class TSetUpForm;
class TMsgForm;
class TListForm;
class TBirthDayForm;
class TEditForm;
class TPrinterForm;
class THideSchForm;
class TRestoreForm;
class TMonthForm;
class PrinterChooser;
class DayWatch;
class DesktopNotifier;
struct EditResult;

struct StartOptions {
    std::string folder;                  // the program's folder; empty: where the program file is
    std::string guardName = "QUENDARIS";  // names the single-instance lock
    std::string platform;                // Qt's platform plugin; empty: Qt's own choice
};

class Program {
public:
    Program(Dialogs& dialogs, const Clock& clock, std::string folderWithSlash);
    ~Program();

    // Creates the main window and reads the data file; the other windows are
    // made when first needed (the accessors below), so the start shows the
    // main window without building what it does not show.
    void CreateForms();
    // Reads the data file into the store, once; a file that cannot be read
    // leaves it empty and says why. With a read under way (ReadScheduleAhead)
    // its result is waited for and taken.
    void ReadSchedule();
    // Takes a read of the data file begun on another thread (ReadScheduleBeside),
    // perhaps before the folder was locked; ReadSchedule waits for it and reads
    // again if the file is no longer the one read.
    void ReadScheduleAhead(std::future<ScheduleRead> begun);

    // The windows other than the main one. After CreateForms each is made at
    // its first use; otherwise (windows a test or bench made itself) they are
    // what was put in the fields below, perhaps nothing.
    TSetUpForm* SetUpForm();
    TMsgForm* MsgForm();
    TListForm* ListForm();
    TBirthDayForm* BirthDayForm();
    TEditForm* EditForm();
    TPrinterForm* PrinterForm();
    THideSchForm* HideSchForm();

    // The six pictures (rank 0..5), the built-in ones drawn when first shown,
    // or A.bmp..F.bmp once LoadPictureFiles found them.
    const QPixmap& Picture(int index);
    // Replaces pictures by A.bmp..F.bmp from the program's folder where they
    // exist; a file that is no readable picture is skipped with a message.
    void LoadPictureFiles(std::vector<std::string>& messages);

    // Takes back (undo) or makes again the last change of the store, from
    // either window, and shows the result in both.
    void StepChange(bool undo);
    // A change was recorded or stepped: both windows update their undo controls.
    void UndoStateChanged();
    // A change of the store made outside both windows' own handlers: the
    // setup window's list, the main view, the blinking and the undo controls follow.
    void ShowStoreChange(const EditResult& result);

    // The store took in the data file's lines as another program left them:
    // both windows draw it anew, with the blinking and the undo controls.
    void ShowStoreReloaded();
    // Watches the data file and its folder; another program's change is taken
    // in once it has settled, as soon as nothing is being edited.
    void WatchDataFile();
    // Takes such a change in now, unless something is being edited (a dialog
    // is open, or an entry is in the setup window's editor): then it waits.
    void TakeInOutsideChange();

    // The dialog that restores deleted entries, made when first needed.
    TRestoreForm& RestoreForm();
    // The month overview, made when first opened.
    TMonthForm& MonthForm();

    // Watches for the date to change while the program runs; a wake from
    // sleep is heard on sleepBus (the system bus, where logind is).
    void StartDayWatch(const QDBusConnection& sleepBus);
    // The date changed: every window moves to the new day. False while a
    // question is open, which was asked of the old day; the watch tries again.
    bool MoveToNewDay(std::chrono::year_month_day day);
    // With a calendar folder set (CALDIR): one pass both ways, its messages
    // shown (progress while it writes many files), what it took in shown in
    // the setup window and, with `redraw`, the main view drawn anew.
    void SyncCalendar(bool redraw = true);
    // Watches the calendar folder (the one CALDIR names now, none when off):
    // what another program writes there comes in once it has settled, as
    // soon as nothing is being edited.
    void WatchCalendarFolder();
    // Makes that pass now, unless something is being edited or a pass is
    // under way: then it waits.
    void TakeInCalendarChange();
    // With a server set (SYNCURL): the folder's pass, then vdirsyncer on a
    // thread of its own (the windows never wait), then the pass again. One
    // run at a time: asked while one runs, another follows it. `byHand`
    // (the "今すぐ同期" button) tells a failure in a box too; otherwise the
    // settings page's line and the main window's status tell it.
    void SyncServer(bool byHand = false);
    // Runs SyncServer at start-up, a few seconds after a change in the
    // calendar folder, every 15 minutes, on a new day and after a wake from
    // sleep (told by the day watch, when it was started before).
    void ScheduleServerSync();
    void ServerChangeSeen();
    // The line telling the last run (or the one under way), for both windows.
    QString ServerStatusText() const;
    // The same in a few words ("⇅ 同期済み 09:00"), for a line with little room.
    QString ServerStatusBrief() const;
    bool ServerRunning() const { return serverRunning_; }
    // The programs the set-up and the runs use; tests put stand-ins here
    // (a secret store of their own, a vdirsyncer that records).
    SyncTools serverTools;
    // Called with each finished run, for tests.
    std::function<void(const ServerOutcome&)> serverFinished;

    // With NOTIFY on, today's view in short as a desktop notification.
    void NotifyDay();
    // The desktop notifications' sender, made on the session bus when first needed.
    DesktopNotifier& Notifier();
    // Puts a sender of the tests' choosing in its place.
    void UseNotifier(std::unique_ptr<DesktopNotifier> sender);
    // The user chose a notification's action: the main window comes to the front.
    void RaiseMainWindow();

    AppState state;
    Dialogs& dialogs;
    const Clock& clock;
    const std::string folder;
    std::unique_ptr<PrinterChooser> printerChooser;  // the print dialog; tests put their own
    // Shows a window modally and returns once it is closed; tests put a recorder here.
    std::function<void(QDialog&)> showModal;

    TMainForm* mainForm = nullptr;
    TSetUpForm* setUpForm = nullptr;
    TMsgForm* msgForm = nullptr;
    TListForm* listForm = nullptr;
    TBirthDayForm* birthDayForm = nullptr;
    TEditForm* editForm = nullptr;
    TPrinterForm* printerForm = nullptr;
    THideSchForm* hideSchForm = nullptr;
    TRestoreForm* restoreForm = nullptr;  // not one of the eight made at start-up
    TMonthForm* monthForm = nullptr;      // nor this one
    std::unique_ptr<DayWatch> dayWatch;

private:
    void WatchPaths();
    template <class Form> Form* OnDemand(Form*& form);

    bool formsOnDemand_ = false;
    bool scheduleRead_ = false;
    std::future<ScheduleRead> scheduleAhead_;
    std::array<std::unique_ptr<QPixmap>, 6> pictures_;

    std::unique_ptr<DesktopNotifier> notifier_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    std::unique_ptr<QTimer> takeInTimer_;
    std::unique_ptr<QFileSystemWatcher> calendarWatcher_;
    std::unique_ptr<QTimer> calendarTimer_;
    bool syncing_ = false;  // a calendar pass is under way (its progress lets timers run)
    void ServerDone(const ServerOutcome& outcome);
    std::unique_ptr<QTimer> serverSoon_;      // a few seconds after a change
    std::unique_ptr<QTimer> serverInterval_;  // every 15 minutes
    bool serverRunning_ = false;
    bool serverAgain_ = false;
    bool serverByHand_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // false once the program is gone
};

// Reads the data file on a thread of its own, below the main thread's
// priority, so the window is built meanwhile.
std::future<ScheduleRead> ReadScheduleBeside(std::string dataPath);

// The process entry: single instance, application set-up, windows, message loop.
int RunProgram(int argc, char** argv, const StartOptions& options);

}  // namespace quendaris
