#pragma once
// The box above a list of entries that narrows the list as the user types,
// with the count of the rows shown ("N 件中 M 件"), which a screen reader is
// told. Escape or the box's clear button shows every row again; Down or
// PageDown goes on into the list.
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "ui/shell/Accessibility.h"

namespace quendaris {

class EntryListModel;

class EntrySearchBar : public QWidget {
    Q_OBJECT
public:
    // `list` is the view of the model, which Down in the box leads to.
    EntrySearchBar(EntryListModel* model, QAbstractItemView* list, QWidget* parent);

    // Empties the box: every row is shown again.
    void Clear();

    QLabel* Label;
    QLineEdit* Edit;
    StatusLine* Count;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowCount(bool tell);

    EntryListModel* model_;
    QAbstractItemView* list_;
    bool typing_ = false;
};

}  // namespace quendaris
