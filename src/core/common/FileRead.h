#pragma once
// Reading the program's own files: only a regular file (links followed) is
// read, never a pipe, a device or a folder in its place, and never more than
// a sane size, so an odd file gives a clear error instead of a hang or an
// exhausted memory.
#include <cstdint>
#include <functional>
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

// A whole file's bytes in one buffer: read into memory of its own, or the
// file itself mapped into memory, which costs no copy and no fresh memory.
class FileBytes {
public:
    FileBytes() = default;
    explicit FileBytes(std::string_view bytes);
    explicit FileBytes(size_t capacity);  // room for that many bytes, none used yet
    static FileBytes Mapped(char* data, size_t size);  // takes over a mapping of a file
    FileBytes(FileBytes&& other) noexcept { *this = std::move(other); }
    FileBytes& operator=(FileBytes&& other) noexcept;
    ~FileBytes();

    std::string_view View() const { return {data_, size_}; }
    char* Data() { return data_; }
    size_t Capacity() const { return capacity_; }
    void SetSize(size_t size) { size_ = size; }

private:
    void Release();
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    bool mapped_ = false;
};

// Reads the whole file at once with the same checks; `bytes` is left empty
// when the file is missing or cannot be read.
FileReadResult ReadWholeRegularFile(const std::string& path, FileBytes& bytes, std::uint64_t maxBytes = kMaxFileBytes);

// The same, mapping the file into memory where the system can, else reading
// it. A mapped file that another program shortens while it is read raises
// SIGBUS when a page past its new end is read; a program that maps its
// files must handle that signal.
FileReadResult MapWholeRegularFile(const std::string& path, FileBytes& bytes, std::uint64_t maxBytes = kMaxFileBytes);

}  // namespace quendaris
