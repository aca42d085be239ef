#pragma once
// The one store of entries while the program runs: CP932 lines kept in
// ascending order as they enter (by load or add). A replaced line keeps its
// index, so the list can be out of order until the next load.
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

// A list kept in LineLess order as lines enter it; used for the store and for
// the sorted scratch lists of the views.
class SortedLines {
public:
    using const_iterator = std::vector<std::string>::const_iterator;

    // Puts the line after every line that does not sort after it; returns its index.
    size_t Add(std::string line);
    // Replaces the whole content, sorting it (stable, so it equals adding one by one).
    void Assign(std::vector<std::string> lines);
    void ReplaceAt(size_t index, std::string line) { lines_.at(index) = std::move(line); }
    void RemoveAt(size_t index) { lines_.erase(lines_.begin() + std::ptrdiff_t(index)); }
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

struct Validation {
    bool wellFormed = true;
    int hidden = 0;
};

// Column 9 must be " " or "*", columns 12 and 14 blanks; nothing else is looked at here.
bool IsWellFormedLine(std::string_view line);
Validation ValidateScheduleList(const std::vector<std::string>& lines);
inline Validation ValidateScheduleList(const ScheduleList& list) { return ValidateScheduleList(list.Lines()); }

}  // namespace quendaris
