#pragma once
// What the calendar code shares of libical: a component that frees itself,
// and the events and to-dos of a parsed text whatever its outer form.
#include <libical/ical.h>

#include <memory>
#include <vector>

namespace quendaris {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// The events and to-dos of one calendar, of several in a row, or a bare one.
void CollectItems(icalcomponent* c, std::vector<icalcomponent*>& items);

}  // namespace quendaris
