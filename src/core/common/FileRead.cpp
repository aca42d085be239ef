/*
 * Opens a file under the link rule, accepts only a regular file within the size limit, and reads
 * it by offset. ReadRegularFile builds a RegularFile, reads 64 KiB pieces until a read returns
 * nothing, and hashes each piece and hands it on. It then puts the hash into the stamp the
 * constructor took.
 */
#include "core/common/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/common/Retry.h"

namespace quendaris {

RegularFile::RegularFile(const std::string& path, FileReadResult& result, std::uint64_t maxBytes, LinkRule links)
    : path_(path), maxBytes_(maxBytes)
{
    // Non-blocking: opening a pipe with no writer would otherwise wait forever.
    std::optional<std::string> refused;
    fd_ = OpenFollowing(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0, links, refused);
    if (fd_ < 0) {
        // A refusal by the link rule, or any failure other than a missing file, counts as an
        // existing but unreadable file; only ENOENT leaves exists false.
        if (refused || errno != ENOENT) {
            result.exists = true;
            result.error = refused ? *refused : path + ": " + std::strerror(errno);
        }
        return;
    }
    result.exists = true;
    struct stat st {};
    const bool looked = FstatRetry(fd_, &st) == 0;
    // Looked at before a byte is read: a change while reading then shows as one.
    if (looked) result.stamp = StampOf(st);
    if (!looked) {
        result.error = path + ": " + std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        result.error = path + ": " + (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file");
    } else if (std::uint64_t(st.st_size) > maxBytes) {
        result.error = TooLarge();
    } else {
        size_ = std::uint64_t(st.st_size);
        open_ = true;
    }
}

RegularFile::~RegularFile()
{
    // The descriptor is closed even when Open() is false, as for a folder or a file too large,
    // both of which were opened above.
    if (fd_ >= 0) CloseNoRetry(fd_);
}

std::string RegularFile::TooLarge() const
{
    // Example: the default limit 1 << 30 shifted right by 20 shows as 1024 MiB.
    return path_ + ": " + std::strerror(EFBIG) + " (over " + std::to_string(maxBytes_ >> 20) + " MiB)";
}

std::optional<size_t> RegularFile::ReadAt(char* into, size_t n, std::uint64_t place, std::string& error) const
{
    const ssize_t got = RetryEintr([&] { return pread(fd_, into, n, off_t(place)); });
    if (got >= 0) return size_t(got);
    error = path_ + ": " + std::strerror(errno);
    return std::nullopt;
}

FileReadResult ReadRegularFile(const std::string& path, const std::function<void(std::string_view)>& chunk, std::uint64_t maxBytes,
                               LinkRule links)
{
    FileReadResult result;
    const RegularFile file(path, result, maxBytes, links);
    if (!file.Open()) {
        // A file that could be opened but not read keeps the stat stamp, when there is one, with
        // hash 0.
        if (!result.exists) result.stamp = MissingFileStamp();
        return result;
    }
    ContentHash hash;
    std::vector<char> buf(size_t(1) << 16);
    std::uint64_t total = 0;
    for (;;) {
        std::string error;
        const auto n = file.ReadAt(buf.data(), buf.size(), total, error);
        if (!n) {
            result.error = error;
            return result;
        }
        if (*n == 0) break;
        // The file may grow while it is read.
        total += *n;
        // Checked before the piece is hashed or passed on, so the callback never sees bytes beyond
        // the limit.
        if (total > maxBytes) {
            result.error = file.TooLarge();
            return result;
        }
        hash.Feed(std::string_view(buf.data(), *n));
        chunk(std::string_view(buf.data(), *n));
    }
    result.stamp.hash = hash.Value();
    return result;
}

}  // namespace quendaris
