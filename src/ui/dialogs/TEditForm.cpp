#include "ui/dialogs/TEditForm.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QTimer>

#include "core/common/Sjis.h"
#include "core/settings/Settings.h"
#include "ui/shell/Geometry.h"
#include "ui/shell/Keyboard.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {
namespace {

// Qt's own executable filter lists nothing, so the dialog filters its model itself.
class ProgramFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        return !files || IsProgramEntry(files->fileInfo(files->index(row, 0, parent)));
    }
};

}  // namespace

bool IsProgramEntry(const QFileInfo& info) { return info.isDir() || (info.isFile() && info.isExecutable()); }

std::optional<QString> ChooseProgramFile(QWidget* parent, const QString& startFolder)
{
    QFileDialog dialog(parent, Qu("過去データ閲覧用のエディタを選択する"), startFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(Qu("プログラム (*)"));
    dialog.setProxyModel(new ProgramFilter(&dialog));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

TEditForm::TEditForm(Program& program) : QDialog(nullptr), chooseProgram(ChooseProgramFile), program_(program)
{
    setObjectName(QStringLiteral("EditForm"));
    setWindowTitle(Qu("過去データ閲覧用エディタの登録"));
    setWindowFlags(kDialogTitleBar | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(425, 66);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setVerticalSpacing(4);
    EditEdit = new QLineEdit(this);
    EditEdit->setAccessibleName(Qu("閲覧用エディタのパス"));
    // The box's caption, so the eye is told what the path is for as a screen reader is.
    auto* pathLabel = new QLabel(Qu("閲覧用エディタ(&E):"), this);
    pathLabel->setBuddy(EditEdit);
    EditButton = new QPushButton(Qu("参照(&B)"), this);
    SaveButton = new QPushButton(Qu("設定登録(&R)"), this);
    CansButton = new QPushButton(Qu("閉じる(&C)"), this);
    for (auto* b : {EditButton, SaveButton, CansButton}) b->setAutoDefault(false);
    layout->addWidget(pathLabel, 0, 0);
    layout->addWidget(EditEdit, 0, 1, 1, 3);
    layout->addWidget(EditButton, 1, 0);
    layout->setColumnStretch(1, 1);
    layout->addWidget(SaveButton, 1, 2);
    layout->addWidget(CansButton, 1, 3);

    // Every keystroke is the path in effect from that moment, saved or not.
    connect(EditEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::string utf8 = text.toStdString();
        program_.state.settings.VIEWEDT = EncodeCp932(utf8).value_or(Sj(utf8));
    });
    EditEdit->installEventFilter(this);
    connect(EditButton, &QPushButton::clicked, this, &TEditForm::EditButtonClick);
    connect(SaveButton, &QPushButton::clicked, this, &TEditForm::SaveButtonClick);
    connect(CansButton, &QPushButton::clicked, this, &TEditForm::CansButtonClick);
    GrowToContents(this);
    PressFocusedButtonWithEnter(this);
    StartFocusAt(this, EditEdit);
    FormCreate();
}

void TEditForm::FormCreate() { EditEdit->setText(Qs(program_.state.settings.VIEWEDT)); }

bool TEditForm::eventFilter(QObject* watched, QEvent* e)
{
    // A click into the path selects all of it, ready to be typed over; after the
    // line edit's own handling of the click, which would clear the selection again.
    if (watched == EditEdit && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        QTimer::singleShot(0, EditEdit, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, e);
}

void TEditForm::EditButtonClick()
{
    const QFileInfo current(EditEdit->text());
    const QString start = current.isAbsolute() && current.dir().exists() ? current.dir().path() : QStringLiteral("/usr/bin");
    if (const auto chosen = chooseProgram(this, start)) EditEdit->setText(*chosen);
}

void TEditForm::SaveButtonClick()
{
    // A path the settings file cannot hold is refused as typed, so it can be corrected.
    if (const auto refused = ViewerPathMessage(EditEdit->text().toStdString())) {
        program_.dialogs.Inform(*refused);
        return;
    }
    if (const auto error = WriteViewer(program_.state.paths.ini, program_.state.settings))
        program_.dialogs.Inform(SaveFailureText(Sj("エディタのパス設定保存でエラーが発生しました"), *error));
    else
        program_.dialogs.Inform(Sj("閲覧用エディタのパス設定を登録しました"));
}

void TEditForm::CansButtonClick() { close(); }

}  // namespace quendaris
