#include "core/store/FileLines.h"

namespace quendaris {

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
