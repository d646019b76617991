// The level-2 and level-3 scripts played in whole frames on the stage level: each ends
// within its frame bound with no NullPointer report and nothing left
// pending, and a skippable one skipped at its first running frame leaves
// the end state it leaves when watched. A run that ends with the game
// leaving play (the lift's level change, the end of the game, an answer to
// the game-over question) ends in the state its row names.
#include <gtest/gtest.h>

#include <vector>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "tests/support/ScriptPlayFixture.h"
#include "tests/support/UnitWorld.h"

namespace {

cGame_Unit* activeUnit(cGame* g) { return g->activePlayer->unit; }
cGame_Unit* partnerUnit(cGame* g) { return g->partnerPlayer->unit; }

void put(cGame_Unit* u, int32_t x, int32_t y) {
    u->cellX = static_cast<int8_t>(x);
    u->cellY = static_cast<int8_t>(y);
}

void own(cGame_Players* p, int32_t item) {
    auto* entry = Array::elementOr<cGame_Item>(p->items, item);
    if (entry == nullptr || entry->owned) return;
    entry->owned = true;
    p->ownedItemCount = static_cast<int8_t>(p->ownedItemCount + 1);
}

void onLevel(cGame* g, int32_t level) {
    for (cGame_Players* p : {g->player1, g->player2}) p->level = static_cast<int8_t>(level);
}

// The lift's arrival: both characters come up in it on level 2.
void liftArrival(cGame* g, ScriptPlay&) { onLevel(g, 2); }

// The encounter plays when the active character stands on (22, 24) and the
// partner is not in play in the encounter's zone; unit 5's attack runs past
// the frame 5 its step waits for (the stage's actions have four frames).
void encounter(cGame* g, ScriptPlay&) {
    onLevel(g, 2);
    put(activeUnit(g), 22, 24);
    partnerUnit(g)->active = false;
    unit_world::setAnimation(cGame::TYPE_CHARGER, cGame::ACTION_ATTACK, 8, 0);
}

// One half of the puzzle placed already, the other's item in hand.
template <int32_t kOtherHalf, int32_t kItem>
void lastHalf(cGame* g, ScriptPlay&) {
    onLevel(g, 2);
    g->storyState[14] = static_cast<int8_t>(kOtherHalf);
    own(g->activePlayer, kItem);
}

// The first half only: the notice names the one placed.
void oneHalf(cGame* g, ScriptPlay&) {
    onLevel(g, 2);
    g->storyState[14] = 1;
}

// The wait is started while a message box is open; it ends once play is back.
void boxOpen(cGame* g, ScriptPlay&) {
    onLevel(g, 2);
    g->openMessageBox(0, 2, cGame::getText(93), 0);
}

// The lift's arrival on level 3: the characters on its cells, character 1
// holding the key of the puzzle.
void levelThreeArrival(cGame* g, ScriptPlay&) {
    onLevel(g, 3);
    put(g->player1->unit, 5, 8);
    put(g->player2->unit, 5, 9);
    own(g->player1, 38);
}

// Where the arrival leaves level 3 when the charger falls: the figure at
// (1, 12), the charger down at (3, 3), the characters at the foot of the
// hall. A player taps through the ending's pictures once a second.
void chargerFallen(cGame* g, ScriptPlay& play) {
    onLevel(g, 3);
    put(g->player1->unit, 3, 13);
    put(g->player2->unit, 3, 14);
    g->type3Unit = g->spawnUnit(3, 1, 12, 1);
    g->type5Unit = g->spawnUnit(5, 3, 3, 7);
    if (g->type5Unit != nullptr) {
        g->type5Unit->hp = 0;
        g->setUnitAction(g->type5Unit, cGame::ACTION_DEAD);
    }
    play.tapEvery(1003, 25);
}

// The pictures alone, without the ending before them.
void picturesTapped(cGame* g, ScriptPlay& play) {
    onLevel(g, 3);
    play.tapEvery(1003, 25);
}

// The end of the game: the load after the pictures has gone on to the
// closing text, the one without a way back, and the cheat is clear. The
// pictures' script stays in its running phase, as the game leaves it.
bool gameEnded(cGame*) {
    const cGame_Statics& s = cGameStatics();
    return s.currentState == cGame::STATE_SCROLLING_TEXT && s.scrollTextReturnMenu == -1 &&
           !s.goToEndingAfterLoad && !cGame::isCheatEnabled(3) && s.scriptId == 731 &&
           s.scriptPhase == cGame::SCRIPT_PHASE_RUNNING;
}

// The active character is down; the player answers the question.
template <int32_t kAnswer>
void characterDown(cGame* g, ScriptPlay& play) {
    onLevel(g, 3);
    cGame_Unit* u = activeUnit(g);
    u->hp = 0;
    g->setUnitAction(u, cGame::ACTION_DEAD);
    play.setAnswer(kAnswer);
}

// The answer "no" has ended the question and the game has left play for
// the load back to the menu (the stage has no menu to load).
bool backToMenu(cGame*) {
    const cGame_Statics& s = cGameStatics();
    return s.currentState == cGame::STATE_LOAD_MENU && s.scriptPhase == cGame::SCRIPT_PHASE_IDLE &&
           s.scriptId == 0 && !s.paused && !s.confirmOpen;
}

// The answer "yes" with no saved game has ended the question and started a
// new game on level 0.
bool newGameBegun(cGame* g) {
    const cGame_Statics& s = cGameStatics();
    return s.currentState == cGame::STATE_GAME && g->newGameStarted && g->level == 0 &&
           s.scriptPhase == cGame::SCRIPT_PHASE_IDLE && s.scriptId == 0 && !s.paused && !s.confirmOpen;
}

const std::vector<Played> kPlayed = {
    {530, 2, true}, {650, 2, true}, {700, 2, true}, {710, 2, true}, {750, 3, true}, {760, 3, true},
    {770, 3, true}, {780, 3, true}, {840, 2, true}, {850, 2, true},
    {640, 2, true, liftArrival},
    {670, 2, true, encounter},
    {680, 2, true, lastHalf<2, 39>},
    {690, 2, true, lastHalf<1, 40>},
    // 860 and 870 do their work outside the running phase, where a skip is
    // offered: there is nothing to skip.
    {860, 2, false, boxOpen},
    {870, 2, false, oneHalf},
    {720, 3, true, levelThreeArrival},
    // The ending runs through its pictures to the end of the game; the
    // game leaves the pictures' script in its running phase.
    {730, 3, false, chargerFallen, nullptr, gameEnded},
    {731, 3, false, picturesTapped, nullptr, gameEnded},
    // The question never ends itself: the player's answer ends it.
    {732, 3, false, characterDown<1>, nullptr, backToMenu},
};

IRONFALL_PLAY_TABLE(LevelTwoAndThreePlay, kPlayed);

// The way down is open and both characters stand in one zone: the lift
// goes down to level 3.
void wayDownOpen(cGame* g, ScriptPlay&) {
    onLevel(g, 2);
    g->storyState[4] = 1;
}

// The lift's level change has entered level 3 and nothing waits.
bool levelThreeEntered(cGame* g) {
    const cGame_Statics& s = cGameStatics();
    return s.currentState == cGame::STATE_GAME && g->level == 3 && g->eventQueueState == cGame::QUEUE_EMPTY &&
           s.scriptPhase == cGame::SCRIPT_PHASE_IDLE && g->pendingState == cGame::NO_PENDING_STATE;
}

// Character 2 holds the puzzle's key and the figure stands where its
// appearance left it.
void keyFound(cGame* g, ScriptPlay&) {
    onLevel(g, 2);
    own(g->player2, 38);
    g->type3Unit = g->spawnUnit(3, 36, 17, 1);
}

// Character 1 carries the pistol: the box gives its rounds.
void pistolCarried(cGame* g, ScriptPlay&) {
    onLevel(g, 3);
    g->player1->weapon = 1;
}

// The pictures with the cheat flag 3 set, as the cheat's start leaves it:
// the end of the game clears it.
void picturesWithTheCheat(cGame* g, ScriptPlay& play) {
    picturesTapped(g, play);
    if (!cGame::isCheatEnabled(3)) cGame::toggleCheat(3);
}

// The work of the scripts whose bare start only refuses or gives nothing,
// and the pictures after the cheat.
const std::vector<Played> kWork = {
    {710, 2, true, wayDownOpen, nullptr, levelThreeEntered},
    {850, 2, true, keyFound},
    {770, 3, true, pistolCarried},
    {731, 3, false, picturesWithTheCheat, nullptr, gameEnded},
};

IRONFALL_PLAY_TABLE(LevelTwoAndThreeWork, kWork);

// The question's other answer.
const std::vector<Played> kAnsweredYes = {{732, 3, false, characterDown<0>, nullptr, newGameBegun}};

IRONFALL_PLAY_TABLE(GameOverAnsweredYes, kAnsweredYes);

}  // namespace
