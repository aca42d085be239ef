#pragma once
// The one store of entries while the program runs: CP932 lines kept in
// ascending order as they enter (by load or add). A replaced line keeps its
// index, so the list can be out of order until the next load.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quendaris {

// Ascending whole-line order ignoring letter case. Only single-byte ASCII
// letters fold; both bytes of a two-byte character compare as they are.
bool LineLess(std::string_view a, std::string_view b);

// Sorts lines into LineLess order, keeping lines that compare equal in the
// order they came (so sorting equals adding them one by one).
void SortLines(std::vector<std::string>& lines);

// Something to put in list order without copying its text: by group first,
// then by LineLess of the text.
struct LineSortItem {
    std::string_view text;
    std::uint32_t group = 0;
    std::uint32_t source = 0;  // the caller's own: where the text came from
};
// Sorts items by group, then text, keeping items that compare equal in the
// order they came.
void StableSortLines(std::vector<LineSortItem>& items);

// Loading puts a file's lines in LineLess order and keeps the file's order
// among lines that compare equal. This finds the first of some lines in that
// order without sorting the file: offer the lines in file order. It keeps a
// copy of the first, so the lines offered need not stay.
class FirstInLoadOrder {
public:
    void Offer(std::string_view line, size_t index)
    {
        if (!any_ || LineLess(line, line_)) {
            any_ = true;
            line_.assign(line);
            index_ = index;
        }
    }
    // Takes the first of another run of lines offered later in the file.
    void Offer(const FirstInLoadOrder& later)
    {
        if (later.any_) Offer(later.line_, later.index_);
    }
    bool Any() const { return any_; }
    // Whether the line at this place in the file loads before the first one
    // offered (every line does when none was).
    bool LoadsBefore(std::string_view line, size_t index) const
    {
        return !any_ || LineLess(line, line_) || (!LineLess(line_, line) && index < index_);
    }

private:
    bool any_ = false;
    std::string line_;
    size_t index_ = 0;
};

// A list kept in LineLess order as lines enter it; used for the store and for
// the sorted scratch lists of the views.
class SortedLines {
public:
    using const_iterator = std::vector<std::string>::const_iterator;

    // Puts the line after every line that does not sort after it; returns its index.
    size_t Add(std::string line);
    // Replaces the whole content, sorting it (stable, so it equals adding one by one).
    void Assign(std::vector<std::string> lines);
    // Replaces the whole content with lines SortLines has put in order already.
    void AssignSorted(std::vector<std::string> lines) { lines_ = std::move(lines); }
    void ReplaceAt(size_t index, std::string line) { lines_.at(index) = std::move(line); }
    void RemoveAt(size_t index) { lines_.erase(lines_.begin() + std::ptrdiff_t(index)); }
    // Puts a line back exactly where it stood (taking back a removal), whatever the order.
    void InsertAt(size_t index, std::string line) { lines_.insert(lines_.begin() + std::ptrdiff_t(index), std::move(line)); }
    // Takes the lines exactly in the order given (a list as it was before a change).
    void SetLines(std::vector<std::string> lines) { lines_ = std::move(lines); }
    void Clear() { lines_.clear(); }
    // First line equal byte for byte, in list order; npos when none.
    size_t IndexOfFirst(std::string_view line) const;

    size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    const std::string& operator[](size_t i) const { return lines_[i]; }
    const_iterator begin() const { return lines_.begin(); }
    const_iterator end() const { return lines_.end(); }
    const std::vector<std::string>& Lines() const { return lines_; }

    static constexpr size_t npos = size_t(-1);

private:
    std::vector<std::string> lines_;
};

using ScheduleList = SortedLines;

// Column 9 must be " " or "*", columns 12 and 14 blanks; nothing else is looked at here.
inline bool IsWellFormedLine(std::string_view line)
{
    return line.size() >= 14 && (line[8] == ' ' || line[8] == '*') && line[11] == ' ' && line[13] == ' ';
}

struct Validation {
    bool wellFormed = true;
    int hidden = 0;
    // Takes one more line into account; returns whether it is well formed.
    bool Add(std::string_view line)
    {
        if (line.size() >= 9 && line[8] == '*') ++hidden;
        const bool good = IsWellFormedLine(line);
        wellFormed = wellFormed && good;
        return good;
    }
};
Validation ValidateScheduleList(const std::vector<std::string>& lines);
inline Validation ValidateScheduleList(const ScheduleList& list) { return ValidateScheduleList(list.Lines()); }

}  // namespace quendaris
