#include "core/store/FileLines.h"

namespace quendaris {

std::vector<FileLines::Part> FileLines::Parts(size_t count) const
{
    const std::string_view text = bytes_.View();
    std::vector<Part> parts;
    size_t begin = 0;
    for (size_t k = 1; k <= count && begin < text.size(); ++k) {
        size_t end = text.size();
        if (k < count) {
            // Just after the first line end at or past the even share.
            end = std::max(begin, text.size() / count * k);
            end = std::min(text.find_first_of("\r\n", end), text.size());
            if (end < text.size()) end += text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
        }
        if (end > begin) parts.push_back({begin, end});
        begin = end;
    }
    return parts;
}

FileLinesRead ReadFileLines(const std::string& path)
{
    FileLinesRead result;
    FileBytes bytes;
    const FileReadResult read = MapWholeRegularFile(path, bytes);
    result.exists = read.exists;
    result.error = read.error;
    if (!read.error) result.lines = FileLines(std::move(bytes));
    return result;
}

}  // namespace quendaris
