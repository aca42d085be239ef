#pragma once
// The in-memory settings: one value per key of the settings file, named by
// the key. A default-constructed Settings holds every key's default, which is
// what the program runs on when the file lacks a key or does not exist.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quendaris {

// Every key lives in this one section of the settings file.
inline constexpr std::string_view kSettingsSection = "INIT";

// A window position that was never saved; the window is then centred.
inline constexpr int kNoPosition = -999;

// FNTSTYL is the sum of these bits.
inline constexpr int kFontBold = 1;
inline constexpr int kFontItalic = 2;
inline constexpr int kFontUnderline = 4;
inline constexpr int kFontStrikeOut = 8;
inline constexpr int kFontStyleBits = kFontBold | kFontItalic | kFontUnderline | kFontStrikeOut;

inline constexpr std::size_t kTemplateLineCount = 14;

// The fourteen default print template lines (CP932): a time chart of 5:00 to
// 20:00 at ten minutes a column, then three memo headings with rules. The full
// lines are 91 bytes wide, so column n of every line is the same time.
std::array<std::string, kTemplateLineCount> DefaultTemplateLines();

// The face name the main list starts with (CP932).
std::string DefaultFontName();

struct Settings {
    int GIRLTDY = 0;  // picture of today's view, 0..5 for Ａ..Ｆ
    int GIRLWEK = 1;  // picture of the week view
    bool STARTWK = false;  // start in the week view
    bool IMEAUTO = false;  // switch the input method while typing entries
    bool CLNAUTO = false;  // remove past entries without asking
    bool SAVEHIS = false;  // append deleted entries to the history file
    bool USEBMPF = false;  // picture files beside the program replace the built-in ones
    bool ONEVENT = false;  // on: leave the built-in events out
    bool BIODISP = true;   // show the biorhythm marks
    bool DSPMESG = true;   // greet at start-up
    int USEMESG = 1;       // greeting tone: 0 friendly, 1 normal, 2 businesslike

    int VSIZE00 = 295;  // main window outer height
    int HSIZE00 = 602;  // main window outer width
    int VPOS000 = kNoPosition;  // main window top
    int HPOS000 = kNoPosition;  // main window left
    int VPOS001 = kNoPosition;  // setup window top
    int HPOS001 = kNoPosition;  // setup window left

    std::string BRTHDAY;  // "YY/MM/DD" as typed, empty when none
    std::string VIEWEDT;  // program that opens the history file, empty when none

    std::array<std::string, kTemplateLineCount> PRINT = DefaultTemplateLines();  // PRINT00..PRINT13
    int UPSPACE = 2;       // empty lines above the printout's heading, less one
    int LEFTSPC = 5;       // blanks before every printed line
    bool PRNTIME = true;   // print the time chart, PRINT00..PRINT07
    bool PRNMEMO = true;   // print the memo section, PRINT08..PRINT13

    std::string FNTNAME = DefaultFontName();  // face of the main list's font
    int FNTSIZE = 11;                         // points
    std::uint32_t FNTCOLR = 0;                // 00BBGGRR; 0 is clBlack
    int FNTSTYL = 0;                          // kFont* bits

    bool HOLIDAY = true;   // the national holidays as the law has them, in place of the table's rows of 1999-2005
    bool NOTIFY = false;   // a desktop notification of the day at start and at each new day
    std::string CALDIR;    // the calendar folder kept in step with the schedule; empty: none
    bool RAWLIST = false;  // the lists of entries show the stored lines as they are, not in words
    std::string SYNCURL;   // the CalDAV calendar the folder is kept in step with (through vdirsyncer); empty: none
    std::string SYNCUSR;   // the user name on that server
    std::string SYNCCONF;  // the user's own vdirsyncer configuration (a file name's bytes), used with SYNCPAIR
    std::string SYNCPAIR;  // a pair of that configuration run instead of the program's own; empty: off

    bool operator==(const Settings&) const = default;
};

// Reads every key from the file; a key that is missing, or whose value cannot
// be read as its kind, gets its default. That includes an FNTCOLR that is
// neither a colour name nor a number and an FNTSTYL outside 0..255: they can
// only come from editing the file by hand, and the default is a font the user
// can see. FNTSTYL keeps only its style bits. No file reads as all defaults.
// A file that is there but cannot be read (no permission, a folder, a pipe or
// a link loop in its place, too large, a read error) reads as all defaults
// too, and its "path: reason" is returned: the settings are then not known,
// only assumed.
std::optional<std::string> LoadSettings(const std::string& iniPath, Settings& settings);

// Every writer below changes its keys in memory and then saves the file once,
// safely: on failure the file is left as it was and the error text returned.
// Nothing is saved over a file that exists but could not be read.

// The keys of the settings page and the print template.
std::optional<std::string> SaveSettings(const std::string& iniPath, const Settings& settings);

// True when the file holds the same values as memory for the keys the
// settings page saves, the print template excepted. A value the file cannot
// give (an unreadable file, a bad FNTCOLR, an FNTSTYL outside 0..255) counts
// as a difference, so the user is asked to save rather than lose a change.
bool SettingsUnchanged(const std::string& iniPath, const Settings& settings);

// Every key with the value in its file form (CP932), in table order: numbers
// in decimal, on/off as "1"/"0", FNTCOLR as colour text, FNTSTYL as its style
// bits. The terminal companion prints these to show what a file means. A key
// of a feature of its own (CALDIR, the server's keys) is listed once it is set.
std::vector<std::pair<std::string_view, std::string>> SettingsAsText(const Settings& settings);

// The other writers, each for the keys its own window saves.
// The window sizes and places; nothing is written, and no file is created,
// when nothing stands at the settings file's path yet.
std::optional<std::string> WriteWindowKeys(const std::string& iniPath, const Settings& settings);
std::optional<std::string> WriteBirthday(const std::string& iniPath, const Settings& settings);
std::optional<std::string> WriteViewer(const std::string& iniPath, const Settings& settings);
// SYNCURL, SYNCUSR, SYNCCONF and SYNCPAIR, saved as soon as a server or a pair is set up.
std::optional<std::string> WriteServerKeys(const std::string& iniPath, const Settings& settings);
// UPSPACE, LEFTSPC, PRNTIME and PRNMEMO.
std::optional<std::string> WritePrintLayout(const std::string& iniPath, const Settings& settings);

// A window's fixed message for a failed save (CP932) with the system's reason
// ("path: reason", as the writers above return it) on a line of its own.
std::string SaveFailureText(std::string_view cp932Message, std::string_view systemText);

// The message refusing a viewer path as typed (UTF-8) when the settings file
// could not hold it: a character Shift-JIS lacks would come back as "?", and
// the viewer would never run. Nothing when the path can be kept.
std::optional<std::string> ViewerPathMessage(std::string_view typedUtf8);

}  // namespace quendaris
