#pragma once
// Watches a folder and counts the files renamed into it: every safe save
// ends in exactly one such rename, so this counts saves from outside, on the
// real file system, whatever code made them. The kernel merges an event into
// an identical one just before it, so creations are watched too: each save's
// temporary file has a name of its own and keeps two renames apart.
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace quendaris::testing {

class SaveCounter {
public:
    explicit SaveCounter(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CREATE);
    }
    ~SaveCounter()
    {
        if (fd_ >= 0) close(fd_);
    }
    SaveCounter(const SaveCounter&) = delete;
    SaveCounter& operator=(const SaveCounter&) = delete;

    bool Ok() const { return fd_ >= 0; }

    // Saves of `name` since the last call: files renamed onto it. The kernel
    // queues the events as the calls are made, so they are all here when the
    // save has returned.
    int SavesOf(const std::string& name)
    {
        Drain();
        int n = 0;
        for (const auto& renamed : renamed_)
            if (renamed == name) ++n;
        renamed_.clear();
        return n;
    }

private:
    void Drain()
    {
        alignas(inotify_event) char buf[8192];
        for (;;) {
            const ssize_t got = read(fd_, buf, sizeof buf);
            if (got <= 0) {
                if (got < 0 && errno == EINTR) continue;
                return;
            }
            for (ssize_t at = 0; at < got;) {
                inotify_event e;
                std::memcpy(&e, buf + at, sizeof e);
                const char* name = buf + at + sizeof e;
                if ((e.mask & IN_MOVED_TO) && e.len) renamed_.emplace_back(name);
                at += ssize_t(sizeof e + e.len);
            }
        }
    }

    int fd_;
    std::vector<std::string> renamed_;
};

}  // namespace quendaris::testing
