#include "core/store/History.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/common/Links.h"
#include "core/common/Retry.h"
#include "core/store/DataFile.h"

namespace quendaris {
namespace {

std::string ErrorText(const std::string& path, int err) { return path + ": " + std::strerror(err); }

// What an open that refused to follow a link is told as.
std::string NotFollowedText(const std::string& path)
{
    const LinkTarget link = FollowLinks(path, LinkRule::Never);
    return link.reason ? link.Error() : ErrorText(path, ELOOP);
}

struct Closer {
    int fd;
    ~Closer() { CloseNoRetry(fd); }
};

}  // namespace

std::optional<std::string> AppendToHistory(const std::string& historyPath, const std::vector<std::string>& lines,
                                           HistoryMark* mark)
{
    auto fail = [&](int err) { return std::optional<std::string>(ErrorText(historyPath, err)); };
    // Non-blocking, so a FIFO in the file's place fails at once instead of waiting for a reader.
    // Read access only to look at the file's last bytes; a write-only file is appended to blindly.
    // A link in the file's place is never followed: one planted by another user
    // would make the append grow a file outside the folder.
    constexpr int kFlags = O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;
    const auto openWith = [&](int flags) {
        int fd = OpenRetry(historyPath.c_str(), O_RDWR | kFlags | flags, 0666);
        if (fd < 0 && errno == EACCES) fd = OpenRetry(historyPath.c_str(), O_WRONLY | kFlags | flags, 0666);
        return fd;
    };
    // A file this append creates is removed again when the append fails, so
    // a failure leaves no empty history where there was none.
    bool created = false;
    int fd = openWith(0);
    if (fd < 0 && errno == ENOENT) {
        fd = openWith(O_CREAT | O_EXCL);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST) fd = openWith(0);
    }
    if (fd < 0 && errno == ELOOP) return std::optional<std::string>(NotFollowedText(historyPath));
    if (fd < 0) return fail(errno);
    const Closer closer{fd};
    const auto failCreated = [&](int err) {
        if (created) UnlinkRetry(historyPath.c_str());
        return fail(err);
    };

    struct stat st {};
    if (FstatRetry(fd, &st) != 0) return failCreated(errno);
    if (!S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    if (mark) *mark = HistoryMark{st.st_dev, st.st_ino, st.st_size, created};

    std::string record;
    if (st.st_size > 0) {
        char tail[2] = {0, 0};
        const off_t from = st.st_size >= 2 ? st.st_size - 2 : 0;
        const ssize_t n = RetryEintr([&] { return pread(fd, tail, sizeof tail, from); });
        if (n < 0 && errno != EBADF) return failCreated(errno);  // EBADF: the write-only handle above
        const char last = n > 0 ? tail[n - 1] : '\n';
        // A lone CR means the LF was cut off; anything but a line end means a cut line.
        if (n > 0 && last == '\r') record = "\n";
        else if (n > 0 && last != '\n') record = "\r\n";
    }
    size_t total = record.size();
    for (const auto& line : lines) total += line.size() + 2;
    record.reserve(total);
    for (const auto& line : lines) {
        record.append(line);
        record += "\r\n";
    }

    // A write cut short (a full disk, a size limit) or a flush that failed is
    // taken back to the old end, so no piece of a line stays to be followed
    // by the whole line at the next attempt.
    const auto undo = [&](int err) {
        (void)FtruncateRetry(fd, st.st_size);
        return failCreated(err);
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
    if (FdatasyncRetry(fd) != 0) return undo(errno);
    return std::nullopt;
}

std::optional<std::string> AppendToHistory(const std::string& historyPath, std::string_view line)
{
    return AppendToHistory(historyPath, std::vector<std::string>{std::string(line)});
}

std::optional<std::string> TakeBackHistory(const std::string& historyPath, const HistoryMark& mark)
{
    const int fd = OpenRetry(historyPath.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return ErrorText(historyPath, errno);
    const Closer closer{fd};
    struct stat st {};
    if (FstatRetry(fd, &st) != 0) return ErrorText(historyPath, errno);
    // Another file in its place (replaced by hand meanwhile) is left alone.
    if (st.st_dev != mark.device || st.st_ino != mark.inode || st.st_size < mark.end) return ErrorText(historyPath, ESTALE);
    if (mark.created && UnlinkRetry(historyPath.c_str()) == 0) return std::nullopt;
    if (FtruncateRetry(fd, mark.end) != 0 || FdatasyncRetry(fd) != 0) return ErrorText(historyPath, errno);
    return std::nullopt;
}

HistoryRead ReadHistory(const std::string& historyPath)
{
    ReadResult read = ReadTextLines(historyPath, LinkRule::Never);
    HistoryRead result;
    result.exists = read.exists;
    result.error = read.error;
    result.lines = std::move(read.lines);
    return result;
}

}  // namespace quendaris
