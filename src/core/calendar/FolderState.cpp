/*
 * Keeps the calendar folder's sync state as a text file: a header line, a "folder" line, then one
 * tab-separated record per file, tagged E for an entry with its stored line or R for a read-only
 * event with its problem. FolderStateText writes the records and ParseFolderState reads them back,
 * with Escape and Unescape undoing each other on every text field. ReadFolderState reads the file
 * in chunks, parses it, and keeps the state only if it names the requested folder.
 */
#include "core/calendar/FolderState.h"

#include <charconv>

#include "core/common/FileRead.h"

namespace quendaris {
namespace {

// The first line must equal this exactly, or the whole file is rejected.
constexpr std::string_view kHeader = "QUENDARIS32 calendar folder state 1";
// Far above the state of any real schedule (about 150 bytes an entry).
constexpr std::uint64_t kMaxStateBytes = std::uint64_t(1) << 28;

// Fields are separated by tabs and records by line ends, so those (and the
// backslash that escapes them) are written as \t, \n, \r and \\.
std::string Escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// Returns nullopt on a trailing backslash or on any escape other than \\, \t, \n and \r, so a
// field Escape could not have written rejects the state; the characters a, backslash, t, b give a,
// tab, b.
std::optional<std::string> Unescape(std::string_view text)
{
    // Text without a backslash cannot hold an escape and is copied as it is.
    if (text.find('\\') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

// Empty fields are kept: "a\t\tb" gives "a", "" and "b", and a line without tabs gives one field.
std::vector<std::string_view> Split(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

// The whole text must be the number, so "12x" and an empty field both fail.
template <class T>
bool Number(std::string_view text, T& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string FolderStateText(const FolderState& state)
{
    std::string out;
    out.reserve(64 + state.records.size() * 128);
    out.append(kHeader).append("\n");
    out.append("folder\t").append(Escape(state.folder)).append("\n");
    for (const SyncRecord& r : state.records) {
        out += r.readOnly ? "R\t" : "E\t";
        out.append(Escape(r.file)).append("\t").append(Escape(r.uid)).append("\t");
        out.append(std::to_string(r.etag.mtimeNs)).append("\t").append(std::to_string(r.etag.inode)).append("\t");
        out.append(std::to_string(r.etag.size)).append("\t");
        // An R record carries problem, detail and summary (9 fields), an E record line and renamed
        // (8 fields). The problem is written as the enum's integer, so reordering EventProblem
        // changes what stored states mean.
        if (r.readOnly)
            out.append(std::to_string(int(r.problem))).append("\t").append(Escape(r.detail)).append("\t").append(Escape(r.summary));
        else
            out.append(Escape(r.line)).append("\t").append(Escape(r.renamed));
        out += '\n';
    }
    return out;
}

std::optional<FolderState> ParseFolderState(std::string_view text)
{
    FolderState state;
    size_t number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // Every line, the last included, must end with a line end.
        if (end == std::string_view::npos) return std::nullopt;  // cut short
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const auto fields = Split(line);
        if (number++ == 0) {
            if (line != kHeader) return std::nullopt;
            continue;
        }
        if (number == 2) {
            auto folder = fields.size() == 2 && fields[0] == "folder" ? Unescape(fields[1]) : std::nullopt;
            if (!folder) return std::nullopt;
            state.folder = std::move(*folder);
            continue;
        }
        SyncRecord r;
        // The tag and the field count are checked together, so fields[1] to fields[8] are in range
        // below.
        const bool entry = fields.size() == 8 && fields[0] == "E";
        r.readOnly = fields.size() == 9 && fields[0] == "R";
        if (!entry && !r.readOnly) return std::nullopt;
        auto file = Unescape(fields[1]);
        auto uid = Unescape(fields[2]);
        // A record needs a non-empty file name and all three etag numbers.
        if (!file || !uid || file->empty() || !Number(fields[3], r.etag.mtimeNs) || !Number(fields[4], r.etag.inode) ||
            !Number(fields[5], r.etag.size))
            return std::nullopt;
        r.file = std::move(*file);
        r.uid = std::move(*uid);
        if (entry) {
            auto l = Unescape(fields[6]);
            auto renamed = Unescape(fields[7]);
            if (!l || !renamed) return std::nullopt;
            r.line = std::move(*l);
            r.renamed = std::move(*renamed);
        } else {
            int problem = 0;
            auto detail = Unescape(fields[7]);
            auto summary = Unescape(fields[8]);
            // The range check keeps a stored problem among EventProblem's own values, up to
            // SeveralItems.
            if (!Number(fields[6], problem) || problem < 0 || problem > int(EventProblem::SeveralItems) || !detail || !summary)
                return std::nullopt;
            r.problem = EventProblem(problem);
            r.detail = std::move(*detail);
            r.summary = std::move(*summary);
        }
        state.records.push_back(std::move(r));
    }
    // Empty text or a header alone has no folder line and is no state.
    if (number < 2) return std::nullopt;
    return state;
}

FolderStateRead ReadFolderState(const std::string& path, const std::string& folder)
{
    FolderStateRead result;
    std::string bytes;
    const FileReadResult read = ReadRegularFile(path, [&](std::string_view chunk) { bytes.append(chunk); }, kMaxStateBytes);
    if (read.error) {
        result.error = read.error;
        return result;
    }
    // A missing file is no error: the result has neither an error nor a state.
    if (!read.exists) return result;
    auto state = ParseFolderState(bytes);
    if (!state) {
        // A file that exists but does not parse is an error, unlike a missing one.
        result.error = path + ": not a state this program wrote";
        return result;
    }
    // A state kept for another folder is ignored without error, as if there were none.
    if (state->folder == folder) result.state = std::move(*state);
    return result;
}

}  // namespace quendaris
