/*
 * Shows a list of stored lines through a Qt table model and builds the view that shows it. With no
 * filter and no sort, a row is its line's own index. Otherwise `rows_` maps each row to a line and
 * is rebuilt from per-line facts: search key, text, sort keys and an unreadable flag, kept in
 * parallel arrays indexed by line. These facts are read all at once when first needed, or in idle
 * slices. The caller reports every change to the lines through Reset, Inserted, Removed or
 * Changed, which keep the facts in step and either signal one row or rebuild.
 */
#include "ui/shell/EntryListModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>
#include <numeric>

#include "core/common/SearchText.h"
#include "core/common/Sjis.h"
#include "core/eval/EntryWords.h"
#include "core/store/ScheduleList.h"
#include "ui/shell/QtText.h"

namespace quendaris {

// Nothing is copied: every row count and every line is asked of these two functions at the moment
// it is needed.
EntryListModel::EntryListModel(CountFn count, LineFn line, QObject* parent)
    : QAbstractTableModel(parent), count_(std::move(count)), line_(std::move(line))
{
}

// The lambdas read the vector on each call, so its current contents are what the model sees once
// Reset or Inserted is called.
EntryListModel::EntryListModel(const std::vector<std::string>& lines, QObject* parent)
    : EntryListModel([&lines] { return lines.size(); }, [&lines](size_t i) -> const std::string& { return lines[i]; }, parent)
{
}

void EntryListModel::ShowStoredLines(bool stored)
{
    // Switching mode drops the facts because ReadFacts fills different fields in each mode.
    if (stored == stored_) return;
    stored_ = stored;
    DropFacts();
    // Stored lines are in their own order already; their one column does not sort.
    if (stored_) sortColumn_ = -1;
    Rebuild();
}

void EntryListModel::SetFilter(const QString& typed)
{
    if (typed == filter_) return;
    // Narrowing is possible only if the rows shown came from a filter over complete, current facts
    // and the new folded text holds the old one. For example, going from "ab" to "abc" only
    // re-tests the rows holding "ab". Going back from "abc" to "ab" fails HoldsFolded and rebuilds
    // from every line.
    const bool wasShown = !Identity() && !unmatchable_;
    const std::string before = needle_;
    filter_ = typed;
    // A character CP932 lacks is in no line: then nothing matches.
    const auto cp932 = EncodeCp932(typed.toStdString());
    // When the typed text cannot be encoded, the needle is left empty and the unmatchable flag
    // alone keeps every row out.
    unmatchable_ = !cp932;
    needle_ = cp932 ? FoldForSearch(*cp932) : std::string();
    // Typing on: whatever holds the longer text holds the shorter, so only
    // the rows shown are looked at again.
    Rebuild(wasShown && factsValid_ && facts_.Size() == count_() && !before.empty() && !needle_.empty() && HoldsFolded(needle_, before));
}

void EntryListModel::sort(int column, Qt::SortOrder order)
{
    // Column -1 always goes with ascending order, so the lines' own order has only one state.
    if (stored_ || column >= kEntryColumnCount) column = -1;
    sortColumn_ = column;
    order_ = column < 0 ? Qt::AscendingOrder : order;
    Rebuild();
}

void EntryListModel::ReadFacts(size_t source, std::string& key, std::string& text, std::array<std::int64_t, 5>& order,
                               char& unreadable) const
{
    const std::string& line = Line(source);
    // In stored mode only the key is filled; text, order and unreadable keep the empty or zero
    // values their slots were made with.
    if (stored_) {
        key = EntrySearchKey(line, true);
        return;
    }
    EntryReading reading = ReadEntry(line);
    key = EntrySearchKey(reading.words);
    text = std::move(reading.words.text);
    order = reading.order;
    unreadable = reading.words.malformed;
}

void EntryListModel::Facts::Insert(size_t at, const EntryListModel& model, size_t source)
{
    // All four arrays get a slot at the same place, so index `at` still means the same line in
    // each.
    const auto pos = std::ptrdiff_t(at);
    keys.emplace(keys.begin() + pos);
    texts.emplace(texts.begin() + pos);
    order.emplace(order.begin() + pos);
    unreadable.emplace(unreadable.begin() + pos, 0);
    model.ReadFacts(source, keys[at], texts[at], order[at], unreadable[at]);
}

void EntryListModel::Facts::Erase(size_t at)
{
    const auto pos = std::ptrdiff_t(at);
    keys.erase(keys.begin() + pos);
    texts.erase(texts.begin() + pos);
    order.erase(order.begin() + pos);
    unreadable.erase(unreadable.begin() + pos);
}

void EntryListModel::Facts::Clear()
{
    keys.clear();
    texts.clear();
    order.clear();
    unreadable.clear();
}

void EntryListModel::PrepareFacts(size_t most)
{
    const size_t n = count_();
    if (factsValid_ && facts_.Size() == n) return;
    // Reading starts over when nothing is read yet or the line count changed since the arrays were
    // sized. Otherwise it resumes at `prepared_`.
    if (prepared_ == 0 || facts_.Size() != n) {
        facts_.Clear();
        facts_.keys.resize(n);
        facts_.texts.resize(n);
        facts_.order.resize(n);
        facts_.unreadable.assign(n, 0);
        prepared_ = 0;
    }
    // For example, with 5000 lines and `most` of 2048, three calls read 2048, 2048 and 904 lines,
    // and the third makes the facts valid.
    const size_t end = prepared_ + std::min(most, n - prepared_);
    for (; prepared_ < end; ++prepared_)
        ReadFacts(prepared_, facts_.keys[prepared_], facts_.texts[prepared_], facts_.order[prepared_], facts_.unreadable[prepared_]);
    factsValid_ = prepared_ == n;
}

void EntryListModel::EnsureFacts() { PrepareFacts(count_()); }

void EntryListModel::DropFacts()
{
    factsValid_ = false;
    prepared_ = 0;
    facts_.Clear();
    // Idle preparation, once turned on, starts reading again after every drop.
    if (idle_) idle_->start();
}

void EntryListModel::PrepareWhenIdle()
{
    if (idle_) return;
    idle_ = new QTimer(this);
    idle_->setSingleShot(true);
    // A zero interval fires once the event loop has handled what is pending. Each firing reads one
    // slice and re-arms the timer until every line is read.
    idle_->setInterval(0);
    // A few milliseconds at a time, so the window answers at once meanwhile.
    connect(idle_, &QTimer::timeout, this, [this] {
        PrepareFacts(2048);
        if (!factsValid_) idle_->start();
    });
    if (!factsValid_) idle_->start();
}

void EntryListModel::Rebuild(bool narrowing)
{
    // The whole change sits inside one model reset, so views drop every index they held.
    beginResetModel();
    if (narrowing) {
        // erase_if keeps the surviving rows in their order, so a sorted list stays sorted without
        // sorting again.
        std::erase_if(rows_, [&](std::uint32_t source) { return !HoldsFolded(facts_.keys[source], needle_); });
    } else {
        rows_.clear();
    }
    // In identity `rows_` stays empty and rowCount reads the line count directly.
    if (!Identity() && !narrowing) {
        EnsureFacts();
        if (unmatchable_) {
            // no row
        } else if (needle_.empty()) {
            rows_.resize(facts_.Size());
            std::iota(rows_.begin(), rows_.end(), 0u);
        } else {
            rows_ = PlacesHolding(facts_.keys, needle_);
        }
        if (sortColumn_ >= 0) {
            const auto column = size_t(sortColumn_);
            const auto less = [&](std::uint32_t a, std::uint32_t b) {
                if (column == size_t(EntryColumn::Text)) return LineLess(facts_.texts[a], facts_.texts[b]);
                return facts_.order[a][column] < facts_.order[b][column];
            };
            // Equal keys keep the lines' own order, also when the order is
            // turned round; lines that cannot be read stay at the end.
            const bool up = order_ == Qt::AscendingOrder;
            std::stable_sort(rows_.begin(), rows_.end(), [&](std::uint32_t a, std::uint32_t b) {
                // An unreadable line sorts after a readable one whichever way the order runs. For
                // example, a readable a against an unreadable b gives true, so a comes first.
                if (facts_.unreadable[a] != facts_.unreadable[b]) return bool(facts_.unreadable[b]);
                return up ? less(a, b) : less(b, a);
            });
        }
    }
    // The reverse map from line to row is rebuilt lazily by the next RowOf.
    rowOfValid_ = false;
    endResetModel();
    emit RowsChanged();
}

// `rows_.at` throws `std::out_of_range` for a row past the filtered list.
size_t EntryListModel::SourceOf(int row) const { return Identity() ? size_t(row) : rows_.at(size_t(row)); }

int EntryListModel::RowOf(size_t source) const
{
    if (source >= count_()) return -1;
    if (Identity()) return int(source);
    // The first call after a rebuild fills a map over every line; lines the filter left out keep
    // -1.
    if (!rowOfValid_) {
        rowOf_.assign(count_(), -1);
        for (size_t row = 0; row < rows_.size(); ++row)
            if (rows_[row] < rowOf_.size()) rowOf_[rows_[row]] = std::int32_t(row);
        rowOfValid_ = true;
    }
    return rowOf_[source];
}

void EntryListModel::Reset()
{
    DropFacts();
    Rebuild();
}

void EntryListModel::Inserted(size_t source)
{
    // Complete facts get the one new slot. Incomplete ones are read again from the start, since
    // their indices shifted.
    if (factsValid_ && source <= facts_.Size()) facts_.Insert(source, *this, source);
    else if (!factsValid_) DropFacts();
    if (!Identity()) return Rebuild();
    // The line is already in the list, but Qt expects the old row count while `beginInsertRows`
    // runs. That count is held until just before `endInsertRows`.
    held_ = count_() - 1;
    beginInsertRows({}, int(source), int(source));
    held_.reset();
    endInsertRows();
    emit RowsChanged();
}

void EntryListModel::Removed(size_t source)
{
    if (factsValid_ && source < facts_.Size()) facts_.Erase(source);
    else if (!factsValid_) DropFacts();
    if (!Identity()) return Rebuild();
    // Same as for insertion: the removed line is gone already, so the old count is one more than
    // the current one.
    held_ = count_() + 1;
    beginRemoveRows({}, int(source), int(source));
    held_.reset();
    endRemoveRows();
    emit RowsChanged();
}

void EntryListModel::Changed(size_t source)
{
    // Only this line's facts are read again, in place.
    if (factsValid_ && source < facts_.Size())
        ReadFacts(source, facts_.keys[source], facts_.texts[source], facts_.order[source], facts_.unreadable[source]);
    else if (!factsValid_) DropFacts();
    // The changed line may now pass the filter or not, or sort elsewhere.
    if (!Identity()) return Rebuild();
    // In identity a line's row is its index, so the whole row is signalled as changed.
    emit dataChanged(index(int(source), 0), index(int(source), columnCount() - 1));
}

int EntryListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    if (held_) return int(*held_);
    return int(Identity() ? count_() : rows_.size());
}

int EntryListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : stored_ ? 1 : kEntryColumnCount; }

QVariant EntryListModel::data(const QModelIndex& index, int role) const
{
    // Indices beyond the current row count, or past the lines, yield no data.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const size_t source = SourceOf(index.row());
    if (source >= count_()) return {};
    const std::string& line = Line(source);
    // The stored line is given for this role in either mode.
    if (role == StoredLineRole) return Qs(line);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole) return {};
    if (stored_) return Qs(line);
    const auto column = EntryColumn(index.column());
    // A hint only where a text may be cut: the date and the text.
    if (role == Qt::ToolTipRole && column != EntryColumn::When && column != EntryColumn::Text) return {};
    return Qs(WordsOf(line).Column(column));
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    // Stored mode has one column, with a single fixed title.
    if (stored_) return Qu("登録されている行");
    if (section < 0 || section >= kEntryColumnCount) return {};
    return Qs(EntryColumnTitle(EntryColumn(section)));
}

namespace {

// Sorting by the keyboard: Ctrl+1..Ctrl+5 sort by that column as a click on
// its header does, Ctrl+0 goes back to the lines' own order.
class SortKeys : public QObject {
public:
    SortKeys(QTreeView* view, std::function<void(int)> click) : QObject(view), click_(std::move(click)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        // The keypad flag is ignored so number-pad digits count, and Ctrl must be the only other
        // modifier.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier || key->key() < Qt::Key_0 || key->key() > Qt::Key_5)
            return false;
        // Qt's digit keys are consecutive, so Ctrl+1 gives column 0 and Ctrl+0 gives -1, which the
        // click handler takes as the lines' own order.
        click_(key->key() - Qt::Key_1);
        return true;
    }

private:
    std::function<void(int)> click_;
};

}  // namespace

QTreeView* MakeEntriesView(QWidget* parent, const char* objectName, EntryListModel* model)
{
    auto* view = new QTreeView(parent);
    view->setObjectName(QString::fromLatin1(objectName));
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTextElideMode(Qt::ElideRight);
    view->setModel(model);
    QHeaderView* header = view->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // A column of -1 shows no sort arrow at first.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSectionsMovable(false);
    // A click on a header sorts by it, a second one turns the order round,
    // a third goes back to the lines' own order.
    const auto click = [view, model](int column) {
        if (model->ShowsStoredLines()) return;
        const bool same = column == model->SortColumn();
        // For example, on column 2: the first click sorts it ascending, the second descending, and
        // the third gives -1. Clicking another column starts that one ascending.
        if (column < 0 || (same && model->SortOrder() == Qt::DescendingOrder)) column = -1;
        const Qt::SortOrder order = same ? Qt::DescendingOrder : Qt::AscendingOrder;
        model->sort(column, order);
        view->header()->setSortIndicator(column, order);
    };
    QObject::connect(header, &QHeaderView::sectionClicked, view, click);
    // The filter is parented to the view and goes with it.
    view->installEventFilter(new SortKeys(view, click));
    ShowEntriesColumns(view);
    return view;
}

void ShowEntriesColumns(QTreeView* view)
{
    // The view must hold an EntryListModel, as MakeEntriesView sets up.
    auto* model = static_cast<EntryListModel*>(view->model());
    QHeaderView* header = view->header();
    const bool stored = model->ShowsStoredLines();
    // Stored lines line their columns up in the fixed-pitch face; words read
    // in the window's own face, which leaves the text more room.
    view->setFont(stored ? QFont(Qu("ＭＳ ゴシック"), 10) : QFont());
    header->setVisible(!stored);
    if (stored) {
        header->setStretchLastSection(true);
        return;
    }
    header->setSortIndicator(model->SortColumn(), model->SortOrder());
    header->setStretchLastSection(false);
    // Each column as wide as the words of the first lines need, up to the
    // widest words of its kind; the text takes what is left. A longer date
    // further down is cut with "…" and shown whole as the row's hint.
    const QFontMetrics fm(view->font());
    const QFontMetrics hm(header->font());
    const int pad = 14;
    // One sample text per column caps its width; the loop reads it only for columns other than
    // Text.
    const char* const widest[] = {"第n曜日", "2026年12月28日～2027年12月31日", "20日前から", nullptr, "不正な形式"};
    // At most the first 500 rows are measured, so a long list is sized quickly.
    const int sample = std::min(model->rowCount(), 500);
    for (int c = 0; c < kEntryColumnCount; ++c) {
        if (c == int(EntryColumn::Text)) {
            header->setSectionResizeMode(c, QHeaderView::Stretch);
            continue;
        }
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        int width = hm.horizontalAdvance(Qs(EntryColumnTitle(EntryColumn(c)))) + 16;
        for (int r = 0; r < sample; ++r) width = std::max(width, fm.horizontalAdvance(model->index(r, c).data().toString()));
        // For example, a title needing 40 and rows up to 90 under a cap of 120 give 90 plus 14. A
        // row needing 150 is held to 120 plus 14 and shown cut.
        header->resizeSection(c, std::min(width, fm.horizontalAdvance(Qu(widest[c]))) + pad);
    }
    header->setMinimumSectionSize(24);
}

}  // namespace quendaris
