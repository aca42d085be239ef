#include "core/store/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/common/FileRead.h"
#include "core/common/Retry.h"
#include "core/common/SafeSave.h"

namespace quendaris {

namespace {

// Cuts lines out of the bytes as they arrive, so a large file is never held
// twice. A CR at the end of one chunk may pair with an LF at the start of the next.
class LineSplitter {
public:
    explicit LineSplitter(std::vector<std::string>& lines) : lines_(lines) {}

    void Feed(std::string_view bytes)
    {
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        if (pendingCr_ && p != end) {
            pendingCr_ = false;
            if (*p == '\n') ++p;
        }
        // Room for this chunk's lines at once, so a large file's lines are not moved again and again.
        size_t needed = lines_.size();
        for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '\n', size_t(end - q)))) != nullptr; ++q) ++needed;
        if (needed > lines_.capacity()) lines_.reserve(std::max(needed, 2 * lines_.capacity()));
        // Line by line with memchr, which looks at many bytes a step: the next
        // LF, then a CR before it (the CR of a CR LF, or a CR alone that ends a line too).
        // The LF found is kept while it lies ahead, so a file of CRs alone is not searched again and again.
        const char* lf = nullptr;
        bool lfSought = false;
        while (p != end) {
            if (!lfSought || (lf && lf < p)) {
                lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
                lfSought = true;
            }
            const char* const cr = static_cast<const char*>(std::memchr(p, '\r', size_t((lf ? lf : end) - p)));
            const char* const eol = cr ? cr : lf;
            if (!eol) break;
            if (partial_.empty()) {
                lines_.emplace_back(p, size_t(eol - p));  // one allocation of the line's size
            } else {
                partial_.append(p, size_t(eol - p));
                lines_.push_back(std::move(partial_));
                partial_.clear();
            }
            p = eol + 1;
            if (*eol == '\r') {
                if (p == end) pendingCr_ = true;
                else if (*p == '\n') ++p;
            }
        }
        partial_.append(p, size_t(end - p));
    }

    // A last line without an ending counts too.
    void Finish()
    {
        if (!partial_.empty()) lines_.push_back(std::move(partial_));
        partial_.clear();
    }

private:
    std::vector<std::string>& lines_;
    std::string partial_;
    bool pendingCr_ = false;
};

}  // namespace

std::vector<std::string> SplitLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    lines.reserve(size_t(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    LineSplitter splitter(lines);
    splitter.Feed(bytes);
    splitter.Finish();
    return lines;
}

ReadResult ReadTextLines(const std::string& path, LinkRule links)
{
    ReadResult result;
    LineSplitter splitter(result.lines);
    const FileReadResult read = ReadRegularFile(path, [&](std::string_view bytes) { splitter.Feed(bytes); }, kMaxFileBytes, links);
    result.exists = read.exists;
    result.error = read.error;
    result.stamp = read.stamp;
    if (read.error) {
        result.lines.clear();
        return result;
    }
    splitter.Finish();
    return result;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    size_t total = 0;
    for (const auto& l : lines) total += l.size() + 2;
    std::string out;
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

FileCheck CheckFileUnchanged(const std::string& path, const FileStamp& known)
{
    FileCheck check;
    check.stamp = known;
    if (!known.taken) return check;  // never read: nothing to compare with
    struct stat st {};
    if (RetryEintr([&] { return stat(path.c_str(), &st); }) != 0) {
        if (errno != ENOENT) check.error = path + ": " + std::strerror(errno);
        return check;
    }
    if (known.SameAs(st)) return check;
    ReadResult read = ReadTextLines(path);
    if (read.error) {
        check.error = read.error;
        return check;
    }
    check.stamp = read.stamp;
    check.changed = read.stamp.hash != known.hash || read.exists != known.exists;
    if (check.changed) check.lines = std::move(read.lines);
    return check;
}

FileStamp StampAfterSave(const std::string& path, std::string_view content)
{
    struct stat st {};
    FileStamp stamp;
    if (RetryEintr([&] { return stat(path.c_str(), &st); }) == 0) stamp = StampOf(st);
    stamp.taken = stamp.exists = true;
    stamp.hash = HashOf(content);
    return stamp;
}

std::optional<std::string> WriteTextLines(const std::string& path, const std::vector<std::string>& lines)
{
    return SafeSave(path, JoinLines(lines));
}

}  // namespace quendaris
