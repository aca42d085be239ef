#pragma once
// Today's biorhythm from the user's birthday: for each of the three cycles
// the day within the cycle and the face that shows it.
#include <array>
#include <chrono>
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

// The day within the current cycle of `period` days: 0 on the birth date,
// otherwise 1..period. -1 when the birthday ("YY/MM/DD", years widened by the
// stored-date rule, one-digit months and days allowed) gives no date, or a
// date after today: no phase exists before birth.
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
