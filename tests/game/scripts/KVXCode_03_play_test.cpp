// The level-1 scripts played in whole frames on the stage level: each ends
// within its frame bound with no NullPointer report and nothing left
// pending, and a skippable one skipped at its first running frame leaves
// the end state it leaves when watched.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/shell/cGame.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/LevelOneScenes.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/ScriptPlayFixture.h"
#include "tests/support/ScriptStage.h"
#include "tests/support/UnitWorld.h"

namespace {

using level_one_scenes::fightersWithoutStances;
using level_one_scenes::fightRoom;
using level_one_scenes::together;

cGame_Unit* activeUnit(cGame* g) { return g->activePlayer->unit; }
cGame_Unit* partnerUnit(cGame* g) { return g->partnerPlayer->unit; }

void place(cGame_Unit* u, int32_t x, int32_t y) {
    u->cellX = static_cast<int8_t>(x);
    u->cellY = static_cast<int8_t>(y);
}

// The change to level 1, from level 0's trigger cell, with the partner
// already waiting on level 1 where the active character arrives.
void levelOneTrigger(cGame* g, ScriptPlay&) {
    together(g, 0);
    g->player2->level = 1;
    place(partnerUnit(g), 14, 5);
}

// The walk back down the crossing starts from its top.
void crossingTop(cGame* g, ScriptPlay&) {
    together(g, 1);
    place(activeUnit(g), 31, 21);
    place(partnerUnit(g), 30, 21);
}

// The passage from level 1 back to level 0: the characters came over
// (story byte 6 is 1) and stand at its level-1 end, the partner beside.
void passageLevelOneSide(cGame* g, ScriptPlay&) {
    together(g, 1);
    g->storyState[6] = 1;
    place(activeUnit(g), 45, 3);
    place(partnerUnit(g), 45, 4);
}

// 810 on the level-1 side with the partner left at the passage on level 0
// (story byte 6 is 0) and the active character away from the passage's zone.
void passagePartnerBehind(cGame* g, ScriptPlay&) {
    together(g, 1);
    g->player2->level = 0;
    cGame_GameObject* marker = frame_world::object(g, 281);
    marker->cellX = 44;
    marker->cellY = 4;
    unit_world::setZone(g, 44, 4, 6);
    place(partnerUnit(g), 67, 16);
}

// The three parts of item 22, owned by the first character.
void threeParts(cGame* g, ScriptPlay&) {
    together(g, 1);
    for (int32_t item : {19, 20, 21}) g->addInventoryItem(item, 1);
}

// Both switches used: unit 10 out at (33, 32); the active character holds
// item 18 (and the joined item 22) west of it.
void unitTenOut(cGame* g, ScriptPlay&) {
    together(g, 1);
    g->storyState[10] = -1;
    g->type10Unit = g->spawnUnit(cGame::TYPE_STRIKER, 33, 32, 7);
    for (int32_t item : {18, 22}) g->addInventoryItem(item, 1);
    place(activeUnit(g), 29, 33);
    place(partnerUnit(g), 28, 33);
}

// The lift's conditions met (story byte 7 is 2, items 10 and 11 owned), the
// active character in the cage and the partner far off in the hall: it is
// fetched from (41, 34), shown at (33, 35) and walks up to board.
void liftWithPartnerInHall(cGame* g, ScriptPlay&) {
    together(g, 1);
    g->storyState[7] = 2;
    g->addInventoryItem(10, 1);
    g->addInventoryItem(11, 2);
    place(activeUnit(g), 33, 16);
    place(partnerUnit(g), 40, 31);
}

// The same with the partner on level 0: after text 77 it is put on
// level 1 at (33, 35) at once and walks up from there.
void liftWithPartnerElsewhere(cGame* g, ScriptPlay& play) {
    liftWithPartnerInHall(g, play);
    g->player2->level = 0;
    place(partnerUnit(g), 20, 20);
}

// The same fight with the cells its waits name walled in on all four
// sides: where both characters are sent after the first fight, (42, 6) and
// (45, 3), and where the active one backs off to, (36, 8). Nobody can
// stand there, and the script still ends.
void fightRoomCellsWalled(cGame* g, ScriptPlay& play) {
    fightRoom(g, play);
    for (const auto& [x, y] : {std::pair{42, 6}, std::pair{45, 3}, std::pair{36, 8}}) {
        world::setCellShort(g->wallLayerA, x, y, 0);
        world::setCellShort(g->wallLayerA, x + 1, y, 0);
        world::setCellShort(g->wallLayerB, x, y, 0);
        world::setCellShort(g->wallLayerB, x, y + 1, 0);
    }
    g->buildCollisionGrid();
}

// The talk's room is zone 11; story byte 9 is 1. The partner stays outside.
void talkRoom(cGame* g, int32_t partnerX, int32_t partnerY) {
    together(g, 1);
    g->storyState[9] = 1;
    for (int32_t x = 31; x <= 36; ++x)
        for (int32_t y = 36; y <= 46; ++y) unit_world::setZone(g, x, y, 11);
    place(activeUnit(g), 33, 44);
    place(partnerUnit(g), partnerX, partnerY);
    g->enterZone(false);
}
void talkAlone(cGame* g, ScriptPlay&) { talkRoom(g, 20, 44); }
void talkWithPartner(cGame* g, ScriptPlay&) { talkRoom(g, 34, 45); }

// Unit 10 out, the partner stepping into its grip area while the active
// character stands off.
void gripOnPartner(cGame* g, ScriptPlay&) {
    together(g, 1);
    g->storyState[10] = -1;
    g->type10Unit = g->spawnUnit(cGame::TYPE_STRIKER, 33, 32, 7);
    place(activeUnit(g), 29, 33);
    place(partnerUnit(g), 32, 34);
}

// The same with the active character stepping into the grip.
void gripOnActive(cGame* g, ScriptPlay& play) {
    gripOnPartner(g, play);
    place(activeUnit(g), 32, 34);
    place(partnerUnit(g), 29, 33);
}

const std::vector<Played> kPlayed = {
    {140, 0, true, levelOneTrigger}, {400, 1, true}, {410, 1, true}, {430, 1, true}, {440, 1, true},
    {460, 1, true}, {470, 1, true}, {480, 1, true, liftWithPartnerInHall}, {490, 1, true},
    {500, 1, true, crossingTop}, {510, 1, true, passageLevelOneSide},
    {540, 1, true, fightRoom}, {550, 1, true, talkAlone},
    {560, 1, true}, {570, 1, false, gripOnPartner}, {580, 1, true}, {590, 1, true, threeParts},
    {600, 1, true}, {610, 1, true}, {620, 1, true}, {630, 1, true, unitTenOut},
    // 810 runs whole in its first dispatch: there is nothing to skip.
    {810, 1, false, passagePartnerBehind}, {830, 1, true},
};

IRONFALL_PLAY_TABLE(LevelOnePlay, kPlayed);

// Set-up branches of their own: the partner fetched for the lift from
// another level, joining the talk, and the fight whose cells are walled in.
const std::vector<Played> kBranches = {
    {480, 1, true, liftWithPartnerElsewhere},
    {550, 1, true, talkWithPartner},
    {540, 1, true, fightRoomCellsWalled, "cells_walled"},
};

IRONFALL_PLAY_TABLE(LevelOnePlayBranches, kBranches);

// The grip on the active character puts it into action 4 (dead), which the
// next frame's update takes for the character's death: 570 ends there,
// before its step 1 deals the damage, and the game-over sequence (732) takes
// over with its question open. That hand-over is the script's end in play.
class LevelOnePlayWatched : public ScriptPlayFixture {};

TEST_F(LevelOnePlayWatched, GripOnTheActiveCharacterEndsInTheGameOver) {
    constexpr int32_t kGameOver = 732;
    ScriptPlay play(game, *m_clock);
    play.stage(1);
    gripOnActive(game, play);
    cGame_Statics& s = cGameStatics();
    int32_t frames = 0;
    bool gripped = false;
    const std::string log = logOf([&] {
        play.start(570);
        for (; frames < ScriptPlay::kMaxFrames && s.scriptId != kGameOver; ++frames) {
            play.frame();
            gripped = gripped || (s.scriptId == 570 && game->scriptStep == 1);
        }
        play.frame();
    });
    ASSERT_EQ(s.scriptId, kGameOver) << "570 still runs after " << frames << " frames";
    EXPECT_TRUE(gripped);
    EXPECT_EQ(occurrences(log, "NullPointer"), 0u) << log;
    cGame_Unit* ten = game->type10Unit;
    EXPECT_EQ(ten->cellX, 33);
    EXPECT_EQ(ten->cellY, 34);
    EXPECT_EQ(activeUnit(game)->action, cGame::ACTION_DEAD);
    // Step 1's damage never came.
    EXPECT_EQ(activeUnit(game)->hp, script_stage::kCharacterHp);
    EXPECT_TRUE(s.confirmOpen);
}

// The walled-in cells really hold the characters off: each of 540's three
// waits puts its unit there in the end, and the fight still ends.
TEST_F(LevelOnePlayWatched, TheFightsWalledInCellsArePutOnAndTheFightEnds) {
    ScriptPlay play(game, *m_clock);
    play.stage(1);
    fightRoomCellsWalled(game, play);
    const ScriptPlay::Outcome out = play.play(540, false);
    EXPECT_TRUE(out.ended) << "540 still runs after " << out.frames << " frames";
    for (const char* cell : {"(42, 6)", "(45, 3)", "(36, 8)"})
        EXPECT_EQ(occurrences(out.log, std::string("did not reach ") + cell), 1u) << cell << "\n" << out.log;
}

}  // namespace
