#include "game/scripts/KVXCode_02.h"

#include "game/scripts/KVXCode_Statics.h"
#include "game/scripts/ScriptSteps.h"
#include "game/scripts/ScriptTrace.h"
#include "game/shell/Unbuilt.h"

cGame* KVXCode_02::game() { return static_cast<cGame*>(KVXCodeStatics().KVXCode_02_game); }
void KVXCode_02::setGame(cGame* game) { KVXCodeStatics().KVXCode_02_game = game; }

void KVXCode_02::startSequenceFacingNorthEast() {
    ScriptTrace::Call trace("startSequenceFacingNorthEast");
    ScriptSteps::startSequence(game(), cGame::DIRECTION_NORTH_EAST, 1);
}
void KVXCode_02::startSequenceFacingSouthWest() {
    ScriptTrace::Call trace("startSequenceFacingSouthWest");
    ScriptSteps::startSequence(game(), cGame::DIRECTION_SOUTH_WEST, 13);
}
bool KVXCode_02::isUnitAt(cGame_Unit* unit, int32_t x, int32_t y) { return ScriptSteps::isUnitAt(unit, x, y); }
void KVXCode_02::setUnitCell(cGame_Unit* unit, int32_t x, int32_t y) { ScriptSteps::setUnitCell(unit, x, y); }

bool KVXCode_02::stepSequenceNorthEast() {
    ScriptTrace::Call trace("stepSequenceNorthEast");
    return ScriptSteps::stepSequence(game(), [](int32_t c) { return c >= 8; });
}
// Shows one picture: the tick after the start (13 to 14) ends it.
bool KVXCode_02::stepSequenceSouthWest() {
    ScriptTrace::Call trace("stepSequenceSouthWest");
    return ScriptSteps::stepSequence(game(), [](int32_t c) { return c == 14 || c >= 20; });
}

// One case per script id, each calling the script's method (script<id>,
// in the file of its stretch named in the header).
int32_t KVXCode_02::runScript() {
    [[maybe_unused]] const ScriptSteps::Run run(game(), false);
    switch (cGameStatics().scriptId) {
        default:
            break;
    }
    // The class's ids (0 to 390, 800 and 820) come with the scripts.
    UNBUILT("KVXCode_02 scripts");
    return ScriptSteps::SCRIPT_RESULT_NOT_MINE;
}
