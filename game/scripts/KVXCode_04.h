// Level scripts of the third kind; the object carries only its header.
// Its scripts' bodies, by stretch of the story:
//   KVXCode_04_encounters.cpp  the lifts, the code lock, encounters and puzzles
//   KVXCode_04_ending.cpp      720 to 732: level 3, the ending, the game-over question
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class cGame;
class cGame_Players;
class cGame_Unit;
namespace ScriptSteps {
class Run;
}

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

    // The code lock's word: five symbols of the code entry's cycle.
    static constexpr char16_t kLockCode[] = u"FORGE";
    static constexpr int32_t kLockCodeLength = 5;

private:
    using Run = ScriptSteps::Run;

    // The lifts, the code lock, encounters and puzzles.
    static int32_t script530(const Run& run);
    static int32_t script640(const Run& run);
    static int32_t script650(const Run& run);
    static int32_t script670(const Run& run);
    // 680 and 690: the two halves of one puzzle.
    static int32_t scriptHalfPuzzle(const Run& run, int32_t bit, int32_t item);
    static int32_t script700(const Run& run);
    static int32_t script710(const Run& run);
    static int32_t script750(const Run& run);
    static int32_t script760(const Run& run);
    static int32_t script770(const Run& run);
    static int32_t script780(const Run& run);
    static int32_t script840(const Run& run);
    static int32_t script850(const Run& run);
    static int32_t script860(const Run& run);
    static int32_t script870(const Run& run);
    // Level 3, the ending and the game-over question.
    static int32_t script720(const Run& run);
    static int32_t script730(const Run& run);
    static int32_t script731(const Run& run);
    static int32_t script732(const Run& run);

    // What several of the scripts' steps share.
    // The unit of a character, checked; null for an absent one.
    static cGame_Unit* unitOf(const Run& run, cGame_Players* player);
    static cGame_Unit* activeUnit(const Run& run);
    static cGame_Unit* partnerUnit(const Run& run);
    // A step told "default": when the box is closed, time := now and one step on.
    static void defaultStep(const Run& run);
    // The lift's move of one step: after its wait, the column to row r,
    // one step on, time := now.
    static void liftStep(const Run& run, int32_t wait, int32_t row);
    // A unit stands on the cell; an absent unit does. One that has stopped
    // elsewhere goes through the stop rule.
    static bool standsOn(const Run& run, cGame_Unit* unit, int32_t x, int32_t y);
    // The owned flag of an item, with the owned-item count kept in step.
    static void setItemOwned(cGame_Players* player, int32_t item, bool owned);
    static bool ownsItem(cGame_Players* player, int32_t item);
    // The state flag of a game object; one outside the level is off.
    static bool isObjectOn(int32_t object);
};
