#include "core/store/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/common/SafeSave.h"

namespace quendaris {

std::vector<std::string> SplitLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines.emplace_back(bytes.substr(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

ReadResult ReadTextLines(const std::string& path)
{
    ReadResult result;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            result.exists = true;
            result.error = path + ": " + std::strerror(errno);
        }
        return result;
    }
    result.exists = true;
    std::string bytes;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        result.error = path + ": " + std::strerror(EISDIR);
        return result;
    }
    if (st.st_size > 0) bytes.reserve(size_t(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = path + ": " + std::strerror(errno);
            close(fd);
            return result;
        }
        if (n == 0) break;
        bytes.append(buf, size_t(n));
    }
    close(fd);
    result.lines = SplitLines(bytes);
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

std::optional<std::string> WriteTextLines(const std::string& path, const std::vector<std::string>& lines)
{
    return SafeSave(path, JoinLines(lines));
}

}  // namespace quendaris
