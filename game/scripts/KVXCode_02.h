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
class cGame_Unit;

class KVXCode_02 : public Object {
    MANAGED_CLASS(Object, ClassId::KVXCode_02)
    static cGame* game();
    static void setGame(cGame* game);

    // ---- the class's own virtual slots, in slot order ----
    // A character sequence's start, facing north-east (pictures from 1) or
    // south-west (from 13).
    virtual void startSequenceFacingNorthEast();
    virtual void startSequenceFacingSouthWest();
    virtual bool isUnitAt(cGame_Unit* unit, int32_t x, int32_t y);
    // Puts the unit on the cell at once: no walk, direction and action kept.
    virtual void setUnitCell(cGame_Unit* unit, int32_t x, int32_t y);
    // The dispatch of the class's scripts: one case per id; a
    // ScriptSteps::SCRIPT_RESULT_*.
    virtual int32_t runScript();

    // A sequence's tick; true on the one that ends it.
    static bool stepSequenceNorthEast();
    static bool stepSequenceSouthWest();
};
