// The level-0 scripts on a world of their own: a 72 x 50 frame world in one
// zone, both characters with their items and the texts "t<id>", the game
// objects and level events the scripts name (object 2 with eight hidden
// doodads, object 11 with two, holders 501, 502 and 505 with three each,
// object 545 on its cell), no box open, and the words that drive a script:
// its start, a dispatch some time on, the box closed, the world finishing
// what its units were doing, the free unit slots taken.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/GameFixture.h"

class cGame_GameObject;
class cGame_Players;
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

    // A start as the level event makes it: the id in phase 0, or in the
    // phase given.
    void start(int32_t id, int8_t phase = cGame::SCRIPT_PHASE_SETUP);
    // One dispatch, ms after the last one.
    void dispatch(int64_t ms);
    // One dispatch, stepMs after the last one.
    void dispatch() { dispatch(stepMs); }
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
    cGame_GameObject* object(int32_t i);
    bool doodadShows(int32_t object, int32_t doodad);
    // Put on the cell, with no walk target.
    void place(cGame_Unit* u, int32_t x, int32_t y);
    // Owns exactly the items given, the count kept with the flags.
    void ownOnly(cGame_Players* p, const std::vector<int32_t>& items);
    // The first class's own answer for the current id and phase.
    int32_t answer();
    int32_t shownText();
    bool ended();
    int32_t id();

    // What a bare dispatch() moves the clock on by. Tests that step a
    // script within one frame, or count ms from its set-up, set it to 0.
    int64_t stepMs = 40;
    cGame* game = nullptr;
};
