#pragma once
// Reading the program's own files: only a regular file (links followed as
// the rule of Links.h allows) is read, never a pipe, a device or a folder in
// its place, and never more than a sane size, so an odd file gives a clear
// error instead of a hang or an exhausted memory.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/FileStamp.h"
#include "core/common/Links.h"

namespace quendaris {

// Far above any real schedule (a million entries take about 30 MB).
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t(1) << 30;

struct FileReadResult {
    bool exists = false;
    std::optional<std::string> error;  // "path: reason" when the file exists but cannot be read
    FileStamp stamp;                   // the file as it was read (its bytes' hash by ReadRegularFile)
};

// Hands the file's bytes to `chunk` as they are read. A missing file is not
// an error (exists stays false).
FileReadResult ReadRegularFile(const std::string& path, const std::function<void(std::string_view)>& chunk,
                               std::uint64_t maxBytes = kMaxFileBytes, LinkRule links = LinkRule::OwnOnly);

// A regular file of a sane size, open for reading until it goes, for readers
// that take it a piece at a time.
class RegularFile {
public:
    // Opens it with the checks above; `result` tells whether it exists and
    // why it cannot be read. Open() is false for a missing or refused file.
    RegularFile(const std::string& path, FileReadResult& result, std::uint64_t maxBytes = kMaxFileBytes,
                LinkRule links = LinkRule::OwnOnly);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool Open() const { return open_; }
    std::uint64_t Size() const { return size_; }  // when it was opened
    const std::string& Path() const { return path_; }
    std::string TooLarge() const;

    // Up to n bytes from `place` on; 0 at the end. Any thread may read any
    // place at any time. Nothing when reading fails, with "path: reason" in `error`.
    std::optional<size_t> ReadAt(char* into, size_t n, std::uint64_t place, std::string& error) const;

private:
    std::string path_;
    std::uint64_t maxBytes_;
    int fd_ = -1;
    bool open_ = false;
    std::uint64_t size_ = 0;
};

}  // namespace quendaris
