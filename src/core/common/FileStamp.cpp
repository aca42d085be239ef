/*
 * Records a file's identity and times from stat and hashes its bytes in pieces. SameAs matches
 * only a stamp of an existing file with a known device, so every other stamp leaves the decision
 * to the hash.
 */
#include "core/common/FileStamp.h"

#include <bit>
#include <cstring>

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
    // Taken but not existing, with the hash of no bytes fed.
    stamp.hash = ContentHash().Value();
    return stamp;
}

namespace {

std::uint64_t MixInto(std::uint64_t state, std::uint64_t word)
{
    state = (state ^ word) * 0x100000001b3ULL;
    return state ^ (state >> 29);
}

// Eight bytes as one little-endian word on any machine, so that the words
// read at once and those put together byte by byte are the same.
std::uint64_t WordAt(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

}  // namespace

void ContentHash::Mix(std::uint64_t word)
{
    // Words go to the four states in turn: word 0 to state 0, word 5 to state 1.
    auto& state = states_[words_++ % states_.size()];
    state = MixInto(state, word);
}

void ContentHash::Feed(std::string_view bytes)
{
    total_ += bytes.size();
    size_t i = 0;
    // Example: "abc" then "defghijk" completes one word on the fifth byte pushed and leaves three
    // bytes pending, just as one 11-byte call does.
    const auto push = [&](unsigned char b) {
        pending_ |= std::uint64_t(b) << (8 * pendingCount_);
        if (++pendingCount_ == 8) {
            Mix(pending_);
            pending_ = 0;
            pendingCount_ = 0;
        }
    };
    while (pendingCount_ != 0 && i < bytes.size()) push(static_cast<unsigned char>(bytes[i++]));
    // Single words are mixed until words_ is a multiple of four, so each four-word step below
    // gives word k to state k, just as Mix would.
    for (; i + 8 <= bytes.size() && words_ % states_.size() != 0; i += 8) Mix(WordAt(bytes.data() + i));
    // Four words a step, one to each state.
    for (; i + 32 <= bytes.size(); i += 32) {
        for (size_t k = 0; k < states_.size(); ++k) states_[k] = MixInto(states_[k], WordAt(bytes.data() + i + 8 * k));
        words_ += states_.size();
    }
    for (; i + 8 <= bytes.size(); i += 8) Mix(WordAt(bytes.data() + i));
    while (i < bytes.size()) push(static_cast<unsigned char>(bytes[i++]));
}

std::uint64_t ContentHash::Value() const
{
    std::uint64_t value = states_[0];
    for (size_t k = 1; k < states_.size(); ++k) value = MixInto(value, states_[k]);
    value = MixInto(value, pending_);
    // The byte count matters because trailing zero bytes left pending do not change pending_: "a"
    // and "a" plus a zero byte differ only here.
    return MixInto(value, total_);
}

std::uint64_t HashOf(std::string_view bytes)
{
    ContentHash hash;
    hash.Feed(bytes);
    return hash.Value();
}

}  // namespace quendaris
