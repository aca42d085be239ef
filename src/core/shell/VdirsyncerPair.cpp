/*
 * Reads the text of a vdirsyncer configuration the way configparser splits it into sections and
 * options, then picks out one pair and the two storage sections it names, decoding their
 * JSON-string values. Sections feeds ReadVdirsyncerPair, which builds each side through SideNamed,
 * StringOf and JsonString. PairMissesCalendarFolder then checks that result against the program's
 * calendar folder, using Expanded and SameFolder to compare paths. It returns the sentence for the
 * user when no filesystem side matches.
 */
#include "core/shell/VdirsyncerPair.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <pwd.h>
#include <system_error>
#include <vector>

#include "core/common/Sjis.h"
#include "core/store/DataFile.h"

namespace quendaris {
namespace {

using Section = std::map<std::string, std::string>;  // key in lower case -> value as written

// Strips spaces, tabs, form feeds and vertical tabs from both ends; a line of only those gives an
// empty view.
std::string_view Trimmed(std::string_view s)
{
    const size_t first = s.find_first_not_of(" \t\f\v");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\f\v") - first + 1);
}

// Lowers ASCII letters only, so UTF-8 bytes of a key pass through unchanged.
std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// The sections of the file, as configparser makes them.
std::map<std::string, Section> Sections(std::string_view text)
{
    std::map<std::string, Section> sections;
    Section* current = nullptr;
    std::string* value = nullptr;  // the option that indented lines go on with
    size_t indent = 0;
    for (const std::string& line : SplitLines(text)) {
        const std::string_view content = Trimmed(line);
        if (content.empty() || content[0] == '#' || content[0] == ';') continue;
        const size_t lineIndent = line.find_first_not_of(" \t\f\v");
        // A line indented deeper than its option's own line continues that value after a newline:
        // "x = a" followed by "  b" gives "a\nb". Blank and comment lines were skipped above, so
        // they do not end a value.
        if (value && lineIndent > indent) {
            *value += '\n';
            *value += content;
            continue;
        }
        indent = lineIndent;
        value = nullptr;
        if (content[0] == '[') {
            // The name is what lies between '[' and the last ']', neither trimmed nor lowered;
            // "[]" is no header. A name seen again reopens the same map entry.
            const size_t close = content.rfind(']');
            if (close != std::string_view::npos && close > 1) {
                current = &sections[std::string(content.substr(1, close - 1))];
                continue;
            }
        }
        if (!current) continue;  // vdirsyncer refuses such a file; nothing of it is a pair
        // The key ends at the first '=' or ':' and is trimmed and lowered; a later option of the
        // same key overwrites the earlier one.
        const size_t sign = content.find_first_of("=:");
        if (sign == std::string_view::npos) continue;
        value = &((*current)[Lower(Trimmed(content.substr(0, sign)))] = std::string(Trimmed(content.substr(sign + 1))));
    }
    return sections;
}

// A value that is one JSON string, decoded; none for any other value.
std::optional<std::string> JsonString(std::string_view value)
{
    value = Trimmed(value);
    // Only a value quoted at both ends counts; a bare quote inside it, an unknown escape or a
    // backslash just before the closing quote gives nothing.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
    std::string out;
    for (size_t i = 1; i + 1 < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i + 1 >= value.size()) return std::nullopt;
        switch (value[i]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                const auto hex = [&](size_t at) -> std::optional<char32_t> {
                    // The four hex digits must all come before the closing quote, and from_chars
                    // must stop exactly after them.
                    if (at + 4 >= value.size()) return std::nullopt;  // the closing quote comes after
                    std::uint32_t code = 0;
                    const auto [end, error] = std::from_chars(value.data() + at, value.data() + at + 4, code, 16);
                    if (error != std::errc{} || end != value.data() + at + 4) return std::nullopt;
                    return char32_t(code);
                };
                auto code = hex(i + 1);
                if (!code) return std::nullopt;
                i += 4;
                // A character beyond the basic plane comes as two halves (Python's json writes it so).
                if (*code >= 0xD800 && *code < 0xDC00 && i + 2 < value.size() && value[i + 1] == '\\' && value[i + 2] == 'u') {
                    const auto low = hex(i + 3);
                    if (low && *low >= 0xDC00 && *low < 0xE000) {
                        code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                        i += 6;
                    }
                }
                AppendUtf8(out, *code);
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

std::optional<std::string> StringOf(const Section& section, const std::string& key)
{
    const auto it = section.find(key);
    // A missing key or a value that is not a JSON string, such as null or a number, gives nothing.
    return it == section.end() ? std::nullopt : JsonString(it->second);
}

PairSide SideNamed(const std::map<std::string, Section>& sections, const std::optional<std::string>& storage)
{
    PairSide side;
    // A side whose storage name is missing or not a string is left empty, which
    // PairMissesCalendarFolder passes over.
    if (!storage) return side;
    side.storage = *storage;
    const auto it = sections.find("storage " + *storage);
    if (it == sections.end()) return side;
    side.sectionFound = true;
    side.type = StringOf(it->second, "type");
    side.path = StringOf(it->second, "path");
    side.fileext = StringOf(it->second, "fileext");
    // Only the key's presence is recorded, since a fetched path is not known before vdirsyncer
    // runs.
    side.pathFetched = it->second.count("path.fetch") > 0;
    return side;
}

// "~" and "~user" as Python's expanduser gives them, then the path made plain as its normpath does.
std::filesystem::path Expanded(const std::string& path)
{
    std::string p = path;
    // "~" takes HOME and "~user" the password database; with neither found the path stays as
    // written.
    if (!p.empty() && p[0] == '~') {
        const size_t slash = p.find('/');
        const std::string user = p.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        std::string home;
        if (user.empty()) {
            if (const char* h = std::getenv("HOME")) home = h;
        } else if (const passwd* pw = ::getpwnam(user.c_str())) {
            home = pw->pw_dir;
        }
        if (!home.empty()) p = home + (slash == std::string::npos ? "" : p.substr(slash));
    }
    std::filesystem::path out = std::filesystem::path(p).lexically_normal();
    // Drops the trailing separator that lexically_normal keeps, so "~/cal/" and "~/cal" compare
    // equal, while "/" stays the root.
    if (!out.has_filename() && out.has_parent_path() && out != out.root_path()) out = out.parent_path();
    return out;
}

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    // equivalent needs both paths to exist; otherwise the absolute, normalized forms are compared,
    // so a folder not made yet still matches.
    if (std::filesystem::equivalent(a, b, error)) return true;
    return std::filesystem::absolute(a, error).lexically_normal() == std::filesystem::absolute(b, error).lexically_normal();
}

}  // namespace

std::optional<VdirsyncerPair> ReadVdirsyncerPair(std::string_view configText, std::string_view pairName)
{
    const auto sections = Sections(configText);
    const auto it = sections.find("pair " + std::string(pairName));
    // Nothing when the file has no "pair NAME" section.
    if (it == sections.end()) return std::nullopt;
    VdirsyncerPair pair;
    pair.a = SideNamed(sections, StringOf(it->second, "a"));
    pair.b = SideNamed(sections, StringOf(it->second, "b"));
    const auto collections = it->second.find("collections");
    // Only the literal null counts; a list of collections leaves it false.
    pair.collectionsNull = collections != it->second.end() && Trimmed(collections->second) == "null";
    return pair;
}

std::optional<std::string> PairMissesCalendarFolder(const VdirsyncerPair& pair, std::string_view pairName,
                                                    const std::string& calendarFolder)
{
    const std::string name(pairName);
    const std::string folderLine = "\n予定表フォルダー: " + calendarFolder;
    std::vector<const PairSide*> folders;
    for (const PairSide* side : {&pair.a, &pair.b}) {
        // A side naming a storage with no section is reported before any path is checked.
        if (!side->storage.empty() && !side->sectionFound)
            return "vdirsyncer の設定ファイルに、ペア " + name + " の側 [storage " + side->storage + "] がありません。";
        if (side->type == "filesystem") folders.push_back(side);
    }
    if (folders.empty())
        return "ペア " + name + " には、予定表フォルダーと同期する側（type = \"filesystem\"）がありません。" + folderLine;
    const std::filesystem::path calendar(calendarFolder);
    // With collections null the side's path is the calendar folder itself; otherwise it is the
    // folder above, e.g. /home/u/cal for /home/u/cal/work.
    const std::filesystem::path wanted = pair.collectionsNull ? calendar : calendar.parent_path();
    for (const PairSide* side : folders) {
        // A path given by a command is known only when vdirsyncer runs it.
        if (side->pathFetched && !side->path) return std::nullopt;
        if (!side->path || !SameFolder(Expanded(*side->path), wanted)) continue;
        // A missing fileext fails as well, since only exactly ".ics" passes.
        if (side->fileext != ".ics")
            return "ペア " + name + " の予定表フォルダーの側 [storage " + side->storage +
                   "] の fileext が \".ics\" ではありません。予定表フォルダーの予定は .ics のファイルです。";
        return std::nullopt;
    }
    // The message quotes the first filesystem side's path, when it has one.
    const std::string given = folders.front()->path ? "（" + *folders.front()->path + "）" : "";
    return "ペア " + name + " の filesystem の側の path" + given + " が予定表フォルダーではありません。path を予定表フォルダーに" +
           (pair.collectionsNull ? "" : "（collections を使うときはその一つ上のフォルダーに）") + "してください。" + folderLine;
}

}  // namespace quendaris
