// A new game's opening on level 0: the start and the opening scene, the
// type-5 unit taken away, the two items of game object 2 in either order,
// the hall's lock and the first ambush.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/scripts/KVXCode_02.h"
#include "game/shell/cGame.h"
#include "game/world/WorldCells.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/PendingException.h"
#include "runtime/StringBuffer.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/ItemWorld.h"
#include "tests/support/LevelZeroScripts.h"

namespace {

class Opening : public LevelZeroScripts {};

// Character 2 is made the leader beforehand, so finding character 1 active after the first
// dispatch shows that the script itself switched. The script parks character 2 on (1, 0).
TEST_F(Opening, TheStartOpensItsBoxWithCharacterTwoOutOfTheWayAndEndsWhenItCloses) {
    cGame_Statics& s = cGameStatics();
    game->activePlayer = game->player2;
    game->activeCharacter = 2;
    start(0);
    dispatch();
    EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_RUNNING);
    EXPECT_EQ(s.subState, cGame::SUBSTATE_DIALOG);
    EXPECT_EQ(s.dialogKind, 3);
    EXPECT_EQ(item_world::shownText(game), 47);
    EXPECT_EQ(game->activePlayer, game->player1);
    EXPECT_EQ(game->activeCharacter, 1);
    EXPECT_TRUE(s.skipDisabled);
    EXPECT_EQ(character(2)->cellX, 1);
    EXPECT_EQ(character(2)->cellY, 0);
    // A dispatch with the box still open must change nothing: the script stays running until the
    // box is closed.
    dispatch();
    EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_RUNNING);
    closeBox();
    dispatch();
    EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_IDLE);
}

TEST_F(Opening, TheOpeningSceneRunsToItsEndAndLeavesTheTutorialOn) {
    cGame_Statics& s = cGameStatics();
    start(10);
    dispatch();
    ASSERT_NE(game->scriptUnit, nullptr);
    EXPECT_TRUE(game->scriptUnit->scripted);
    EXPECT_EQ(character(1)->targetX, 27);
    EXPECT_EQ(character(1)->targetY, 43);
    // The step-24 stop of a skip and the item notice come on the way.
    bool sawStep24 = false;
    // The bound of 200 rounds turns a scene that gets stuck into a failed phase check below
    // instead of an endless loop.
    for (int32_t round = 0; round < 200 && s.scriptPhase != cGame::SCRIPT_PHASE_IDLE; ++round) {
        // Sampled before the dispatch and kept once true, so step 24 has to be the standing step
        // at the start of some round; a step passed through within one dispatch would not count.
        sawStep24 = sawStep24 || game->scriptStep == 24;
        // The script unit walks its one cell when told to.
        if (game->scriptStep == 8) game->scriptUnit->cellY = 38;
        closeBox();
        settle();
        dispatch(1001);
    }
    EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_IDLE);
    EXPECT_TRUE(sawStep24);
    EXPECT_EQ(game->scriptUnit->hp, 0);
    EXPECT_TRUE(item_world::owns(game->player1, 2));
    EXPECT_EQ(s.tutorialActive, 1);
    EXPECT_EQ(s.newGameFlag, 1);
    EXPECT_EQ(s.hintFlag, 0);
    EXPECT_EQ(character(2)->cellX, 25);
    EXPECT_EQ(character(2)->cellY, 41);
}

TEST_F(Opening, TheType5UnitIsTakenAwayWhereverItIs) {
    struct Case {
        const char* name;
        bool kept;     // the script's reference holds it
        int32_t slot;  // else a pooled slot holds a type-5 unit; -1 none
    };
    const Case cases[] = {{"kept", true, -1}, {"pooled", false, 7}, {"none", false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The units live on from one row to the next, so the reference is cleared first; otherwise
        // a row could find the unit of the row before.
        game->type5Unit = nullptr;
        cGame_Unit* charger = nullptr;
        if (c.kept) charger = game->spawnUnit(cGame::TYPE_CHARGER, 20, 20, 1);
        if (c.slot >= 0) {
            charger = static_cast<cGame_Unit*>(Array::loadReference(game->units, c.slot));
            charger->active = true;
            charger->type = cGame::TYPE_CHARGER;
            charger->cellX = 20;
            charger->cellY = 20;
        }
        // Cleared again after the set-up, so in the pooled row the script has no reference to go
        // by and must find the unit in slot 7 by its type.
        if (!c.kept) game->type5Unit = nullptr;
        start(20);
        dispatch();
        EXPECT_EQ(cGameStatics().scriptPhase, cGame::SCRIPT_PHASE_IDLE);
        if (charger != nullptr) {
            EXPECT_FALSE(charger->active);
            EXPECT_EQ(charger->cellX, 5);
            EXPECT_EQ(charger->cellY, 0);
            // The unit stays in its slot after being taken away. Giving it another type keeps a
            // later row from finding it, above all the last one, which needs a level without a
            // type-5 unit.
            charger->type = cGame::TYPE_CHASER;
        }
        // Nobody else moved.
        EXPECT_EQ(character(1)->cellX, 29);
        EXPECT_TRUE(character(2)->active);
    }
}

// Script 30 uses item 31 and accounts for 2 in story byte 12; script 60 uses item 32 and accounts
// for 1. Either order therefore reaches 3, which brings the reward, while a repeat leaves the byte
// at 2 or 1 and still uses up the item.
TEST_F(Opening, TheTwoItemsSolveObjectTwoInEitherOrderAndARepeatGivesNothing) {
    struct Case {
        const char* name;
        std::vector<int32_t> scripts;
        int32_t state;               // story byte 12 after them
        bool rewarded;               // items 8 and 26 given
        std::vector<int32_t> shown;  // doodads of object 2 that show
    };
    const Case cases[] = {
        {"30 alone", {30}, 2, false, {0, 3}},         {"60 alone", {60}, 1, false, {1, 4}},
        {"30 then 60", {30, 60}, 3, true, {2, 5, 6}}, {"60 then 30", {60, 30}, 3, true, {2, 5, 6}},
        {"30 twice", {30, 30}, 2, false, {0, 3}},     {"60 twice", {60, 60}, 1, false, {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->storyState[12] = 0;
        item_world::build(game, kItems);
        buildObjects();
        // Doodad 7 is switched on beforehand and is in no row's list of shown doodads, so each row
        // also checks that the scripts hide it.
        game->setDoodadOn(2, 7);
        for (int32_t id : c.scripts) {
            // The item is handed out anew before each script, so the second run of a repeated one
            // really has something to use up.
            item_world::own(game->player1, {id == 30 ? 31 : 32});
            start(id);
            EXPECT_GT(runToEnd(5), 0) << id;
            EXPECT_FALSE(item_world::owns(game->player1, id == 30 ? 31 : 32)) << id;
        }
        EXPECT_EQ(game->storyState[12], c.state);
        EXPECT_EQ(item_world::owns(game->player1, 8), c.rewarded);
        EXPECT_EQ(item_world::owns(game->player1, 26), c.rewarded);
        for (int32_t j = 0; j < 8; ++j) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), j) != c.shown.end();
            EXPECT_EQ(doodadShows(2, j), expected) << "doodad " << j;
        }
    }
}

class HallLock : public Opening {
protected:
    // The code entry closes with the entry in the buffer.
    void enter(const std::u16string& entry) {
        // The buffer is emptied first, so that a short entry is not lengthened by characters of an
        // earlier one. The box must close before the dispatch, in which the script judges the
        // entry.
        game->messageBuffer->setLength(0);
        for (char16_t ch : entry) game->messageBuffer->append(ch);
        closeBox();
        dispatch();
    }
    int32_t lockWall() { return world::cellShort(game->wallLayerB, kLockX, kLockY); }
};

TEST_F(HallLock, OnlyTheFullCodeOpensItAndAShortEntryIsReadInBounds) {
    cGame_Statics& s = cGameStatics();
    // The wall and story byte 6 get recognisable values first, so a refusal can be seen to leave
    // both alone, and opening to change them to -1 and 0.
    world::setCellShort(game->wallLayerB, kLockX, kLockY, 0x0101);
    game->storyState[6] = -1;
    struct Case {
        std::u16string entry;
        bool opens;
    };
    // The rows cut the code to four characters, change its fifth one (Z becomes 0, others move up
    // by one) and append a 9. The last still opens the lock, so characters beyond the code's
    // length are ignored.
    const std::u16string code = KVXCode_02::kHallLockCode;
    // Wrong ones first: the lock stays to be tried again.
    const Case cases[] = {
        {u"", false},
        {code.substr(0, 4), false},
        {code.substr(0, 4) + (code[4] == u'Z' ? u'0' : static_cast<char16_t>(code[4] + 1)), false},
        {code + u"9", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry.begin(), c.entry.end()));
        start(40);
        ::testing::internal::CaptureStdout();
        dispatch();
        EXPECT_EQ(s.subState, cGame::SUBSTATE_CODE_ENTRY);
        EXPECT_EQ(item_world::shownText(game), 87);
        enter(c.entry);
        const std::string log = ::testing::internal::GetCapturedStdout();
        // Array accesses outside their bounds are looked for as OOB in the captured output. The
        // empty and the four-character entry are the ones that would cause them if the script
        // compared the whole code without checking the length.
        EXPECT_EQ(log.find("OOB"), std::string::npos) << log;
        EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
        EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_IDLE);
        EXPECT_EQ(game->storyFlag, c.opens ? 1 : 0);
        EXPECT_EQ(lockWall(), c.opens ? -1 : 0x0101);
        EXPECT_EQ(frame_world::object(game, 545)->isOn, c.opens);
        EXPECT_EQ(game->storyState[6], c.opens ? 0 : -1);
        if (!c.opens) {
            EXPECT_EQ(item_world::shownText(game), 89);
        }
    }
    // Opened once, it ends at once without asking again.
    closeBox();
    start(40);
    dispatch();
    EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_IDLE);
    // Being in play rather than in code entry shows that no new box was opened.
    EXPECT_EQ(s.subState, cGame::SUBSTATE_PLAY);
}

TEST_F(Opening, TheAmbushHandsOverToTheFightAndEndsWithItsUnitDead) {
    cGame_Statics& s = cGameStatics();
    struct Case {
        bool partnerOnSpot;
        int32_t x;
    };
    // The unit appears on (29, 30) unless the partner stands there. With the partner on (31, 30)
    // it is expected at x 29; with the partner on (29, 30) it moves one cell over, to x 30.
    for (const Case& c : {Case{false, 29}, Case{true, 30}}) {
        SCOPED_TRACE(c.x);
        game->scriptUnit = nullptr;
        character(2)->cellX = c.partnerOnSpot ? 29 : 31;
        character(2)->cellY = 30;
        start(50);
        dispatch();
        ASSERT_NE(game->scriptUnit, nullptr);
        EXPECT_EQ(game->scriptUnit->cellX, c.x);
        EXPECT_EQ(game->scriptUnit->cellY, 30);
        EXPECT_EQ(item_world::shownText(game), 63);
        EXPECT_EQ(game->cameraUnit, game->scriptUnit);
        dispatch();
        EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_RUNNING);
        closeBox();
        dispatch();
        EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_WAITING);
        EXPECT_EQ(game->cameraUnit, character(1));
        // With the unit still alive another dispatch must keep waiting. The fight is then ended by
        // setting the unit's action to dead, without touching its hit points.
        dispatch();
        EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_WAITING);
        game->scriptUnit->action = cGame::ACTION_DEAD;
        dispatch();
        EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_IDLE);
        // Taken off the level so that the next round starts without the dead unit of this one.
        game->scriptUnit->active = false;
    }
}

}  // namespace
