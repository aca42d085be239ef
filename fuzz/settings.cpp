// The settings reader over any bytes, and the write-back: saving what was
// read into the same file and reading it again gives the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzFolder.h"
#include "core/common/SafeSave.h"
#include "core/settings/Settings.h"

using namespace quendaris;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = FuzzFolder() + "Quendari.ini";
    if (SafeSave(path, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    Settings read;
    LoadSettings(path, read);
    if (SaveSettings(path, read)) return 0;  // a write refused with its reason is fine
    Settings again;
    LoadSettings(path, again);
    // Blanks at either end of a text value are not read back: the file form
    // drops them (the print template's memo line loses its leading blank so).
    // Only a value that was read inside quotation marks can hold them.
    const auto trim = [](std::string& text) {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.erase(0, 1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    };
    for (auto& line : read.PRINT) trim(line);
    for (std::string* text : {&read.FNTNAME, &read.BRTHDAY, &read.VIEWEDT}) trim(*text);
    if (!(again == read)) {
        std::fprintf(stderr, "settings changed by being saved\n");
        __builtin_trap();
    }
    if (!SettingsUnchanged(path, read)) {
        std::fprintf(stderr, "a saved file compares as changed\n");
        __builtin_trap();
    }
    return 0;
}
