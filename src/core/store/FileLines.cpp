/*
 * Reads an open file for FileLines, finds where its lines begin so it can be cut into Parts of
 * about equal size, and opens a path into a FileLinesRead.
 */
#include "core/store/FileLines.h"

namespace quendaris {

size_t FileLines::ReadAt(char* into, size_t n, size_t place) const
{
    std::string error;
    const auto got = file_->ReadAt(into, n, place, error);
    if (!got) throw FileReadError(error);
    return *got;
}

size_t FileLines::NextLineStart(size_t place) const
{
    const size_t size = Size();
    char piece[4096];
    while (place < size) {
        const size_t n = file_ ? ReadAt(piece, std::min(sizeof piece, size - place), place)
                               : bytes_.copy(piece, std::min(sizeof piece, size - place), place);
        if (n == 0) return size;
        const std::string_view text(piece, n);
        const size_t end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            place += n;
            continue;
        }
        // A CR LF ends a line as one; the LF may lie in the next piece.
        if (text[end] == '\n') return place + end + 1;
        if (end + 1 < n) return place + end + (text[end + 1] == '\n' ? 2 : 1);
        char after = 0;
        // Clamping keeps the copy position within the string, where copy gives 0 at the very end
        // instead of throwing.
        const size_t more = file_ ? ReadAt(&after, 1, place + n) : bytes_.copy(&after, 1, std::min(place + n, size));
        return place + n + (more == 1 && after == '\n' ? 1 : 0);
    }
    return size;
}

std::vector<FileLines::Part> FileLines::Parts(size_t count) const
{
    const size_t size = Size();
    std::vector<Part> parts;
    size_t begin = 0;
    for (size_t k = 1; k <= count && begin < size; ++k) {
        // Just after the first line end at or past the even share.
        const size_t end = k < count ? NextLineStart(std::max(begin, size / count * k)) : size;
        // A line spanning several shares leaves an empty part, which is dropped, so fewer than
        // count parts may come back.
        if (end > begin) parts.push_back({begin, end});
        begin = end;
    }
    return parts;
}

FileLinesRead ReadFileLines(const std::string& path)
{
    FileLinesRead result;
    FileReadResult open;
    auto file = std::make_unique<RegularFile>(path, open);
    result.exists = open.exists;
    result.error = open.error;
    // When Open fails, lines stays an empty FileLines.
    if (file->Open()) result.lines = FileLines(std::move(file));
    return result;
}

}  // namespace quendaris
