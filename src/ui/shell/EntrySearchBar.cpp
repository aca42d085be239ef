#include "ui/shell/EntrySearchBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

#include "ui/shell/Colours.h"
#include "ui/shell/EntryListModel.h"
#include "ui/shell/QtText.h"

namespace quendaris {

EntrySearchBar::EntrySearchBar(EntryListModel* model, QAbstractItemView* list, QWidget* parent)
    : QWidget(parent), model_(model), list_(list)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    Label = new QLabel(Qu("絞り込み(&F):"), this);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("SearchEdit"));
    Edit->setPlaceholderText(Qu("内容や日付の一部"));
    KeepPlaceholderReadable(Edit);
    Edit->setAccessibleName(Qu("絞り込み"));
    Edit->setAccessibleDescription(Qu("内容や日付にこの文字を含む予定だけを表示します。Escで全部に戻ります"));
    Edit->setClearButtonEnabled(true);
    // Qt's clear button has no words of its own for a screen reader.
    for (auto* clear : Edit->findChildren<QToolButton*>()) {
        clear->setAccessibleName(Qu("絞り込みを消す"));
        clear->setToolTip(Qu("絞り込みを消す"));
    }
    Label->setBuddy(Edit);
    Count = new StatusLine(this);
    Count->setObjectName(QStringLiteral("SearchCount"));
    row->addWidget(Label);
    row->addWidget(Edit, 1);
    row->addWidget(Count);

    connect(Edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        typing_ = true;
        model_->SetFilter(text);
        typing_ = false;
    });
    // Told when the user narrows the list; other changes are only shown.
    connect(model_, &EntryListModel::RowsChanged, this, [this] { ShowCount(typing_); });
    Edit->installEventFilter(this);
    ShowCount(false);
}

void EntrySearchBar::Clear() { Edit->clear(); }

void EntrySearchBar::showEvent(QShowEvent* event)
{
    // Once the list is in sight, its lines are put in words for the search
    // while the user looks, not at the first keystroke.
    model_->PrepareWhenIdle();
    QWidget::showEvent(event);
}

void EntrySearchBar::ShowCount(bool tell)
{
    const QString text = Qu("%1 件中 %2 件").arg(model_->Total()).arg(model_->Shown());
    if (tell) Count->Tell(text);
    else Count->setText(text);
}

bool EntrySearchBar::eventFilter(QObject* watched, QEvent* event)
{
    // Escape empties a box that holds something, before it could close the window.
    if (watched == Edit && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !Edit->text().isEmpty()) {
            event->accept();
            if (event->type() == QEvent::KeyPress) Clear();
            return true;
        }
        // Down goes on to what was found, as from the search box of a file
        // manager: the chosen row if it is shown, else the first.
        const bool down = key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown;
        if (event->type() == QEvent::KeyPress && down && key->modifiers() == Qt::NoModifier && model_->rowCount() > 0) {
            QItemSelectionModel* chosen = list_->selectionModel();
            if (!chosen->currentIndex().isValid() || !chosen->isSelected(chosen->currentIndex()))
                chosen->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            list_->scrollTo(chosen->currentIndex());
            list_->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quendaris
