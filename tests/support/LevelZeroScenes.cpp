#include "tests/support/LevelZeroScenes.h"

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "tests/support/UnitWorld.h"

namespace level_zero_scenes {

void placeCharacters(cGame* g, int x1, int y1, int x2, int y2) {
    const int cells[2][2] = {{x1, y1}, {x2, y2}};
    cGame_Players* players[] = {g->player1, g->player2};
    for (int c = 0; c < 2; ++c) {
        players[c]->level = 0;
        players[c]->unit->cellX = static_cast<int8_t>(cells[c][0]);
        players[c]->unit->cellY = static_cast<int8_t>(cells[c][1]);
    }
}

void typeThreeArrives(cGame* g, ScriptPlay&) {
    // 182 ends once character 1 has walked one cell east of here.
    placeCharacters(g, 57, 25, 48, 24);
    // The stage's records are 4-frame cycles; 182 waits for frame 4 of the walk.
    unit_world::setAnimation(cGame::TYPE_FIGURE, cGame::ACTION_WALK, 8, 4);
}

void typeThreeArrived(cGame* g, ScriptPlay& play) {
    typeThreeArrives(g, play);
    g->type3Unit = g->spawnUnit(cGame::TYPE_FIGURE, 57, 24, 5);
}

}  // namespace level_zero_scenes
