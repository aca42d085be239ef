#pragma once
// A Windows initialization ("profile") file handled as raw CP932 bytes.
//
// The settings file is edited by hand as often as by the program, so a write
// changes exactly one line and leaves every other byte of every other line
// (comments, other sections, unknown keys, key order) as it was. Values are
// never decoded: a Shift-JIS text goes in and comes out byte for byte.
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

class ProfileFile {
public:
    // Reads the file at path. A missing file reads as an empty one and is
    // created by the first write. Any other failure is kept in LoadError().
    static ProfileFile Load(const std::string& path);

    // Set when the file exists but could not be read. Writes then refuse to
    // run, since saving what little was read would wipe the rest of the file.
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
    // On/off values are numbers: any number other than 0 is on.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // Each write changes the key in memory and saves the whole file at once
    // (write-through). A key already present is replaced where it stands, a new
    // key goes after the last line of its section, a missing section is added
    // at the end of the file. Returns the error text when the file could not be
    // written; memory then stays as the file is.
    std::optional<std::string> WriteText(std::string_view section, std::string_view key, std::string_view value);
    std::optional<std::string> WriteInt(std::string_view section, std::string_view key, int value);
    std::optional<std::string> WriteBool(std::string_view section, std::string_view key, bool value);

    // The file as it would be saved now: every line ended by CR LF.
    std::string Content() const;

private:
    std::optional<std::size_t> FindSection(std::string_view section) const;
    std::size_t SectionEnd(std::size_t header) const;
    std::optional<std::size_t> FindKey(std::string_view section, std::string_view key) const;

    std::string path_;
    std::vector<std::string> lines_;  // without their line ends
    std::optional<std::string> loadError_;
};

}  // namespace quendaris
