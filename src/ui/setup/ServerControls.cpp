// The CalDAV server on the settings page: a button opening the set-up
// dialog (address, user, password, the connection test listing the
// calendars, the one chosen; or the user's own vdirsyncer pair), the last
// sync's line and "今すぐ同期". The list and the set-up run curl and
// vdirsyncer on a thread of their own; the window goes on meanwhile.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <thread>

#include "core/common/Sjis.h"
#include "core/shell/CalendarPass.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/ServerDialog.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Keyboard.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {

namespace {

// Marks the list's last entry, the one that makes a new calendar; real entries hold their index
// into listed_, which is 0 or more, so the two never clash.
constexpr int kNewCalendar = -1;

// A calendar of the server's list: its name shown, its address as the tip and read out.
QListWidgetItem* CalendarItem(const ServerCalendar& c, int index)
{
    auto* item = new QListWidgetItem(QString::fromStdString(c.name));
    // The index into listed_ is read back from this role by EnableFields and SetUpButtonClick to
    // find the calendar chosen.
    item->setData(Qt::UserRole, index);
    item->setToolTip(QString::fromStdString(c.url));
    item->setData(Qt::AccessibleDescriptionRole, item->toolTip());
    return item;
}

// The secret store's tools and the clock a run needs, with the settings as they are now.
std::shared_ptr<AppState> Snapshot(Program& program)
{
    // The worker gets its own AppState holding paths and settings taken from the program now, so
    // the thread never reads the live settings the window may change; the clock is shared by
    // pointer.
    auto snapshot = std::make_shared<AppState>();
    snapshot->paths = program.state.paths;
    snapshot->settings = program.state.settings;
    snapshot->clock = &program.clock;
    return snapshot;
}

// Leading and trailing blanks are dropped, so a pasted address with a trailing space still matches
// a listed calendar's address.
QString Trimmed(const QLineEdit* edit) { return edit->text().trimmed(); }

// Enter in the list of calendars sets up the one chosen. A list lets Enter
// go on to its dialog, whose default button would close it mid-way.
class EnterInList : public QObject {
public:
    EnterInList(QObject* parent, std::function<void()> enter) : QObject(parent), enter_(std::move(enter)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Every event but a key press passes on untouched (false).
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        // Return and Enter are consumed (true), so the dialog never sees them and cannot close
        // through a default button.
        enter_();
        return true;
    }

private:
    std::function<void()> enter_;
};

}  // namespace

ServerDialog::ServerDialog(Program& program, QWidget* parent) : QDialog(parent), program_(program)
{
    setWindowTitle(Qu("サーバーと同期"));
    const Settings& s = program_.state.settings;
    OnCheckBox = new QCheckBox(Qu("サーバーと同期する"), this);
    OnCheckBox->setAccessibleName(Qu("サーバーと同期する"));
    // Shown as on when either a server address or an own pair is saved; the two set-ups share this
    // one box.
    OnCheckBox->setChecked(!s.SYNCURL.empty() || !s.SYNCPAIR.empty());
    UrlEdit = new QLineEdit(QString::fromStdString(s.SYNCURL), this);
    UrlEdit->setAccessibleName(Qu("サーバーのアドレス"));
    UrlEdit->setPlaceholderText(QStringLiteral("https://example.org/dav/"));
    UserEdit = new QLineEdit(QString::fromStdString(s.SYNCUSR), this);
    UserEdit->setAccessibleName(Qu("ユーザー名"));
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->setAccessibleName(Qu("パスワード"));
    TestButton = new QPushButton(Qu("接続テスト(&T)"), this);
    TestButton->setAutoDefault(false);
    TestButton->setAccessibleName(Qu("接続テスト"));
    TestButton->setToolTip(Qu("サーバーに接続し、予定表の一覧を読む"));
    CalendarList = new QListWidget(this);
    CalendarList->setAccessibleName(Qu("サーバーの予定表"));
    // Five text lines high, so a few calendars show without scrolling.
    CalendarList->setMinimumHeight(CalendarList->fontMetrics().height() * 5);
    NewNameEdit = new QLineEdit(this);
    NewNameEdit->setAccessibleName(Qu("新しい予定表の名前"));
    SetUpButton = new QPushButton(Qu("この予定表と同期(&S)"), this);
    SetUpButton->setAutoDefault(false);
    SetUpButton->setAccessibleName(Qu("この予定表と同期"));
    PairCheckBox = new QCheckBox(Qu("自分の vdirsyncer の設定を使う(&O)"), this);
    PairCheckBox->setAccessibleName(Qu("自分の vdirsyncer の設定を使う"));
    PairCheckBox->setChecked(!s.SYNCPAIR.empty());
    // SYNCCONF is a file path held in the local 8-bit encoding; PairButtonClick turns the field
    // back with encodeName.
    ConfigEdit = new QLineEdit(QFile::decodeName(QByteArray::fromStdString(s.SYNCCONF)), this);
    ConfigEdit->setAccessibleName(Qu("vdirsyncer の設定ファイル"));
    ConfigEdit->setPlaceholderText(QStringLiteral("~/.config/vdirsyncer/config"));
    PairEdit = new QLineEdit(QString::fromStdString(s.SYNCPAIR), this);
    PairEdit->setAccessibleName(Qu("ペアの名前"));
    PairButton = new QPushButton(Qu("このペアで同期(&E)"), this);
    PairButton->setAutoDefault(false);
    PairButton->setAccessibleName(Qu("このペアで同期"));
    ResultLabel = new QLabel(this);
    ResultLabel->setWordWrap(true);
    ResultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Tab can reach the label, so keyboard and screen reader users can read and select the result.
    ResultLabel->setFocusPolicy(Qt::TabFocus);
    ResultLabel->setAccessibleName(Qu("接続テストの結果"));
    // Room for a result of a few lines from the start: a wrapped label's
    // height is not in the dialog's least size, and a longer result would
    // squeeze the list over the fields below it.
    ResultLabel->setMinimumHeight(ResultLabel->fontMetrics().lineSpacing() * 5);
    ResultLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only a hint: the buttons are not disabled when no calendar folder is chosen yet.
    if (!program_.state.settings.CALDIR.empty())
        ShowResult("サーバーのアドレス、ユーザー名、パスワードを入れて「接続テスト」を押すと、予定表の一覧が出ます。");
    else
        ShowResult("先に「予定表フォルダーと同期する」で予定表フォルダーを選んでください。");

    // One form, so both groups' fields line up; buttons at their own width under the fields.
    auto* form = new QFormLayout;
    const auto row = [&](const char* label, QWidget* field) {
        auto* l = new QLabel(Qu(label), this);
        // The buddy lets the label's & key move the focus to its field.
        l->setBuddy(field);
        form->addRow(l, field);
    };
    const auto button = [&](QPushButton* b) {
        auto* line = new QHBoxLayout;
        line->addWidget(b);
        line->addStretch(1);
        // The button goes in the field column with a stretch after it, so it keeps its own width.
        form->addRow(nullptr, line);
    };
    form->addRow(OnCheckBox);
    row("アドレス(&A)", UrlEdit);
    row("ユーザー名(&U)", UserEdit);
    row("パスワード(&P)", PasswordEdit);
    button(TestButton);
    row("予定表(&L)", CalendarList);
    row("新しい予定表の名前(&N)", NewNameEdit);
    button(SetUpButton);
    form->addRow(PairCheckBox);
    row("設定ファイル(&F)", ConfigEdit);
    row("ペアの名前(&R)", PairEdit);
    button(PairButton);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)->setText(Qu("閉じる(&C)"));
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(ResultLabel);
    column->addWidget(close);
    setMinimumWidth(480);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(TestButton, &QPushButton::clicked, this, &ServerDialog::TestButtonClick);
    connect(SetUpButton, &QPushButton::clicked, this, &ServerDialog::SetUpButtonClick);
    connect(PairButton, &QPushButton::clicked, this, &ServerDialog::PairButtonClick);
    connect(OnCheckBox, &QCheckBox::clicked, this, &ServerDialog::OnCheckBoxClick);
    connect(PairCheckBox, &QCheckBox::clicked, this, &ServerDialog::PairCheckBoxClick);
    // Choosing a row turns the name field and the set-up button on or off through EnableFields.
    connect(CalendarList, &QListWidget::currentRowChanged, this, [this] { EnableFields(); });
    // Enter runs the step of the field it is typed in, never "閉じる": no button is the default.
    close->button(QDialogButtonBox::Close)->setAutoDefault(false);
    PressFocusedButtonWithEnter(this);
    ChooseLineWithFirstKey(CalendarList);
    // The filter is parented to the list and so is deleted with it; Enter is held to the same
    // enabled check as the button itself.
    CalendarList->installEventFilter(new EnterInList(CalendarList, [this] {
        if (SetUpButton->isEnabled()) SetUpButtonClick();
    }));
    connect(CalendarList, &QListWidget::itemDoubleClicked, this, [this] {
        if (SetUpButton->isEnabled()) SetUpButtonClick();
    });
    for (QLineEdit* edit : {UrlEdit, UserEdit, PasswordEdit})
        connect(edit, &QLineEdit::returnPressed, this, &ServerDialog::TestButtonClick);
    connect(NewNameEdit, &QLineEdit::returnPressed, this, &ServerDialog::SetUpButtonClick);
    for (QLineEdit* edit : {ConfigEdit, PairEdit}) connect(edit, &QLineEdit::returnPressed, this, &ServerDialog::PairButtonClick);
    // Sets the first enabled state from the two boxes before any list exists.
    EnableFields();
    (PairCheckBox->isChecked() ? ConfigEdit : UrlEdit)->setFocus();
}

// Running work holds only a weak pointer to this flag; from here on its result is dropped instead
// of reaching a destroyed dialog.
ServerDialog::~ServerDialog() { *alive_ = false; }

template <class Result>
void ServerDialog::Aside(std::function<Result()> work, std::function<void(const Result&)> then)
{
    // Disables the action buttons before the thread starts; the result handler must call
    // Busy(false), as ListDone and SetUpDone do.
    Busy(true);
    std::weak_ptr<bool> alive = alive_;
    // The thread is detached, so closing the dialog does not wait for curl or vdirsyncer; it owns
    // copies of the two callbacks and the weak flag.
    std::thread([work = std::move(work), then = std::move(then), alive] {
        Result result = work();
        QCoreApplication* app = QCoreApplication::instance();
        // With no application object left, the result is dropped.
        if (!app) return;
        // Queued to the application object, the handler runs on the thread of the main event loop,
        // where the widgets may be touched.
        QMetaObject::invokeMethod(
            app,
            [alive, then, result = std::move(result)] {
                // The lock fails once the dialog's shared flag is gone, and *on is false after the
                // destructor ran; either way the handler is skipped.
                if (const auto on = alive.lock(); on && *on) then(result);
            },
            Qt::QueuedConnection);
    }).detach();
}

void ServerDialog::Busy(bool on)
{
    busy_ = on;
    EnableFields();
}

void ServerDialog::ShowResult(const std::string& message)
{
    ResultLabel->setText(QString::fromStdString(message));
    // The description carries the message too, so a screen reader reads the new result.
    ResultLabel->setAccessibleDescription(ResultLabel->text());
}

void ServerDialog::EnableFields()
{
    // An own pair disables the whole server group and enables the pair group; busy_ disables only
    // the three action buttons, leaving fields editable.
    const bool own = PairCheckBox->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{UrlEdit, UserEdit, PasswordEdit, CalendarList, NewNameEdit})
        w->setEnabled(!own);
    TestButton->setEnabled(!own && !busy_);
    const QListWidgetItem* chosen = CalendarList->currentItem();
    const bool makeNew = chosen && chosen->data(Qt::UserRole).toInt() == kNewCalendar;
    // Overrides the line above for the name field: with "new" chosen and no own pair it is on;
    // with an existing calendar chosen it is off.
    NewNameEdit->setEnabled(!own && makeNew);
    SetUpButton->setEnabled(!own && !busy_ && chosen);
    ConfigEdit->setEnabled(own);
    PairEdit->setEnabled(own);
    PairButton->setEnabled(own && !busy_);
}

void ServerDialog::OnCheckBoxClick(bool on)
{
    Settings& s = program_.state.settings;
    if (on) {
        // On only by a set-up that succeeds.
        OnCheckBox->setChecked(!s.SYNCURL.empty() || !s.SYNCPAIR.empty());
        if (!OnCheckBox->isChecked()) {
            ShowResult("サーバーのアドレス、ユーザー名、パスワードを入れて「接続テスト」を押してください。");
            (PairCheckBox->isChecked() ? ConfigEdit : UrlEdit)->setFocus();
        }
        return;
    }
    // Unticking clears all four server keys in memory before writing them; a write failure is
    // reported but the keys stay cleared.
    s.SYNCURL.clear();
    s.SYNCUSR.clear();
    s.SYNCCONF.clear();
    s.SYNCPAIR.clear();
    if (auto error = WriteServerKeys(program_.state.paths.ini, s))
        program_.dialogs.Error(SaveFailureText(Sj("設定を保存できませんでした。"), *error));
    ShowResult("サーバーとは同期しません。");
    // Either form may be absent, so each is checked before its status line is refreshed.
    if (program_.setUpForm) program_.setUpForm->ShowServerStatus();
    if (program_.mainForm) program_.mainForm->ShowServerStatus();
}

void ServerDialog::PairCheckBoxClick(bool on)
{
    EnableFields();
    (on ? ConfigEdit : UrlEdit)->setFocus();
    // Unticking the pair box while a pair is saved turns server sync off as a whole; with no pair
    // saved, a saved address is left alone.
    if (!on && !program_.state.settings.SYNCPAIR.empty()) OnCheckBoxClick(false);
}

void ServerDialog::TestButtonClick()
{
    // Enter in a field calls this directly, past the disabled button, so busy_ is checked again
    // here.
    if (busy_) return;
    ShowResult("サーバーに接続しています...");
    // Everything the thread needs is copied into locals captured by value, so it never reads
    // widgets from the other thread.
    const SyncTools tools = program_.serverTools;
    const std::string url = Trimmed(UrlEdit).toStdString();
    const std::string user = Trimmed(UserEdit).toStdString();
    // The password is not trimmed: blanks may be part of it.
    const std::string password = PasswordEdit->text().toStdString();
    Aside<ServerCalendars>([=] { return ListServerCalendars(url, user, password, tools); },
                           [this](const ServerCalendars& found) { ListDone(found); });
}

void ServerDialog::ListDone(const ServerCalendars& found)
{
    Busy(false);
    // List and listed_ are cleared together, on failure too, so no row keeps an index into an
    // older listing.
    CalendarList->clear();
    listed_.clear();
    listedHome_.clear();
    if (!found.outcome.ok) {
        ShowResult(found.outcome.message);
        EnableFields();
        return;
    }
    listed_ = found.calendars;
    listedHome_ = found.home;
    const std::string typed = Trimmed(UrlEdit).toStdString();
    // Preselects the calendar whose address equals the typed or saved one, a later match winning;
    // with none it is row 0. With no calendars at all, row 0 is the "new" entry.
    int current = 0;
    for (size_t i = 0; i < listed_.size(); ++i) {
        const ServerCalendar& c = listed_[i];
        CalendarList->addItem(CalendarItem(c, int(i)));
        if (c.url == typed || c.url == program_.state.settings.SYNCURL) current = int(i);
    }
    // The "new" entry always goes last, after the real calendars, at row listed_.size().
    auto* add = new QListWidgetItem(Qu("（新しい予定表を作る）"), CalendarList);
    add->setData(Qt::UserRole, kNewCalendar);
    CalendarList->setCurrentRow(current);
    ShowResult(listed_.empty() ? std::string("サーバーに予定表がありません。「（新しい予定表を作る）」を選び、名前を入れて「この予定表と同期」を押してください。")
                               : "予定表が " + std::to_string(listed_.size()) +
                                     " 個見つかりました。同期する予定表を選んで「この予定表と同期」を押してください。");
    EnableFields();
    CalendarList->setFocus();
}

void ServerDialog::SetUpButtonClick()
{
    const QListWidgetItem* chosen = CalendarList->currentItem();
    if (busy_ || !chosen) return;
    const int index = chosen->data(Qt::UserRole).toInt();
    std::string url, newName;
    // A new calendar needs a name; its address is built from the home found by the test and the
    // names already listed.
    if (index == kNewCalendar) {
        newName = Trimmed(NewNameEdit).toStdString();
        if (newName.empty()) {
            ShowResult("新しい予定表の名前を入れてください。");
            NewNameEdit->setFocus();
            return;
        }
        url = NewCalendarUrl(listedHome_, newName, listed_);
    } else {
        // at() throws rather than read past listed_ if an index were stale.
        url = listed_.at(size_t(index)).url;
    }
    ShowResult("予定表を設定しています...");
    // The same snapshot is passed to SetUpServer and kept by the handler, which then reads the
    // settings it left behind.
    auto snapshot = Snapshot(program_);
    const SyncTools tools = program_.serverTools;
    const std::string user = Trimmed(UserEdit).toStdString();
    const std::string password = PasswordEdit->text().toStdString();
    Aside<ServerOutcome>([=] { return SetUpServer(*snapshot, url, user, password, tools, newName); },
                         [this, snapshot, url, newName](const ServerOutcome& outcome) {
                             SetUpDone(outcome, snapshot->settings);
                             // Runs after SetUpDone, so a made calendar joins the list even when
                             // SetUpDone has shown the outcome.
                             if (outcome.calendarMade) ListMade({url, newName});
                         });
}

void ServerDialog::ListMade(const ServerCalendar& made)
{
    // The calendar made just now is on the server: listed and chosen, as the
    // next connection test would show it, so a second press cannot make it twice.
    listed_.push_back(made);
    auto* item = CalendarItem(made, int(listed_.size() - 1));
    // Inserted before the last row, so "new" stays last; the item's index is its position in
    // listed_.
    CalendarList->insertItem(CalendarList->count() - 1, item);
    CalendarList->setCurrentItem(item);
    NewNameEdit->clear();
    EnableFields();
}

void ServerDialog::SetUpDone(const ServerOutcome& outcome, const Settings& set)
{
    Busy(false);
    ShowResult(outcome.message);
    // On failure nothing is saved and the password stays for another try.
    if (!outcome.ok) return;
    PasswordEdit->clear();
    UrlEdit->setText(QString::fromStdString(set.SYNCURL));
    Settings& s = program_.state.settings;
    // Only the four server keys are taken from the snapshot; other settings changed in the window
    // during the run are not overwritten.
    s.SYNCURL = set.SYNCURL;
    s.SYNCUSR = set.SYNCUSR;
    s.SYNCCONF = set.SYNCCONF;
    s.SYNCPAIR = set.SYNCPAIR;
    Saved(outcome);
}

void ServerDialog::PairButtonClick()
{
    if (busy_) return;
    QString config = Trimmed(ConfigEdit);
    // Expands a leading "~/": "~/.config/x" becomes the home path plus "/.config/x", since mid(1)
    // keeps the slash.
    if (config.startsWith(QStringLiteral("~/"))) config = QDir::homePath() + config.mid(1);
    // Only the file is read: no thread needed.
    const ServerOutcome outcome =
        UseOwnPair(program_.state, QFile::encodeName(config).toStdString(), Trimmed(PairEdit).toStdString());
    ShowResult(outcome.message);
    if (outcome.ok) Saved(outcome);
}

void ServerDialog::Saved(const ServerOutcome& outcome)
{
    // Ticking the box here is the only way it turns on after a hand click was undone in
    // OnCheckBoxClick.
    OnCheckBox->setChecked(true);
    if (auto error = WriteServerKeys(program_.state.paths.ini, program_.state.settings))
        program_.dialogs.Error(SaveFailureText(Sj("設定を保存できませんでした。"), *error));
    // The first sync follows at once.
    program_.SyncServer();
    // done may be unset, so it is called only when present.
    if (done) done(outcome);
}

std::unique_ptr<ServerDialog> MakeServerDialog(Program& program, QWidget* parent)
{
    return std::make_unique<ServerDialog>(program, parent);
}

void TSetUpForm::BuildServerControls(QVBoxLayout* column)
{
    ServerButton->setAccessibleName(Qu("サーバー同期の設定"));
    ServerButton->setToolTip(Qu("CalDAV サーバー（Radicale、Nextcloud など）と予定表フォルダーを vdirsyncer で同期する"));
    ServerStatusLabel = new QLabel(TabSheet2);
    ServerStatusLabel->setFocusPolicy(Qt::TabFocus);
    ServerStatusLabel->setAccessibleName(Qu("サーバー同期の結果"));
    SyncNowButton = new QPushButton(Qu("今すぐ同期"), TabSheet2);
    SyncNowButton->setAutoDefault(false);
    SyncNowButton->setAccessibleName(Qu("今すぐ同期"));
    auto* row = new QHBoxLayout;
    // The label takes the spare width and the button keeps its own.
    row->addWidget(ServerStatusLabel, 1);
    row->addWidget(SyncNowButton);
    column->addLayout(row);
    // The keyboard comes back to the button when the dialog closes, as with the page's other dialogs.
    connect(ServerButton, &QPushButton::clicked, this, [this] { OpenFrom(ServerButton, [this] { ServerButtonClick(); }); });
    connect(SyncNowButton, &QPushButton::clicked, this, &TSetUpForm::SyncNowButtonClick);
    ShowServerStatus();
}

void TSetUpForm::ShowServerStatus()
{
    const QString line = program_.ServerStatusText();
    // An empty status text hides both the line and the button, as when no server is set up.
    const bool on = !line.isEmpty();
    ServerStatusLabel->setVisible(on);
    SyncNowButton->setVisible(on);
    // The button is disabled while a sync is running.
    SyncNowButton->setEnabled(!program_.ServerRunning());
    // A few words on the page; the whole line, a long failure too, in the tip and read out.
    ServerStatusLabel->setText(program_.ServerStatusBrief());
    ServerStatusLabel->setToolTip(line);
    ServerStatusLabel->setAccessibleDescription(line);
}

void TSetUpForm::ServerButtonClick()
{
    auto dialog = MakeServerDialog(program_, this);
    program_.showModal(*dialog);
    // Refreshes the line after showModal returns; the dialog is destroyed when its pointer leaves
    // this method, which clears its alive flag.
    ShowServerStatus();
}

void TSetUpForm::SyncNowButtonClick() { program_.SyncServer(true); }

}  // namespace quendaris
