#include "ui/shell/LinesModel.h"

#include "ui/shell/QtText.h"

namespace quendaris {

QVariant LinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= count_()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return Qs(line_(size_t(index.row())));
    return {};
}

}  // namespace quendaris
