#include "core/calendar/CalendarFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "core/common/FileRead.h"
#include "core/common/Retry.h"
#include "core/common/SafeSave.h"

namespace quendaris {
namespace {

// A calendar file with a large attachment is still read; anything beyond is not a calendar item.
constexpr std::uint64_t kMaxItemBytes = std::uint64_t(1) << 24;

Etag EtagOfStat(const struct stat& st)
{
    return {std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, std::uint64_t(st.st_ino), std::uint64_t(st.st_size)};
}

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// ".NAME.ics.tmp-" and six characters: what a save of NAME.ics leaves when killed.
bool IsStaleSaveFile(std::string_view entry)
{
    const size_t tmp = entry.rfind(".ics.tmp-");
    return entry.size() > 1 && entry[0] == '.' && tmp != std::string_view::npos && entry.size() == tmp + 9 + 6;
}

}  // namespace

std::string InFolder(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

FolderListing ListCalendarFolder(const std::string& folder)
{
    FolderListing listing;
    struct stat st {};
    if (RetryEintr([&] { return stat(folder.c_str(), &st); }) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) listing.error = folder + ": " + std::strerror(errno);
        return listing;
    }
    if (!S_ISDIR(st.st_mode)) return listing;
    listing.exists = true;
    DIR* dir = nullptr;
    while (!(dir = opendir(folder.c_str())) && errno == EINTR) {
    }
    if (!dir) {
        listing.error = folder + ": " + std::strerror(errno);
        return listing;
    }
    for (;;) {
        errno = 0;
        dirent* e = readdir(dir);
        if (!e) {
            if (errno != 0 && errno != EINTR) listing.error = folder + ": " + std::strerror(errno);
            if (errno == EINTR) continue;
            break;
        }
        const std::string name = e->d_name;
        if (IsStaleSaveFile(name)) listing.stale.push_back(name);
        if (!EndsWith(name, ".ics")) continue;
        struct stat fst {};
        // Looked up in the open folder: no walk along the whole path for each of many files.
        if (RetryEintr([&] { return fstatat(dirfd(dir), name.c_str(), &fst, 0); }) != 0) {
            // Gone since it was listed: not there. Any other failure would
            // make an item look deleted, so the folder counts as unreadable.
            if (errno == ENOENT) continue;
            listing.error = InFolder(folder, name) + ": " + std::strerror(errno);
            break;
        }
        if (!S_ISREG(fst.st_mode)) continue;
        listing.files.push_back({name, EtagOfStat(fst)});
    }
    closedir(dir);
    std::sort(listing.files.begin(), listing.files.end(), [](const FolderFile& a, const FolderFile& b) { return a.name < b.name; });
    return listing;
}

std::optional<Etag> EtagOf(const std::string& path, std::string* error)
{
    struct stat st {};
    if (RetryEintr([&] { return stat(path.c_str(), &st); }) != 0) {
        if (error && errno != ENOENT) *error = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return EtagOfStat(st);
}

FolderFileRead ReadFolderFile(const std::string& folder, const std::string& name)
{
    FolderFileRead result;
    const std::string path = InFolder(folder, name);
    std::string bytes;
    // The stamp before reading: a change while it is read shows as a change at the next pass.
    std::string error;
    if (auto etag = EtagOf(path, &error)) result.etag = *etag;
    if (!error.empty()) {
        result.error = error;
        return result;
    }
    const FileReadResult read = ReadRegularFile(path, [&](std::string_view chunk) { bytes.append(chunk); }, kMaxItemBytes);
    if (read.error) {
        result.error = read.error;
        return result;
    }
    if (!read.exists) {
        result.error = path + ": " + std::strerror(ENOENT);
        return result;
    }
    result.text = std::move(bytes);
    return result;
}

FolderWrite WriteFolderFile(const std::string& folder, const std::string& name, const std::string& text, const std::optional<Etag>& seen)
{
    FolderWrite result;
    const std::string path = InFolder(folder, name);
    PreparedSave save = PreparedSave::Prepare(path, text);
    if (save.Failure()) {
        result.error = save.Failure()->Text();
        return result;
    }
    // Checked as late as possible: another program may write the folder too.
    std::string error;
    const std::optional<Etag> now = EtagOf(path, &error);
    if (!error.empty()) {
        result.error = error;
        return result;
    }
    if (now != seen) {
        result.changedMeanwhile = true;
        return result;
    }
    if (auto failure = save.Commit(false); failure && !failure->replaced) {
        result.error = failure->Text();
        return result;
    }
    result.etag = EtagOf(path, &error);
    // Written, but its stamp is unknown: the next pass reads it once more.
    if (!result.etag) result.etag = Etag{};
    return result;
}

FolderWrite DeleteFolderFile(const std::string& folder, const std::string& name, const Etag& seen)
{
    FolderWrite result;
    const std::string path = InFolder(folder, name);
    std::string error;
    const std::optional<Etag> now = EtagOf(path, &error);
    if (!error.empty()) {
        result.error = error;
        return result;
    }
    if (!now) return result;  // gone already
    if (*now != seen) {
        result.changedMeanwhile = true;
        return result;
    }
    if (UnlinkRetry(path.c_str()) != 0 && errno != ENOENT) result.error = path + ": " + std::strerror(errno);
    return result;
}

void RemoveStaleFolderFiles(const std::string& folder, const FolderListing& listing)
{
    for (const std::string& name : listing.stale) UnlinkRetry(InFolder(folder, name).c_str());
}

std::string NewUid()
{
    static std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string uid = "quendaris-";
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t r = device();
        for (int k = 0; k < 8; ++k) uid += kHex[(r >> (4 * k)) & 0xF];
    }
    return uid;
}

}  // namespace quendaris
