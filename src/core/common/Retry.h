#pragma once
// A system call interrupted by a signal has done nothing and must simply be
// made again. Every call on the program's files goes through one of these,
// so a signal arriving at the wrong moment can never pass for a failure.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace quendaris {

// Runs call() again while it fails with EINTR; returns its last result.
template <class Call>
auto RetryEintr(Call call)
{
    for (;;) {
        auto rc = call();
        if (rc != -1 || errno != EINTR) return rc;
    }
}

inline int OpenRetry(const char* path, int flags, mode_t mode = 0)
{
    return RetryEintr([&] { return ::open(path, flags, mode); });
}
inline int FsyncRetry(int fd) { return RetryEintr([&] { return ::fsync(fd); }); }
inline int FdatasyncRetry(int fd) { return RetryEintr([&] { return ::fdatasync(fd); }); }
inline int FstatRetry(int fd, struct stat* st) { return RetryEintr([&] { return ::fstat(fd, st); }); }
inline int FchmodRetry(int fd, mode_t mode) { return RetryEintr([&] { return ::fchmod(fd, mode); }); }
inline int FlockRetry(int fd, int operation) { return RetryEintr([&] { return ::flock(fd, operation); }); }
inline int RenameRetry(const char* from, const char* to) { return RetryEintr([&] { return ::rename(from, to); }); }
inline int FtruncateRetry(int fd, off_t size) { return RetryEintr([&] { return ::ftruncate(fd, size); }); }
inline int UnlinkRetry(const char* path) { return RetryEintr([&] { return ::unlink(path); }); }

// Linux releases the descriptor even when close() is interrupted, so it is
// never made again (that could close a descriptor another thread just got);
// an interruption is no failure of the data, which fsync already vouched for.
inline int CloseNoRetry(int fd)
{
    const int rc = ::close(fd);
    return rc != 0 && errno == EINTR ? 0 : rc;
}

}  // namespace quendaris
