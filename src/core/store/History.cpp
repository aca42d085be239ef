#include "core/store/History.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace quendaris {

std::optional<std::string> AppendToHistory(const std::string& historyPath, std::string_view line)
{
    auto fail = [&](int err) { return std::optional<std::string>(historyPath + ": " + std::strerror(err)); };
    // Non-blocking, so a FIFO in the file's place fails at once instead of waiting for a reader.
    // Read access only to look at the file's last bytes; a write-only file is appended to blindly.
    constexpr int kFlags = O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = open(historyPath.c_str(), O_RDWR | kFlags, 0666);
    if (fd < 0 && errno == EACCES) fd = open(historyPath.c_str(), O_WRONLY | kFlags, 0666);
    if (fd < 0) return fail(errno);
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};

    struct stat st {};
    if (fstat(fd, &st) != 0) return fail(errno);
    if (!S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);

    std::string record;
    if (st.st_size > 0) {
        char tail[2] = {0, 0};
        const off_t from = st.st_size >= 2 ? st.st_size - 2 : 0;
        const ssize_t n = pread(fd, tail, sizeof tail, from);
        if (n < 0 && errno != EBADF) return fail(errno);  // EBADF: the write-only handle above
        const char last = n > 0 ? tail[n - 1] : '\n';
        // A lone CR means the LF was cut off; anything but a line end means a cut line.
        if (n > 0 && last == '\r') record = "\n";
        else if (n > 0 && last != '\n') record = "\r\n";
    }
    record.append(line);
    record += "\r\n";

    // A write cut short (a full disk, a size limit) or a flush that failed is
    // taken back to the old end, so no piece of the line stays to be followed
    // by the whole line at the next attempt.
    const auto undo = [&](int err) {
        (void)!ftruncate(fd, st.st_size);
        return fail(err);
    };
    std::string_view rest = record;
    while (!rest.empty()) {
        const ssize_t n = write(fd, rest.data(), rest.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return undo(errno);
        }
        rest.remove_prefix(size_t(n));
    }
    if (fdatasync(fd) != 0) return undo(errno);
    return std::nullopt;
}

}  // namespace quendaris
