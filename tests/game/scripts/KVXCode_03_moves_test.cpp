// The level-1 scripts that move the characters, run through the dispatch on
// a hand-built level 1: the arrivals' partner rules, the switch pair in
// either order, the lift's set-up choices, its fetch of the partner and its
// eight moves, the crossing without a path, and the fixed objects a level
// may lack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ItemWorld.h"
#include "tests/support/UnitWorld.h"

namespace {

// Covers the scripts that place, walk or carry the two characters, mostly one dispatch at a time
// with the clock set by hand. A test arranges cells, objects and story bytes, calls start(), and
// then steps the script with at() or tick(). The world itself does not move between dispatches, so
// place() plays the part of a finished or interrupted walk. Waits are tested on both sides of
// their limit, such as 3000 and 3001 ms. The script's phase, step and step time are shared state,
// and start() sets them anew for each run.
constexpr int64_t kStart = 20000;

class ScriptMoves : public GameFixture {
protected:
    // Same order as the world needs it: grid, items and objects first, then levels and characters.
    // Both characters are on level 1 but far apart, so a partner gets in the way only where a test
    // puts it there.
    void SetUp() override {
        GameFixture::SetUp();
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        frame_world::build(game, 72, 50);
        item_world::build(game, 36);
        frame_world::makeObjects(game, 300, 1);
        game->level = 1;
        game->player1->level = 1;
        game->player2->level = 1;
        game->currentTime = kStart;
        place(char1(), 30, 30);
        place(char2(), 10, 10);
    }

    cGame_Unit* char1() { return game->player1->unit; }
    cGame_Unit* char2() { return game->player2->unit; }
    // Stands a unit idle and active on a cell with no target, which a script reads as a walk that
    // is over. Resetting the action as well lets a case follow one that left the unit walking.
    static void place(cGame_Unit* u, int x, int y) {
        u->cellX = static_cast<int8_t>(x);
        u->cellY = static_cast<int8_t>(y);
        u->active = true;
        u->targetX = u->targetY = -1;
        u->action = cGame::ACTION_IDLE;
    }
    static std::pair<int, int> cell(const cGame_Unit* u) { return {u->cellX, u->cellY}; }
    static std::pair<int, int> target(const cGame_Unit* u) { return {u->targetX, u->targetY}; }
    cGame_GameObject* object(int i) { return frame_world::object(game, i); }

    // Sets phase, step and step time but leaves the sub-state alone, so a box still open stays
    // open; callers use close() for that. The step time is taken from the current clock, which
    // matters when at() is used afterwards.
    void start(int id, int phase = cGame::SCRIPT_PHASE_SETUP, int step = 0) {
        cGameStatics().scriptId = static_cast<int16_t>(id);
        cGameStatics().scriptPhase = static_cast<int8_t>(phase);
        game->scriptStep = step;
        game->scriptStepTime = game->currentTime;
    }
    // One dispatch at ms after the start.
    void at(int64_t ms) {
        game->currentTime = kStart + ms;
        game->dispatchScripts();
    }
    // One dispatch at ms after the step start.
    void tick(int64_t ms) {
        game->currentTime = game->scriptStepTime + ms;
        game->dispatchScripts();
    }
    int phase() const { return cGameStatics().scriptPhase; }
    // Gives -1 when no box is open, so a text left over from an earlier box is not taken for a new
    // one.
    int shownText() {
        return cGameStatics().subState == cGame::SUBSTATE_DIALOG ? item_world::shownText(game) : -1;
    }
    void close() { cGameStatics().subState = cGame::SUBSTATE_PLAY; }
    // The camera placed on cell (x, y).
    std::pair<int, int> cameraOn(int x, int y) const {
        const cGame_Statics& s = cGameStatics();
        return {(x - y - 1) * 54 + game->isoOriginX - s.screenCentreX / 2,
                (x + y) * 27 - s.screenCentreY / 2};
    }
    // Gives an object a single doodad. The count and the array length have to agree, as the count
    // tells how many entries can be read.
    void makeDoodad(int o) {
        cGame_GameObject* holder = object(o);
        holder->doodadCount = 1;
        holder->doodads = ObjectRuntime::newObjectArray(nullptr, 1);
        Array::storeReference(holder->doodads, 0, ObjectRuntime::make<cGame_Doodad>(game));
    }

    cGame* game = nullptr;
};

// Each arrival has a cell it tests for the partner. A partner standing there on the same level
// makes the script choose another cell for the active character, or, in script 410, also moves the
// partner aside.
TEST_F(ScriptMoves, ZoneArrivalsGiveWayToAPartnerOnTheTestCell) {
    struct Case {
        int id;
        int partnerLevel, px, py;
        std::pair<int, int> active, partner;
        int direction;
        std::pair<int, int> camera;
    };
    // The first two rows differ only in the partner's level: on level 1 it blocks (23, 41) and the
    // character goes to (24, 40), on level 2 it does not count and the character gets (23, 40).
    // The two rows of 460 do the same with the partner's cell.
    const Case cases[] = {
        {400, 1, 23, 41, {24, 40}, {23, 41}, 7, {23, 41}},
        {400, 2, 23, 41, {23, 40}, {23, 41}, 7, {23, 41}},
        {410, 1, 46, 41, {46, 40}, {45, 41}, 7, {46, 41}},
        {460, 1, 5, 5, {21, 31}, {5, 5}, 3, {21, 30}},
        {460, 1, 21, 30, {20, 31}, {21, 30}, 3, {21, 30}},
        // The snap to the unit comes first, so the placement stands.
        {470, 1, 41, 34, {40, 35}, {41, 34}, 3, {41, 34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " partner level " + std::to_string(c.partnerLevel));
        game->player2->level = static_cast<int8_t>(c.partnerLevel);
        place(char1(), 30, 30);
        place(char2(), c.px, c.py);
        game->cameraUnit = nullptr;
        start(c.id);
        at(0);
        EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_RUNNING);
        // The set-up dispatch only gets the script going; the character must not have moved before
        // the second one.
        EXPECT_EQ(cell(char1()), std::make_pair(30, 30));
        at(1);
        EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_IDLE);
        EXPECT_EQ(cell(char1()), c.active);
        EXPECT_EQ(cell(char2()), c.partner);
        EXPECT_EQ(char1()->direction, c.direction);
        EXPECT_EQ(char1()->action, cGame::ACTION_WALK);
        EXPECT_EQ(std::make_pair(game->cameraX, game->cameraY),
                  cameraOn(c.camera.first, c.camera.second));
        // Only script 470 hands the camera to the unit. For the others it must still be the null
        // set above.
        EXPECT_EQ(game->cameraUnit, c.id == 470 ? char1() : nullptr);
    }
}

// Runs script 140 with the partner on (14, 5), the cell the active character is to get. The
// partner has to step aside to (13, 5), and the figure on the level is taken out of play.
TEST_F(ScriptMoves, TheChangeToLevelOneRequestsTheLoadAndHidesTheFigures) {
    cGame_Unit* figure = game->spawnUnit(cGame::TYPE_FIGURE, 3, 3, 0);
    ASSERT_NE(figure, nullptr);
    game->type3Unit = figure;
    // Only type3Unit is filled, so the script also has to cope with the other two being absent.
    game->type5Unit = game->type7Unit = nullptr;
    place(char2(), 14, 5);
    start(140);
    at(0);
    at(1);
    EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_IDLE);
    EXPECT_EQ(game->nextLevel, 1);
    EXPECT_FALSE(figure->active);
    EXPECT_EQ(cell(char2()), std::make_pair(13, 5));
    EXPECT_EQ(char2()->direction, 1);
    EXPECT_EQ(cell(char1()), std::make_pair(14, 5));
    EXPECT_EQ(char1()->direction, 7);
}

// Scripts 430 and 440 each note their own use in storyState[10], as 1 and 2. The one that finds
// the other's mark spawns unit 10 and sets the byte to -1, which closes the pair for good.
TEST_F(ScriptMoves, TheSecondSwitchOfThePairFreesUnit10InEitherOrder) {
    // The two switches get different cells, so the place where the character comes back tells
    // which object the script looked at.
    object(157)->cellX = 20;
    object(157)->cellY = 10;
    object(158)->cellX = 40;
    object(158)->cellY = 12;
    makeDoodad(157);
    makeDoodad(158);
    for (const auto& order : {std::vector<int>{430, 440}, std::vector<int>{440, 430}}) {
        SCOPED_TRACE(std::to_string(order[0]) + " first");
        game->storyState[10] = 0;
        // The unit freed in the first order would otherwise still be found here, and the check
        // after the first switch expects none.
        game->type10Unit = nullptr;
        for (size_t k = 0; k < order.size(); ++k) {
            const bool second = k == 1;
            const int id = order[k];
            place(char1(), 30, 30);
            start(id);
            at(0);
            if (id == 430) {
                EXPECT_EQ(cell(char1()), std::make_pair(23, 15));
                // The character is hidden and moved while the script shows other places, and comes
                // back only at the end.
                EXPECT_FALSE(char1()->active);
                if (second) {
                    // Two seconds on the switch, then three where unit 10 came out.
                    tick(2000);
                    EXPECT_EQ(cell(char1()), std::make_pair(23, 15));
                    tick(2001);
                    EXPECT_EQ(cell(char1()), std::make_pair(33, 31));
                }
                // tick() counts from the new step, so these three seconds begin after the two
                // above when this is the second switch, and right after the start when it is the
                // first.
                tick(3000);
                EXPECT_FALSE(char1()->active);
                tick(3001);
                EXPECT_EQ(cell(char1()), std::make_pair(21, 10));  // right of the switch
            } else {
                // Script 440 goes to (33, 32) in both orders, so this branch needs no extra stage
                // for the second use.
                tick(1);
                EXPECT_EQ(cell(char1()), std::make_pair(33, 32));
                EXPECT_FALSE(char1()->active);
                tick(3000);
                EXPECT_FALSE(char1()->active);
                tick(3001);
                // This switch returns the character to the object's own cell, whereas 430 puts it
                // one column to the right of its object.
                EXPECT_EQ(cell(char1()), std::make_pair(40, 12));
            }
            EXPECT_TRUE(char1()->active);
            tick(3002);
            EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_IDLE);
            if (!second) {
                // The first use leaves only its mark; unit 10 must not appear before the second.
                EXPECT_EQ(game->storyState[10], id == 430 ? 1 : 2);
                EXPECT_EQ(game->type10Unit, nullptr);
            }
        }
        EXPECT_EQ(game->storyState[10], -1);
        ASSERT_NE(game->type10Unit, nullptr);
        EXPECT_EQ(cell(game->type10Unit), std::make_pair(33, 32));
        EXPECT_EQ(game->type10Unit->direction, 7);
        // A third use changes nothing.
        start(440);
        at(0);
        EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_IDLE);
        EXPECT_EQ(game->storyState[10], -1);
    }
}

// A visible doodad on object 158 blocks the switch: script 440 then shows a text, 45 or 46 by
// character, and ends. Character 2 also removes the doodad, but the use does not count as a
// switch, so storyState[10] stays 0.
TEST_F(ScriptMoves, TheBlockedSwitchOnlyTalksAndOnlyTheSecondCharacterClearsIt) {
    makeDoodad(158);
    auto* doodad = static_cast<cGame_Doodad*>(Array::loadReference(object(158)->doodads, 0));
    for (int character : {1, 2}) {
        SCOPED_TRACE(character);
        // The second character's run hides it, so the block is set up anew for each one.
        doodad->visible = true;
        game->switchCharacter(character);
        game->storyState[10] = 0;
        start(440);
        at(0);
        EXPECT_EQ(shownText(), character == 1 ? 45 : 46);
        at(1);
        // With the box open the script has to hold its place; it ends on the first dispatch after
        // close().
        EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_RUNNING);
        close();
        at(2);
        EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_IDLE);
        EXPECT_EQ(doodad->visible, character == 1);
        EXPECT_EQ(game->storyState[10], 0);
    }
}

// The set-up of script 480 first looks for a reason to refuse, then picks the step at which the
// fetch begins from where the partner is.
TEST_F(ScriptMoves, TheLiftRefusesOrChoosesWhereToFetchThePartner) {
    struct Case {
        const char* name;
        bool liftOn;
        int storyByte7;
        std::vector<int> items;
        int partnerLevel, px, py;
        int text;  // -1 none
        int phase, step;
        bool swapped;
    };
    // Each of the first three rows fails a single condition, so its text names that one: 78 for
    // the lift, 73 for the story byte, 74 for the items. In the rows after them the conditions are
    // met and only the partner's place differs.
    const Case cases[] = {
        {"lift off", false, 2, {10, 11}, 1, 40, 31, 78, cGame::SCRIPT_PHASE_IDLE, 0, false},
        {"story not ready", true, 1, {10, 11}, 1, 40, 31, 73, cGame::SCRIPT_PHASE_IDLE, 0, false},
        {"one key missing", true, 2, {11}, 1, 40, 31, 74, cGame::SCRIPT_PHASE_IDLE, 0, false},
        {"partner east", true, 2, {10, 11}, 1, 40, 31, 77, cGame::SCRIPT_PHASE_RUNNING, 0, false},
        {"partner west", true, 2, {10, 11}, 1, 20, 25, 77, cGame::SCRIPT_PHASE_RUNNING, 1, false},
        {"partner near", true, 2, {10, 11}, 1, 35, 20, -1, cGame::SCRIPT_PHASE_RUNNING, 10, false},
        {"partner in the lift",
         true,
         2,
         {10, 11},
         1,
         33,
         15,
         -1,
         cGame::SCRIPT_PHASE_RUNNING,
         21,
         true},
        {"partner elsewhere",
         true,
         2,
         {10, 11},
         2,
         33,
         15,
         77,
         cGame::SCRIPT_PHASE_RUNNING,
         5,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier row may have swapped the characters or left a box open, so both are put back
        // first.
        game->switchCharacter(1);
        close();
        object(291)->isOn = c.liftOn;
        game->storyState[7] = static_cast<int8_t>(c.storyByte7);
        item_world::build(game, 36);
        // The partner holds the items, which shows that the script does not insist on the active
        // character carrying them.
        item_world::own(game->player2, c.items);
        game->player2->level = static_cast<int8_t>(c.partnerLevel);
        place(char1(), 30, 30);
        place(char2(), c.px, c.py);
        start(480);
        at(0);
        EXPECT_EQ(shownText(), c.text);
        EXPECT_EQ(phase(), c.phase);
        // A refused script has no meaningful step, so the column is compared only for a running
        // one.
        if (c.phase == cGame::SCRIPT_PHASE_RUNNING) {
            EXPECT_EQ(game->scriptStep, c.step);
        }
        EXPECT_EQ(game->activeCharacter, c.swapped ? 2 : 1);
    }
    // Both already in the lift: nobody is swapped.
    game->switchCharacter(1);
    place(char1(), 33, 16);
    place(char2(), 33, 15);
    game->player2->level = 1;
    start(480);
    at(0);
    EXPECT_EQ(game->scriptStep, 21);
    EXPECT_EQ(game->activeCharacter, 1);
}

// Follows the fetch of a partner in the east step by step, then jumps to the ride and plays it to
// the change of level.
TEST_F(ScriptMoves, TheLiftFetchesThePartnerThenMovesItsRowsAndChangesTheLevel) {
    object(291)->isOn = true;
    game->storyState[7] = 2;
    item_world::own(game->player1, {10, 11});
    place(char2(), 40, 31);
    start(480);
    at(0);
    EXPECT_EQ(game->scriptStep, 0);
    close();
    at(1);
    EXPECT_EQ(target(char2()), std::make_pair(41, 34));
    EXPECT_TRUE(game->player2->aimStance);
    // The script waits for this arrival; without it the next dispatch would stay in the same step.
    place(char2(), 41, 34);  // arrived
    at(2);
    EXPECT_FALSE(char2()->active);
    // The partner vanished at 2, so 502 is exactly 500 ms later and still in step 3; one
    // millisecond more lets it pass.
    at(502);
    EXPECT_EQ(game->scriptStep, 3);
    at(503);
    EXPECT_EQ(game->scriptStep, 8);
    at(504);
    EXPECT_TRUE(char2()->active);
    EXPECT_EQ(cell(char2()), std::make_pair(33, 35));
    at(505);
    EXPECT_EQ(target(char2()), std::make_pair(35, 27));
    // One dispatch before the arrival, to show that the characters are not swapped while the
    // partner is still on its way.
    at(506);
    EXPECT_EQ(game->activeCharacter, 1);
    place(char2(), 35, 27);
    at(507);
    // The character that walked climbs.
    EXPECT_EQ(game->activeCharacter, 2);
    EXPECT_EQ(game->scriptStep, 12);
    EXPECT_EQ(game->scriptCounter, 1);

    // The ride itself, from the first move of the rows: each move waits its
    // own time after the last.
    const struct {
        int wait, row;
    } moves[] = {{800, 17}, {700, 16}, {550, 15}, {400, 14},
                 {250, 13}, {100, 12}, {50, 11},  {50, 10}};
    // Set back before start(), because the step time is taken from the clock. Left at 507, it
    // would make the first move come 507 ms later than the table says.
    game->currentTime = kStart;
    start(480, cGame::SCRIPT_PHASE_RUNNING, 26);
    int64_t t = 0;
    for (const auto& m : moves) {
        SCOPED_TRACE(m.row);
        // The row before the wait is remembered, so the check at the exact limit catches a move
        // that comes too early.
        const int y = object(291)->cellY;
        at(t + m.wait);
        EXPECT_EQ(object(291)->cellY, y);
        at(t + m.wait + 1);
        EXPECT_EQ(object(291)->cellY, m.row);
        EXPECT_EQ(object(291)->cellX, 30);
        // The next wait runs from the dispatch that made this move, one millisecond past the
        // limit: the first two moves fall at 801 and 1502.
        t += m.wait + 1;
    }
    // Eight moves, one step each: 26 + 8 = 34.
    EXPECT_EQ(game->scriptStep, 34);
    place(char1(), 33, 15);
    place(char2(), 33, 16);
    at(t + 50);
    EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_RUNNING);
    at(t + 51);
    EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_IDLE);
    // The fetch above had made character 2 the active one; the end of the ride gives control back
    // to character 1.
    EXPECT_EQ(game->activeCharacter, 1);
    EXPECT_EQ(cell(char1()), std::make_pair(38, 31));
    EXPECT_EQ(cell(char2()), std::make_pair(38, 33));
    EXPECT_EQ(game->player2->level, 2);
    EXPECT_EQ(game->nextLevel, 2);
    EXPECT_TRUE(game->scriptLoadFlag);
    EXPECT_FALSE(char1()->active);
    EXPECT_FALSE(char2()->active);
    EXPECT_EQ(cGameStatics().newGameFlag, 0);
}

// Scripts 490 and 500 cross between two feet. They end at once when no path leads to the foot or a
// partner stands on an end; otherwise the character is led up picture by picture and set down on
// its landing.
TEST_F(ScriptMoves, TheCrossingEndsWithoutAPathAndClimbsToItsLanding) {
    // A wall ring round the active unit: no path to either foot.
    for (int id : {490, 500}) {
        SCOPED_TRACE(id);
        place(char1(), 30, 30);
        // Every cell is closed on its four sides, so the search cannot leave the character's own
        // cell.
        unit_world::fillGrids(
            game, cGame::EDGE_LOW_X | cGame::EDGE_LOW_Y | cGame::EDGE_HIGH_X | cGame::EDGE_HIGH_Y);
        game->collisionGridDirty = false;
        start(id);
        at(0);
        EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_IDLE);
        EXPECT_EQ(cell(char1()), std::make_pair(30, 30));
        // A refused crossing must not leave the freeze on, as no later step would take it off.
        EXPECT_EQ(game->scriptFreeze, false);
    }
    unit_world::fillGrids(game, 0);
    // A partner on either end keeps the stairs for itself.
    place(char2(), 32, 21);
    start(490);
    at(0);
    EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_IDLE);

    // From the foot: twelve pictures, then the landing on (32, 22).
    place(char2(), 10, 10);
    // Already on the foot, so there is no walk and the set-up goes straight to step 1 with the
    // first picture.
    place(char1(), 35, 27);
    start(490);
    at(0);
    EXPECT_EQ(game->scriptStep, 1);
    EXPECT_EQ(game->scriptCounter, 1);
    int64_t t = 0;
    int pictures = 1;
    // Each turn goes 101 ms on, enough for one picture. The limit of 40 keeps a script that never
    // lands from looping for ever; the count then fails the check below.
    while (game->scriptStep == 1 && pictures < 40) {
        t += 101;
        at(t);
        // The first picture is counted before the loop. The dispatch that lands clears the
        // counter, so it is not taken for another picture.
        if (game->scriptCounter != 0) ++pictures;
    }
    EXPECT_EQ(pictures, 12);
    EXPECT_EQ(game->scriptStep, 9);
    EXPECT_EQ(cell(char1()), std::make_pair(32, 22));
    EXPECT_TRUE(game->scriptFreeze);
    // The last step waits for the character to be done with its landing. No world runs here, so
    // the action is ended by hand.
    game->setUnitAction(char1(), cGame::ACTION_IDLE);
    at(t + 1);
    EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_IDLE);
    EXPECT_FALSE(game->scriptFreeze);
}

// Stops the walk of script 500 twice on (31, 25). With open ground the script searches again and
// sends the character on to (32, 21); with walls all round the second search fails and the script
// ends there.
TEST_F(ScriptMoves, AWalkToTheFootCutShortIsSearchedAgainOrEnds) {
    place(char1(), 30, 30);
    start(500);
    at(0);
    ASSERT_EQ(game->scriptStep, 0);
    // The walk stopped short on (31, 25): a new search sends it on.
    place(char1(), 31, 25);
    at(1);
    EXPECT_EQ(target(char1()), std::make_pair(32, 21));
    EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_RUNNING);
    // Stopped short again, now walled in: it stands idle and the script ends.
    place(char1(), 31, 25);
    unit_world::fillGrids(
        game, cGame::EDGE_LOW_X | cGame::EDGE_LOW_Y | cGame::EDGE_HIGH_X | cGame::EDGE_HIGH_Y);
    game->collisionGridDirty = false;
    at(2);
    EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_IDLE);
    EXPECT_EQ(char1()->action, cGame::ACTION_IDLE);
    EXPECT_EQ(cell(char1()), std::make_pair(31, 25));
}

// Script 810 moves back only from side 0 and only when the character is outside the zone of object
// 281's cell. Object 3 is switched off in either case, which is why it is switched on before each
// run.
TEST_F(ScriptMoves, TheAreaMoveBackHonoursTheSideByteAndAlwaysClosesThePassage) {
    object(281)->cellX = 10;
    object(281)->cellY = 10;
    // Only this cell is given zone 1, so a character on (30, 30) is in a different zone from the
    // passage and one on (10, 10) is in the same.
    unit_world::setZone(game, 10, 10, 1);
    struct Case {
        int side, x, y, phase;
        int sideAfter;  // the move from side 0 leads to side 1, the move from side 1 to 0
    };
    const Case cases[] = {
        {0, 30, 30, cGame::SCRIPT_PHASE_SETUP, 1},
        {0, 30, 30, cGame::SCRIPT_PHASE_RUNNING, 1},
        {1, 30, 30, cGame::SCRIPT_PHASE_SETUP, 1},
        {0, 10, 10, cGame::SCRIPT_PHASE_SETUP, 0},  // already in the passage's zone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.side) + " at " + std::to_string(c.x));
        game->areaSide() = static_cast<int8_t>(c.side);
        object(3)->isOn = true;
        place(char1(), c.x, c.y);
        start(810, c.phase);
        at(0);
        EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_IDLE);
        EXPECT_FALSE(object(3)->isOn);
        EXPECT_EQ(game->areaSide(), c.sideAfter);
    }
}

// Rebuilds the level with 100 objects, so the ones these scripts look up by number, such as 157,
// 281 and 291, do not exist. Each script must take the branch for an object that is off, or leave
// out the move that needs its cell.
TEST_F(ScriptMoves, FixedObjectsTheLevelLacksReadAsOffAndSkipTheirMoves) {
    frame_world::makeObjects(game, 100, 1);
    object(3)->isOn = false;
    // Story byte and items are in order, so text 78 can only come from the missing lift.
    game->storyState[7] = 2;
    item_world::own(game->player1, {10, 11});
    start(480);
    at(0);
    EXPECT_EQ(shownText(), 78);
    EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_IDLE);
    close();

    // The switch leaves the character where the script put it.
    game->storyState[10] = 0;
    start(430);
    at(0);
    at(3001);
    // With object 157 there, the character would now stand to the right of it. Without a cell to
    // go to it keeps its place, but it must still be made visible again.
    EXPECT_EQ(cell(char1()), std::make_pair(23, 15));
    EXPECT_TRUE(char1()->active);
    at(3002);
    EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_IDLE);

    // No cell to compare zones with: no move back.
    game->areaSide() = 0;
    start(810);
    at(0);
    EXPECT_EQ(game->areaSide(), 0);
    EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_IDLE);
}

// With neither character's unit there, every wait on them counts as met
// and every action on them is skipped: each script reaches its end.
TEST_F(ScriptMoves, WithoutTheCharactersUnitsEveryScriptStillEnds) {
    object(291)->isOn = true;
    game->storyState[7] = 2;
    item_world::own(game->player1, {10, 11});
    game->player1->unit = nullptr;
    game->player2->unit = nullptr;
    for (int id : {140, 400, 410, 430, 440, 460, 470, 480, 490, 500, 510, 810}) {
        SCOPED_TRACE(id);
        // Scripts 430 and 440 write this byte. If it were left at -1, the next of them would end
        // at once and show nothing.
        game->storyState[10] = 0;
        game->switchCharacter(1);
        start(id);
        int frames = 0;
        // The limit turns a script that hangs into a failed check: 1000 frames of 40 ms are 40
        // seconds of game time.
        for (; frames < 1000 && phase() != cGame::SCRIPT_PHASE_IDLE; ++frames) {
            // Closed before each dispatch, as an open box would hold the script and hide whether
            // its waits end.
            close();
            at(40 * frames);
        }
        EXPECT_EQ(phase(), cGame::SCRIPT_PHASE_IDLE);
        // Put back before the next start(), so that its step time is kStart again and at() does
        // not begin earlier than the step did.
        game->currentTime = kStart;
    }
}

}  // namespace
