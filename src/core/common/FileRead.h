#pragma once
// Reading the program's own files: only a regular file (links followed) is
// read, never a pipe, a device or a folder in its place, and never more than
// a sane size, so an odd file gives a clear error instead of a hang or an
// exhausted memory.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quendaris {

// Far above any real schedule (a million entries take about 30 MB).
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t(1) << 30;

struct FileReadResult {
    bool exists = false;
    std::optional<std::string> error;  // "path: reason" when the file exists but cannot be read
};

// Hands the file's bytes to `chunk` as they are read. A missing file is not
// an error (exists stays false).
FileReadResult ReadRegularFile(const std::string& path, const std::function<void(std::string_view)>& chunk,
                               std::uint64_t maxBytes = kMaxFileBytes);

// A whole file's bytes in one buffer that was never cleared first: reading a
// large file then costs one copy and no more.
class FileBytes {
public:
    FileBytes() = default;
    FileBytes(std::unique_ptr<char[]> data, size_t size) : data_(std::move(data)), size_(size) {}
    explicit FileBytes(std::string_view bytes) : data_(std::make_unique_for_overwrite<char[]>(bytes.size())), size_(bytes.size())
    {
        if (size_) bytes.copy(data_.get(), size_);
    }
    std::string_view View() const { return {data_.get(), size_}; }

private:
    std::unique_ptr<char[]> data_;
    size_t size_ = 0;
};

// Reads the whole file at once with the same checks; `bytes` is left empty
// when the file is missing or cannot be read.
FileReadResult ReadWholeRegularFile(const std::string& path, FileBytes& bytes, std::uint64_t maxBytes = kMaxFileBytes);

}  // namespace quendaris
