// The settings reader over any bytes, and the write-back: saving what was
// read into the same file and reading it again gives exactly the same
// settings, blanks at the ends of a text included.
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
