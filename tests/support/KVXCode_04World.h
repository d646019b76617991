// The world of the third script class's tests: a direct game on a map of
// 72 x 50 free cells in zone 0, both characters on it (character 1
// controlled), 60 items each with the texts "t<id>" (item_world), 230 game
// objects, all off, and the game in play on the given level. The script
// runs through the dispatch, on the game clock the test moves.
#pragma once

#include <cstdint>
#include <functional>

#include "tests/support/GameFixture.h"

class cGame;
class cGame_Unit;

class KVXCode_04World : public GameFixture {
protected:
    static constexpr int32_t kObjects = 230;
    static constexpr int32_t kItems = 60;

    void SetUp() override;

    // Starts the script: phase 0, step 0, as its level event does.
    void start(int32_t id);
    // One dispatch, ms after the last one.
    void dispatchAfter(int32_t ms);
    // Dispatches until the script is no longer id (or rounds run out),
    // each round ms on: the box is closed, and every unit with a walk
    // target stands on it at once. True when the script moved on.
    bool playUntilLeaves(int32_t id, int32_t rounds = 400, int32_t ms = 3001);
    // The same until the step is step.
    bool playUntilStep(int32_t step, int32_t rounds = 400, int32_t ms = 3001);
    // Every unit with a walk target on its target, standing.
    void arriveAll();
    // The text the message box shows, -1 none of the texts.
    int32_t shownText();
    bool objectOn(int32_t i);
    int32_t objectRow(int32_t i);
    // Takes every pooled slot, so that spawnUnit gives nothing.
    void fillUnitSlots();

    // Run before each round's dispatch: what the world would do meanwhile.
    std::function<void()> eachRound;

    cGame* game = nullptr;
    cGame_Unit* first = nullptr;   // character 1's unit
    cGame_Unit* second = nullptr;  // character 2's unit
};
