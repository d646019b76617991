/*
 * Gives three script classes access to the game through one statics block, with a separate slot
 * for each class. Constructing a KVXCode_03 allocates its two rows first and then stores the owner
 * in that class's slot, which its game() reads back.
 */
#include <iterator>

#include "game/scripts/KVXCode_02.h"
#include "game/scripts/KVXCode_03.h"
#include "game/scripts/KVXCode_04.h"
#include "game/scripts/KVXCode_Statics.h"
#include "game/shell/cGame.h"
#include "runtime/Array.h"

cGame* KVXCode_02::game() { return static_cast<cGame*>(KVXCodeStatics().KVXCode_02_game); }
void KVXCode_02::setGame(cGame* game) { KVXCodeStatics().KVXCode_02_game = game; }
cGame* KVXCode_04::game() { return static_cast<cGame*>(KVXCodeStatics().KVXCode_04_game); }
void KVXCode_04::setGame(cGame* game) { KVXCodeStatics().KVXCode_04_game = game; }
cGame* KVXCode_03::game() { return static_cast<cGame*>(KVXCodeStatics().KVXCode_03_game); }

// The table is static because the returned value refers to it after the call ends.
ReferenceFieldTable KVXCode_03::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(KVXCode_03, rowObjectsA),
        MANAGED_FIELD_OFFSET(KVXCode_03, rowObjectsB),
    };
    return {offsets, std::size(offsets)};
}

KVXCode_03::KVXCode_03(cGame* owner) {
    // Both literals list seven values, so they and kRowLength have to change together.
    rowObjectsA = Array::fillShortLiteral(ObjectRuntime::newShortArray(kRowLength), kRowLength, 8,
                                          292, 293, 12, 9, 10, 11);
    rowObjectsB = Array::fillShortLiteral(ObjectRuntime::newShortArray(kRowLength), kRowLength, 13,
                                          14, 15, 16, 17, 18, 19);
    KVXCodeStatics().KVXCode_03_game = owner;
}
