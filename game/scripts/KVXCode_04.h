// Level scripts of the third kind; the object carries only its header.
// Its scripts' bodies, by stretch of the story:
//   KVXCode_04_encounters.cpp  the lifts, the code lock, encounters and puzzles
//   KVXCode_04_ending.cpp      720 to 732: level 3, the ending, the game-over question
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class cGame;

class KVXCode_04 : public Object {
    MANAGED_CLASS(Object, ClassId::KVXCode_04)
    static cGame* game();
    // The dispatch of the class's scripts: one case per id; a
    // ScriptSteps::SCRIPT_RESULT_*.
    int32_t runScript();
    static void setGame(cGame* game);
};
