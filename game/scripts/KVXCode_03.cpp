#include "game/scripts/KVXCode_03.h"

#include <iterator>

#include "game/scripts/KVXCode_Statics.h"
#include "game/scripts/ScriptSteps.h"
#include "game/shell/Unbuilt.h"
#include "runtime/Array.h"
#include "runtime/PendingException.h"

cGame* KVXCode_03::game() { return static_cast<cGame*>(KVXCodeStatics().KVXCode_03_game); }

ReferenceFieldTable KVXCode_03::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(KVXCode_03, rowObjectsA),
        MANAGED_FIELD_OFFSET(KVXCode_03, rowObjectsB),
    };
    return {offsets, std::size(offsets)};
}

KVXCode_03::KVXCode_03(cGame* owner) {
    rowObjectsA = Array::fillShortLiteral(ObjectRuntime::newShortArray(kRowLength), kRowLength, 8,
                                          292, 293, 12, 9, 10, 11);
    rowObjectsB = Array::fillShortLiteral(ObjectRuntime::newShortArray(kRowLength), kRowLength, 13,
                                          14, 15, 16, 17, 18, 19);
    KVXCodeStatics().KVXCode_03_game = owner;
}

void KVXCode_03::startSequenceFacingNorthEast() {
    ScriptSteps::startSequence(game(), cGame::DIRECTION_NORTH_EAST, 1);
}
void KVXCode_03::startSequenceFacingSouthWest() {
    ScriptSteps::startSequence(game(), cGame::DIRECTION_SOUTH_WEST, 13);
}
void KVXCode_03::advanceScript(bool end) { ScriptSteps::advanceScriptCopy(game(), end); }
bool KVXCode_03::isUnitAt(cGame_Unit* unit, int32_t x, int32_t y) { return ScriptSteps::isUnitAt(unit, x, y); }
void KVXCode_03::setUnitCell(cGame_Unit* unit, int32_t x, int32_t y) { ScriptSteps::setUnitCell(unit, x, y); }

bool KVXCode_03::stepSequenceNorthEast() {
    return ScriptSteps::stepSequence(game(), [](int32_t c) { return c >= 13; });
}
bool KVXCode_03::stepSequenceSouthWest() {
    return ScriptSteps::stepSequence(game(), [](int32_t c) { return c >= 20; });
}

void KVXCode_03::moveObjectRows(int32_t x, int32_t y) {
    cGame* g = game();
    auto* self = static_cast<KVXCode_03*>(cGameStatics().script03);
    if (ObjectRuntime::isNullReported(self)) return;
    g->setGameObjectCell(291, x, y);
    for (int32_t k = 0; k < kRowLength; ++k) {
        const int32_t object = Array::loadShort(self->rowObjectsA, k);
        g->setGameObjectCell(object, x + 3, y - 1 - k);
        if (y - 1 - k <= 10) g->setGameObjectOff(object);
    }
    // Row B sits two rows lower but goes off on row A's test.
    for (int32_t k = 0; k < kRowLength; ++k) {
        const int32_t object = Array::loadShort(self->rowObjectsB, k);
        g->setGameObjectCell(object, x, y - 3 - k);
        if (y - 1 - k <= 10) g->setGameObjectOff(object);
    }
}

// One case per script id, each calling the script's method (script<id>,
// in the file of its stretch named in the header).
int32_t KVXCode_03::runScript() {
    const ScriptSteps::Run run(game(), true);
    switch (cGameStatics().scriptId) {
        case 140:
            return script140(run);
        case 400:
        case 410:
            return scriptZoneArrival(run);
        case 430:
            return script430(run);
        case 440:
            return script440(run);
        case 460:
        case 470:
            return scriptZoneArrival(run);
        case 480:
            return script480(run);
        case 490:
            return script490(run);
        case 500:
            return script500(run);
        case 510:
            return script510(run);
        case 810:
            return script810(run);
        case 540:
        case 550:
        case 560:
        case 570:
        case 580:
        case 590:
        case 600:
        case 610:
        case 620:
        case 630:
        case 830:
            // The encounters come with their scripts.
            UNBUILT("KVXCode_03 encounter scripts");
            return ScriptSteps::SCRIPT_RESULT_NOT_MINE;
        default:
            break;
    }
    return ScriptSteps::SCRIPT_RESULT_NOT_MINE;
}
