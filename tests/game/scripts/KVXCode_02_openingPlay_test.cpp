// The level-0 scripts of the opening and the first rooms (0 to 130) played in whole frames on the
// stage level: each ends within its frame bound with no NullPointer report and nothing left
// pending, and a skippable one skipped at its first running frame leaves
// the end state it leaves when watched. Every id of the range goes through,
// each with the scene its start expects, most also by another set-up branch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/cGame.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/ItemWorld.h"
#include "tests/support/ScriptPlayFixture.h"
#include "tests/support/UnitWorld.h"

namespace {

// The scenes of 90, 110 and 130 play in zone 1, (50..68, 15..32); the
// partner stays outside it, in zone 0.
void sceneZone(cGame* g) {
    for (int32_t x = 50; x <= 68; ++x) {
        for (int32_t y = 15; y <= 32; ++y) unit_world::setZone(g, x, y, 1);
    }
}

void placeActive(cGame* g, int32_t x, int32_t y) {
    cGame_Unit* a = g->activePlayer->unit;
    a->cellX = static_cast<int8_t>(x);
    a->cellY = static_cast<int8_t>(y);
    g->currentZone = g->getUnitZone(a);
}

// A type-5 unit on the level, kept as the script's unit.
void type5Kept(cGame* g, ScriptPlay&) {
    g->type5Unit = g->spawnUnit(cGame::TYPE_CHARGER, 40, 30, 3);
}

// Item 32 of script 60 already on object 2; character 1 carries item 31.
void secondItemPlaced(cGame* g, ScriptPlay&) {
    g->storyState[12] = 1;
    item_world::own(g->player1, {31});
}

// Item 31 of script 30 already on object 2; character 1 carries item 32.
void firstItemPlaced(cGame* g, ScriptPlay&) {
    g->storyState[12] = 2;
    item_world::own(g->player1, {32});
}

// Character 1 a few cells from (64, 20). The type-5 unit has no stance
// pictures, as no enemy has (their decisions wait for idle and the plain
// walk): with the weapon raised it still idles and walks.
void type5Visit(cGame* g, ScriptPlay&) {
    sceneZone(g);
    for (int32_t action :
         {cGame::ACTION_STANCE, cGame::ACTION_RAISED_WALK, cGame::ACTION_RAISED_WALK_B})
        unit_world::setAnimation(cGame::TYPE_CHARGER, action, 0, 0);
    placeActive(g, 62, 20);
}

// Character 1 on (55, 27) before the type-3 unit's remains are found.
void atTheRemains(cGame* g, ScriptPlay&) {
    sceneZone(g);
    g->storyState[7] = 1;
    placeActive(g, 55, 27);
}

// Character 1 on (58, 25), west of where the type-3 unit appears.
void beforeThePassage(cGame* g, ScriptPlay&) {
    sceneZone(g);
    g->storyState[8] = 1;
    placeActive(g, 58, 25);
}

const std::vector<Played> kPlayed = {
    // 20 and 100 end in their first dispatch, and 40 and 120 reach no running
    // step on the stage: played, not skipped.
    {0, 0, false},
    {10, 0, true},
    {20, 0, false, type5Kept},
    {30, 0, true, secondItemPlaced},
    {40, 0, false},
    {50, 0, true},
    {60, 0, true, firstItemPlaced},
    {70, 0, true},
    {80, 0, true},
    {90, 0, true, type5Visit},
    {100, 0, false},
    {110, 0, true, atTheRemains},
    {120, 0, false},
    {130, 0, true, beforeThePassage},
};

IRONFALL_PLAY_TABLE(OpeningAndFirstLevelPlay, kPlayed);

// A type-5 unit in its slot that no script kept.
void type5Loose(cGame* g, ScriptPlay&) {
    g->spawnUnit(cGame::TYPE_CHARGER, 40, 30, 3);
    g->type5Unit = nullptr;
}

// Neither item on object 2 yet; character 1 carries item 31.
void nothingPlaced(cGame* g, ScriptPlay&) {
    g->storyState[12] = 0;
    item_world::own(g->player1, {31});
}

// The partner on (29, 30), where the ambush would have come from.
void partnerOnTheAmbush(cGame* g, ScriptPlay&) {
    cGame_Unit* p = g->partnerPlayer->unit;
    p->cellX = 29;
    p->cellY = 30;
}

// Character 2 leads; character 1 was left on another level.
void secondLeadsFirstAway(cGame* g, ScriptPlay&) {
    g->switchCharacter(2);
    g->player1->level = 1;
    g->player1->unit->active = false;
}

// As type5Visit, with character 2 leading until the script takes character 1.
void type5VisitSecondLeading(cGame* g, ScriptPlay& play) {
    type5Visit(g, play);
    cGame_Unit* c1 = g->player1->unit;
    g->switchCharacter(2);
    c1->cellX = 62;
    c1->cellY = 20;
}

// The partner stands in the remains' zone: the scene is not played.
void partnerAtTheRemains(cGame* g, ScriptPlay& play) {
    atTheRemains(g, play);
    cGame_Unit* p = g->partnerPlayer->unit;
    p->cellX = 60;
    p->cellY = 20;
}

// Character 1 on (67, 18), east of the type-3 unit: it starts again on the
// passage's cell (object 545's).
void eastOfThePassage(cGame* g, ScriptPlay&) {
    sceneZone(g);
    g->storyState[8] = 1;
    g->setGameObjectCell(545, 66, 17);
    placeActive(g, 67, 18);
}

// The partner on (29, 12), the platform's cell (29, 13) walled in on all
// four sides: the partner cannot reach it and is put there in the end.
void platformWalledIn(cGame* g, ScriptPlay&) {
    cGame_Unit* p = g->partnerPlayer->unit;
    p->cellX = 29;
    p->cellY = 12;
    world::setCellShort(g->wallLayerA, 29, 13, 0);
    world::setCellShort(g->wallLayerA, 30, 13, 0);
    world::setCellShort(g->wallLayerB, 29, 13, 0);
    world::setCellShort(g->wallLayerB, 29, 14, 0);
    g->buildCollisionGrid();
}

// The other set-up branches worth playing: where the unit is found, where
// the ambush comes from, who leads, the refusals, the other side.
const std::vector<Played> kOtherBranches = {
    {20, 0, false, type5Loose},
    {30, 0, false, nothingPlaced},
    {50, 0, true, partnerOnTheAmbush},
    {70, 0, true, secondLeadsFirstAway},
    {90, 0, true, type5VisitSecondLeading},
    {110, 0, false, partnerAtTheRemains},
    {120, 0, true, platformWalledIn},
    {130, 0, true, eastOfThePassage},
};

IRONFALL_PLAY_TABLE(OpeningAndFirstLevelOtherBranchesPlay, kOtherBranches);

const Played& row(int32_t id, const std::vector<Played>& table = kPlayed) {
    for (const Played& r : table) {
        if (r.id == id) return r;
    }
    ADD_FAILURE() << "no row for script " << id;
    return table.front();
}

class OpeningAndFirstLevelScenes : public ScriptPlayFixture {};

// The fights hand the game to the player in phase 3 and take it back once
// the auto-player has beaten the watched units: 50 ends there, 70 and 90
// go on with their steps; 90's unit cannot fall below its giving-up point.
TEST_F(OpeningAndFirstLevelScenes, EachWaitsInPhaseThreeAndResumesOnceTheFightIsWon) {
    for (int32_t id : {50, 70, 90}) {
        SCOPED_TRACE(id);
        const ScriptPlay::Outcome out = playOnce(row(id), false);
        EXPECT_TRUE(out.ended);
        EXPECT_GT(out.waitingFrames, 0);
        EXPECT_EQ(out.resumes, 1);
        if (id != 90) continue;
        cGame_Unit* t5 = game->type5Unit;
        ASSERT_NE(t5, nullptr);
        EXPECT_EQ(t5->hp, t5->maxHp - 45);
        EXPECT_FALSE(t5->active);
    }
}

bool owns(cGame* g, int32_t item) {
    return item_world::owns(g->player1, item);
}

// What the watched run of each scene leaves: the script's own work, not a
// refusal.
struct Work {
    int32_t id;
    const std::vector<Played>* table;
    bool (*done)(cGame*);
};
const Work kWork[] = {
    {20, &kPlayed,
     [](cGame* g) {
         cGame_Unit* u = g->type5Unit;
         return u != nullptr && !u->active && u->cellX == 5 && u->cellY == 0;
     }},
    {20, &kOtherBranches,
     [](cGame* g) {
         cGame_Unit* u = unit_world::unitAt(g, 3);
         return u->type == cGame::TYPE_CHARGER && !u->active && u->cellX == 5 && u->cellY == 0;
     }},
    {30, &kPlayed,
     [](cGame* g) { return g->storyState[12] == 3 && owns(g, 8) && owns(g, 26) && !owns(g, 31); }},
    {30, &kOtherBranches,
     [](cGame* g) {
         return g->storyState[12] == 2 && !owns(g, 31) && !owns(g, 8) && !owns(g, 26);
     }},
    {50, &kOtherBranches,
     [](cGame* g) {
         cGame_Unit* u = g->scriptUnit;
         return u != nullptr && u->cellX == 30 && u->cellY == 30;
     }},
    {60, &kPlayed,
     [](cGame* g) { return g->storyState[12] == 3 && owns(g, 8) && owns(g, 26) && !owns(g, 32); }},
    {70, &kOtherBranches,
     [](cGame* g) {
         return g->activeCharacter == 2 && g->player1->level == 0 && g->player1->unit->active;
     }},
    {90, &kOtherBranches,
     [](cGame* g) {
         return g->activeCharacter == 1 && g->type5Unit != nullptr && !g->type5Unit->active;
     }},
    {100, &kPlayed,
     [](cGame* g) {
         auto* doodad = Array::elementOr<cGame_Doodad>(frame_world::object(g, 11)->doodads, 1);
         return !doodad->visible && owns(g, 47);
     }},
    {110, &kPlayed,
     [](cGame* g) {
         return g->storyState[7] == 2 && g->type3Unit != nullptr && !g->type3Unit->active;
     }},
    {110, &kOtherBranches,
     [](cGame* g) { return g->storyState[7] == 1 && g->type3Unit == nullptr; }},
    {120, &kOtherBranches,
     [](cGame* g) {
         cGame_Unit* p = g->player2->unit;
         return g->storyState[0] == 1 && p->cellX == 29 && p->cellY == 13;
     }},
    {130, &kPlayed,
     [](cGame* g) {
         return g->scriptSideFlag == 0 && g->storyState[8] == 2 && g->storyState[9] == 1 &&
                owns(g, 37);
     }},
    {130, &kOtherBranches,
     [](cGame* g) {
         return g->scriptSideFlag == 1 && g->storyState[8] == 2 && g->storyState[9] == 1 &&
                owns(g, 37);
     }},
};

TEST_F(OpeningAndFirstLevelScenes, EachSceneLeadsItsScriptIntoItsWork) {
    for (const Work& w : kWork) {
        SCOPED_TRACE(std::to_string(w.id) + (w.table == &kPlayed ? "" : ", the other branch"));
        EXPECT_TRUE(playOnce(row(w.id, *w.table), false).ended);
        EXPECT_TRUE(w.done(game));
    }
}

}  // namespace
