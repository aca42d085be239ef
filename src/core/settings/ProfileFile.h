#pragma once
// A Windows initialization ("profile") file handled as raw CP932 bytes.
//
// The settings file is edited by hand as often as by the program, so setting
// a key changes exactly one line and leaves every other byte of every other
// line (comments, other sections, unknown keys, key order) as it was. Values
// are never decoded: a Shift-JIS text goes in and comes out byte for byte.
// Keys are changed in memory and the file is saved once, whole, by Save(), so
// a window's keys reach the disk together or not at all.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendaris {

// Longest value a read returns, in bytes; the rest of a longer value is dropped.
inline constexpr std::size_t kProfileValueMax = 1023;

// A number as profile files write it: decimal with an optional sign, or
// hexadecimal after "0x", "0X" or "$" (up to eight digits, wrapping into the
// negative range as a 32-bit pattern, so "$FFFFFFFF" is -1). Nothing else may
// stand in the text, not even blanks; nothing is returned for anything else
// and for a decimal outside the int range.
std::optional<int> ParseProfileNumber(std::string_view text);

// An on/off value: a number in any of those forms, however many digits it
// has, is on unless all its digits are 0. Nothing for a text that is no number.
std::optional<bool> ParseProfileOnOff(std::string_view text);

class ProfileFile {
public:
    // Reads the file at path. A missing file reads as an empty one and is
    // created by the first save. Any other failure is kept in LoadError().
    static ProfileFile Load(const std::string& path);

    // False only when nothing stands at the path (ENOENT). A folder, a link
    // loop or a file that cannot be opened exists, with a LoadError().
    bool Exists() const { return exists_; }

    // "path: reason" when the file exists but could not be read. Setting keys
    // and saving then refuse to run, since saving what little was read would
    // wipe the rest of the file.
    const std::optional<std::string>& LoadError() const { return loadError_; }

    // The value of section/key with the reading rules applied: blanks around
    // it dropped, enclosing quotation marks (" or ') removed, cut to
    // kProfileValueMax bytes. Nothing when the key or section is missing.
    // Names match with ASCII letters folded; the first matching section and,
    // inside it, the first matching key count.
    std::optional<std::string> ReadRaw(std::string_view section, std::string_view key) const;

    // A missing key gives def; an empty value gives "".
    std::string ReadText(std::string_view section, std::string_view key, std::string_view def) const;
    // A missing key, an empty value or a value that is not a number gives def.
    int ReadInt(std::string_view section, std::string_view key, int def) const;
    // On/off values are numbers (ParseProfileOnOff); anything else gives def.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // Changes the key in memory only; Save() writes the file. A key already
    // present is replaced where it stands, a new key goes after the last line
    // of its section, a missing section is added at the end of the file. A
    // value that reading would change (blanks at an end, enclosing quotation
    // marks) is written inside quotation marks, so it reads back exactly.
    // Returns the error text, and changes nothing, when the file could not be
    // read or the value holds a line break.
    std::optional<std::string> SetText(std::string_view section, std::string_view key, std::string_view value);
    std::optional<std::string> SetInt(std::string_view section, std::string_view key, int value);
    std::optional<std::string> SetBool(std::string_view section, std::string_view key, bool value);

    // Saves the whole file at once, safely (a new file renamed over the old
    // one). Returns the error text when it could not; the file on disk is then
    // as it was.
    std::optional<std::string> Save() const;

    // The file as it would be saved now: every line ended by CR LF.
    std::string Content() const;

private:
    std::optional<std::size_t> FindSection(std::string_view section) const;
    std::size_t SectionEnd(std::size_t header) const;
    std::optional<std::size_t> FindKey(std::string_view section, std::string_view key) const;

    std::string path_;
    std::vector<std::string> lines_;  // without their line ends
    bool exists_ = false;
    std::optional<std::string> loadError_;
};

}  // namespace quendaris
