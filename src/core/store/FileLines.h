#pragma once
// A text file's lines as the file holds them, handed out one by one as they
// are read: a file is read a piece at a time into a small buffer of its own,
// so even a huge one never needs memory of its size, nor one allocation per
// line. Line ends are those of the data file: CR LF, a lone LF or a lone CR;
// a last line without an ending counts; an empty line is kept.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/common/FileRead.h"

namespace quendaris {

// Reading failed while the lines were being handed out ("path: reason").
class FileReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FileLines {
public:
    FileLines() = default;
    // Lines held in memory, as a file would hold them.
    explicit FileLines(std::string_view bytes) : bytes_(bytes) {}
    // Lines of an open file, read when they are handed out.
    explicit FileLines(std::unique_ptr<RegularFile> file) : file_(std::move(file)) {}

    // Every byte belongs to some line, so only a file of no bytes has none.
    bool empty() const { return Size() == 0; }
    // How many bytes the lines take, their ends included.
    size_t Size() const { return file_ ? size_t(file_->Size()) : bytes_.size(); }

    // Calls each(index, line) for every line in the file's order, counting
    // from 0. A line is valid only during its call: keep a copy of it.
    // Throws FileReadError when reading fails on the way.
    template <class Each>
    void ForEach(Each&& each) const
    {
        size_t index = 0;
        Walk<false>({0, Size()}, '\0', [&](size_t, std::string_view line, bool) { each(index++, line); });
    }

    // A run of whole lines: from where one line begins to where the line
    // after another one begins.
    struct Part {
        size_t begin, end;
    };
    // The lines cut into at most `count` runs of about equal size, in the
    // file's order, so that several threads can read them at once.
    std::vector<Part> Parts(size_t count) const;

    // Calls each(place, line) for every line of a part in order, place being
    // where the line begins in the file: the later line has the larger place.
    template <class Each>
    void ForEachIn(Part part, Each&& each) const
    {
        Walk<false>(part, '\0', [&](size_t place, std::string_view line, bool) { each(place, line); });
    }
    // The same, each(place, line, holds) telling whether the line holds the
    // byte `watch`: found on the way, that costs next to nothing, and spares
    // searching most lines for a rare byte.
    template <class Each>
    void ForEachIn(Part part, char watch, Each&& each) const
    {
        Walk<true>(part, watch, each);
    }

private:
    // Reads up to n bytes from a place on; 0 at the end of the file.
    size_t ReadAt(char* into, size_t n, size_t place) const;
    // Where the line after the one holding `place` begins (the end when none does).
    size_t NextLineStart(size_t place) const;

    template <bool Watching, class Each>
    void Walk(Part part, char watch, Each&& each) const
    {
        if (!file_) {
            WalkBytes<Watching>(bytes_.data(), part.begin, part.end, true, watch, each);
            return;
        }
        // A piece at a time; a line cut off at the end of a piece is moved to
        // the front and read again whole with the next one.
        std::vector<char> buf(size_t(1) << 16);
        size_t filled = 0;           // bytes in buf
        size_t bufPlace = part.begin;  // where buf[0] lies in the file
        for (size_t next = part.begin;;) {
            if (filled == buf.size()) buf.resize(buf.size() * 2);  // a line longer than the buffer
            const size_t got = next < part.end ? ReadAt(buf.data() + filled, std::min(buf.size() - filled, part.end - next), next) : 0;
            filled += got;
            next += got;
            const bool last = got == 0 || next == part.end;
            const size_t done = WalkBytes<Watching>(buf.data(), 0, filled, last, watch, [&](size_t at, std::string_view line, bool holds) {
                each(bufPlace + at, line, holds);
            });
            if (last) return;
            std::memmove(buf.data(), buf.data() + done, filled - done);
            bufPlace += done;
            filled -= done;
        }
    }

    // Hands out the lines of data[begin, end): all of them when `last`, else
    // only those whose end is certain (a CR at the very end may yet be
    // followed by an LF). Returns where the lines not handed out begin.
    template <bool Watching, class Each>
    static size_t WalkBytes(const char* data, size_t begin, size_t end, bool last, char watch, Each&& each)
    {
        if (!last && end > begin && data[end - 1] == '\r') --end;
        size_t start = begin;  // where the current line begins
        bool carried = false;  // the current line held a watched byte in an earlier block
        for (size_t block = begin; block < end; block += 64) {
            std::uint64_t cr = 0;
            std::uint64_t lf = 0;
            std::uint64_t seen = 0;
            Masks<Watching>(data + block, std::min<size_t>(64, end - block), watch, cr, lf, seen);
            // A line ends at an LF, or at a CR that no LF follows (the CR of a CR LF is cut off below).
            const std::uint64_t nextIsLf = block + 64 < end && data[block + 64] == '\n';
            const std::uint64_t crBeforeLf = cr & ((lf >> 1) | (nextIsLf << 63));
            for (std::uint64_t ends = lf | (cr & ~crBeforeLf); ends != 0; ends &= ends - 1) {
                const size_t bit = size_t(__builtin_ctzll(ends));
                const size_t lineEnd = block + bit;
                const size_t cut = data[lineEnd] == '\n' && lineEnd > start && data[lineEnd - 1] == '\r' ? lineEnd - 1 : lineEnd;
                const bool holds = Watching && (carried || (seen & Bits(start - std::min(start, block), bit)) != 0);
                each(start, std::string_view(data + start, cut - start), holds);
                start = lineEnd + 1;
                carried = false;
            }
            if (Watching && start < block + 64) carried = carried || (seen & Bits(start - std::min(start, block), 64)) != 0;
        }
        if (!last) return start;
        if (start < end) each(start, std::string_view(data + start, end - start), carried);
        return end;
    }

    // The bits from..to-1 of a block's mask, from below 64.
    static std::uint64_t Bits(size_t from, size_t to)
    {
        const std::uint64_t below = to >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << to) - 1;
        return below & ~((std::uint64_t(1) << from) - 1);
    }

    // Masks of the CRs, LFs and watched bytes among data[0..n), n at most 64.
    template <bool Watching>
    static void Masks(const char* data, size_t n, char watch, std::uint64_t& cr, std::uint64_t& lf, std::uint64_t& seen)
    {
        size_t i = 0;
#if defined(__SSE2__)
        const __m128i crs = _mm_set1_epi8('\r');
        const __m128i lfs = _mm_set1_epi8('\n');
        const __m128i watches = _mm_set1_epi8(watch);
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            cr |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, crs)))) << i;
            lf |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lfs)))) << i;
            if (Watching) seen |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, watches)))) << i;
        }
#endif
        for (; i < n; ++i) {
            cr |= std::uint64_t(data[i] == '\r') << i;
            lf |= std::uint64_t(data[i] == '\n') << i;
            if (Watching) seen |= std::uint64_t(data[i] == watch) << i;
        }
    }

    std::string bytes_;
    std::unique_ptr<RegularFile> file_;
};

struct FileLinesRead {
    bool exists = false;
    FileLines lines;
    std::optional<std::string> error;  // system text when the file exists but cannot be read
};

// Opens a text file for its lines; a missing file gives no lines.
FileLinesRead ReadFileLines(const std::string& path);

// Copies of lines, kept close together in the order they are kept, each where
// it stays until the copies go: a view keeps what it shows this way while
// the file is read past it.
class KeptLines {
public:
    std::string_view Keep(std::string_view line)
    {
        if (blocks_.empty() || used_ + line.size() > kBlock) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(std::max(kBlock, line.size())));
            used_ = 0;
        }
        char* at = blocks_.back().get() + used_;
        if (!line.empty()) std::memcpy(at, line.data(), line.size());
        used_ += line.size();
        return {at, line.size()};
    }

private:
    static constexpr size_t kBlock = size_t(1) << 16;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = 0;
};

}  // namespace quendaris
