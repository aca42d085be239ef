#pragma once
// Today's biorhythm from the user's birthday: for each of the three cycles
// the day within the cycle and the face that shows it.
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendaris {

enum class BioMark {
    Empty,     // no face: the birth date itself
    High,      // the cycle is in its high half
    Low,       // in its low half
    Critical,  // a crossing day
    Question,  // no usable birthday
};

struct BioCycle {
    int period;                 // days
    std::vector<int> critical;  // the crossing days among 1..period
    std::string name;           // CP932: 身体, 感情, 知性
};

// Physical (23 days), emotional (28) and intellectual (33), in that order.
const std::array<BioCycle, 3>& BiorhythmCycles();

// The day a typed birthday ("YY/MM/DD", one-digit months and days allowed)
// stands for. A birthday lies in the past, so its two-digit year is the
// latest year ending in those digits that puts the day on or before today:
// on 2026-05-08, 85 is 1985, 05 is 2005 and 26/12/01 is 1926. Nothing when
// the text is no day of that form (a four-digit year included).
std::optional<std::chrono::year_month_day> BirthDate(std::string_view birthday, std::chrono::year_month_day today);

// The day within the current cycle of `period` days: 0 on the birth date,
// otherwise 1..period. -1 when the birthday gives no date (BirthDate).
int BiorhythmPhase(int period, std::string_view birthday, std::chrono::year_month_day today);

// The face for day n of a cycle (n as BiorhythmPhase returns it).
BioMark BiorhythmMark(const BioCycle& cycle, int n);

struct BioReading {
    int day;
    BioMark mark;
    bool operator==(const BioReading&) const = default;
};

// The three cycles' readings, in the order of BiorhythmCycles().
std::array<BioReading, 3> TodaysBiorhythm(std::string_view birthday, std::chrono::year_month_day today);

}  // namespace quendaris
