#include "ui/dialogs/THideSchForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/settings/Settings.h"
#include "ui/mainwin/TMainForm.h"
#include "ui/setup/TSetUpForm.h"
#include "ui/shell/Colours.h"
#include "ui/shell/Geometry.h"
#include "ui/shell/Keyboard.h"
#include "ui/shell/EntryListModel.h"
#include "ui/shell/EntrySearchBar.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {

THideSchForm::THideSchForm(Program& program) : QDialog(nullptr), program_(program)
{
    setObjectName(QStringLiteral("HideSchForm"));
    setWindowTitle(Qu("現在、隠されている予定の一覧です"));
    setWindowFlags(kDialogTitleBar);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    model_ = new EntryListModel(lines_, this);
    HideListBox = MakeEntriesView(this, "HideListBox", model_);
    FixListColours(HideListBox, Qt::black, kYellow);
    HideListBox->setAccessibleName(Qu("隠されている予定"));
    HideListBox->setAccessibleDescription(Qu("Ctrl+1～5で列ごとに並べ替え、Ctrl+0で元の順に戻します"));
    SearchBar = new EntrySearchBar(model_, HideListBox, this);
    layout->addWidget(SearchBar);
    layout->addWidget(HideListBox, 1);

    Label1 = new QLabel(Qu("編集画面に移動した後、選択されている該当データをクリックすることで「解除」ボタンや「削除」ボタンが有効になります"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    FixColours(Label1, kNavy);
    layout->addWidget(Label1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    RlsButton = new QPushButton(Qu("編集画面に移る （選択されているデータにジャンプ）"), this);
    RlsButton->setObjectName(QStringLiteral("RlsButton"));
    FixColours(RlsButton, kTextFuchsia);
    OkButton = new QPushButton(Qu("閉じる"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    for (auto* b : {RlsButton, OkButton}) b->setAutoDefault(false);
    buttons->addWidget(RlsButton, 1);
    buttons->addWidget(OkButton);
    layout->addLayout(buttons);

    connect(RlsButton, &QPushButton::clicked, this, &THideSchForm::RlsButtonClick);
    connect(OkButton, &QPushButton::clicked, this, &THideSchForm::OkButtonClick);
    // Any double click in the list jumps, also below its last line, as the button does.
    HideListBox->viewport()->installEventFilter(this);
    // So does Enter; and the arrow keys choose a line even when there is only one.
    HideListBox->installEventFilter(this);
    ChooseLineWithFirstKey(HideListBox);
    SetTabChain({SearchBar->Edit, HideListBox, RlsButton, OkButton});
    PressFocusedButtonWithEnter(this);
    StartFocusAt(this, HideListBox);

    setFixedSize(560, 330);
    GrowToContents(this);
}

void THideSchForm::SetLines(std::vector<std::string> lines)
{
    lines_ = std::move(lines);
    SearchBar->Clear();
    model_->ShowStoredLines(program_.state.settings.RAWLIST);
    ShowEntriesColumns(HideListBox);
    model_->Reset();
    // Each opening starts in the list with its first line chosen, so the jump
    // always has a line to go to, also by the keyboard alone.
    if (!lines_.empty())
        HideListBox->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    PlaceWindow(this, kNoPosition, kNoPosition);
}

void THideSchForm::OkButtonClick() { close(); }

void THideSchForm::RlsButtonClick()
{
    const QModelIndexList chosen = HideListBox->selectionModel()->selectedRows();
    const int row = chosen.isEmpty() ? -1 : chosen.first().row();
    const size_t line = row < 0 || row >= model_->Shown() ? lines_.size() : model_->SourceOf(row);
    close();
    if (program_.mainForm) program_.mainForm->RegSpeedButtonClick();
    TSetUpForm* setUp = program_.SetUpForm();
    if (!setUp) return;
    // With nothing chosen here, nothing is chosen there either, whatever was before.
    if (line >= lines_.size()) return setUp->ChooseNothing();
    // Only highlighted: the line is loaded (and so may be changed) once the user clicks it there.
    setUp->SelectWithoutLoading(lines_[line]);
}

void THideSchForm::HideListBoxDblClick() { RlsButtonClick(); }

bool THideSchForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == HideListBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            HideListBoxDblClick();
            return true;
        }
    }
    if (watched == HideListBox->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        HideListBoxDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quendaris
