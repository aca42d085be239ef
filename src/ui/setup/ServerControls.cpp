// The CalDAV server on the settings page: a button opening the set-up
// dialog (address, user, password, the connection test), the last sync's
// line and "今すぐ同期". The set-up runs curl and vdirsyncer on a thread of
// its own; the window goes on meanwhile.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <thread>

#include "core/common/Sjis.h"
#include "core/shell/CalendarPass.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/ServerDialog.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {

ServerDialog::ServerDialog(Program& program, QWidget* parent) : QDialog(parent), program_(program)
{
    setWindowTitle(Qu("サーバーと同期"));
    const Settings& s = program_.state.settings;
    OnCheckBox = new QCheckBox(Qu("サーバーと同期する"), this);
    OnCheckBox->setAccessibleName(Qu("サーバーと同期する"));
    OnCheckBox->setChecked(!s.SYNCURL.empty());
    UrlEdit = new QLineEdit(QString::fromStdString(s.SYNCURL), this);
    UrlEdit->setAccessibleName(Qu("予定表のアドレス"));
    UrlEdit->setPlaceholderText(QStringLiteral("https://example.org/dav/calendars/user/calendar/"));
    UserEdit = new QLineEdit(QString::fromStdString(s.SYNCUSR), this);
    UserEdit->setAccessibleName(Qu("ユーザー名"));
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->setAccessibleName(Qu("パスワード"));
    TestButton = new QPushButton(Qu("接続テストと設定(&T)"), this);
    TestButton->setAutoDefault(false);
    TestButton->setAccessibleName(Qu("接続テストと設定"));
    ResultLabel = new QLabel(this);
    ResultLabel->setWordWrap(true);
    ResultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ResultLabel->setFocusPolicy(Qt::TabFocus);
    ResultLabel->setAccessibleName(Qu("接続テストの結果"));
    if (!program_.state.settings.CALDIR.empty())
        ResultLabel->setText(Qu("アドレスは予定表（コレクション）のものです。ない時はサーバーに作ります。"));
    else
        ResultLabel->setText(Qu("先に「予定表フォルダーと同期する」で予定表フォルダーを選んでください。"));

    auto* form = new QFormLayout;
    const auto row = [&](const char* label, QWidget* field) {
        auto* l = new QLabel(Qu(label), this);
        l->setBuddy(field);
        form->addRow(l, field);
    };
    row("アドレス(&A)", UrlEdit);
    row("ユーザー名(&U)", UserEdit);
    row("パスワード(&P)", PasswordEdit);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)->setText(Qu("閉じる(&C)"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(OnCheckBox);
    column->addLayout(form);
    column->addWidget(TestButton, 0, Qt::AlignLeft);
    column->addWidget(ResultLabel);
    column->addWidget(close);
    setMinimumWidth(420);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(TestButton, &QPushButton::clicked, this, &ServerDialog::TestButtonClick);
    connect(OnCheckBox, &QCheckBox::clicked, this, &ServerDialog::OnCheckBoxClick);
}

ServerDialog::~ServerDialog() { *alive_ = false; }

void ServerDialog::OnCheckBoxClick(bool on)
{
    if (on) {
        // On only by a connection test that succeeds.
        OnCheckBox->setChecked(!program_.state.settings.SYNCURL.empty());
        if (program_.state.settings.SYNCURL.empty()) {
            ResultLabel->setText(Qu("アドレス、ユーザー名、パスワードを入れて「接続テストと設定」を押してください。"));
            UrlEdit->setFocus();
        }
        return;
    }
    Settings& s = program_.state.settings;
    s.SYNCURL.clear();
    s.SYNCUSR.clear();
    if (auto error = WriteServerKeys(program_.state.paths.ini, s))
        program_.dialogs.Error(SaveFailureText(Sj("設定を保存できませんでした。"), *error));
    ResultLabel->setText(Qu("サーバーとは同期しません。"));
    if (program_.setUpForm) program_.setUpForm->ShowServerStatus();
    if (program_.mainForm) program_.mainForm->ShowServerStatus();
}

void ServerDialog::TestButtonClick()
{
    if (busy_) return;
    busy_ = true;
    TestButton->setEnabled(false);
    ResultLabel->setText(Qu("サーバーに接続しています..."));
    auto snapshot = std::make_shared<AppState>();
    snapshot->paths = program_.state.paths;
    snapshot->settings = program_.state.settings;
    snapshot->clock = &program_.clock;
    const SyncTools tools = program_.serverTools;
    const std::string url = UrlEdit->text().trimmed().toStdString();
    const std::string user = UserEdit->text().trimmed().toStdString();
    const std::string password = PasswordEdit->text().toStdString();
    std::weak_ptr<bool> alive = alive_;
    std::thread([=, this] {
        ServerOutcome outcome = SetUpServer(*snapshot, url, user, password, tools);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        QMetaObject::invokeMethod(
            app,
            [=, this] {
                if (const auto on = alive.lock(); on && *on) SetUpDone(outcome, snapshot->settings);
            },
            Qt::QueuedConnection);
    }).detach();
}

void ServerDialog::SetUpDone(const ServerOutcome& outcome, const Settings& set)
{
    busy_ = false;
    TestButton->setEnabled(true);
    ResultLabel->setText(QString::fromStdString(outcome.message));
    ResultLabel->setAccessibleDescription(ResultLabel->text());
    if (!outcome.ok) return;
    PasswordEdit->clear();
    Settings& s = program_.state.settings;
    s.SYNCURL = set.SYNCURL;
    s.SYNCUSR = set.SYNCUSR;
    OnCheckBox->setChecked(true);
    if (auto error = WriteServerKeys(program_.state.paths.ini, s))
        program_.dialogs.Error(SaveFailureText(Sj("設定を保存できませんでした。"), *error));
    // The first sync follows at once.
    program_.SyncServer();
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
    row->addWidget(ServerStatusLabel, 1);
    row->addWidget(SyncNowButton);
    column->addLayout(row);
    connect(ServerButton, &QPushButton::clicked, this, &TSetUpForm::ServerButtonClick);
    connect(SyncNowButton, &QPushButton::clicked, this, &TSetUpForm::SyncNowButtonClick);
    ShowServerStatus();
}

void TSetUpForm::ShowServerStatus()
{
    const QString line = program_.ServerStatusText();
    const bool on = !line.isEmpty();
    ServerStatusLabel->setVisible(on);
    SyncNowButton->setVisible(on);
    SyncNowButton->setEnabled(!program_.ServerRunning());
    // A long failure stays whole in the tip and the name read out.
    ServerStatusLabel->setText(ServerStatusLabel->fontMetrics().elidedText(line, Qt::ElideRight, 260));
    ServerStatusLabel->setToolTip(line);
    ServerStatusLabel->setAccessibleDescription(line);
}

void TSetUpForm::ServerButtonClick()
{
    auto dialog = MakeServerDialog(program_, this);
    program_.showModal(*dialog);
    ShowServerStatus();
}

void TSetUpForm::SyncNowButtonClick() { program_.SyncServer(true); }

}  // namespace quendaris
