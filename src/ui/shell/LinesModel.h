#pragma once
// Shows a list of CP932 lines that lives in the rules' own data. The bytes
// stay where they are; each visible row is decoded only when it is drawn.
#include <QAbstractListModel>
#include <QListView>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/eval/View.h"

namespace quendaris {

class LinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    using CountFn = std::function<size_t()>;
    using LineFn = std::function<const std::string&(size_t)>;

    LinesModel(CountFn count, LineFn line, QObject* parent = nullptr)
        : QAbstractListModel(parent), count_(std::move(count)), line_(std::move(line)) {}
    // Over a list of lines that outlives the model.
    LinesModel(const std::vector<std::string>& lines, QObject* parent)
        : LinesModel([&lines] { return lines.size(); }, [&lines](size_t i) -> const std::string& { return lines[i]; }, parent) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(held_ ? *held_ : count_());
    }
    QVariant data(const QModelIndex& index, int role) const override;

    // The underlying lines changed wholesale: redraw from scratch (fast for any size).
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

    // One line was inserted, removed or replaced in place already: tell the
    // views about that row only, far cheaper than a reset of a long list.
    // Until the views have been told, the count they see is the old one.
    void Inserted(int row)
    {
        held_ = count_() - 1;
        beginInsertRows({}, row, row);
        held_.reset();
        endInsertRows();
    }
    void Removed(int row)
    {
        held_ = count_() + 1;
        beginRemoveRows({}, row, row);
        held_.reset();
        endRemoveRows();
    }
    void Changed(int row) { emit dataChanged(index(row), index(row)); }

    // What a screen reader says for a row, when that is more than its text.
    void SetSpoken(std::function<QString(size_t)> spoken) { spoken_ = std::move(spoken); }

private:
    CountFn count_;
    LineFn line_;
    std::function<QString(size_t)> spoken_;
    std::optional<size_t> held_;
};

// A read-only list with one selectable row, showing `model`. Every row has
// the same height, so even a very long list lays out at once. With
// `storedLines` it uses the fixed-pitch face in which the columns of stored
// lines line up.
QListView* MakeLinesView(QWidget* parent, const char* objectName, LinesModel* model, bool storedLines);

// Over the rows of a view that outlive the model: an event of the calendar
// folder is said to come from there and to be read-only.
LinesModel* MakeViewRowsModel(const std::vector<ViewRow>& rows, QObject* parent);

}  // namespace quendaris
