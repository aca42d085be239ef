#include "ui/shell/Program.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDebug>
#include <QIcon>
#include <QDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QFileSystemWatcher>
#include <QTimer>

#include <cstdio>
#include <future>
#include <optional>

#include "core/common/SafeSave.h"
#include "core/common/Sjis.h"
#include "core/eval/DayNotification.h"
#include "core/shell/DataFolder.h"
#include "core/shell/InstanceGuard.h"
#include "core/shell/ProgramFolder.h"
#include "notify/DesktopNotifier.h"
#include "ui/dialogs/TBirthDayForm.h"
#include "ui/dialogs/TEditForm.h"
#include "ui/dialogs/THideSchForm.h"
#include "ui/dialogs/TListForm.h"
#include "ui/dialogs/TRestoreForm.h"
#include "ui/greeting/TMsgForm.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/mainwin/TMonthForm.h"
#include "ui/print/PrinterChooser.h"
#include "ui/print/TPrinterForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Accessibility.h"
#include "ui/shell/DayWatch.h"
#include "ui/shell/Fonts.h"
#include "ui/shell/QtDialogs.h"
#include "ui/shell/QtText.h"
#include "ui/shell/StartAhead.h"
#include "ui/shell/StartupTrace.h"

// The pictures are compiled into the window library, which a static link
// does not register by itself.
static void InitResources() { Q_INIT_RESOURCE(assets); }

namespace quendaris {

Program::Program(Dialogs& d, const Clock& c, std::string folderWithSlash)
    : dialogs(d),
      clock(c),
      folder(std::move(folderWithSlash)),
      printerChooser(std::make_unique<PrintDialogChooser>()),
      showModal([](QDialog& dialog) { dialog.exec(); })
{
    InitResources();
    state.clock = &clock;  // stamps what goes into the calendar folder
}

Program::~Program()
{
    *alive_ = false;
    dayWatch.reset();
    notifier_.reset();
    watcher_.reset();
    takeInTimer_.reset();
    calendarWatcher_.reset();
    calendarTimer_.reset();
    // Reverse order of creation; the main window goes last.
    delete monthForm;
    delete restoreForm;
    delete hideSchForm;
    delete printerForm;
    delete editForm;
    delete birthDayForm;
    delete listForm;
    delete msgForm;
    delete setUpForm;
    delete mainForm;
}

void Program::CreateForms()
{
    // Before any window exists, so every one is read with it.
    InstallAccessibility();
    formsOnDemand_ = true;
    mainForm = new TMainForm(*this);
    StartupMark("main window");
    ReadSchedule();
    StartupMark("data file");
    // What others changed in the calendar folder comes in before the first view.
    SyncCalendar(false);
    StartupMark("calendar folder");
    WatchDataFile();
    StartupMark("file watch");
}

void Program::ReadSchedule()
{
    if (scheduleRead_) return;
    scheduleRead_ = true;
    if (auto error = scheduleAhead_.valid() ? LoadSchedule(state, scheduleAhead_.get()) : LoadSchedule(state))
        dialogs.Error("予定ファイル Quendari.dat を読み込めませんでした。読み込めるようになるまで、予定の変更は保存されません。\n" + *error);
    // A store replaced as a whole has no steps to take back.
    if (mainForm) mainForm->UpdateUndoControls();
}

std::future<ScheduleRead> ReadScheduleBeside(std::string dataPath)
{
    return std::async(std::launch::async, [dataPath = std::move(dataPath)] {
        YieldToMainThread();
        return ReadScheduleFile(dataPath);
    });
}

void Program::ReadScheduleAhead(std::future<ScheduleRead> begun)
{
    if (!scheduleRead_ && !scheduleAhead_.valid()) scheduleAhead_ = std::move(begun);
}

template <class Form>
Form* Program::OnDemand(Form*& form)
{
    if (!form && formsOnDemand_) form = new Form(*this);
    return form;
}

TSetUpForm* Program::SetUpForm() { return OnDemand(setUpForm); }
TMsgForm* Program::MsgForm() { return OnDemand(msgForm); }
TListForm* Program::ListForm() { return OnDemand(listForm); }
TBirthDayForm* Program::BirthDayForm() { return OnDemand(birthDayForm); }
TEditForm* Program::EditForm() { return OnDemand(editForm); }
TPrinterForm* Program::PrinterForm() { return OnDemand(printerForm); }
THideSchForm* Program::HideSchForm() { return OnDemand(hideSchForm); }

const QPixmap& Program::Picture(int index)
{
    auto& picture = pictures_.at(size_t(index));
    if (!picture) picture = std::make_unique<QPixmap>(BuiltInPicture(index));
    return *picture;
}

void Program::LoadPictureFiles(std::vector<std::string>& messages)
{
    for (int i = 0; i < 6; ++i) {
        const QString path = QString::fromStdString(state.paths.folder) + QChar(QLatin1Char('A' + i)) + QStringLiteral(".bmp");
        if (!QFileInfo::exists(path)) continue;
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull()) {
            messages.push_back(Sj(std::string(1, char('A' + i)) + ".bmp は画像として読み込めないため、内蔵の絵を使います"));
            continue;
        }
        pictures_[size_t(i)] = std::make_unique<QPixmap>(QPixmap::fromImage(image));
    }
    if (setUpForm) setUpForm->ShowPictures();
}

TRestoreForm& Program::RestoreForm()
{
    if (!restoreForm) restoreForm = new TRestoreForm(*this);
    return *restoreForm;
}

TMonthForm& Program::MonthForm()
{
    if (!monthForm) monthForm = new TMonthForm(*this);
    return *monthForm;
}

void Program::StartDayWatch(const QDBusConnection& sleepBus)
{
    dayWatch = std::make_unique<DayWatch>(
        clock, [this] { return state.today.date; }, [this](std::chrono::year_month_day day) { return MoveToNewDay(day); });
    dayWatch->Start(sleepBus);
}

bool Program::MoveToNewDay(std::chrono::year_month_day day)
{
    if (QApplication::activeModalWidget() || syncing_) return false;
    MoveToDay(state, day);
    // The folder's changes of the night, and its read-only events of the new day.
    SyncCalendar(false);
    SyncServer();
    if (setUpForm) setUpForm->NewDay();
    if (msgForm) msgForm->ShowBiorhythm();
    if (mainForm) mainForm->ShowNewDay();
    if (monthForm) monthForm->Refresh();
    // Before the first activation the day is told with the first view.
    if (!state.firstActivation) NotifyDay();
    return true;
}

void Program::NotifyDay()
{
    if (!state.settings.NOTIFY) return;
    const std::vector<ViewRow> none;
    const DayNotice notice =
        BuildDayNotification({state.schedule, state.today, state.settings, state.builtIns, clock, none, &state.holidays, &state.calendarRows});
    if (!notice.notification) return;  // nothing to tell
    const NotificationText text{Qs(notice.notification->title), Qs(notice.notification->body), true};
    // Nothing fails for want of a notification service: it is only said.
    Notifier().Show(text, [](std::optional<QString> failure) {
        if (failure) qWarning().noquote() << "quendaris: no desktop notification:" << *failure;
    });
}

DesktopNotifier& Program::Notifier()
{
    if (!notifier_) UseNotifier(std::make_unique<DesktopNotifier>());
    return *notifier_;
}

void Program::UseNotifier(std::unique_ptr<DesktopNotifier> sender)
{
    notifier_ = std::move(sender);
    QObject::connect(notifier_.get(), &DesktopNotifier::ActionInvoked, [this] { RaiseMainWindow(); });
}

void Program::RaiseMainWindow()
{
    if (!mainForm) return;
    mainForm->setWindowState(mainForm->windowState() & ~Qt::WindowMinimized);
    mainForm->show();
    mainForm->raise();
    mainForm->activateWindow();
}

namespace {

// A platform with no screen (offscreen, minimal) shows nobody a box, which
// would then wait forever.
bool ScreenShown()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// A failure that keeps the program from starting: on stderr for whoever
// started it, and in the standard error box.
void SayCannotStart(Dialogs& dialogs, const std::string& utf8Text)
{
    std::fprintf(stderr, "quendaris: %s\n", utf8Text.c_str());
    if (ScreenShown()) dialogs.Error(utf8Text);
}

// Something done before the windows open that the user should know of.
void SayBeforeStart(Dialogs& dialogs, const std::string& utf8Text)
{
    std::fprintf(stderr, "quendaris: %s\n", utf8Text.c_str());
    if (ScreenShown()) dialogs.Warning(utf8Text);
}

}  // namespace

int RunProgram(int argc, char** argv, const StartOptions& options)
{
    // The program takes no arguments: Qt sees only the program name, and the platform when one is chosen.
    (void)argc;
    std::string platformOption = "-platform", platform = options.platform;
    char* qtArgv[] = {argv[0], platformOption.data(), platform.data(), nullptr};
    int qtArgc = platform.empty() ? 1 : 3;
    if (platform.empty()) qtArgv[1] = nullptr;
    // Where the files are is known before anything is shown, so a second core
    // reads the data file while the display is opened and the window built.
    // Taken only if the file is still the one read once this run holds the
    // folder; a folder for the whole system is made private first, then read.
    std::optional<DataFolderChoice> choice;
    if (options.folder.empty()) choice = DataFolderOfThisProgram();
    std::future<ScheduleRead> readAhead;
    if (const std::string early = choice ? (choice->error.empty() && !choice->systemWide ? choice->folder : "") : options.folder; !early.empty())
        readAhead = ReadScheduleBeside(MakeFilePaths(early).data);
    const FontConfigAhead fontConfig;
    QApplication app(qtArgc, qtArgv);
    app.setApplicationName(QStringLiteral("QUENDARIS32"));
    // The menu's icon on every window too, and the entry that names it, so
    // docks and task bars put the program's windows under its own icon.
    const PicturesAhead pictures(QStringLiteral(":/desktop/quendaris32.svg"));
    app.setWindowIcon(pictures.ProgramIcon());
    app.setDesktopFileName(QStringLiteral("quendaris32"));
    app.setQuitOnLastWindowClosed(false);
    StartupMark("application");

    InstallJapaneseTexts();
    QtDialogs dialogs;
    // Every window converts text: without the converters nothing can be
    // shown, and finding that out here means no conversion later can fail.
    if (const auto reason = OpenConverters()) {
        // Not through the converter this is about: the box takes UTF-8.
        SayCannotStart(dialogs, "文字コードの変換（シフトJIS ⇔ UTF-8）が使えないため、起動できません。\n" + ConverterProblemText(*reason));
        return 1;
    }
    InstallFontSubstitutions();
    StartupMark("texts and fonts");

    std::string folder = options.folder;
    if (choice) {
        PrivateFolderResult made{choice->error, {}};
        if (made.error.empty() && choice->systemWide) made = MakePrivateDataFolder(choice->folder);
        if (!made.error.empty()) {
            SayCannotStart(dialogs, made.error);
            return 1;
        }
        if (!made.notice.empty()) SayBeforeStart(dialogs, made.notice);
        folder = choice->folder;
    }
    const FilePaths paths = MakeFilePaths(folder);
    InstanceGuard guard(InstanceGuard::LockPathFor(options.guardName));
    const bool runningElsewhere = guard.HeldElsewhere();
    FolderGuard folderGuard(paths.folder, paths.data);
    if (runningElsewhere || folderGuard.HeldElsewhere()) {
        dialogs.Inform(Sj("ＱＵＥＮＤＡＲＩＳ３２は既に起動しています"));
        return 0;
    }
    if (!guard.Acquired()) {
        // Without the guard two instances could overwrite each other's files: refuse to run.
        SayCannotStart(dialogs, guard.Error());
        return 1;
    }
    if (!folderGuard.Error().empty()) {
        // Unlocked, the terminal companion could save over this run's files.
        SayCannotStart(dialogs, folderGuard.Error());
        return 1;
    }
    // Only one instance runs now, so no save is in flight: leftovers are from a killed run.
    RemoveStaleFiles(paths);
    StartupMark("single instance");

    SystemClock clock;
    Program program(dialogs, clock, paths.folder);
    // The second core reads a large file while the first builds the main window.
    program.ReadScheduleAhead(readAhead.valid() ? std::move(readAhead) : ReadScheduleBeside(paths.data));
    program.CreateForms();
    program.mainForm->Start();
    StartupMark("show");
    program.StartDayWatch(QDBusConnection::systemBus());
    StartupMark("day watch");
    program.ScheduleServerSync();
    StartupMark("server sync");
    return app.exec();
}

}  // namespace quendaris
