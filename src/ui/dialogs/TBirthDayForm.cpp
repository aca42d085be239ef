#include "ui/dialogs/TBirthDayForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/common/Sjis.h"
#include "core/greeting/Biorhythm.h"
#include "core/settings/ProfileFile.h"
#include "core/settings/Settings.h"
#include "ui/shell/CloseQuestion.h"
#include "ui/shell/Geometry.h"
#include "ui/shell/Keyboard.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {
namespace {

// The stored birthday: empty when the key or the file is missing; nothing when the file cannot be read.
std::optional<std::string> StoredBirthday(const std::string& iniPath)
{
    const ProfileFile file = ProfileFile::Load(iniPath);
    if (file.LoadError()) return std::nullopt;
    return file.ReadText(kSettingsSection, "BRTHDAY", "");
}

}  // namespace

TBirthDayForm::TBirthDayForm(Program& program) : QDialog(nullptr), program_(program)
{
    setObjectName(QStringLiteral("BirthDayForm"));
    setWindowTitle(Qu("誕生日の入力"));
    setWindowFlags(kDialogTitleBar | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(352, 118);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    GroupBox1 = new QGroupBox(this);
    auto* inGroup = new QVBoxLayout(GroupBox1);
    inGroup->setContentsMargins(6, 2, 6, 2);
    Label1 = new QLabel(Qu("あなたの誕生年月日を西暦で入力してください。入力は年を２桁にして 96/08/05 "
                           "のような形式でおこなってください。昭和の人は 25年を加算すると西暦になります。"
                           "平成の人なら88年を加算します。"),
                        GroupBox1);
    Label1->setWordWrap(true);
    inGroup->addWidget(Label1);
    layout->addWidget(GroupBox1, 1);

    auto* row = new QHBoxLayout;
    Label2 = new QLabel(Qu("誕生日の入力"), this);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    BirthdayEdit = new QLineEdit(this);
    BirthdayEdit->setFont(QFont(Qu("ＭＳ ゴシック"), 10));
    OkSpeedButton = new QPushButton(Qu("設定保存"), this);
    SpeedButton1 = new QPushButton(Qu("閉じる"), this);
    for (auto* b : {OkSpeedButton, SpeedButton1}) b->setAutoDefault(false);
    Label2->setBuddy(BirthdayEdit);  // the box is read by the label beside it
    BirthdayEdit->setAccessibleDescription(Qu("96/08/05 のような形式"));
    row->addWidget(Label2);
    row->addWidget(BirthdayEdit, 1);
    row->addWidget(OkSpeedButton);
    row->addWidget(SpeedButton1);
    layout->addLayout(row);

    // Every keystroke is the birthday in effect from that moment, saved or not.
    connect(BirthdayEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::string utf8 = text.toStdString();
        program_.state.settings.BRTHDAY = EncodeCp932(utf8).value_or(Sj(utf8));
    });
    // Enter in the box saves, as "設定保存" does.
    connect(BirthdayEdit, &QLineEdit::returnPressed, this, &TBirthDayForm::OkSpeedButtonClick);
    connect(OkSpeedButton, &QPushButton::clicked, this, &TBirthDayForm::OkSpeedButtonClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TBirthDayForm::SpeedButton1Click);
    GrowToContents(this);
    PressFocusedButtonWithEnter(this);
    StartFocusAt(this, BirthdayEdit);
}

void TBirthDayForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TBirthDayForm::FormActivate()
{
    closingAfterSave_ = false;
    // Every showing starts from the stored value; an unreadable file leaves memory as it is.
    if (auto stored = StoredBirthday(program_.state.paths.ini)) program_.state.settings.BRTHDAY = std::move(*stored);
    BirthdayEdit->setText(Qs(program_.state.settings.BRTHDAY));
}

bool TBirthDayForm::WriteBirthdayKey()
{
    // What is saved is the birthday the marks and the birthday line are read
    // from: a text that is no day is said so, and left in the box to mend.
    const Settings& settings = program_.state.settings;
    if (!settings.BRTHDAY.empty() && !BirthDate(settings.BRTHDAY, program_.state.today.date)) {
        program_.dialogs.Inform(Sj("入力された誕生日は日付になっていません．年を２桁にして 96/08/05 のような形式で入力してください"));
        BirthdayEdit->setFocus();
        BirthdayEdit->selectAll();
        return false;
    }
    const auto error = WriteBirthday(program_.state.paths.ini, program_.state.settings);
    if (error) program_.dialogs.Inform(SaveFailureText(Sj("誕生日の保存でエラーが発生しました"), *error));
    return !error;
}

bool TBirthDayForm::SaveBirthday()
{
    // After a failed write the dialog stays open with the typed date, so the
    // user can try again or close it knowingly.
    if (!WriteBirthdayKey()) return false;
    closingAfterSave_ = true;
    close();
    return true;
}

void TBirthDayForm::OkSpeedButtonClick()
{
    if (SaveBirthday()) program_.dialogs.Inform(Sj("誕生日の設定を保存しました"));
}

void TBirthDayForm::SpeedButton1Click() { close(); }

bool TBirthDayForm::BirthdayUnchanged() const
{
    const auto stored = StoredBirthday(program_.state.paths.ini);
    return stored && *stored == program_.state.settings.BRTHDAY;
}

bool TBirthDayForm::FormCloseQuery()
{
    if (closingAfterSave_ || BirthdayUnchanged()) return true;
    bool saved = true;
    const bool mayClose = AskToSaveBeforeClosing(program_.dialogs, [this, &saved] { saved = WriteBirthdayKey(); });
    return mayClose && saved;
}

void TBirthDayForm::reject()
{
    if (FormCloseQuery()) QDialog::reject();
}

}  // namespace quendaris
