/*
 * Arranges characters and animation rows for level-1 script scenes. fightRoom calls together
 * first, because that sets the active and partner players whose units it then places side by side.
 */
#include "tests/support/LevelOneScenes.h"

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "tests/support/UnitWorld.h"

namespace level_one_scenes {

namespace {

void place(cGame_Unit* u, int32_t x, int32_t y) {
    u->cellX = static_cast<int8_t>(x);
    u->cellY = static_cast<int8_t>(y);
}

}  // namespace

void together(cGame* g, int32_t level) {
    g->activePlayer = g->player1;
    g->partnerPlayer = g->player2;
    g->activeCharacter = 1;
    g->player1->level = static_cast<int8_t>(level);
    g->player2->level = static_cast<int8_t>(level);
}

void fightersWithoutStances(cGame*) {
    // Starts past character 2's type, so the rows up to there are not cut.
    for (int32_t type = cGame::TYPE_CHARACTER_2 + 1; type < unit_world::kTypes; ++type) {
        if (type != cGame::TYPE_FIGURE && type != cGame::TYPE_FIGURE_B)
            unit_world::cutRow(type, cGame::ACTION_STANCE);
    }
}

void fightRoom(cGame* g, ScriptPlay&) {
    together(g, 1);
    fightersWithoutStances(g);
    place(g->activePlayer->unit, 36, 5);
    place(g->partnerPlayer->unit, 35, 5);
}

}  // namespace level_one_scenes
