// The data file reader and the line checker over any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/eval/LineCheck.h"
#include "core/store/DataFile.h"
#include "core/store/ScheduleList.h"

using namespace quendaris;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = SplitLines(bytes);
    for (const auto& line : lines) (void)LineProblems(line);
    (void)ValidateScheduleList(lines);
    // Writing what was read and reading it again gives the same lines, except
    // that a line break inside the bytes already split them.
    const auto again = SplitLines(JoinLines(lines));
    if (again != lines) __builtin_trap();
    ScheduleList list;
    list.Assign(lines);
    for (size_t i = 1; i < list.size(); ++i)
        if (LineLess(list[i], list[i - 1])) __builtin_trap();
    return 0;
}
