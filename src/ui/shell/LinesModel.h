#pragma once
// Shows a list of CP932 lines that lives in the rules' own data. The bytes
// stay where they are; each visible row is decoded only when it is drawn.
#include <QAbstractListModel>
#include <functional>
#include <string>

namespace quendaris {

class LinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    using CountFn = std::function<size_t()>;
    using LineFn = std::function<const std::string&(size_t)>;

    LinesModel(CountFn count, LineFn line, QObject* parent = nullptr)
        : QAbstractListModel(parent), count_(std::move(count)), line_(std::move(line)) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(count_()); }
    QVariant data(const QModelIndex& index, int role) const override;

    // The underlying lines changed wholesale: redraw from scratch (fast for any size).
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    CountFn count_;
    LineFn line_;
};

}  // namespace quendaris
