// The calendar folder in the setup window: on the settings page a check box
// and a folder chooser (CALDIR), on the first page the button that takes a
// calendar file in once. The rules are the core's; these only ask and show.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/common/FileRead.h"
#include "core/common/Sjis.h"
#include "core/setup/ImportIcs.h"
#include "core/shell/CalendarPass.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {

std::optional<QString> ChooseFolder(QWidget* parent, const QString& start)
{
    const QString folder = QFileDialog::getExistingDirectory(parent, Qu("予定表フォルダーを選ぶ"), start);
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

std::optional<QString> ChooseCalendarFile(QWidget* parent)
{
    const QString file = QFileDialog::getOpenFileName(parent, Qu("取り込む予定表ファイルを選ぶ"), QString(),
                                                      Qu("iCalendar ファイル (*.ics);;すべてのファイル (*)"));
    if (file.isEmpty()) return std::nullopt;
    return file;
}

void TSetUpForm::BuildCalendarControls(QVBoxLayout* column)
{
    CalCheckBox = new QCheckBox(Qu("予定表フォルダーと同期する"), TabSheet2);
    CalCheckBox->setAccessibleName(Qu("予定表フォルダーと同期する"));
    CalFolderEdit = new QLineEdit(TabSheet2);
    CalFolderEdit->setReadOnly(true);
    CalFolderEdit->setAccessibleName(Qu("予定表フォルダー"));
    CalFolderButton = new QPushButton(Qu("選択(&L)..."), TabSheet2);
    CalFolderButton->setAutoDefault(false);
    CalFolderButton->setAccessibleName(Qu("予定表フォルダーを選ぶ"));
    CalFolderButton->setToolTip(Qu("khal や vdirsyncer と同じ形式（一件一ファイルの .ics）のフォルダー"));
    auto* row = new QHBoxLayout;
    row->addWidget(CalFolderEdit, 1);
    row->addWidget(CalFolderButton);
    column->addWidget(CalCheckBox);
    column->addLayout(row);
    connect(CalCheckBox, &QCheckBox::clicked, this, &TSetUpForm::CalCheckBoxClick);
    connect(CalFolderButton, &QPushButton::clicked, this, &TSetUpForm::CalFolderButtonClick);
    ShowCalendarFolder();
}

void TSetUpForm::ShowCalendarFolder()
{
    const std::string& dir = program_.state.settings.CALDIR;
    const QSignalBlocker quiet(CalCheckBox);
    CalCheckBox->setChecked(!dir.empty());
    // Off, the box keeps the folder last chosen, to switch it on again.
    if (!dir.empty()) CalFolderEdit->setText(QFile::decodeName(QByteArray::fromStdString(dir)));
    CalFolderEdit->setCursorPosition(0);
    CalFolderEdit->setToolTip(CalFolderEdit->text());
}

void TSetUpForm::UseCalendarFolder(const QString& folder)
{
    // The setting changes in memory at once, like every option; the file on "設定保存".
    program_.state.settings.CALDIR = folder.isEmpty() ? std::string() : QFile::encodeName(folder).toStdString();
    if (!folder.isEmpty()) CalFolderEdit->setText(folder);
    ShowCalendarFolder();
    program_.SyncCalendar();
}

void TSetUpForm::CalCheckBoxClick(bool on)
{
    if (!on) {
        UseCalendarFolder({});
        return;
    }
    QString folder = CalFolderEdit->text();
    if (folder.isEmpty()) {
        const auto chosen = folderChooser(this, QDir::homePath());
        if (!chosen) {
            ShowCalendarFolder();  // nothing chosen: stays off
            return;
        }
        folder = *chosen;
    }
    UseCalendarFolder(folder);
}

void TSetUpForm::CalFolderButtonClick()
{
    // A folder named from the settings file may be relative: it is taken from the data folder, not from where the program runs.
    QString start = CalFolderEdit->text();
    if (start.isEmpty())
        start = QDir::homePath();
    else if (QDir::isRelativePath(start))
        start = QDir(QFile::decodeName(QByteArray::fromStdString(program_.state.paths.folder))).filePath(start);
    if (const auto chosen = folderChooser(this, start)) UseCalendarFolder(*chosen);
}

void TSetUpForm::ImportButtonClick()
{
    const auto chosen = calendarFileChooser(this);
    if (!chosen) return;
    std::string text;
    const std::string path = QFile::encodeName(*chosen).toStdString();
    const FileReadResult read = ReadRegularFile(path, [&](std::string_view chunk) { text.append(chunk); });
    if (read.error || !read.exists) {
        program_.dialogs.Error("予定表ファイルを読み込めませんでした。\n" + read.error.value_or(path + ": No such file or directory"));
        return;
    }
    const ImportResult result = ImportCalendar(program_.state, text);
    if (result.error) {
        program_.dialogs.Error(*result.error);
        return;
    }
    if (result.warning) program_.dialogs.Warning(*result.warning);
    if (result.added > 0) {
        ScheduleReset();
        if (program_.mainForm) program_.mainForm->RefreshMainView();
        program_.UndoStateChanged();
    }
    program_.dialogs.Inform(ImportSummary(result));
}

}  // namespace quendaris
