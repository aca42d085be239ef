/*
 * Turns typed UTF-8 text, or CP932 text read from a file, into the CP932 message that refuses text
 * the program's files could not hold. NotCp932MessageFor tries the whole text first. On failure it
 * tells broken UTF-8 (named byte by byte) apart from valid characters that CP932 lacks (named as
 * code points). NameBytes formats the byte lists for both the UTF-8 and the CP932 scans, which
 * hand it their bad pieces through a callback. Each message builder wraps the subject and the list
 * in a fixed sentence and converts it with Sj.
 */
#include "core/common/TextFit.h"

#include <algorithm>
#include <cstdio>

#include "core/common/Sjis.h"

namespace quendaris {

// Walks the text by NextUtf8 steps and keeps a character only when EncodeCp932 fails for it alone;
// invalid steps are skipped here, since BytesThatAreNoUtf8 names those.
std::string CharactersCp932Lacks(std::string_view utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const Utf8Step step = NextUtf8(utf8, i);
        const std::string_view ch = utf8.substr(i, step.length);
        i += step.length;
        if (!step.valid || EncodeCp932(ch)) continue;
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X", unsigned(step.code));
        // A code already found in the output is not added again, so a repeated character appears
        // once, at its first place.
        if (out.find(buf) != std::string::npos) continue;
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

namespace {

// Names bytes by their values, "0xC0 0xAF", runs of them apart by "、"; a
// long list is cut short, since the first bytes tell. `bad` gives the bad
// pieces (place, length) in order.
template <class ForEachBad>
std::string NameBytes(std::string_view text, ForEachBad forEachBad)
{
    constexpr size_t kMostBytes = 16;
    std::string out;
    size_t named = 0;
    size_t runEnd = std::string_view::npos;
    bool cut = false;
    forEachBad([&](size_t at, size_t length) {
        // Once 16 bytes are named, the next byte sets `cut`, which ends this piece and every later
        // one and appends "…"; for example, 20 bad bytes give 16 names and then "…".
        for (size_t k = 0; k < length && !cut; ++k, ++at) {
            if (named == kMostBytes) {
                cut = true;
                break;
            }
            char buf[8];
            std::snprintf(buf, sizeof buf, "0x%02X", unsigned(static_cast<unsigned char>(text[at])));
            // A byte right after the last named one continues its run with a blank, and any gap
            // starts a new run after "、"; for example, bad bytes at 3, 4 and 9 give "0x..
            // 0x..、0x..".
            if (!out.empty()) out += at == runEnd ? " " : "、";
            out += buf;
            runEnd = at + 1;
            ++named;
        }
    });
    return cut ? out + "…" : out;
}

}  // namespace

std::string BytesThatAreNoUtf8(std::string_view utf8)
{
    return NameBytes(utf8, [&](const auto& bad) {
        for (size_t i = 0; i < utf8.size();) {
            const Utf8Step step = NextUtf8(utf8, i);
            // An invalid step's length covers the bytes NextUtf8 rejected, so the whole bad piece
            // is named and the walk resumes after it.
            if (!step.valid) bad(i, step.length);
            i += step.length;
        }
    });
}

std::string BytesThatAreNoCp932(std::string_view cp932)
{
    return NameBytes(cp932, [&](const auto& bad) {
        // Each place that PlacesNotCp932 gives is named as a single byte.
        for (size_t at : PlacesNotCp932(cp932)) bad(at, 1);
    });
}

std::string NotCp932BytesMessage(std::string_view subjectUtf8, std::string_view bytes)
{
    return Sj(std::string(subjectUtf8) + "にシフトＪＩＳとして読めないバイト（" + std::string(bytes) + "）が含まれているため登録できません");
}

std::string NotCp932Message(std::string_view subjectUtf8, std::string_view characters)
{
    return Sj(std::string(subjectUtf8) + "にシフトＪＩＳで表せない文字（" + std::string(characters) +
              "）が含まれているため登録できません");
}

std::string NotUtf8Message(std::string_view subjectUtf8, std::string_view bytes)
{
    return Sj(std::string(subjectUtf8) + "に不正なUTF-8（" + std::string(bytes) + "）が含まれているため登録できません");
}

std::optional<std::string> NotCp932MessageFor(std::string_view subjectUtf8, std::string_view typedUtf8)
{
    // The whole text is tried first; only a failure costs the two scans below.
    if (EncodeCp932(typedUtf8)) return std::nullopt;
    const std::string invalid = BytesThatAreNoUtf8(typedUtf8);
    // Broken UTF-8 is reported first, because CharactersCp932Lacks skips invalid steps and would
    // name nothing for them.
    if (!invalid.empty()) return NotUtf8Message(subjectUtf8, invalid);
    return NotCp932Message(subjectUtf8, CharactersCp932Lacks(typedUtf8));
}

}  // namespace quendaris
