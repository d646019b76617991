// Level scripts of the second kind, with the two rows of game objects its
// scripts move together.
// Its scripts' bodies, by stretch of the story:
//   KVXCode_03_moves.cpp       arrivals, switches, crossings, area moves, the lift
//   KVXCode_03_encounters.cpp  encounters, item puzzles and notices
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class cGame;
class ShortArray;

class KVXCode_03 : public Object {
    MANAGED_CLASS(Object, ClassId::KVXCode_03)
    static ReferenceFieldTable referenceFields();
    static constexpr int32_t kRowLength = 7;

    // Stores the game and fills the two rows.
    explicit KVXCode_03(cGame* game);

    static cGame* game();
    // The dispatch of the class's scripts: one case per id; a
    // ScriptSteps::SCRIPT_RESULT_*.
    int32_t runScript();

    ShortArray* rowObjectsA;
    ShortArray* rowObjectsB;
};
