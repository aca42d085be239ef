#pragma once
// What a file was when it was read or written, to tell later whether it is
// still that: another program (an editor, a sync tool) may have changed it
// meanwhile, and a save over it would lose that change.
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace quendaris {

struct FileStamp {
    bool taken = false;   // set by a read or a save; nothing to compare with before
    bool exists = false;  // the file was there
    dev_t device = 0;     // 0: not known (the bytes decide)
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};  // the inode's change time: no program can set it back
    std::uint64_t hash = 0;      // of the bytes

    // Whether the file looked at is the very one of the stamp, unchanged by
    // size and times; when not, only the bytes can tell.
    bool SameAs(const struct stat& st) const;
};

// A stamp of a file looked at (the hash is the caller's), and of no file.
FileStamp StampOf(const struct stat& st);
FileStamp MissingFileStamp();

// A hash of bytes given in pieces of any size: the same bytes give the same
// value however they are cut. Not for defence against a chosen collision,
// only to tell a changed file from an unchanged one.
class ContentHash {
public:
    void Feed(std::string_view bytes);
    std::uint64_t Value() const;

private:
    void Mix(std::uint64_t word);

    // Four words in turn go to four states: one multiplication need not wait
    // for the last, so a large file is hashed several times faster.
    std::array<std::uint64_t, 4> states_{14695981039346656037ULL, 0x9E3779B97F4A7C15ULL, 0xC2B2AE3D27D4EB4FULL, 0x165667B19E3779F9ULL};
    std::uint64_t words_ = 0;    // whole words mixed so far
    std::uint64_t pending_ = 0;  // bytes not yet a whole word
    unsigned pendingCount_ = 0;
    std::uint64_t total_ = 0;
};

std::uint64_t HashOf(std::string_view bytes);

}  // namespace quendaris
