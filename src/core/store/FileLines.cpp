#include "core/store/FileLines.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quendaris {

namespace {

// A mask of the bytes among data[0..n) (n at most 64) that end a line.
inline std::uint64_t LineEndMask(const char* data, size_t n)
{
    std::uint64_t mask = 0;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const auto hits = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        mask |= std::uint64_t(hits) << i;
    }
#endif
    for (; i < n; ++i)
        if (data[i] == '\r' || data[i] == '\n') mask |= std::uint64_t(1) << i;
    return mask;
}

}  // namespace

FileLines::FileLines(FileBytes bytes) : bytes_(std::move(bytes))
{
    const std::string_view text = bytes_.View();
    const char* data = text.data();
    const size_t n = text.size();
    size_t start = 0;  // where the current line begins
    for (size_t block = 0; block < n; block += 64) {
        for (std::uint64_t mask = LineEndMask(data + block, std::min<size_t>(64, n - block)); mask != 0; mask &= mask - 1) {
            const size_t end = block + size_t(__builtin_ctzll(mask));
            if (end < start) continue;  // the LF of a CR LF already taken
            spans_.push_back({std::uint32_t(start), std::uint32_t(end - start)});
            start = end + 1;
            if (data[end] == '\r' && start < n && data[start] == '\n') ++start;
        }
    }
    if (start < n) spans_.push_back({std::uint32_t(start), std::uint32_t(n - start)});
}

FileLinesRead ReadFileLines(const std::string& path)
{
    FileLinesRead result;
    FileBytes bytes;
    const FileReadResult read = ReadWholeRegularFile(path, bytes);
    result.exists = read.exists;
    result.error = read.error;
    if (!read.error) result.lines = FileLines(std::move(bytes));
    return result;
}

}  // namespace quendaris
