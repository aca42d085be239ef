#pragma once
// The greeting of the message window: the time of day in words that fit the
// hour, the time itself and how many lines today's view holds, in one of
// three tones. The clock and the count come from the caller.
#include <optional>
#include <string>

#include "core/settings/Settings.h"
#include "core/eval/Clock.h"

namespace quendaris {

// Each returns the whole greeting as CP932 for a time of day (hour 0..23,
// minute 0..59) and the number of lines in today's view.
std::string FriendlyGreeting(int hour, int minute, size_t count);
std::string NormalGreeting(int hour, int minute, size_t count);
std::string BusinessGreeting(int hour, int minute, size_t count);

// The greeting of tone 0 (friendly), 1 (normal) or 2 (businesslike) at the
// clock's time; nothing for any other tone, which only a hand-edited
// settings file can hold.
std::optional<std::string> GreetingText(int tone, LocalTime now, size_t count);

// The greeting of start-up: none when it is switched off (DSPMESG), else the
// greeting of the tone (USEMESG, unless the caller names another).
std::optional<std::string> StartupGreeting(const Settings& settings, int tone, LocalTime now, size_t count);

}  // namespace quendaris
