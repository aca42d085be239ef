#include "core/store/ScheduleList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/common/Bytes.h"
#include "core/common/Sjis.h"

namespace quendaris {

namespace {

inline unsigned char FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// First offset from `from` where the two texts differ byte for byte (n when none).
inline size_t FirstDifference(std::string_view a, std::string_view b, size_t from, size_t n)
{
    size_t i = from;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) break;
    }
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

}  // namespace

bool LineLess(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0;; ++i) {
        i = FirstDifference(a, b, i, n);
        if (i == n) return a.size() < b.size();
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        // The prefixes are equal but for letter case, and letters are never lead
        // bytes, so both texts have the same character boundaries up to here.
        if (IsLeadByte(x) || IsLeadByte(y) || IsTrailAt(a, i)) return x < y;
        if (FoldAscii(x) != FoldAscii(y)) return FoldAscii(x) < FoldAscii(y);
    }
}

size_t SortedLines::Add(std::string line)
{
    auto at = std::upper_bound(lines_.begin(), lines_.end(), line,
                               [](const std::string& l, const std::string& r) { return LineLess(l, r); });
    at = lines_.insert(at, std::move(line));
    return size_t(at - lines_.begin());
}

namespace {

// Sorts small fixed keys that hold the group and the folded first 24 bytes,
// so most comparisons never touch the texts themselves; equal keys fall back
// to the full comparison. The keys order exactly as LineLess does: a shorter
// text padded with zeros never sorts after a longer one it begins. Returns
// the places of the texts in their sorted order; equal ones keep theirs.
template <class TextAt, class GroupAt>
std::vector<std::uint32_t> StableLineOrder(size_t n, TextAt textAt, GroupAt groupAt)
{
    constexpr size_t kKeyBytes = 24;
    struct Key {
        std::uint64_t part[3];
        std::uint32_t group;
        std::uint32_t index;
    };
    std::vector<Key> keys(n);
    for (size_t i = 0; i < n; ++i) {
        const std::string_view text = textAt(i);
        unsigned char folded[kKeyBytes] = {};
        const size_t length = std::min(text.size(), kKeyBytes);
        for (size_t j = 0; j < length; ++j) {
            const auto c = static_cast<unsigned char>(text[j]);
            if (IsLeadByte(c)) {
                folded[j] = c;
                if (++j < length) folded[j] = static_cast<unsigned char>(text[j]);
            } else {
                folded[j] = FoldAscii(c);
            }
        }
        Key& key = keys[i];
        for (size_t p = 0; p < 3; ++p) {
            key.part[p] = 0;
            for (size_t j = 0; j < 8; ++j) key.part[p] = (key.part[p] << 8) | folded[p * 8 + j];
        }
        key.group = groupAt(i);
        key.index = std::uint32_t(i);
    }
    std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.group != b.group) return a.group < b.group;
        for (size_t p = 0; p < 3; ++p)
            if (a.part[p] != b.part[p]) return a.part[p] < b.part[p];
        return LineLess(textAt(a.index), textAt(b.index));
    });
    std::vector<std::uint32_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = keys[i].index;
    return order;
}

}  // namespace

void StableSortLines(std::vector<LineSortItem>& items)
{
    const auto less = [](const LineSortItem& a, const LineSortItem& b) {
        return a.group != b.group ? a.group < b.group : LineLess(a.text, b.text);
    };
    // The lines a view gathers from a file the program wrote are in order already.
    if (std::is_sorted(items.begin(), items.end(), less)) return;
    const auto order = StableLineOrder(
        items.size(), [&](size_t i) { return items[i].text; }, [&](size_t i) { return items[i].group; });
    std::vector<LineSortItem> sorted;
    sorted.reserve(items.size());
    for (const std::uint32_t i : order) sorted.push_back(items[i]);
    items = std::move(sorted);
}

void SortLines(std::vector<std::string>& lines)
{
    // A file the program wrote is usually in order already, and scratch lists often are.
    if (std::is_sorted(lines.begin(), lines.end(), [](const std::string& l, const std::string& r) { return LineLess(l, r); }))
        return;
    const auto order = StableLineOrder(
        lines.size(), [&](size_t i) { return std::string_view(lines[i]); }, [](size_t) { return 0u; });
    // Copy the lines out in their new order, so that walking the list walks
    // memory in order too: every view reads every line several times.
    std::vector<std::string> sorted;
    sorted.reserve(lines.size());
    for (const std::uint32_t i : order) sorted.emplace_back(lines[i]);
    lines = std::move(sorted);
}

void SortedLines::Assign(std::vector<std::string> lines)
{
    lines_ = std::move(lines);
    SortLines(lines_);
}

size_t SortedLines::IndexOfFirst(std::string_view line) const
{
    auto it = std::find(lines_.begin(), lines_.end(), line);
    return it == lines_.end() ? npos : size_t(it - lines_.begin());
}

Validation ValidateScheduleList(const std::vector<std::string>& lines)
{
    Validation v;
    for (const auto& line : lines) v.Add(line);
    return v;
}

}  // namespace quendaris
