#pragma once
// A text file's lines as the file holds them: the bytes in one buffer, so
// a large file costs one allocation instead of one per line. Line ends are
// those of the data file: CR LF, a lone LF or a lone CR; a last line without
// an ending counts; an empty line is kept.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/common/FileRead.h"

namespace quendaris {

class FileLines {
public:
    FileLines() = default;
    explicit FileLines(FileBytes bytes) : bytes_(std::move(bytes)) {}
    explicit FileLines(std::string_view bytes) : FileLines(FileBytes(bytes)) {}

    // Every byte belongs to some line, so only a file of no bytes has none.
    bool empty() const { return bytes_.View().empty(); }

    // Calls each(index, line) for every line in the file's order, counting
    // from 0. The lines are found as they are handed out, so no table of
    // them is ever made.
    template <class Each>
    void ForEach(Each&& each) const
    {
        size_t index = 0;
        Walk({0, bytes_.View().size()}, [&](size_t, std::string_view line) { each(index++, line); });
    }

    // A run of whole lines: from where one line begins to where the line
    // after another one begins.
    struct Part {
        size_t begin, end;
    };
    // The lines cut into at most `count` runs of about equal size, in the file's order.
    std::vector<Part> Parts(size_t count) const;

    // Calls each(place, line) for every line of a part in order, place being
    // where the line begins in the file: the later line has the larger place.
    template <class Each>
    void ForEachIn(Part part, Each&& each) const
    {
        Walk(part, each);
    }

    // All the bytes, every line in its place.
    std::string_view Text() const { return bytes_.View(); }

private:
    template <class Each>
    void Walk(Part part, Each&& each) const
    {
        const char* data = bytes_.View().data();
        size_t start = part.begin;  // where the current line begins
        for (size_t block = part.begin; block < part.end; block += 64) {
            std::uint64_t cr = 0;
            std::uint64_t lf = 0;
            LineEndMasks(data + block, std::min<size_t>(64, part.end - block), cr, lf);
            // A line ends at an LF, or at a CR that no LF follows (the CR of a CR LF is cut off below).
            const std::uint64_t nextIsLf = block + 64 < part.end && data[block + 64] == '\n';
            const std::uint64_t crBeforeLf = cr & ((lf >> 1) | (nextIsLf << 63));
            for (std::uint64_t ends = lf | (cr & ~crBeforeLf); ends != 0; ends &= ends - 1) {
                const size_t end = block + size_t(__builtin_ctzll(ends));
                const size_t cut = data[end] == '\n' && end > start && data[end - 1] == '\r' ? end - 1 : end;
                each(start, std::string_view(data + start, cut - start));
                start = end + 1;
            }
        }
        if (start < part.end) each(start, std::string_view(data + start, part.end - start));
    }

    // Masks of the CRs and LFs among data[0..n), n at most 64.
    static void LineEndMasks(const char* data, size_t n, std::uint64_t& cr, std::uint64_t& lf)
    {
        size_t i = 0;
#if defined(__SSE2__)
        const __m128i crs = _mm_set1_epi8('\r');
        const __m128i lfs = _mm_set1_epi8('\n');
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            cr |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, crs)))) << i;
            lf |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lfs)))) << i;
        }
#endif
        for (; i < n; ++i) {
            cr |= std::uint64_t(data[i] == '\r') << i;
            lf |= std::uint64_t(data[i] == '\n') << i;
        }
    }

    FileBytes bytes_;
};

// Copies the lines the views point at into one buffer, in the order given,
// and points the views at the copies. Lines picked out of a large file then
// lie close together for sorting and copying out. The views stay valid as
// long as the buffer lives, moved or not.
inline void CopyTogether(const std::vector<std::string_view*>& views, std::vector<char>& buffer)
{
    size_t total = 0;
    for (const std::string_view* v : views) total += v->size();
    buffer.reserve(buffer.size() + total);  // never moves while the views are pointed at it
    const size_t first = buffer.size();
    for (const std::string_view* v : views) buffer.insert(buffer.end(), v->begin(), v->end());
    size_t at = first;
    for (std::string_view* v : views) {
        *v = std::string_view(buffer.data() + at, v->size());
        at += v->size();
    }
}

struct FileLinesRead {
    bool exists = false;
    FileLines lines;
    std::optional<std::string> error;  // system text when the file exists but cannot be read
};

// Reads a whole text file's lines at once, mapping the file where the system
// can (see MapWholeRegularFile); a missing file gives no lines.
FileLinesRead ReadFileLines(const std::string& path);

}  // namespace quendaris
