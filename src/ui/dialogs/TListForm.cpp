#include "ui/dialogs/TListForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/settings/Settings.h"
#include "ui/shell/Geometry.h"
#include "ui/shell/Keyboard.h"
#include "ui/shell/EntryListModel.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {
namespace {

QToolButton* ChoiceButton(const QString& text, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    // A raised face at all times: a flat one reads as plain text until the focus reaches it.
    b->setAutoRaise(false);
    b->setFocusPolicy(Qt::TabFocus);  // Tab reaches it; a click leaves the focus where it was
    FrameWhenFocused(b);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(28);
    return b;
}

}  // namespace

TListForm::TListForm(Program& program) : QDialog(nullptr), program_(program)
{
    setObjectName(QStringLiteral("ListForm"));
    setWindowTitle(Qu("過ぎた予定の処理は？"));
    setWindowFlags(kDialogTitleBar);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    model_ = new EntryListModel(lines_, this);
    LastListBox = MakeEntriesView(this, "LastListBox", model_);
    LastListBox->setAccessibleName(Qu("過ぎた予定"));
    layout->addWidget(LastListBox, 1);

    WarnPanel = new QLabel(this);
    WarnPanel->setObjectName(QStringLiteral("WarnPanel"));
    WarnPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    WarnPanel->setLineWidth(1);
    WarnPanel->setAlignment(Qt::AlignCenter);
    WarnPanel->setMinimumHeight(30);
    layout->addWidget(WarnPanel);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    DelSpeedButton = ChoiceButton(Qu("削除して終了する"), this);
    NoSpeedButton = ChoiceButton(Qu("削除しないで終了する"), this);
    CansSpeedButton = ChoiceButton(Qu("プログラムに戻る"), this);
    for (auto* b : {DelSpeedButton, NoSpeedButton, CansSpeedButton}) buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(DelSpeedButton, &QToolButton::clicked, this, &TListForm::DelSpeedButtonClick);
    connect(NoSpeedButton, &QToolButton::clicked, this, &TListForm::NoSpeedButtonClick);
    connect(CansSpeedButton, &QToolButton::clicked, this, &TListForm::CansSpeedButtonClick);
    // Enter presses only the button with the focus: none is a default, so Enter in the list deletes nothing.
    PressFocusedButtonWithEnter(this);
    // Every question starts in the list, however the last one was answered, so
    // Tab, Tab, Enter always means "削除しないで終了する" and never a delete.
    StartFocusAt(this, LastListBox);

    setFixedSize(540, 300);
    GrowToContents(this);
}

PastEntriesChoice TListForm::Ask(const std::vector<std::string>& lines, const std::string& question)
{
    choice_ = PastEntriesChoice::Back;
    lines_ = lines;
    model_->ShowStoredLines(program_.state.settings.RAWLIST);
    ShowEntriesColumns(LastListBox);
    model_->Reset();
    WarnPanel->setText(Qs(question));
    PlaceWindow(this, kNoPosition, kNoPosition);
    exec();
    return choice_;
}

void TListForm::Choose(PastEntriesChoice choice)
{
    choice_ = choice;
    accept();
}

void TListForm::DelSpeedButtonClick() { Choose(PastEntriesChoice::Delete); }
void TListForm::NoSpeedButtonClick() { Choose(PastEntriesChoice::Keep); }
void TListForm::CansSpeedButtonClick() { Choose(PastEntriesChoice::Back); }

void TListForm::FormClose()
{
    lines_.clear();
    model_->Reset();
}

void TListForm::done(int result)
{
    // Every way out (a button, the title bar, Esc) passes here.
    FormClose();
    QDialog::done(result);
}

}  // namespace quendaris
