#include "core/store/ScheduleList.h"

#include <algorithm>

#include "core/common/Bytes.h"
#include "core/common/Sjis.h"

namespace quendaris {

bool LineLess(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    bool trail = false;  // the previous (equal) byte was a lead byte
    for (size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (trail) {
            trail = false;
            if (x != y) return x < y;
            continue;
        }
        if (IsLeadByte(x) || IsLeadByte(y)) {
            if (x != y) return x < y;
            trail = true;
            continue;
        }
        if (x >= 'A' && x <= 'Z') x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z') y = y - 'A' + 'a';
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

size_t SortedLines::Add(std::string line)
{
    auto at = std::upper_bound(lines_.begin(), lines_.end(), line,
                               [](const std::string& l, const std::string& r) { return LineLess(l, r); });
    at = lines_.insert(at, std::move(line));
    return size_t(at - lines_.begin());
}

void SortedLines::Assign(std::vector<std::string> lines)
{
    lines_ = std::move(lines);
    std::stable_sort(lines_.begin(), lines_.end(),
                     [](const std::string& l, const std::string& r) { return LineLess(l, r); });
}

size_t SortedLines::IndexOfFirst(std::string_view line) const
{
    auto it = std::find(lines_.begin(), lines_.end(), line);
    return it == lines_.end() ? npos : size_t(it - lines_.begin());
}

bool IsWellFormedLine(std::string_view line)
{
    const char mark = Column(line, 9);
    return (mark == ' ' || mark == '*') && Column(line, 12) == ' ' && Column(line, 14) == ' ';
}

Validation ValidateScheduleList(const std::vector<std::string>& lines)
{
    Validation v;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Column(lines[i], 9) == '*') ++v.hidden;
        if (!IsWellFormedLine(lines[i])) {
            v.wellFormed = false;
            v.badIndexes.push_back(i);
        }
    }
    return v;
}

}  // namespace quendaris
