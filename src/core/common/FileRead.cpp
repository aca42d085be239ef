#include "core/common/FileRead.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace quendaris {

namespace {

// An open regular file of a sane size, closed when it goes.
class OpenFile {
public:
    OpenFile(const std::string& path, std::uint64_t maxBytes, FileReadResult& result) : path_(path), maxBytes_(maxBytes)
    {
        // Non-blocking: opening a pipe with no writer would otherwise wait forever.
        fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd_ < 0) {
            if (errno != ENOENT) {
                result.exists = true;
                result.error = path + ": " + std::strerror(errno);
            }
            return;
        }
        result.exists = true;
        struct stat st {};
        if (fstat(fd_, &st) != 0) {
            result.error = path + ": " + std::strerror(errno);
        } else if (!S_ISREG(st.st_mode)) {
            result.error = path + ": " + (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file");
        } else if (std::uint64_t(st.st_size) > maxBytes) {
            result.error = TooLarge();
        } else {
            size_ = std::uint64_t(st.st_size);
        }
    }
    ~OpenFile()
    {
        if (fd_ >= 0) close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return fd_; }
    std::uint64_t Size() const { return size_; }
    std::string TooLarge() const { return path_ + ": " + std::strerror(EFBIG) + " (over " + std::to_string(maxBytes_ >> 20) + " MiB)"; }

    // read(2) that retries an interrupted call; the system's text on failure.
    ssize_t Read(char* into, size_t n, FileReadResult& result) const
    {
        for (;;) {
            const ssize_t got = read(fd_, into, n);
            if (got >= 0) return got;
            if (errno == EINTR) continue;
            result.error = path_ + ": " + std::strerror(errno);
            return -1;
        }
    }

private:
    const std::string& path_;
    std::uint64_t maxBytes_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace

FileBytes::FileBytes(size_t capacity) : data_(capacity ? new char[capacity] : nullptr), capacity_(capacity) {}

FileBytes FileBytes::Mapped(char* data, size_t size)
{
    FileBytes bytes;
    bytes.data_ = data;
    bytes.size_ = bytes.capacity_ = size;
    bytes.mapped_ = true;
    return bytes;
}

FileBytes::FileBytes(std::string_view bytes) : FileBytes(bytes.size())
{
    if (!bytes.empty()) bytes.copy(data_, bytes.size());
    size_ = bytes.size();
}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept
{
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
}

FileBytes::~FileBytes() { Release(); }

void FileBytes::Release()
{
    if (mapped_)
        munmap(data_, capacity_);
    else
        delete[] data_;
    data_ = nullptr;
    size_ = capacity_ = 0;
    mapped_ = false;
}

FileReadResult ReadRegularFile(const std::string& path, const std::function<void(std::string_view)>& chunk, std::uint64_t maxBytes)
{
    FileReadResult result;
    const OpenFile file(path, maxBytes, result);
    if (file.fd() < 0 || result.error) return result;
    std::vector<char> buf(size_t(1) << 16);
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t n = file.Read(buf.data(), buf.size(), result);
        if (n < 0) return result;
        if (n == 0) break;
        // The file may grow while it is read.
        total += std::uint64_t(n);
        if (total > maxBytes) {
            result.error = file.TooLarge();
            return result;
        }
        chunk(std::string_view(buf.data(), size_t(n)));
    }
    return result;
}

FileReadResult ReadWholeRegularFile(const std::string& path, FileBytes& bytes, std::uint64_t maxBytes)
{
    FileReadResult result;
    bytes = {};
    const OpenFile file(path, maxBytes, result);
    if (file.fd() < 0 || result.error) return result;
    // One byte more than the file holds, so that growth shows at once.
    FileBytes buffer(size_t(file.Size()) + 1);
    size_t used = 0;
    for (;;) {
        if (used == buffer.Capacity()) {
            // The file grew while it was read.
            if (std::uint64_t(used) >= maxBytes + 1) {
                result.error = file.TooLarge();
                return result;
            }
            FileBytes grown(size_t(std::min<std::uint64_t>(std::uint64_t(used) * 2, maxBytes + 1)));
            std::memcpy(grown.Data(), buffer.Data(), used);
            buffer = std::move(grown);
        }
        const ssize_t n = file.Read(buffer.Data() + used, buffer.Capacity() - used, result);
        if (n < 0) return result;
        if (n == 0) break;
        used += size_t(n);
        if (std::uint64_t(used) > maxBytes) {
            result.error = file.TooLarge();
            return result;
        }
    }
    buffer.SetSize(used);
    bytes = std::move(buffer);
    return result;
}

FileReadResult MapWholeRegularFile(const std::string& path, FileBytes& bytes, std::uint64_t maxBytes)
{
    FileReadResult result;
    bytes = {};
    {
        const OpenFile file(path, maxBytes, result);
        if (file.fd() < 0 || result.error) return result;
        if (file.Size() == 0) return result;
        void* p = mmap(nullptr, size_t(file.Size()), PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.fd(), 0);
        if (p != MAP_FAILED) {
            bytes = FileBytes::Mapped(static_cast<char*>(p), size_t(file.Size()));
            return result;
        }
    }
    // A file system that cannot map files: read it.
    return ReadWholeRegularFile(path, bytes, maxBytes);
}

}  // namespace quendaris
