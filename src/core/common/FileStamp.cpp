#include "core/common/FileStamp.h"

namespace quendaris {

bool FileStamp::SameAs(const struct stat& st) const
{
    return taken && exists && device != 0 && st.st_dev == device && st.st_ino == inode && st.st_size == size &&
           st.st_mtim.tv_sec == modified.tv_sec && st.st_mtim.tv_nsec == modified.tv_nsec && st.st_ctim.tv_sec == changed.tv_sec &&
           st.st_ctim.tv_nsec == changed.tv_nsec;
}

FileStamp StampOf(const struct stat& st)
{
    FileStamp stamp;
    stamp.taken = stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    return stamp;
}

FileStamp MissingFileStamp()
{
    FileStamp stamp;
    stamp.taken = true;
    stamp.hash = ContentHash().Value();
    return stamp;
}

void ContentHash::Mix(std::uint64_t word)
{
    state_ = (state_ ^ word) * 0x100000001b3ULL;
    state_ ^= state_ >> 29;
}

void ContentHash::Feed(std::string_view bytes)
{
    total_ += bytes.size();
    size_t i = 0;
    const auto push = [&](unsigned char b) {
        pending_ |= std::uint64_t(b) << (8 * pendingCount_);
        if (++pendingCount_ == 8) {
            Mix(pending_);
            pending_ = 0;
            pendingCount_ = 0;
        }
    };
    while (pendingCount_ != 0 && i < bytes.size()) push(static_cast<unsigned char>(bytes[i++]));
    for (; i + 8 <= bytes.size(); i += 8) {
        // Little-endian as the pushes above, on any machine; compilers make one load of it.
        std::uint64_t word = 0;
        for (unsigned k = 0; k < 8; ++k) word |= std::uint64_t(static_cast<unsigned char>(bytes[i + k])) << (8 * k);
        Mix(word);
    }
    while (i < bytes.size()) push(static_cast<unsigned char>(bytes[i++]));
}

std::uint64_t ContentHash::Value() const
{
    ContentHash last = *this;
    last.Mix(last.pending_);
    last.Mix(last.total_);
    return last.state_;
}

std::uint64_t HashOf(std::string_view bytes)
{
    ContentHash hash;
    hash.Feed(bytes);
    return hash.Value();
}

}  // namespace quendaris
