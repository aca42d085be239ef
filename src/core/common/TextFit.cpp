#include "core/common/TextFit.h"

#include <algorithm>
#include <cstdio>

#include "core/common/Sjis.h"

namespace quendaris {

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
        if (out.find(buf) != std::string::npos) continue;
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

// The bytes of a text that are no UTF-8 at all, as "0xC0 0xAF", runs of
// them apart by "、"; empty when the text is valid. Named as bytes, since
// they are no character. A long run is cut short: the first bytes tell.
std::string BytesThatAreNoUtf8(std::string_view utf8)
{
    constexpr size_t kMostBytes = 16;
    std::string out;
    size_t named = 0;
    bool inRun = false;
    for (size_t i = 0; i < utf8.size();) {
        const Utf8Step step = NextUtf8(utf8, i);
        if (step.valid) {
            inRun = false;
            i += step.length;
            continue;
        }
        for (size_t k = 0; k < step.length; ++k, ++i) {
            if (named == kMostBytes) return out + "…";
            char buf[8];
            std::snprintf(buf, sizeof buf, "0x%02X", unsigned(static_cast<unsigned char>(utf8[i])));
            if (!out.empty()) out += inRun ? " " : "、";
            out += buf;
            inRun = true;
            ++named;
        }
    }
    return out;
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
    if (EncodeCp932(typedUtf8)) return std::nullopt;
    const std::string invalid = BytesThatAreNoUtf8(typedUtf8);
    if (!invalid.empty()) return NotUtf8Message(subjectUtf8, invalid);
    return NotCp932Message(subjectUtf8, CharactersCp932Lacks(typedUtf8));
}

}  // namespace quendaris
