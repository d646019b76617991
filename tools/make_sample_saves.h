// Saved games for the sample set, written as the game's own records
// (options and progress) next to its archive: a continued game that starts
// with the first character in level 0's hall, where the fixed chasers wait,
// and one that starts on level 3 as the lift arrives there.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct HallSave {
    int8_t weapon = 1;                      // the weapon the raise starts from
    std::array<int8_t, 6> ammo{0, 6, 0, 0, 2, 0};
    int8_t cellX = 24;
    int8_t cellY = 31;
    int8_t direction = 3;                   // facing north, toward (24, 26)
};

// False (with a message on standard error) when a record was not written.
bool writeHallSave(const std::string& deviceRoot, const HallSave& save = {});

// Level 3 with both characters on the lift's arrival cells (5, 8) and
// (5, 9), the way down opened and both halves of the puzzle placed: the
// arrival starts as the load enters the hall. Character 1 carries weapon 2
// with 40 rounds, enough for the charger.
bool writeLevelThreeSave(const std::string& deviceRoot);
