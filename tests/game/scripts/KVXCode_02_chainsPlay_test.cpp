// The level-0 scripts of the chains and the puzzles (150 to 390, 800, 820) played in whole frames on the stage level: each ends
// within its frame bound with no NullPointer report and nothing left
// pending, and a skippable one skipped at its first running frame leaves
// the end state it leaves when watched. Each scene sets what the script's
// start reads on a stage that starts as a fresh game. Every id of the
// stretch has a row.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "game/scripts/KVXCode_02.h"
#include "game/shell/cGame.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "tests/support/LevelZeroScenes.h"
#include "tests/support/ScriptPlayFixture.h"
#include "tests/support/UnitWorld.h"

namespace {

void give(cGame_Players* p, std::initializer_list<int32_t> items) {
    for (int32_t item : items) {
        Array::elementOr<cGame_Item>(p->items, item)->owned = true;
        p->ownedItemCount = static_cast<int8_t>(p->ownedItemCount + 1);
    }
}

// Both characters on level 0, the partner away from the passage's ends.
void passageFree(cGame* g, ScriptPlay&) { level_zero_scenes::placeCharacters(g, 10, 10, 20, 20); }
// A figure stands on the passage's foot for good: the walk there cannot end on it.
void passageFootTaken(cGame* g, ScriptPlay& play) {
    passageFree(g, play);
    g->spawnUnit(cGame::TYPE_FIGURE, 29, 13, 1);
}

// The partner left on the passage's foot on level 2: not in the way here.
void passageFootLeftOnAnotherLevel(cGame* g, ScriptPlay&) {
    level_zero_scenes::placeCharacters(g, 10, 10, 29, 13);
    g->player2->level = 2;
    g->player2->unit->active = false;
}

// Walls on the four sides of the passage's top: the walk ends beside it,
// where no step comes closer, and the script gives up.
void passageTopWalledIn(cGame* g, ScriptPlay& play) {
    passageFree(g, play);
    constexpr int16_t kPiece = 1;
    world::setCellShort(g->wallLayerA, 36, 8, kPiece);
    world::setCellShort(g->wallLayerA, 37, 8, kPiece);
    world::setCellShort(g->wallLayerB, 36, 8, kPiece);
    world::setCellShort(g->wallLayerB, 36, 9, kPiece);
    g->collisionGridDirty = true;
}

// Character 2 out of the unit's way: no word, the unit comes at once.
void typeThreeArrivesAlone(cGame* g, ScriptPlay& play) {
    level_zero_scenes::typeThreeArrives(g, play);
    g->player2->unit->cellX = 30;
    g->player2->unit->cellY = 30;
}

// The holders' slot bytes (-1 empty, -2 solved, else the item held) and the
// three holder items owned by the active character.
void holders(cGame* g, int8_t a, int8_t b, int8_t c) {
    const int8_t slots[] = {a, b, c};
    for (int32_t i = 0; i < 3; ++i) Array::storeByte(g->storyFlags, i, slots[i]);
    give(g->activePlayer, {23, 24, 25});
}
// Taking out: holder 0 holds its right item, holder 1 is empty, holder 2
// holds a wrong one.
void holdersFull(cGame* g, ScriptPlay&) { holders(g, 23, -1, 24); }
// Placing: all empty; the second or the last right item to go; occupied;
// solved.
void holdersEmpty(cGame* g, ScriptPlay&) { holders(g, -1, -1, -1); }
void holdersSecondToGo(cGame* g, ScriptPlay&) { holders(g, 23, -1, 25); }
void holdersLastToGo(cGame* g, ScriptPlay&) { holders(g, 23, 24, -1); }
void holdersOccupied(cGame* g, ScriptPlay&) { holders(g, -1, 25, 24); }
void holdersSolved(cGame* g, ScriptPlay&) { holders(g, -2, -2, -2); }

// The dial turned to its lock's position, the lock not yet opened, its key owned.
void dialRight(cGame* g, ScriptPlay& play) {
    play.setDial(KVXCode_02::kDialLockPosition);
    g->storyState[1] = 0;
    give(g->activePlayer, {33});
}

void partsWithFirst(cGame* g, ScriptPlay&) { give(g->player1, {19, 20, 21}); }
void twoPartsOnly(cGame* g, ScriptPlay&) { give(g->player2, {19, 20}); }
// Character 1 holds two of the three parts, character 2 all three: the
// parts are taken from character 2.
void partsWithSecond(cGame* g, ScriptPlay&) {
    give(g->player1, {19, 20});
    give(g->player2, {19, 20, 21});
}

// The level-0 side of the passage to level 1, the partner beside the active
// character in its zone.
void areaMoveOut(cGame* g, ScriptPlay&) {
    g->areaSide() = 0;
    level_zero_scenes::placeCharacters(g, 66, 16, 66, 17);
}

// The level-1 side of the passage (story byte 6 is 1): the active character
// in a zone other than the passage object's, the partner on the passage's
// far cells, so that it follows.
void areaMoveBack(cGame* g, ScriptPlay&) {
    g->areaSide() = 1;
    g->setGameObjectCell(543, 40, 20);
    for (int32_t x = 40; x < 50; ++x) {
        for (int32_t y = 0; y < 6; ++y) unit_world::setZone(g, x, y, 1);
    }
    level_zero_scenes::placeCharacters(g, 44, 3, 45, 3);
}
// Still in the passage object's zone: only the object goes off.
void areaMoveBackInItsZone(cGame* g, ScriptPlay& play) {
    areaMoveBack(g, play);
    level_zero_scenes::placeCharacters(g, 40, 21, 41, 21);
}

// On level 1 on the cell that leads back, the partner on level 0 on the
// arrival cell (it makes room), the kept units there to be left behind.
void wayBack(cGame* g, ScriptPlay&) {
    level_zero_scenes::placeCharacters(g, 14, 4, 36, 18);
    g->player1->level = 1;
    g->player2->unit->active = false;
    g->player1->unit->direction = 3;
    g->type3Unit = g->spawnUnit(cGame::TYPE_FIGURE, 30, 30, 1);
    g->type5Unit = g->spawnUnit(cGame::TYPE_CHARGER, 31, 30, 1);
    g->type7Unit = g->spawnUnit(cGame::TYPE_FIGURE_B, 32, 30, 1);
}

const std::vector<Played> kPlayed = {
    {150, 0, true, passageFree}, {150, 0, true, passageFootTaken, "foot_taken"},
    {150, 0, true, passageFootLeftOnAnotherLevel, "partner_other_level"},
    {160, 0, true, passageFree},
    {160, 0, true, passageTopWalledIn, "walled_top"},
    {170, 0, true}, {171, 0, true}, {172, 0, true},
    // Through 181 and 182 by chaining.
    {180, 0, true, level_zero_scenes::typeThreeArrives},
    {180, 0, true, typeThreeArrivesAlone, "second_away"},
    {190, 0, true}, {191, 0, true}, {192, 0, true},
    {200, 0, true}, {210, 0, true},
    // Holder 0 right, holder 1 empty, holder 2 wrong; solved refuses at once.
    {220, 0, true, holdersFull}, {230, 0, true, holdersFull}, {240, 0, true, holdersFull},
    {220, 0, false, holdersSolved, "solved"},
    // Placing acts and ends in the dispatch of its start: nothing runs to be
    // skipped. Right, wrong, occupied and solving placements.
    {250, 0, false, holdersEmpty}, {260, 0, false, holdersEmpty}, {270, 0, false, holdersOccupied},
    {280, 0, false, holdersEmpty}, {290, 0, false, holdersSecondToGo}, {300, 0, false, holdersSolved},
    {310, 0, false, holdersOccupied}, {320, 0, false, holdersEmpty}, {330, 0, false, holdersLastToGo},
    {340, 0, true},
    // Ends on its first dispatch.
    {350, 0, false},
    {360, 0, true}, {360, 0, true, dialRight, "right"},
    {370, 0, true, partsWithSecond}, {370, 0, true, partsWithFirst, "first"},
    {370, 0, false, twoPartsOnly, "two_parts"},
    {380, 0, true, areaMoveOut},
    {390, 1, true, wayBack},
    // Acts and ends on its first dispatch.
    {800, 0, false, areaMoveBack}, {800, 0, false, areaMoveBackInItsZone, "same_zone"},
    {820, 0, true},
};

IRONFALL_PLAY_TABLE(ChainsAndPuzzlesPlay, kPlayed);

}  // namespace
