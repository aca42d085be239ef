#include "core/common/TextFit.h"

#include <algorithm>
#include <cstdio>

#include "core/common/Sjis.h"

namespace quendaris {

std::string CharactersCp932Lacks(std::string_view utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const size_t n = std::min(utf8.size() - i, size_t(b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1));
        const std::string_view ch = utf8.substr(i, n);
        i += n;
        if (EncodeCp932(ch)) continue;
        unsigned code = n == 1 ? b : b & (0xFF >> (n + 1));
        for (size_t k = 1; k < n; ++k) code = (code << 6) | (static_cast<unsigned char>(ch[k]) & 0x3F);
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X", code);
        if (out.find(buf) != std::string::npos) continue;
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

std::string NotCp932Message(std::string_view subjectUtf8, std::string_view characters)
{
    return Sj(std::string(subjectUtf8) + "にシフトＪＩＳで表せない文字（" + std::string(characters) +
              "）が含まれているため登録できません");
}

std::optional<std::string> NotCp932MessageFor(std::string_view subjectUtf8, std::string_view typedUtf8)
{
    if (EncodeCp932(typedUtf8)) return std::nullopt;
    return NotCp932Message(subjectUtf8, CharactersCp932Lacks(typedUtf8));
}

}  // namespace quendaris
