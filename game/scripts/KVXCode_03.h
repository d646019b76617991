// Level scripts of the second kind, with the two rows of game objects its
// scripts move together.
// Its scripts' bodies, by stretch of the story:
//   KVXCode_03_moves.cpp       arrivals, switches, crossings, area moves, the lift
//   KVXCode_03_encounters.cpp  encounters, item puzzles and notices
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class cGame;
class cGame_Unit;
class ShortArray;
namespace ScriptSteps {
class Run;
}

class KVXCode_03 : public Object {
    MANAGED_CLASS(Object, ClassId::KVXCode_03)
    static ReferenceFieldTable referenceFields();
    static constexpr int32_t kRowLength = 7;

    // Stores the game and fills the two rows.
    explicit KVXCode_03(cGame* game);

    static cGame* game();

    // ---- the class's own virtual slots, in slot order ----
    virtual void startSequenceFacingNorthEast();
    virtual void startSequenceFacingSouthWest();
    // cGame's advanceScript on the class's game, with the skip's own music rule.
    virtual void advanceScript(bool end);
    virtual bool isUnitAt(cGame_Unit* unit, int32_t x, int32_t y);
    virtual void setUnitCell(cGame_Unit* unit, int32_t x, int32_t y);
    // The dispatch of the class's scripts: one case per id; a
    // ScriptSteps::SCRIPT_RESULT_*.
    virtual int32_t runScript();

    // A sequence's tick; true on the one that ends it.
    static bool stepSequenceNorthEast();
    static bool stepSequenceSouthWest();
    // Object 291 on (x, y) with the two rows of objects below it; those
    // reaching row 10 or above go off.
    static void moveObjectRows(int32_t x, int32_t y);

    // ---- the scripts, each a ScriptSteps::SCRIPT_RESULT_* ----
    // KVXCode_03_moves.cpp
    int32_t script140(const ScriptSteps::Run& run);
    // 400, 410, 460 and 470: one shape, a row of its table each.
    int32_t scriptZoneArrival(const ScriptSteps::Run& run);
    int32_t script430(const ScriptSteps::Run& run);
    int32_t script440(const ScriptSteps::Run& run);
    int32_t script480(const ScriptSteps::Run& run);
    int32_t script490(const ScriptSteps::Run& run);
    int32_t script500(const ScriptSteps::Run& run);
    int32_t script510(const ScriptSteps::Run& run);
    int32_t script810(const ScriptSteps::Run& run);
    // KVXCode_03_encounters.cpp
    int32_t script540(const ScriptSteps::Run& run);
    int32_t script550(const ScriptSteps::Run& run);
    int32_t script560(const ScriptSteps::Run& run);
    int32_t script570(const ScriptSteps::Run& run);
    int32_t script580(const ScriptSteps::Run& run);
    int32_t script590(const ScriptSteps::Run& run);
    int32_t script600(const ScriptSteps::Run& run);
    int32_t script610(const ScriptSteps::Run& run);
    int32_t script620(const ScriptSteps::Run& run);
    int32_t script630(const ScriptSteps::Run& run);
    int32_t script830(const ScriptSteps::Run& run);

    ShortArray* rowObjectsA;
    ShortArray* rowObjectsB;
};
