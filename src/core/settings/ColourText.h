#pragma once
// Colours as the settings file writes them: a colour name, or "$" and the
// colour number 00BBGGRR in eight hexadecimal digits.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendaris {

struct NamedColour {
    std::string_view name;
    std::uint32_t value;  // 00BBGGRR, or 0x80000000 + index for a system colour
};

// The sixteen plain colours, the ones the font dialog offers.
inline constexpr std::array<NamedColour, 16> kPlainColours{{
    {"clBlack", 0x000000},  {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},   {"clPurple", 0x800080}, {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},    {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
}};

inline constexpr std::uint32_t kSystemColourBase = 0x80000000u;

// The system colours by index: the colour number is kSystemColourBase + index.
inline constexpr std::array<std::string_view, 25> kSystemColourNames{
    "clScrollBar",   "clBackground",    "clActiveCaption", "clInactiveCaption",
    "clMenu",        "clWindow",        "clWindowFrame",   "clMenuText",
    "clWindowText",  "clCaptionText",   "clActiveBorder",  "clInactiveBorder",
    "clAppWorkSpace", "clHighlight",    "clHighlightText", "clBtnFace",
    "clBtnShadow",   "clGrayText",      "clBtnText",       "clInactiveCaptionText",
    "clBtnHighlight", "cl3DDkShadow",   "cl3DLight",       "clInfoText",
    "clInfoBk",
};

// A colour name (any letter case), else a number: decimal, or hexadecimal
// after "$" (the settings file's other hex forms are accepted too). Nothing
// when the text is neither.
std::optional<std::uint32_t> ParseColourText(std::string_view text);

// The colour's name when it has one, else "$" and eight upper-case hex digits.
std::string ColourToText(std::uint32_t colour);

}  // namespace quendaris
