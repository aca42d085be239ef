// The reading of a user's own vdirsyncer configuration over any bytes, and
// the check of the pair it finds against a calendar folder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzFolder.h"
#include "core/shell/VdirsyncerPair.h"

using namespace quendaris;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto pair = ReadVdirsyncerPair(text, "mine");
    if (pair) (void)PairMissesCalendarFolder(*pair, "mine", FuzzFolder() + "cal");
    return 0;
}
