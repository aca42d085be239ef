#pragma once
// A list of stored lines for the user to choose from: each line in words, in
// the columns kind, when, notice, text and state, or as it is stored when the
// RAWLIST setting asks for that; narrowed by a typed text and sorted by a
// column. Every row stands for exactly one line of the lines shown (SourceOf),
// so two identical lines stay two rows, and a change reaches the line the row
// stands for. The bytes stay where they are: each visible row is put in words
// only when it is drawn.
#include <QAbstractTableModel>
#include <QTimer>
#include <QTreeView>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quendaris {

class EntryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The stored line a row stands for, as text.
    static constexpr int StoredLineRole = Qt::UserRole + 1;

    using CountFn = std::function<size_t()>;
    using LineFn = std::function<const std::string&(size_t)>;

    EntryListModel(CountFn count, LineFn line, QObject* parent = nullptr);
    // Over a list of lines that outlives the model.
    EntryListModel(const std::vector<std::string>& lines, QObject* parent);

    // One column of the stored lines (true) or the columns in words (false).
    void ShowStoredLines(bool stored);
    bool ShowsStoredLines() const { return stored_; }

    // Narrows the rows to the lines whose columns hold the typed text, as
    // FoldForSearch and HoldsFolded read it; an empty text shows every line.
    void SetFilter(const QString& typed);
    const QString& Filter() const { return filter_; }

    // By a column, or by the lines' own order for -1 (Qt::AscendingOrder then).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int SortColumn() const { return sortColumn_; }
    Qt::SortOrder SortOrder() const { return order_; }

    // The line a row stands for, and the row that shows a line (-1 when the
    // filter leaves it out).
    size_t SourceOf(int row) const;
    int RowOf(size_t source) const;
    size_t Total() const { return count_(); }
    int Shown() const { return rowCount(); }

    // Reads what the filter and the sort need of every line a part at a time
    // while the window is idle, from now on and after every reset, so that
    // the first keystroke of a search finds it ready. Without this it is read
    // all at once when first needed.
    void PrepareWhenIdle();
    // Every line's facts are read.
    bool Ready() const { return factsValid_; }

    // The lines were replaced wholesale.
    void Reset();
    // One line was inserted, removed or replaced in place already: with the
    // lines in their own order and nothing left out, only that row is told of.
    void Inserted(size_t source);
    void Removed(size_t source);
    void Changed(size_t source);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The rows shown changed: another filter, sort or set of lines.
    void RowsChanged();

private:
    // What filtering and sorting read of each line, by source, in arrays of
    // their own so that a search runs through the keys alone.
    struct Facts {
        std::vector<std::string> keys;  // what the filter looks through
        std::vector<std::string> texts;  // the text column, for sorting
        std::vector<std::array<std::int64_t, 5>> order;
        std::vector<char> unreadable;  // sorted last either way
        void Insert(size_t at, const EntryListModel& model, size_t source);
        void Erase(size_t at);
        size_t Size() const { return keys.size(); }
        void Clear();
    };
    bool Identity() const { return filter_.isEmpty() && sortColumn_ < 0; }
    // `narrowing`: the new filter holds the last one, so only the rows shown can pass.
    void Rebuild(bool narrowing = false);
    void EnsureFacts();
    void PrepareFacts(size_t most);  // reads up to `most` more lines' facts
    void DropFacts();                // the facts read so far no longer hold
    void ReadFacts(size_t source, std::string& key, std::string& text, std::array<std::int64_t, 5>& order, char& unreadable) const;
    const std::string& Line(size_t source) const { return line_(source); }

    CountFn count_;
    LineFn line_;
    bool stored_ = false;
    QString filter_;
    std::string needle_;  // the filter folded, in CP932
    bool unmatchable_ = false;  // the filter holds a character no line can
    int sortColumn_ = -1;
    Qt::SortOrder order_ = Qt::AscendingOrder;
    Facts facts_;  // made when a filter or sort first needs them, or while idle
    bool factsValid_ = false;  // facts_ holds every line's
    size_t prepared_ = 0;      // while not valid: the lines read so far
    QTimer* idle_ = nullptr;   // reads on while the window is idle
    std::vector<std::uint32_t> rows_;  // row -> source, unless Identity()
    mutable std::vector<std::int32_t> rowOf_;
    mutable bool rowOfValid_ = false;
    std::optional<size_t> held_;  // the count the views still see while a row comes or goes
};

// A read-only list of entries in columns with one selectable row. Every row
// has the same height, so even a very long list lays out at once; the column
// headers sort (a third click goes back to the lines' own order).
QTreeView* MakeEntriesView(QWidget* parent, const char* objectName, EntryListModel* model);

// Shows the model's kind of list: the column headers for lines in words,
// none for stored lines, with the widths their texts need.
void ShowEntriesColumns(QTreeView* view);

}  // namespace quendaris
