/*
 * Checks the text form of colour settings. ParseColourText reads a plain colour name, a system
 * colour name, "$" with hex digits, or a decimal number, ignoring letter case, and returns nullopt
 * for anything else. ColourToText writes a value back as its name when it has one, and otherwise
 * as "$" followed by eight upper-case hex digits. Values keep blue, green and red from the high
 * byte to the low, so clRed is 0x0000FF and clNavy is 0x800000. System colours are 0x80000000 plus
 * their index in kSystemColourNames.
 */
#include "core/settings/ColourText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

using namespace quendaris;

namespace {

// Each byte is cast to unsigned char before std::toupper, because std::toupper is undefined for
// negative char values. Only ASCII letters change.
std::string Upper(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return out;
}

TEST(ColourText, EveryNameRoundTripsInAnyLetterCase)
{
    std::vector<std::pair<std::string_view, std::uint32_t>> all;
    for (const auto& c : kPlainColours) all.emplace_back(c.name, c.value);
    for (std::size_t i = 0; i < kSystemColourNames.size(); ++i)
        all.emplace_back(kSystemColourNames[i], 0x80000000u + std::uint32_t(i));
    // Together the two tables hold 41 names, so a table that gains or loses a name fails here
    // rather than passing the loop unnoticed.
    ASSERT_EQ(all.size(), 41u);
    for (const auto& [name, value] : all) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(ColourToText(value), name);
        EXPECT_EQ(ParseColourText(name), value);
        // A name in all upper case still parses, while ColourToText keeps the mixed case of the
        // table.
        EXPECT_EQ(ParseColourText(Upper(name)), value);
    }
}

TEST(ColourText, NamesStandForTheirBlueGreenRedNumbers)
{
    struct Case {
        std::string_view name;
        std::uint32_t value;
    };
    // clBtnFace is index 15, and clInfoBk is index 24, the last system colour, which is why
    // $80000019 below has no name.
    const Case cases[] = {
        {"clBlack", 0x000000},         {"clRed", 0x0000FF},       {"clNavy", 0x800000},
        {"clOlive", 0x008080},         {"clTeal", 0x808000},      {"clSilver", 0xC0C0C0},
        {"clWhite", 0xFFFFFF},         {"clScrollBar", 0x80000000}, {"clBtnFace", 0x8000000F},
        {"clInactiveCaptionText", 0x80000013}, {"cl3DDkShadow", 0x80000015}, {"clInfoBk", 0x80000018},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseColourText(c.name), c.value) << c.name;
}

TEST(ColourText, OtherColoursAreWrittenAsDollarAndEightHexDigits)
{
    struct Case {
        std::string_view text;
        std::optional<std::uint32_t> value;
        std::string_view writtenBack;
    };
    // A value that has a name is written back as that name, whichever form it was read in: "255"
    // reads as red and comes back as clRed. "-1" wraps to 0xFFFFFFFF. A "#" prefix, a blank or
    // extra letters make the text unreadable.
    const Case cases[] = {
        {"$00123456", 0x123456, "$00123456"},
        {"$00abcdef", 0xABCDEF, "$00ABCDEF"},
        {"$00800000", 0x800000, "clNavy"},   // a plain colour written as a number reads as that colour
        {"255", 0x0000FF, "clRed"},
        {"1193046", 0x123456, "$00123456"},
        {"-1", 0xFFFFFFFF, "$FFFFFFFF"},
        {"$80000019", 0x80000019, "$80000019"},  // one past the last system colour
        {"clnavy", 0x800000, "clNavy"},
        {"clNavyBlue", std::nullopt, ""},
        {"cl Navy", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"#123456", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const auto value = ParseColourText(c.text);
        EXPECT_EQ(value, c.value);
        // Write-back is checked only for texts that parse, so the empty writtenBack of a nullopt
        // case is never used.
        if (value) {
            EXPECT_EQ(ColourToText(*value), c.writtenBack);
        }
    }
}

}  // namespace
