#pragma once
// The data file: one schedule line per text line, CP932, read whole at
// start-up and rewritten whole (CR LF after every line) after every change.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/Links.h"

namespace quendaris {

// Splits at CR LF, lone LF or lone CR; a last line without an ending counts,
// an empty line is kept as an empty line.
std::vector<std::string> SplitLines(std::string_view bytes);

struct ReadResult {
    bool exists = false;
    std::vector<std::string> lines;  // in file order
    std::optional<std::string> error;  // system text when the file exists but cannot be read
};

// Reads a whole text file's lines (any line ends).
ReadResult ReadTextLines(const std::string& path, LinkRule links = LinkRule::OwnOnly);

// Joins lines with CR LF after each.
std::string JoinLines(const std::vector<std::string>& lines);

// Writes the whole list safely; the system's error text on failure.
std::optional<std::string> WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace quendaris
