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
class cGame_GameObject;
class cGame_Players;
class cGame_Unit;
namespace ScriptSteps {
class Run;
}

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

    // The lock code of the four-symbol code entry (the symbols 0-9, A-Z).
    static constexpr char16_t kFourSymbolCode[] = u"K9R2";
    // The dial position that opens the dial lock.
    static constexpr int32_t kDialLockPosition = 3;

    // The signs that open the lock of the hall's passage (script 40); its
    // prompt, text 87, hints them.
    static constexpr char16_t kHallLockCode[] = u"IRON7";

private:
    // The scripts, each a ScriptSteps::SCRIPT_RESULT_*.
    // KVXCode_02_opening.cpp
    static int32_t script0(const ScriptSteps::Run& run);
    static int32_t script10(const ScriptSteps::Run& run);
    static int32_t script20(const ScriptSteps::Run& run);
    static int32_t script30(const ScriptSteps::Run& run);
    static int32_t script40(const ScriptSteps::Run& run);
    static int32_t script50(const ScriptSteps::Run& run);
    static int32_t script60(const ScriptSteps::Run& run);
    // KVXCode_02_firstLevel.cpp
    static int32_t script70(const ScriptSteps::Run& run);
    static int32_t script80(const ScriptSteps::Run& run);
    static int32_t script90(const ScriptSteps::Run& run);
    static int32_t script100(const ScriptSteps::Run& run);
    static int32_t script110(const ScriptSteps::Run& run);
    static int32_t script120(const ScriptSteps::Run& run);
    static int32_t script130(const ScriptSteps::Run& run);

    // ---- the passage and the three chains: KVXCode_02_chains.cpp ----
    int32_t script150(const ScriptSteps::Run& run);
    int32_t script160(const ScriptSteps::Run& run);
    int32_t script170(const ScriptSteps::Run& run);
    int32_t script171(const ScriptSteps::Run& run);
    int32_t script172(const ScriptSteps::Run& run);
    int32_t script180(const ScriptSteps::Run& run);
    int32_t script181(const ScriptSteps::Run& run);
    int32_t script182(const ScriptSteps::Run& run);
    int32_t script190(const ScriptSteps::Run& run);
    int32_t script191(const ScriptSteps::Run& run);
    int32_t script192(const ScriptSteps::Run& run);

    // ---- items, puzzles, locks: KVXCode_02_puzzles.cpp ----
    int32_t script200(const ScriptSteps::Run& run);
    int32_t script210(const ScriptSteps::Run& run);
    // 220 to 330: the three holders, one table by id.
    int32_t holderScript(const ScriptSteps::Run& run);
    int32_t script340(const ScriptSteps::Run& run);
    int32_t script350(const ScriptSteps::Run& run);
    int32_t script360(const ScriptSteps::Run& run);
    int32_t script370(const ScriptSteps::Run& run);
    int32_t script380(const ScriptSteps::Run& run);
    int32_t script390(const ScriptSteps::Run& run);
    int32_t script800(const ScriptSteps::Run& run);
    int32_t script820(const ScriptSteps::Run& run);

    // The set-up and step of 200 and 210.
    static int32_t spendItem(const ScriptSteps::Run& run, int32_t item, bool& usedFlag, int32_t text,
                             bool renewTime);
    // Whether the character owns the item.
    static bool owns(const cGame_Players* player, int32_t item);
    // The item's owned flag cleared; the count drops only when it was set.
    static void dropOwnedItem(cGame_Players* player, int32_t item);
    // Game object i of the level; null (logged once) for a number the level
    // does not have.
    static cGame_GameObject* levelObject(int32_t i);
};
