#pragma once
// One change of one line of the store, enough to make it again or to take it back.
#include <cstddef>
#include <string>

#include "core/store/ScheduleList.h"

namespace quendaris {

struct StoreEdit {
    enum class Kind { Insert, Replace, Remove };
    Kind kind = Kind::Insert;
    size_t index = 0;
    std::string before;  // Replace, Remove: the line that stood at index
    std::string after;   // Insert, Replace: the line that stands there afterwards
};

// The edit that undoes this one.
StoreEdit InverseOf(const StoreEdit& edit);
// Makes the edit in the list at its index.
void ApplyEdit(ScheduleList& list, const StoreEdit& edit);

}  // namespace quendaris
