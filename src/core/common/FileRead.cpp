#include "core/common/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace quendaris {

FileReadResult ReadRegularFile(const std::string& path, const std::function<void(std::string_view)>& chunk, std::uint64_t maxBytes)
{
    FileReadResult result;
    // Non-blocking: opening a pipe with no writer would otherwise wait forever.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT) {
            result.exists = true;
            result.error = path + ": " + std::strerror(errno);
        }
        return result;
    }
    result.exists = true;
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};

    struct stat st {};
    if (fstat(fd, &st) != 0) {
        result.error = path + ": " + std::strerror(errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = path + ": " + (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file");
        return result;
    }
    const std::string tooLarge = path + ": " + std::strerror(EFBIG) + " (over " + std::to_string(maxBytes >> 20) + " MiB)";
    if (std::uint64_t(st.st_size) > maxBytes) {
        result.error = tooLarge;
        return result;
    }
    std::vector<char> buf(size_t(1) << 16);
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t n = read(fd, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = path + ": " + std::strerror(errno);
            return result;
        }
        if (n == 0) break;
        // The file may grow while it is read.
        total += std::uint64_t(n);
        if (total > maxBytes) {
            result.error = tooLarge;
            return result;
        }
        chunk(std::string_view(buf.data(), size_t(n)));
    }
    return result;
}

}  // namespace quendaris
