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

int LineCompare(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0;; ++i) {
        i = FirstDifference(a, b, i, n);
        if (i == n) return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        // The prefixes are equal but for letter case, and letters are never lead
        // bytes, so both texts have the same character boundaries up to here.
        if (IsLeadByte(x) || IsLeadByte(y) || IsTrailAt(a, i)) return x < y ? -1 : 1;
        if (FoldAscii(x) != FoldAscii(y)) return FoldAscii(x) < FoldAscii(y) ? -1 : 1;
    }
}

bool LineLess(std::string_view a, std::string_view b) { return LineCompare(a, b) < 0; }

size_t SortedLines::Add(std::string line)
{
    auto at = std::upper_bound(lines_.begin(), lines_.end(), line,
                               [](const std::string& l, const std::string& r) { return LineLess(l, r); });
    at = lines_.insert(at, std::move(line));
    return size_t(at - lines_.begin());
}

void StableSortLines(std::vector<LineSortItem>& items)
{
    const auto less = [](const LineSortItem& a, const LineSortItem& b) {
        return a.group != b.group ? a.group < b.group : LineLess(a.text, b.text);
    };
    // A file the program wrote is usually in order already, and so are the
    // lines a view gathers from it.
    if (std::is_sorted(items.begin(), items.end(), less)) return;
    // Sort small fixed keys that hold the group and the folded first 24 bytes,
    // so most comparisons never touch the texts themselves; equal keys fall
    // back to the full comparison. The keys order exactly as LineLess does: a
    // shorter text padded with zeros never sorts after a longer one it begins.
    constexpr size_t kKeyBytes = 24;
    struct Key {
        std::uint64_t part[3];
        std::uint32_t group;
        std::uint32_t index;
    };
    std::vector<Key> keys(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string_view text = items[i].text;
        unsigned char folded[kKeyBytes] = {};
        const size_t n = std::min(text.size(), kKeyBytes);
        for (size_t j = 0; j < n; ++j) {
            const auto c = static_cast<unsigned char>(text[j]);
            if (IsLeadByte(c)) {
                folded[j] = c;
                if (++j < n) folded[j] = static_cast<unsigned char>(text[j]);
            } else {
                folded[j] = FoldAscii(c);
            }
        }
        Key& key = keys[i];
        for (size_t p = 0; p < 3; ++p) {
            key.part[p] = 0;
            for (size_t j = 0; j < 8; ++j) key.part[p] = (key.part[p] << 8) | folded[p * 8 + j];
        }
        key.group = items[i].group;
        key.index = std::uint32_t(i);
    }
    // The place an item came from settles every tie, so a plain sort keeps
    // equal items in their order, with no buffer of the size of the list.
    std::sort(keys.begin(), keys.end(), [&items](const Key& a, const Key& b) {
        if (a.group != b.group) return a.group < b.group;
        for (size_t p = 0; p < 3; ++p)
            if (a.part[p] != b.part[p]) return a.part[p] < b.part[p];
        const int order = LineCompare(items[a.index].text, items[b.index].text);
        return order != 0 ? order < 0 : a.index < b.index;
    });
    std::vector<LineSortItem> sorted;
    sorted.reserve(items.size());
    for (const Key& k : keys) sorted.push_back(items[k.index]);
    items = std::move(sorted);
}

void SortLines(std::vector<std::string>& lines)
{
    std::vector<LineSortItem> items(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) items[i] = {lines[i], 0, std::uint32_t(i)};
    StableSortLines(items);
    bool moved = false;
    for (size_t i = 0; i < items.size() && !moved; ++i) moved = items[i].source != i;
    if (!moved) return;
    // Copy the lines out in their new order, so that walking the list walks
    // memory in order too: every view reads every line several times.
    std::vector<std::string> sorted;
    sorted.reserve(lines.size());
    for (const LineSortItem& item : items) sorted.emplace_back(item.text);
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
