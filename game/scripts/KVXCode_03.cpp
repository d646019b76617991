#include "game/scripts/KVXCode_03.h"

#include <iterator>

#include "game/scripts/KVXCode_Statics.h"
#include "game/scripts/ScriptSteps.h"
#include "game/shell/Unbuilt.h"
#include "runtime/Array.h"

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

// One case per script id, each calling the script's method (script<id>,
// in the file of its stretch named in the header).
int32_t KVXCode_03::runScript() {
    switch (cGameStatics().scriptId) {
        default:
            break;
    }
    // The class's ids (140, 400 to 630, 810 and 830) come with the scripts.
    UNBUILT("KVXCode_03 scripts");
    return ScriptSteps::SCRIPT_RESULT_NOT_MINE;
}
