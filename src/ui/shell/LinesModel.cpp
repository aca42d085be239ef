/*
 * Answers display and screen-reader text from the model's count and line callbacks, and builds the
 * read-only list views that show such models.
 */
#include "ui/shell/LinesModel.h"

#include "core/eval/CalendarRows.h"
#include "ui/shell/QtText.h"

namespace quendaris {

QVariant LinesModel::data(const QModelIndex& index, int role) const
{
    // Rows at or past the current count get an empty value, even while rowCount still reports the
    // old count.
    if (!index.isValid() || size_t(index.row()) >= count_()) return {};
    // A set spoken function replaces the displayed line only for the screen reader.
    if (role == Qt::AccessibleTextRole && spoken_) return spoken_(size_t(index.row()));
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return Qs(line_(size_t(index.row())));
    return {};
}

LinesModel* MakeViewRowsModel(const std::vector<ViewRow>& rows, QObject* parent)
{
    // The lambdas hold `rows` by reference, so the vector must outlive the model.
    auto* model = new LinesModel([&rows] { return rows.size(); }, [&rows](size_t i) -> const std::string& { return rows[i].text; }, parent);
    model->SetSpoken([&rows](size_t i) {
        // Only rows whose head equals CalendarHead() get CalendarRowSpoken's wording.
        return rows[i].head == CalendarHead() ? QString::fromStdString(CalendarRowSpoken(rows[i].text)) : Qs(rows[i].text);
    });
    return model;
}

QListView* MakeLinesView(QWidget* parent, const char* objectName, LinesModel* model, bool storedLines)
{
    auto* view = new QListView(parent);
    view->setObjectName(QString::fromLatin1(objectName));
    view->setUniformItemSizes(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    if (storedLines) view->setFont(QFont(Qu("ＭＳ ゴシック"), 10));
    view->setModel(model);
    return view;
}

}  // namespace quendaris
