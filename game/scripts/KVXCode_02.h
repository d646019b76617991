// Level scripts of the first kind; the object carries only its header.
// Its scripts' bodies, by stretch of the story:
//   KVXCode_02_opening.cpp     0 to 60: a new game's opening on level 0
//   KVXCode_02_firstLevel.cpp  70 to 130: the rest of level 0
//   KVXCode_02_chains.cpp      150 to 192: the passage and the three chains
//   KVXCode_02_puzzles.cpp     200 to 390, 800, 820: items, puzzles, locks
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class cGame;

class KVXCode_02 : public Object {
    MANAGED_CLASS(Object, ClassId::KVXCode_02)
    static cGame* game();
    // The dispatch of the class's scripts: one case per id; a
    // ScriptSteps::SCRIPT_RESULT_*.
    int32_t runScript();
    static void setGame(cGame* game);
};
