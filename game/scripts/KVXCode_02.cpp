/*
 * Routes the current script id to the method that runs it, and supplies the start and tick
 * functions of two character sequences. runScript wraps the stored game in a Run, hands it to the
 * chosen method and returns that method's result unchanged. A sequence is started once and its
 * matching step function is then polled until it answers true. All of this reads the game from the
 * class's static slot, so setGame has to come first.
 */
#include "game/scripts/KVXCode_02.h"

#include "game/scripts/KVXCode_Statics.h"
#include "game/scripts/ScriptSteps.h"
#include "game/scripts/ScriptTrace.h"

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
    // The start sets the counter to 1, and the sequence ends once it reads 8. The test is >= so
    // that a counter already past 8 ends it too.
    return ScriptSteps::stepSequence(game(), [](int32_t c) { return c >= 8; });
}
// Shows one picture: the tick after the start (13 to 14) ends it.
bool KVXCode_02::stepSequenceSouthWest() {
    ScriptTrace::Call trace("stepSequenceSouthWest");
    // A counter of 15 to 19 does not end the sequence; 14 does, and so does 20 or more.
    return ScriptSteps::stepSequence(game(), [](int32_t c) { return c == 14 || c >= 20; });
}

// One case per script id, each calling the script's method (script<id>,
// in the file of its stretch named in the header).
int32_t KVXCode_02::runScript() {
    const ScriptSteps::Run run(game(), false);
    // The id is read anew on each call. An id between the cases, such as 175, answers NOT_MINE, so
    // a new script needs a case here as well as its method.
    switch (cGameStatics().scriptId) {
        case 0: return script0(run);
        case 10: return script10(run);
        case 20: return script20(run);
        case 30: return script30(run);
        case 40: return script40(run);
        case 50: return script50(run);
        case 60: return script60(run);
        case 70: return script70(run);
        case 80: return script80(run);
        case 90: return script90(run);
        case 100: return script100(run);
        case 110: return script110(run);
        case 120: return script120(run);
        case 130: return script130(run);
        case 150: return script150(run);
        case 160: return script160(run);
        case 170: return script170(run);
        case 171: return script171(run);
        case 172: return script172(run);
        case 180: return script180(run);
        case 181: return script181(run);
        case 182: return script182(run);
        case 190: return script190(run);
        case 191: return script191(run);
        case 192: return script192(run);
        case 200: return script200(run);
        case 210: return script210(run);
        case 220: case 230: case 240:
        case 250: case 260: case 270: case 280: case 290: case 300: case 310: case 320: case 330:
            return holderScript(run);
        case 340: return script340(run);
        case 350: return script350(run);
        case 360: return script360(run);
        case 370: return script370(run);
        case 380: return script380(run);
        case 390: return script390(run);
        case 800: return script800(run);
        case 820: return script820(run);
        default:
            return ScriptSteps::SCRIPT_RESULT_NOT_MINE;
    }
}
