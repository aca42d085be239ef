#include "core/common/Process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quendaris {
namespace {

struct Fd {
    int fd = -1;
    ~Fd() { Close(); }
    void Close()
    {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

bool MakePipe(Fd& readEnd, Fd& writeEnd)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    readEnd.fd = fds[0];
    writeEnd.fd = fds[1];
    return true;
}

// Waits for the child, sending SIGKILL to its group when it lingers after SIGTERM.
int Reap(pid_t pid, bool& signalled)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    signalled = !WIFEXITED(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input, std::chrono::milliseconds limit)
{
    ProcessResult result;
    if (argv.empty()) {
        result.startError = "no program";
        return result;
    }
    // The input goes through a socket, not a pipe: a child that never reads
    // it and ends makes the write fail with EPIPE instead of killing this
    // process with SIGPIPE (send's MSG_NOSIGNAL).
    Fd inRead, inWrite, outRead, outWrite;
    int in[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) == 0) {
        inWrite.fd = in[0];
        inRead.fd = in[1];
    }
    if (inRead.fd < 0 || !MakePipe(outRead, outWrite)) {
        result.startError = std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inRead.fd, 0);
    posix_spawn_file_actions_adddup2(&actions, outWrite.fd, 1);
    posix_spawn_file_actions_adddup2(&actions, outWrite.fd, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, 0);
    // The child starts with default signal handling, whatever this process ignores.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    inRead.Close();
    outWrite.Close();
    if (rc != 0) {
        result.notFound = rc == ENOENT;
        result.startError = argv[0] + ": " + std::strerror(rc);
        return result;
    }
    result.started = true;

    // The input is small (a password, an answer): a pipe's buffer holds it,
    // but it is written as the child reads, so a larger one cannot block.
    size_t written = 0;
    if (input.empty()) inWrite.Close();

    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    while (outRead.fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            break;
        }
        pollfd fds[2] = {{outRead.fd, POLLIN, 0}, {inWrite.fd, POLLOUT, 0}};
        const int n = ::poll(fds, inWrite.fd >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (n < 0 && errno != EINTR) break;
        if (n <= 0) continue;
        if (inWrite.fd >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t w = ::send(inWrite.fd, input.data() + written, input.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w > 0) written += static_cast<size_t>(w);
            if (w < 0 && errno != EAGAIN && errno != EINTR) inWrite.Close();
            if (written == input.size()) {
                // End of input for the child; its side of the socket stays its own.
                ::shutdown(inWrite.fd, SHUT_WR);
                inWrite.Close();
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t r = ::read(outRead.fd, buffer, sizeof buffer);
            if (r > 0)
                result.output.append(buffer, static_cast<size_t>(r));
            else if (r == 0 || (errno != EINTR && errno != EAGAIN))
                outRead.Close();
        }
    }
    inWrite.Close();
    if (result.timedOut) {
        ::kill(-pid, SIGTERM);
        // A short grace, then everything the run started is ended.
        for (int i = 0; i < 20; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                ::kill(-pid, SIGKILL);
                return result;
            }
            ::usleep(100 * 1000);
        }
        ::kill(-pid, SIGKILL);
    }
    bool signalled = false;
    result.exitCode = Reap(pid, signalled);
    return result;
}

}  // namespace quendaris
