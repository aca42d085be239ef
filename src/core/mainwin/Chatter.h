#pragma once
// The picture's chatter: a short phrase for the hour of day, chosen at random
// from ten, replacing the picture's hint every ten seconds.
#include <cstdint>
#include <string>

#include "core/eval/Clock.h"

namespace quendaris {

// A small generator of our own, so the phrases come in the same order at every
// start on every machine and library version: x = x * 0x08088405 + 1 (mod 2^32).
class ChatterRandom {
public:
    explicit ChatterRandom(uint32_t seed = 0) : x_(seed) {}
    // A whole number 0..bound-1, each equally likely.
    int Next(int bound)
    {
        x_ = x_ * 0x08088405u + 1u;
        return int((uint64_t(x_) * uint64_t(bound)) >> 32);
    }

private:
    uint32_t x_;
};

// The phrase group for an hour 0..23: 1 night, 2 morning, 3 day, 4 evening.
int ChatterGroup(int hour);

// Phrase 0..9 of a group 1..4, CP932.
const std::string& ChatterPhrase(int group, int number);

// One step: the phrase for the hour of `now`, its number drawn from `random`.
std::string ChatterStep(LocalTime now, ChatterRandom& random);

}  // namespace quendaris
