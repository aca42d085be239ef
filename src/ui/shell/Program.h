#pragma once
// The running program: the shared state, the injected services and the eight
// windows, created in their fixed order.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/common/Dialogs.h"
#include "core/shell/AppState.h"
#include "core/shell/Clock.h"

class QDialog;
class QDBusConnection;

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

    // Creates the windows in order; each creation runs its creation handler.
    void CreateForms();

    // Takes back (undo) or makes again the last change of the store, from
    // either window, and shows the result in both.
    void StepChange(bool undo);
    // A change was recorded or stepped: both windows update their undo controls.
    void UndoStateChanged();
    // A change of the store made outside both windows' own handlers: the
    // setup window's list, the main view, the blinking and the undo controls follow.
    void ShowStoreChange(const EditResult& result);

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
    std::unique_ptr<DesktopNotifier> notifier_;
};

// The process entry: single instance, application set-up, windows, message loop.
int RunProgram(int argc, char** argv, const StartOptions& options);

}  // namespace quendaris
