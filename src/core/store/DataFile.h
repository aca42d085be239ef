#pragma once
// The data file: one schedule line per text line, CP932, read whole at
// start-up and rewritten whole (CR LF after every line) after every change.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/FileStamp.h"
#include "core/common/Links.h"

namespace quendaris {

// Splits at CR LF, lone LF or lone CR; a last line without an ending counts,
// an empty line is kept as an empty line.
std::vector<std::string> SplitLines(std::string_view bytes);

struct ReadResult {
    bool exists = false;
    std::vector<std::string> lines;  // in file order
    std::optional<std::string> error;  // system text when the file exists but cannot be read
    FileStamp stamp;                   // the file as it was read
};

// Reads a whole text file's lines (any line ends).
ReadResult ReadTextLines(const std::string& path, LinkRule links = LinkRule::OwnOnly);

// Joins lines with CR LF after each.
std::string JoinLines(const std::vector<std::string>& lines);

// Whether a file is still what `known` says it was when read or saved: when
// its size, times and inode are not the stamp's, its bytes decide (a file
// only touched has not changed). A file that is gone counts as unchanged: a
// save makes it again from what was read.
struct FileCheck {
    bool changed = false;
    std::vector<std::string> lines;    // what it holds now, in file order, when changed
    FileStamp stamp;                   // the file as it is now
    std::optional<std::string> error;  // "path: reason" when it could not be looked at or read
};
FileCheck CheckFileUnchanged(const std::string& path, const FileStamp& known);

// The stamp of a file just written with these bytes. When it cannot be
// looked at, only its bytes are known, and the next check reads them.
FileStamp StampAfterSave(const std::string& path, std::string_view content);

// Writes the whole list safely; the system's error text on failure.
std::optional<std::string> WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace quendaris
