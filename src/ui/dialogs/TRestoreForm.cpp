/*
 * Lets the user bring deleted entries back from the history file. Open reads the file through
 * LoadHistory and only then shows the dialog modally. LoadHistory replaces history_, resets the
 * model and empties the filter box without its signal, then ShowLines narrows the list, chooses
 * the first line, sets the status text and updates the button through ChoiceChanged.
 * RestoreButtonClick maps the chosen view row back to its history entry and hands that line to
 * RestoreEntry, leaving the dialog open for the next line. The event filter routes Enter, the
 * arrow keys and double clicks to these same methods.
 */
#include "ui/dialogs/TRestoreForm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/settings/Settings.h"
#include "core/setup/HistoryViewer.h"
#include "ui/shell/Accessibility.h"
#include "ui/shell/Geometry.h"
#include "ui/shell/Keyboard.h"
#include "ui/shell/EntryListModel.h"
#include "ui/shell/EntrySearchBar.h"
#include "ui/shell/Program.h"
#include "ui/shell/QtText.h"

namespace quendaris {

TRestoreForm::TRestoreForm(Program& program) : QDialog(nullptr), program_(program)
{
    setObjectName(QStringLiteral("RestoreForm"));
    setWindowTitle(Qu("削除データの復元"));
    setWindowFlags(kDialogTitleBar);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    ListLabel = new QLabel(Qu("履歴ファイルの行（新しい順）(&L):"), this);
    layout->addWidget(ListLabel);
    // The model keeps no lines of its own: each query goes through these two callbacks into
    // history_.entries, so after history_ is replaced the model must be reset before it is read
    // again.
    model_ = new EntryListModel([this] { return history_.entries.size(); },
                                [this](size_t i) -> const std::string& { return history_.entries[i].line; }, this);
    RestoreListBox = MakeEntriesView(this, "RestoreListBox", model_);
    RestoreListBox->setAccessibleDescription(Qu("Ctrl+1～5で列ごとに並べ替え、Ctrl+0で元の順に戻します"));
    RestoreListBox->setAccessibleName(Qu("履歴ファイルの行（新しい順）"));
    ListLabel->setBuddy(RestoreListBox);
    layout->addWidget(RestoreListBox, 1);
    // The search box of every list of entries, above the list.
    SearchBar = new EntrySearchBar(model_, RestoreListBox, this);
    FilterLabel = SearchBar->Label;
    FilterEdit = SearchBar->Edit;
    FilterEdit->setObjectName(QStringLiteral("FilterEdit"));
    FilterEdit->setPlaceholderText(Qu("内容や日付の一部（英数字は全角半角、大文字小文字を区別しません）"));
    layout->insertWidget(0, SearchBar);

    // A StatusLine rather than a plain label, so a restore can be told with Tell below as well as
    // shown.
    StatusLabel = new StatusLine(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    StatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A line kept free for it, so the list does not jump when it speaks.
    StatusLabel->setMinimumHeight(StatusLabel->fontMetrics().lineSpacing());
    layout->addWidget(StatusLabel);

    auto* buttons = new QHBoxLayout;
    RestoreButton = new QPushButton(Qu("復元する(&R)"), this);
    RestoreButton->setObjectName(QStringLiteral("RestoreButton"));
    RestoreButton->setToolTip(Qu("選んだ行を予定に戻します（Enter、ダブルクリックでも）"));
    CloseButton = new QPushButton(Qu("閉じる"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    // Enter belongs to the filter box and the list, which restore with it.
    for (auto* b : {RestoreButton, CloseButton}) b->setAutoDefault(false);
    buttons->addWidget(RestoreButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);

    connect(FilterEdit, &QLineEdit::textChanged, this, &TRestoreForm::FilterEditChange);
    connect(FilterEdit, &QLineEdit::returnPressed, this, &TRestoreForm::RestoreButtonClick);
    // Every change of the chosen line enables or disables RestoreButton through ChoiceChanged.
    connect(RestoreListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TRestoreForm::ChoiceChanged);
    connect(RestoreButton, &QPushButton::clicked, this, &TRestoreForm::RestoreButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &TRestoreForm::CloseButtonClick);
    PressFocusedButtonWithEnter(this);
    SetTabChain({FilterEdit, RestoreListBox, RestoreButton, CloseButton});
    // The filter box gets the arrow keys, the list gets Enter, and the list's viewport gets double
    // clicks. All three are handled in eventFilter.
    FilterEdit->installEventFilter(this);
    RestoreListBox->installEventFilter(this);
    RestoreListBox->viewport()->installEventFilter(this);

    // Only a starting size: unlike the other dialogs, this one is not fixed and can be resized.
    resize(600, 360);
}

void TRestoreForm::Open()
{
    // When the file cannot be read, LoadHistory has already shown the error, and the dialog is not
    // opened.
    if (!LoadHistory()) return;
    PlaceWindow(this, kNoPosition, kNoPosition);
    program_.showModal(*this);
}

bool TRestoreForm::LoadHistory()
{
    HistoryEntries read = ReadHistoryNewestFirst(program_.state.paths.history);
    if (read.error) {
        program_.dialogs.Error(*read.error);
        return false;
    }
    // history_ is replaced before Reset, because the model's callbacks read it.
    history_ = std::move(read);
    model_->ShowStoredLines(program_.state.settings.RAWLIST);
    model_->Reset();  // other lines than last time
    ShowEntriesColumns(RestoreListBox);
    {
        // Emptying the box shows every line once, below.
        const QSignalBlocker quiet(FilterEdit);
        FilterEdit->clear();
    }
    // With the signal blocked, this one call does the filtering, the choosing and the status text.
    ShowLines();
    FilterEdit->setFocus();
    return true;
}

void TRestoreForm::FilterEditChange(const QString&) { ShowLines(); }

void TRestoreForm::ShowLines()
{
    model_->SetFilter(FilterEdit->text());
    // When no line passes the filter, the old selection is left alone; ChosenRow then rejects it,
    // because any row is at or past Shown() == 0.
    if (model_->Shown() > 0) {
        RestoreListBox->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        RestoreListBox->scrollToTop();
    }
    // Why the list is empty, or nothing.
    if (!history_.exists) StatusLabel->setText(Qs(NoHistoryMessage()));
    else if (history_.entries.empty()) StatusLabel->setText(Qu("履歴ファイルに復元できる予定はありません"));
    else if (model_->Shown() == 0) StatusLabel->setText(Qu("絞り込みに合う行はありません"));
    else StatusLabel->clear();
    ChoiceChanged();
}

int TRestoreForm::ChosenRow() const
{
    const QModelIndexList rows = RestoreListBox->selectionModel()->selectedRows();
    // A selected row at or past the number shown counts as no choice. For example, row 3 stays
    // selected while the filter leaves 2 rows, so the result is -1.
    return rows.isEmpty() || rows.first().row() >= model_->Shown() ? -1 : rows.first().row();
}

void TRestoreForm::ChoiceChanged() { RestoreButton->setEnabled(ChosenRow() >= 0); }

void TRestoreForm::RestoreButtonClick()
{
    const int row = ChosenRow();
    if (row < 0) return;
    // row is a position in the narrowed and possibly sorted view; SourceOf turns it into the index
    // into history_.entries.
    const EditResult result = RestoreEntry(program_.state, program_.dialogs, history_.entries[model_->SourceOf(row)].line);
    // The result goes to the program whatever it was, inserted or refused.
    program_.ShowStoreChange(result);
    // The message box has said why a line was refused; a restore is told here, and the dialog stays for the next.
    StatusLabel->Tell(result.change == ListChange::Inserted ? Qu("予定に戻しました：") + Qs(program_.state.schedule[result.row])
                                                              : QString());
}

void TRestoreForm::CloseButtonClick() { close(); }

bool TRestoreForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == RestoreListBox && enter) {
            RestoreButtonClick();
            return true;
        }
        // The arrow keys in the filter box move the choice in the list, so typing and choosing go together.
        const bool moves = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp ||
                           key->key() == Qt::Key_PageDown;
        if (watched == FilterEdit && moves && key->modifiers() == Qt::NoModifier) {
            // A copy of the key goes to the list, and returning true keeps the filter box from
            // also acting on it. Keys with modifiers, such as Shift+Up, stay with the box.
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(RestoreListBox, &copy);
            return true;
        }
    }
    // A double click on a line restores that line; below the last line it does nothing.
    if (watched == RestoreListBox->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // indexAt gives an invalid index for a point below the last line.
        const QModelIndex at = RestoreListBox->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (at.isValid()) {
            // The clicked line is chosen first, so the ChosenRow call inside RestoreButtonClick
            // picks it up.
            RestoreListBox->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            RestoreButtonClick();
        }
        // The double click is consumed even below the last line, so the list's own double-click
        // handling never runs.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quendaris
