/*
 * Dispatches one class's level scripts and supplies the helpers they share. runScript reads the
 * current script id from the shared statics, builds one Run and hands it to the method for that
 * id. The static helpers have no object of their own: they reach the game through the pointer the
 * constructor stores, so an instance must be built before they are used. Starting, stepping and
 * advancing go on to ScriptSteps, with this class's directions and limits.
 */
#include "game/scripts/KVXCode_03.h"

#include <iterator>

#include "game/scripts/KVXCode_Statics.h"
#include "game/scripts/ScriptSteps.h"
#include "game/scripts/ScriptTrace.h"
#include "runtime/Array.h"
#include "runtime/PendingException.h"

cGame* KVXCode_03::game() { return static_cast<cGame*>(KVXCodeStatics().KVXCode_03_game); }

ReferenceFieldTable KVXCode_03::referenceFields() {
    // Static, because the returned table points at these offsets after the call has ended. A new
    // reference field of the class belongs in this list.
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(KVXCode_03, rowObjectsA),
        MANAGED_FIELD_OFFSET(KVXCode_03, rowObjectsB),
    };
    return {offsets, std::size(offsets)};
}

KVXCode_03::KVXCode_03(cGame* owner) {
    // The position in the row matters, not the object number: moveObjectRows places entry k by its
    // index, so 292 always comes second.
    rowObjectsA = Array::fillShortLiteral(ObjectRuntime::newShortArray(kRowLength), kRowLength, 8,
                                          292, 293, 12, 9, 10, 11);
    rowObjectsB = Array::fillShortLiteral(ObjectRuntime::newShortArray(kRowLength), kRowLength, 13,
                                          14, 15, 16, 17, 18, 19);
    // There is one such pointer for the class, so a later instance replaces the game for all.
    KVXCodeStatics().KVXCode_03_game = owner;
}

void KVXCode_03::startSequenceFacingNorthEast() {
    ScriptTrace::Call trace("startSequenceFacingNorthEast");
    ScriptSteps::startSequence(game(), cGame::DIRECTION_NORTH_EAST, 1);
}
void KVXCode_03::startSequenceFacingSouthWest() {
    ScriptTrace::Call trace("startSequenceFacingSouthWest");
    ScriptSteps::startSequence(game(), cGame::DIRECTION_SOUTH_WEST, 13);
}
void KVXCode_03::advanceScript(bool end) { ScriptSteps::advanceScriptCopy(game(), end); }
bool KVXCode_03::isUnitAt(cGame_Unit* unit, int32_t x, int32_t y) { return ScriptSteps::isUnitAt(unit, x, y); }
void KVXCode_03::setUnitCell(cGame_Unit* unit, int32_t x, int32_t y) { ScriptSteps::setUnitCell(unit, x, y); }

bool KVXCode_03::stepSequenceNorthEast() {
    ScriptTrace::Call trace("stepSequenceNorthEast");
    // Ends the sequence at 13, the value the south-west start passes in; that one runs on to 20.
    return ScriptSteps::stepSequence(game(), [](int32_t c) { return c >= 13; });
}
bool KVXCode_03::stepSequenceSouthWest() {
    ScriptTrace::Call trace("stepSequenceSouthWest");
    return ScriptSteps::stepSequence(game(), [](int32_t c) { return c >= 20; });
}

void KVXCode_03::moveObjectRows(int32_t x, int32_t y) {
    ScriptTrace::Call trace("moveObjectRows", x, y);
    cGame* g = game();
    // Being static, the method finds the rows through script03. If that is null, nothing moves,
    // not even object 291.
    auto* self = static_cast<KVXCode_03*>(cGameStatics().script03);
    if (ObjectRuntime::isNullReported(self)) return;
    g->setGameObjectCell(291, x, y);
    for (int32_t k = 0; k < kRowLength; ++k) {
        const int32_t object = Array::loadShort(self->rowObjectsA, k);
        // With y at 15 the seven objects take rows 14 down to 8, and the last three, on 10, 9 and
        // 8, go off. Nothing here switches an object on again.
        g->setGameObjectCell(object, x + 3, y - 1 - k);
        if (y - 1 - k <= 10) g->setGameObjectOff(object);
    }
    // Row B sits two rows lower but goes off on row A's test.
    for (int32_t k = 0; k < kRowLength; ++k) {
        const int32_t object = Array::loadShort(self->rowObjectsB, k);
        // With y at 15 this row takes 12 down to 6. The shared test switches off entries 4 to 6,
        // on rows 8 to 6, while those on 10 and 9 stay as they were.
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
        case 540:
            return script540(run);
        case 550:
            return script550(run);
        case 560:
            return script560(run);
        case 570:
            return script570(run);
        case 580:
            return script580(run);
        case 590:
            return script590(run);
        case 600:
            return script600(run);
        case 610:
            return script610(run);
        case 620:
            return script620(run);
        case 630:
            return script630(run);
        case 810:
            return script810(run);
        case 830:
            return script830(run);
        default:
            break;
    }
    return ScriptSteps::SCRIPT_RESULT_NOT_MINE;
}
