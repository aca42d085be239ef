/*
 * Converts between colour numbers and settings-file text. Parsing tries the sixteen plain names,
 * then the system names, then a number. ColourToText checks in the same order, so a value that has
 * a name is written back as that name.
 */
#include "core/settings/ColourText.h"

#include "core/settings/ProfileFile.h"

#include <cstdio>

namespace quendaris {
namespace {

// Only ASCII A to Z are folded. Unequal lengths never match.
bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::optional<std::uint32_t> ParseColourText(std::string_view text)
{
    for (const auto& c : kPlainColours)
        if (SameIgnoringCase(c.name, text)) return c.value;
    for (std::size_t i = 0; i < kSystemColourNames.size(); ++i)
        if (SameIgnoringCase(kSystemColourNames[i], text)) return kSystemColourBase + std::uint32_t(i);
    // A negative number stands for the same 32-bit pattern, as the file's numbers do.
    if (const auto number = ParseProfileNumber(text)) return static_cast<std::uint32_t>(*number);
    return std::nullopt;
}

std::string ColourToText(std::uint32_t colour)
{
    for (const auto& c : kPlainColours)
        if (c.value == colour) return std::string(c.name);
    // Subtracting before comparing keeps the test from wrapping. For example, 0x80000018 is index
    // 24, "clInfoBk", while 0x80000019 falls through to hex.
    if (colour >= kSystemColourBase && colour - kSystemColourBase < kSystemColourNames.size())
        return std::string(kSystemColourNames[colour - kSystemColourBase]);
    char buf[10];
    // Ten bytes hold "$", eight digits and the terminator. For example, 0x00123456 becomes
    // "$00123456".
    std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(colour));
    return buf;
}

}  // namespace quendaris
