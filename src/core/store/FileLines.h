#pragma once
// A text file's lines as the file holds them: the bytes in one buffer and
// where each line lies in it, so a large file costs two allocations instead
// of one per line. Line ends are those of the data file: CR LF, a lone LF or
// a lone CR; a last line without an ending counts; an empty line is kept.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/FileRead.h"

namespace quendaris {

class FileLines {
public:
    FileLines() = default;
    explicit FileLines(FileBytes bytes);
    explicit FileLines(std::string_view bytes) : FileLines(FileBytes(bytes)) {}

    size_t size() const { return spans_.size(); }
    bool empty() const { return spans_.empty(); }
    std::string_view operator[](size_t i) const { return {bytes_.View().data() + spans_[i].at, spans_[i].length}; }

private:
    struct Span {
        std::uint32_t at, length;  // files are read up to 1 GiB, so 32 bits hold any place
    };
    FileBytes bytes_;
    std::vector<Span> spans_;
};

struct FileLinesRead {
    bool exists = false;
    FileLines lines;
    std::optional<std::string> error;  // system text when the file exists but cannot be read
};

// Reads a whole text file's lines at once; a missing file gives no lines.
FileLinesRead ReadFileLines(const std::string& path);

}  // namespace quendaris
