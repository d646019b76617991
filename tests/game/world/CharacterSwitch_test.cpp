// Switching between the two characters and the passage between levels 0
// and 1.
#include <gtest/gtest.h>

#include <string>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "tests/support/LevelWorld.h"
#include "tests/support/RuntimeChecks.h"

namespace {

// Checks when the two players may be swapped and where a swap or a passage move leaves their
// units. The tests write cells, phases and times straight into the loaded world, make the game
// call and read the outcome from the game, its units and the statics. areaSide() tells which side
// the passage was last taken to: -1 after a new game, then 0, then 1. Calls that may log run
// inside logOf(), which returns the text.
class CharacterSwitch : public LevelWorld {
protected:
    cGame_Statics& statics() { return cGameStatics(); }
    // Writes the two cell fields and nothing else, as int8_t, so coordinates must stay within
    // -128..127 and a test sets level, action and the active flag itself.
    static void put(cGame_Unit* u, int x, int y) {
        u->cellX = static_cast<int8_t>(x);
        u->cellY = static_cast<int8_t>(y);
    }
};

TEST_F(CharacterSwitch, WhenThePlayerMaySwitch) {
    // The low 32 bits are all zero: a currentTime cut to 32 bits would read 0, the elapsed time
    // would turn far negative and the first row would be refused.
    const int64_t now = int64_t{5} << 32;  // past 32 bits
    struct Case {
        const char* what;
        int phase, script, level, action;
        bool disabled;
        int subState;
        int64_t since;
        bool allowed;
    };
    // The first row has waited exactly 1000 and is allowed, the last 999 and is refused, so the
    // bound is inclusive. The refused rows between them have waited 5000, which rules the clock
    // out as the reason.
    for (const Case& c : {Case{"idle play", 2, 0, 0, 0, false, 384, 1000, true},
                          Case{"script set-up", 0, 5, 0, 0, false, 384, 5000, false},
                          Case{"script running", 1, 5, 0, 0, false, 384, 5000, false},
                          Case{"script 70 waits", 3, 70, 0, 0, false, 384, 5000, false},
                          Case{"script 120 waits", 3, 120, 0, 0, false, 384, 5000, false},
                          Case{"another script waits", 3, 121, 1, 0, false, 384, 5000, true},
                          Case{"level 3", 2, 0, 3, 0, false, 384, 5000, false},
                          Case{"walking", 2, 0, 0, 1, false, 384, 5000, false},
                          Case{"disabled", 2, 0, 0, 0, true, 384, 5000, false},
                          Case{"weapon raised", 2, 0, 0, 0, false, 900, 5000, false},
                          Case{"too soon", 2, 0, 0, 0, false, 384, 999, false}}) {
        statics().scriptPhase = static_cast<int8_t>(c.phase);
        statics().scriptId = static_cast<int16_t>(c.script);
        game->level = static_cast<int8_t>(c.level);
        game->activePlayer->unit->action = static_cast<int8_t>(c.action);
        game->playerDisabled = c.disabled;
        statics().subState = c.subState;
        game->currentTime = now;
        game->lastSwitchTime = now - c.since;
        EXPECT_EQ(game->canSwitchCharacter(), c.allowed) << c.what;
    }
    // A refused toggle changes nothing but the redraw.
    game->needsRedraw = false;
    // The world still holds the last row, 999 since the last switch, so the toggle is refused; a
    // row added after it would change what this checks.
    game->toggleCharacter();
    EXPECT_TRUE(game->needsRedraw);
    EXPECT_EQ(game->activeCharacter, 1);
}

TEST_F(CharacterSwitch, OnTheLoadedLevelTheZoneIsEnteredOnlyWhenItDiffers) {
    for (bool otherZone : {false, true}) {
        // Placed through the active and partner pointers, because the first round has already
        // swapped the roles when the second begins.
        put(game->activePlayer->unit, 30, 30);
        put(game->partnerPlayer->unit, otherZone ? 3 : 31, 30);
        game->currentZone = 0;
        game->sceneDirty = false;
        game->cameraUnit = nullptr;
        logOf([&] { game->switchCharacter(game->activeCharacter == 1 ? 2 : 1); });
        EXPECT_EQ(game->sceneDirty, otherZone);
        EXPECT_EQ(game->currentZone, otherZone ? 1 : 0);
        EXPECT_EQ(game->cameraUnit, game->activePlayer->unit);
        EXPECT_EQ(statics().currentState, cGame::STATE_GAME);
        EXPECT_TRUE(game->partnerPlayer->unit->active);
    }
}

TEST_F(CharacterSwitch, TheFullPassageMove) {
    // After a new game the first move goes to level 0 at (66, 16).
    EXPECT_EQ(game->areaSide(), -1);
    // The shift to (66, 16) is (+22, +13), which also takes the partner from (45, 4) to (67, 17).
    put(game->player1->unit, 44, 3);
    put(game->player2->unit, 45, 4);
    logOf([&] { game->moveBetweenAreas(true); });
    // The move only books the target level; game->level is checked after framesUntilPlay() has
    // run.
    EXPECT_EQ(game->nextLevel, 0);
    EXPECT_TRUE(game->saveLevelOnLeave);
    EXPECT_FALSE(game->areaMoveFlag);
    EXPECT_EQ(game->areaSide(), 0);
    EXPECT_EQ(framesUntilPlay(), 5);
    EXPECT_EQ(game->level, 0);
    EXPECT_EQ(game->player1->unit->cellX, 66);
    EXPECT_EQ(game->player1->unit->cellY, 16);
    EXPECT_EQ(game->player1->unit->direction, 5);
    // The partner in the same zone followed, keeping its place.
    EXPECT_EQ(game->player2->unit->cellX, 67);
    EXPECT_EQ(game->player2->unit->cellY, 17);
    EXPECT_TRUE(object(545)->isOn);

    // To level 1; a partner in another zone stays behind.
    put(game->player2->unit, 3, 3);
    // Off beforehand, so the kept state read at the end shows it on only if the move switched it.
    object(3)->isOn = false;
    logOf([&] { game->moveBetweenAreas(true); });
    EXPECT_EQ(framesUntilPlay(), 5);
    EXPECT_EQ(game->level, 1);
    EXPECT_EQ(game->areaSide(), 1);
    EXPECT_EQ(game->player1->level, 1);
    EXPECT_EQ(game->player2->level, 0);
    EXPECT_EQ(game->player2->unit->cellX, 3);
    EXPECT_FALSE(game->player2->unit->active);
    // Object 3 was switched on in the level left, and kept with it.
    auto kept = keptState(0, shapeOfLevel(0));
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE(kept->objectOn[3]);
}

TEST_F(CharacterSwitch, APartnerThatWouldLeaveTheGridStaysBehind) {
    game->areaSide() = 1;  // towards level 0: the partner moves by (+22, +13)
    put(game->player1->unit, 50, 40);
    // With the shift the partner would land at (73, 53).
    put(game->player2->unit, 51, 40);
    const std::string log = logOf([&] { game->moveBetweenAreas(true); });
    EXPECT_EQ(occurrences(log, "stays behind"), 1u) << log;
    EXPECT_EQ(game->player2->unit->cellX, 51);
    EXPECT_EQ(game->player2->unit->cellY, 40);
    EXPECT_EQ(game->player2->level, 0);
}

TEST_F(CharacterSwitch, ThePartnerOnlyMove) {
    struct Case {
        int side, x, y;
        bool follows;
        int toX, toY, toLevel;
    };
    // From side 0 the shift is (-22, -13), so (67, 16) goes to (45, 3); from side 1 it is the
    // reverse. In the first row the partner does not follow, yet the side still turns to 1.
    for (const Case& c : {Case{0, 67, 18, false, 67, 18, 1}, Case{0, 67, 16, true, 45, 3, 1},
                          Case{0, 68, 15, true, 46, 2, 1}, Case{1, 44, 2, true, 66, 15, 0},
                          Case{-1, 47, 3, false, 47, 3, 0}}) {
        game->areaSide() = static_cast<int8_t>(c.side);
        game->player2->level = 0;
        game->player2->unit->active = false;
        put(game->player2->unit, c.x, c.y);
        logOf([&] { game->moveBetweenAreas(false); });
        EXPECT_EQ(game->player2->unit->cellX, c.toX) << c.side << " " << c.x << "," << c.y;
        EXPECT_EQ(game->player2->unit->cellY, c.toY);
        EXPECT_EQ(game->player2->level, c.follows ? c.toLevel : 0);
        EXPECT_EQ(game->player2->unit->active, c.follows);
        EXPECT_EQ(game->areaSide(), c.toLevel);
        EXPECT_EQ(statics().currentState, cGame::STATE_GAME);
    }
}

}  // namespace
