#include "core/settings/Settings.h"

#include "core/common/Sjis.h"
#include "core/common/TextFit.h"
#include "core/settings/ColourText.h"
#include "core/settings/ProfileFile.h"

#include <variant>

namespace quendaris {
namespace {

// Which window saves a key; every writer writes its keys in table order.
enum class Writer { SettingsPage, WindowClosing, Birthday, Viewer, PrintLayout, Server };

// Fields whose file form is not simply their C++ type.
struct TemplateLine {
    std::size_t index;  // into Settings::PRINT
};
struct FontStyle {};  // FNTSTYL: a number in 0..255 of which only the style bits count

using Field = std::variant<int Settings::*, bool Settings::*, std::string Settings::*,
                           std::uint32_t Settings::*,  // a colour, written as colour text
                           TemplateLine, FontStyle>;

struct Key {
    std::string_view name;
    Field field;
    Writer writer;
    bool compared;        // looked at by SettingsUnchanged
    bool quiet = false;   // left out of a file (and the list of settings) while at its default and not in the file yet
};

// Every key, once. The order is the order in which the settings page writes
// and compares its keys; reading has no side effects and never stops early,
// so it may follow the same order.
const Key kKeys[] = {
    {"GIRLTDY", &Settings::GIRLTDY, Writer::SettingsPage, true},
    {"GIRLWEK", &Settings::GIRLWEK, Writer::SettingsPage, true},
    {"STARTWK", &Settings::STARTWK, Writer::SettingsPage, true},
    {"IMEAUTO", &Settings::IMEAUTO, Writer::SettingsPage, true},
    {"CLNAUTO", &Settings::CLNAUTO, Writer::SettingsPage, true},
    {"SAVEHIS", &Settings::SAVEHIS, Writer::SettingsPage, true},
    {"USEBMPF", &Settings::USEBMPF, Writer::SettingsPage, true},
    {"ONEVENT", &Settings::ONEVENT, Writer::SettingsPage, true},
    {"BIODISP", &Settings::BIODISP, Writer::SettingsPage, true},
    {"DSPMESG", &Settings::DSPMESG, Writer::SettingsPage, true},
    {"USEMESG", &Settings::USEMESG, Writer::SettingsPage, true},
    {"VSIZE00", &Settings::VSIZE00, Writer::WindowClosing, false},
    {"HSIZE00", &Settings::HSIZE00, Writer::WindowClosing, false},
    {"VPOS000", &Settings::VPOS000, Writer::WindowClosing, false},
    {"HPOS000", &Settings::HPOS000, Writer::WindowClosing, false},
    {"VPOS001", &Settings::VPOS001, Writer::WindowClosing, false},
    {"HPOS001", &Settings::HPOS001, Writer::WindowClosing, false},
    {"BRTHDAY", &Settings::BRTHDAY, Writer::Birthday, false},
    {"VIEWEDT", &Settings::VIEWEDT, Writer::Viewer, false},
    {"PRINT00", TemplateLine{0}, Writer::SettingsPage, false},
    {"PRINT01", TemplateLine{1}, Writer::SettingsPage, false},
    {"PRINT02", TemplateLine{2}, Writer::SettingsPage, false},
    {"PRINT03", TemplateLine{3}, Writer::SettingsPage, false},
    {"PRINT04", TemplateLine{4}, Writer::SettingsPage, false},
    {"PRINT05", TemplateLine{5}, Writer::SettingsPage, false},
    {"PRINT06", TemplateLine{6}, Writer::SettingsPage, false},
    {"PRINT07", TemplateLine{7}, Writer::SettingsPage, false},
    {"PRINT08", TemplateLine{8}, Writer::SettingsPage, false},
    {"PRINT09", TemplateLine{9}, Writer::SettingsPage, false},
    {"PRINT10", TemplateLine{10}, Writer::SettingsPage, false},
    {"PRINT11", TemplateLine{11}, Writer::SettingsPage, false},
    {"PRINT12", TemplateLine{12}, Writer::SettingsPage, false},
    {"PRINT13", TemplateLine{13}, Writer::SettingsPage, false},
    {"UPSPACE", &Settings::UPSPACE, Writer::PrintLayout, false},
    {"LEFTSPC", &Settings::LEFTSPC, Writer::PrintLayout, false},
    {"PRNTIME", &Settings::PRNTIME, Writer::PrintLayout, false},
    {"PRNMEMO", &Settings::PRNMEMO, Writer::PrintLayout, false},
    {"FNTNAME", &Settings::FNTNAME, Writer::SettingsPage, true},
    {"FNTSIZE", &Settings::FNTSIZE, Writer::SettingsPage, true},
    {"FNTCOLR", &Settings::FNTCOLR, Writer::SettingsPage, true},
    {"FNTSTYL", FontStyle{}, Writer::SettingsPage, true},
    // Added after the others, so a file gains it at its end and keeps their order.
    {"HOLIDAY", &Settings::HOLIDAY, Writer::SettingsPage, true},
    {"NOTIFY", &Settings::NOTIFY, Writer::SettingsPage, true},
    // A setting of its own feature: a file that never used it stays as it was.
    {"CALDIR", &Settings::CALDIR, Writer::SettingsPage, true, true},
    {"RAWLIST", &Settings::RAWLIST, Writer::SettingsPage, true},
    {"SYNCURL", &Settings::SYNCURL, Writer::Server, false, true},
    {"SYNCUSR", &Settings::SYNCUSR, Writer::Server, false, true},
    {"SYNCCONF", &Settings::SYNCCONF, Writer::Server, false, true},
    {"SYNCPAIR", &Settings::SYNCPAIR, Writer::Server, false, true},
};

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Spelled out for compilers that do not deduce aggregate bases by themselves (clang 14).
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

const Settings& Defaults()
{
    static const Settings defaults;
    return defaults;
}

// Reads one key into s. Returns false when the file's value cannot be turned
// into the key's kind; s then holds the default.
bool ReadKey(const ProfileFile& file, const Key& key, Settings& s)
{
    const Settings& d = Defaults();
    const std::string_view sec = kSettingsSection;
    return std::visit(
        Overloaded{
            [&](int Settings::*f) { return s.*f = file.ReadInt(sec, key.name, d.*f), true; },
            [&](bool Settings::*f) { return s.*f = file.ReadBool(sec, key.name, d.*f), true; },
            [&](std::string Settings::*f) { return s.*f = file.ReadText(sec, key.name, d.*f), true; },
            [&](std::uint32_t Settings::*f) {
                const auto colour = ParseColourText(file.ReadText(sec, key.name, ColourToText(d.*f)));
                s.*f = colour.value_or(d.*f);
                return colour.has_value();
            },
            [&](TemplateLine t) {
                s.PRINT[t.index] = file.ReadText(sec, key.name, d.PRINT[t.index]);
                return true;
            },
            [&](FontStyle) {
                const int value = file.ReadInt(sec, key.name, d.FNTSTYL);
                const bool ok = value >= 0 && value <= 255;
                s.FNTSTYL = ok ? (value & kFontStyleBits) : d.FNTSTYL;
                return ok;
            },
        },
        key.field);
}

bool SameValue(const Key& key, const Settings& a, const Settings& b)
{
    return std::visit(Overloaded{
                          [&](TemplateLine t) { return a.PRINT[t.index] == b.PRINT[t.index]; },
                          [&](FontStyle) { return (a.FNTSTYL & kFontStyleBits) == (b.FNTSTYL & kFontStyleBits); },
                          [&](auto Settings::*f) { return a.*f == b.*f; },
                      },
                      key.field);
}

// The value as the file holds it.
std::string FileForm(const Key& key, const Settings& s)
{
    return std::visit(Overloaded{
                          [&](int Settings::*f) { return std::to_string(s.*f); },
                          [&](bool Settings::*f) { return std::string(s.*f ? "1" : "0"); },
                          [&](std::string Settings::*f) { return s.*f; },
                          [&](std::uint32_t Settings::*f) { return ColourToText(s.*f); },
                          [&](TemplateLine t) { return s.PRINT[t.index]; },
                          [&](FontStyle) { return std::to_string(s.FNTSTYL & kFontStyleBits); },
                      },
                      key.field);
}

// Sets the writer's keys in table order, then saves the file once: a save
// cut short leaves the old file, never some keys old and some new.
std::optional<std::string> SaveKeysOf(Writer writer, ProfileFile& file, const Settings& s)
{
    for (const Key& key : kKeys) {
        if (key.writer != writer) continue;
        if (key.quiet && SameValue(key, s, Defaults()) && !file.ReadRaw(kSettingsSection, key.name)) continue;
        if (auto error = file.SetText(kSettingsSection, key.name, FileForm(key, s))) return error;
    }
    return file.Save();
}

std::optional<std::string> SaveKeysOf(Writer writer, const std::string& iniPath, const Settings& s)
{
    ProfileFile file = ProfileFile::Load(iniPath);
    return SaveKeysOf(writer, file, s);
}

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

}  // namespace

std::array<std::string, kTemplateLineCount> DefaultTemplateLines()
{
    const std::string square = Sj("■");
    // The units digit of each hour from 5 to 20, each followed by five
    // half-width middle dots up to the next hour's column.
    std::string units;
    for (int hour = 5; hour <= 20; ++hour) {
        units += char('0' + hour % 10);
        if (hour < 20) units += Repeat('\xA5', 5);  // "･" in CP932
    }
    std::string tens;
    for (int hour = 5; hour <= 20; ++hour) {
        tens += char('0' + hour / 10);
        if (hour < 20) tens += Repeat(' ', 5);
    }
    const std::string rule = Repeat('-', 91);
    return {
        square + Repeat(' ', 18) + "A M" + Repeat(' ', 19) + "///////" + Repeat(' ', 19) + "P M" + Repeat(' ', 18) + square,
        tens,
        units,
        "",
        "|" + Repeat('-', 89) + "|",
        "",
        units,
        "",
        Sj(" メモ１．"),
        rule,
        Sj(" メモ２．"),
        rule,
        Sj(" メモ３．"),
        rule,
    };
}

std::string DefaultFontName() { return Sj("ＭＳ Ｐゴシック"); }

std::optional<std::string> LoadSettings(const std::string& iniPath, Settings& settings)
{
    const ProfileFile file = ProfileFile::Load(iniPath);
    for (const Key& key : kKeys) ReadKey(file, key, settings);
    return file.LoadError();
}

std::optional<std::string> SaveSettings(const std::string& iniPath, const Settings& settings)
{
    return SaveKeysOf(Writer::SettingsPage, iniPath, settings);
}

bool SettingsUnchanged(const std::string& iniPath, const Settings& settings)
{
    const ProfileFile file = ProfileFile::Load(iniPath);
    if (file.LoadError()) return false;
    Settings fromFile;
    for (const Key& key : kKeys) {
        if (!key.compared) continue;
        if (!ReadKey(file, key, fromFile) || !SameValue(key, fromFile, settings)) return false;
    }
    return true;
}

std::vector<std::pair<std::string_view, std::string>> SettingsAsText(const Settings& settings)
{
    std::vector<std::pair<std::string_view, std::string>> out;
    for (const Key& key : kKeys)
        if (!key.quiet || !SameValue(key, settings, Defaults())) out.emplace_back(key.name, FileForm(key, settings));
    return out;
}

std::optional<std::string> WriteWindowKeys(const std::string& iniPath, const Settings& settings)
{
    // Only a file that is not there at all is left uncreated; one that is
    // there but cannot be read is reported like any failed save.
    ProfileFile file = ProfileFile::Load(iniPath);
    if (!file.Exists()) return std::nullopt;
    return SaveKeysOf(Writer::WindowClosing, file, settings);
}

std::optional<std::string> WriteBirthday(const std::string& iniPath, const Settings& settings)
{
    return SaveKeysOf(Writer::Birthday, iniPath, settings);
}

std::optional<std::string> WriteViewer(const std::string& iniPath, const Settings& settings)
{
    return SaveKeysOf(Writer::Viewer, iniPath, settings);
}

std::optional<std::string> WriteServerKeys(const std::string& iniPath, const Settings& settings)
{
    return SaveKeysOf(Writer::Server, iniPath, settings);
}

std::optional<std::string> WritePrintLayout(const std::string& iniPath, const Settings& settings)
{
    return SaveKeysOf(Writer::PrintLayout, iniPath, settings);
}

std::string SaveFailureText(std::string_view cp932Message, std::string_view systemText)
{
    // The message box parts lines at a carriage return alone. The reason is
    // for reading: a character of a path that CP932 lacks may show as "?".
    return std::string(cp932Message) + "\r" + EncodeCp932(systemText).value_or(Sj(systemText));
}

std::optional<std::string> ViewerPathMessage(std::string_view typedUtf8)
{
    return NotCp932MessageFor("エディタのパス", typedUtf8);
}

}  // namespace quendaris
