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
    static void setGame(cGame* game);

    // ---- the class's own virtual slots, in slot order ----
    // cGame's advanceScript on the class's game, with the skip's own music rule.
    virtual void advanceScript(bool end);
    // The dispatch of the class's scripts: one case per id; a
    // ScriptSteps::SCRIPT_RESULT_*.
    virtual int32_t runScript();

    // Two columns of objects from (x, y) and (x + 3, y) down the rows; each
    // is on up to its column's last row and off past it.
    static void moveObjectColumn(int32_t x, int32_t y);
};
