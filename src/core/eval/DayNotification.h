#pragma once
// What a desktop notification says of a day: today's view in short, built by
// the same rule that fills the main window's list.
#include <optional>
#include <string>
#include <vector>

#include "core/eval/View.h"

namespace quendaris {

// The lines of today's view a notification shows before it only counts the rest.
inline constexpr size_t kNotificationLines = 5;

struct DayNotification {
    std::string title;  // CP932: the day as today's heading names it
    std::string body;   // CP932: the count, then the first lines of the view, '\n' between lines
    bool operator==(const DayNotification&) const = default;
};

struct DayNotice {
    std::optional<DayNotification> notification;  // nothing when the view lists nothing
    std::vector<std::string> messages;            // what building the view had to say (CP932)
};

// Today's view of in.today, built afresh (the window's list may show the
// week), shortened to a notification.
DayNotice BuildDayNotification(const ViewInputs& in, size_t maxLines = kNotificationLines);

}  // namespace quendaris
