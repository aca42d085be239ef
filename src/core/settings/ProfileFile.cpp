#include "core/settings/ProfileFile.h"

#include "core/common/FileRead.h"
#include "core/common/SafeSave.h"
#include "core/common/Sjis.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

namespace quendaris {
namespace {

// Blanks, line ends, '=', ';' and quotation marks all lie below 0x40, so they
// can never be the trail byte of a CP932 character and plain byte searches for
// them are safe. Brackets can (0x5B, 0x5D) and are looked for with care.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view Trim(std::string_view s)
{
    s = TrimLeft(s);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsLead(char c) { return IsLeadByte(static_cast<unsigned char>(c)); }

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Section and key names match with ASCII letters folded, but only in one-byte
// characters: folding a trail byte would make distinct kanji match.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (IsLead(a[i]) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// The name of a section header line "[name]", or nothing for any other line.
// ']' can be a trail byte (0x5D), so the closing bracket is looked for by characters.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = TrimLeft(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    std::optional<std::size_t> close;
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (IsLead(line[i]) && i + 1 < line.size()) {
            ++i;
            continue;
        }
        if (line[i] == ']') close = i;
    }
    if (!close) return std::nullopt;
    return Trim(line.substr(1, *close - 1));
}

struct KeyLine {
    std::string_view name;
    std::size_t valueStart;  // index just after the '='
};

// A "key=value" line. Comments (";"), section-like lines and lines without
// "=" are not keys; they are only ever carried along.
std::optional<KeyLine> SplitKeyLine(std::string_view line)
{
    const std::string_view rest = TrimLeft(line);
    if (rest.empty() || rest.front() == ';' || rest.front() == '[') return std::nullopt;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view name = Trim(line.substr(0, eq));
    if (name.empty()) return std::nullopt;
    return KeyLine{name, eq + 1};
}

// The longest prefix of at most max bytes that does not end in half a character.
std::size_t CutPoint(std::string_view s, std::size_t max)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t next = (IsLead(s[i]) && i + 1 < s.size()) ? i + 2 : i + 1;
        if (next > max) break;
        i = next;
    }
    return i;
}

std::string ValueOf(std::string_view raw)
{
    std::string_view v = Trim(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (v.size() > kProfileValueMax) v = v.substr(0, CutPoint(v, kProfileValueMax));
    return std::string(v);
}

std::vector<std::string> SplitLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines.emplace_back(bytes.substr(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string ErrorText(const std::string& path, int err) { return path + ": " + std::strerror(err); }

// The parts of a number as profile files write it: an optional sign, then
// decimal digits, or hexadecimal ones after "0x", "0X" or "$". Nothing when
// the text is anything else.
struct NumberText {
    bool negative = false;
    bool hex = false;
    std::string_view digits;  // never empty, every one valid for the base
};

std::optional<NumberText> SplitNumber(std::string_view text)
{
    NumberText number;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        number.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    const bool dollar = text.front() == '$';
    const bool zeroX = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    number.hex = dollar || zeroX;
    if (number.hex) text.remove_prefix(dollar ? 1 : 2);
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (number.hex ? HexDigit(c) < 0 : (c < '0' || c > '9')) return std::nullopt;
    number.digits = text;
    return number;
}

// Reading drops blanks at the ends of a value and takes one pair of enclosing
// quotation marks off; a value either would change is stored inside one more
// pair, which reading takes off again.
bool NeedsQuotes(std::string_view value)
{
    if (value.empty()) return false;
    if (IsBlank(value.front()) || IsBlank(value.back())) return true;
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

}  // namespace

std::optional<int> ParseProfileNumber(std::string_view text)
{
    const auto number = SplitNumber(text);
    if (!number) return std::nullopt;

    if (number->hex) {
        std::uint64_t value = 0;
        for (char c : number->digits) {
            value = value * 16 + std::uint64_t(HexDigit(c));
            if (value > 0xFFFFFFFFu) return std::nullopt;
        }
        std::uint32_t bits = std::uint32_t(value);
        if (number->negative) bits = 0u - bits;
        return static_cast<int>(bits);
    }

    std::int64_t value = 0;
    for (char c : number->digits) {
        value = value * 10 + (c - '0');
        if (value > std::int64_t(INT_MAX) + 1) return std::nullopt;
    }
    if (number->negative) value = -value;
    if (value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<bool> ParseProfileOnOff(std::string_view text)
{
    // Zero in any form is zero in every width, so the digits alone decide,
    // and a number too long for an int still counts.
    const auto number = SplitNumber(text);
    if (!number) return std::nullopt;
    return number->digits.find_first_not_of('0') != std::string_view::npos;
}

ProfileFile ProfileFile::Load(const std::string& path)
{
    ProfileFile file;
    file.path_ = path;
    std::string bytes;
    const FileReadResult read = ReadRegularFile(path, [&](std::string_view chunk) { bytes.append(chunk); });
    file.exists_ = read.exists;
    file.loadError_ = read.error;
    if (!file.loadError_) file.lines_ = SplitLines(bytes);
    return file;
}

std::optional<std::size_t> ProfileFile::FindSection(std::string_view section) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i]);
        if (name && SameName(*name, section)) return i;
    }
    return std::nullopt;
}

std::size_t ProfileFile::SectionEnd(std::size_t header) const
{
    std::size_t i = header + 1;
    while (i < lines_.size() && !SectionName(lines_[i])) ++i;
    return i;
}

std::optional<std::size_t> ProfileFile::FindKey(std::string_view section, std::string_view key) const
{
    const auto header = FindSection(section);
    if (!header) return std::nullopt;
    const std::size_t end = SectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        const auto keyLine = SplitKeyLine(lines_[i]);
        if (keyLine && SameName(keyLine->name, key)) return i;
    }
    return std::nullopt;
}

std::optional<std::string> ProfileFile::ReadRaw(std::string_view section, std::string_view key) const
{
    const auto at = FindKey(section, key);
    if (!at) return std::nullopt;
    const std::string_view line = lines_[*at];
    return ValueOf(line.substr(SplitKeyLine(line)->valueStart));
}

std::string ProfileFile::ReadText(std::string_view section, std::string_view key, std::string_view def) const
{
    auto value = ReadRaw(section, key);
    return value ? std::move(*value) : std::string(def);
}

int ProfileFile::ReadInt(std::string_view section, std::string_view key, int def) const
{
    const auto value = ReadRaw(section, key);
    if (!value) return def;
    return ParseProfileNumber(*value).value_or(def);
}

bool ProfileFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    const auto value = ReadRaw(section, key);
    if (!value) return def;
    return ParseProfileOnOff(*value).value_or(def);
}

std::optional<std::string> ProfileFile::SetText(std::string_view section, std::string_view key,
                                                std::string_view value)
{
    if (loadError_) return loadError_;
    // A line break would end the value early and smuggle the rest in as a line of its own.
    if (value.find_first_of("\r\n") != std::string_view::npos) return ErrorText(path_, EINVAL);

    const std::string stored = NeedsQuotes(value) ? "\"" + std::string(value) + "\"" : std::string(value);
    const std::string newLine = std::string(key) + "=" + stored;
    if (const auto at = FindKey(section, key)) {
        std::string& line = lines_[*at];
        line = line.substr(0, SplitKeyLine(line)->valueStart) + stored;
    } else if (const auto header = FindSection(section)) {
        // After the section's last non-blank line, so a blank line that parts
        // it from the next section stays where it is.
        const std::size_t end = SectionEnd(*header);
        std::size_t at = *header + 1;
        for (std::size_t i = at; i < end; ++i)
            if (!Trim(lines_[i]).empty()) at = i + 1;
        lines_.insert(lines_.begin() + std::ptrdiff_t(at), newLine);
    } else {
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(newLine);
    }
    return std::nullopt;
}

std::optional<std::string> ProfileFile::SetInt(std::string_view section, std::string_view key, int value)
{
    return SetText(section, key, std::to_string(value));
}

std::optional<std::string> ProfileFile::SetBool(std::string_view section, std::string_view key, bool value)
{
    return SetText(section, key, value ? "1" : "0");
}

std::optional<std::string> ProfileFile::Save() const
{
    if (loadError_) return loadError_;
    return SafeSave(path_, Content());
}

std::string ProfileFile::Content() const
{
    std::string out;
    for (const auto& line : lines_) {
        out += line;
        out += "\r\n";
    }
    return out;
}

}  // namespace quendaris
