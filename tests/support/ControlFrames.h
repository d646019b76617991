// Frame passes for the controller tests, in the order the frame runs them:
// the key snapshot, the clocks, the key-test mode, the logic step, then the
// world passes only in a sub-state that runs the world. ControlWorld is the
// small world they run on.
#pragma once

#include <cstdint>

#include "tests/support/GameFixture.h"

class cGame;
class cGame_Unit;
class GameClock;

namespace control_frames {

// One pass of ms milliseconds; the tick moves on with the game clock.
void pass(cGame* game, GameClock& clock, int32_t ms = 40);
// The two halves of a pass: up to the logic step, then the world.
void logic(cGame* game, GameClock& clock, int32_t ms = 40);
void world(cGame* game);
// Queues a blow that kills the controlled character and a message box
// behind it, so that the box opens on the frame the character is hurt.
void queueDeathUnderABox(cGame* game);
// The map pixel of a cell's reference point, before the origin.
inline int32_t cellPixelX(int32_t x, int32_t y) { return (x - y) * 54; }
inline int32_t cellPixelY(int32_t x, int32_t y) { return (x + y) * 27; }

}  // namespace control_frames

// The world frame's small map of 12 x 10 free cells in game state 2, free
// play, the first character at (5, 5) facing 3 and controlled.
class ControlWorld : public GameFixture {
protected:
    void SetUp() override;
    void pass() { control_frames::pass(game, *m_clock); }

    cGame* game = nullptr;
    cGame_Unit* hero = nullptr;
};
