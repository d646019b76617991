// The level-0 scripts on a world of their own: a 72 x 50 frame world in one
// zone, both characters with their items, the game objects and level events
// the scripts name (object 2 with eight hidden doodads, object 11 with two,
// object 545 on its cell), and the words that drive a script: its start, a
// dispatch some time on, the box closed, the world finishing what its units
// were doing, the free unit slots taken.
#pragma once

#include <cstdint>

#include "tests/support/GameFixture.h"

class cGame_Unit;

class LevelZeroScripts : public GameFixture {
protected:
    static constexpr int32_t kObjects = 546;
    static constexpr int32_t kEvents = 166;
    static constexpr int32_t kItems = 48;
    // Object 545's cell.
    static constexpr int32_t kLockX = 40, kLockY = 20;

    void SetUp() override;
    // The level's objects anew, every one off and every doodad hidden.
    void buildObjects();

    // A start as the level event makes it: phase 0 with the id.
    void start(int32_t id);
    // One dispatch, ms after the last one.
    void dispatch(int32_t ms = 40);
    void closeBox();
    // Every unit with a walk target stands on it, and every action but
    // dying and dead has ended.
    void settle();
    // Slots 5 to 24 hold live units, so that no unit can be spawned.
    void fillSlots();
    // Rounds of: the box closed, the world settled, 2001 ms, a dispatch;
    // while the script waits in phase 3 its units are beaten first. The
    // rounds until it ended, or -1 when it still runs after max of them.
    int32_t runToEnd(int32_t max);
    cGame_Unit* character(int32_t c);
    bool doodadShows(int32_t object, int32_t doodad);

    cGame* game = nullptr;
};
