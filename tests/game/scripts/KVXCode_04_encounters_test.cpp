// The level-2 scripts of the third class through the dispatch: the lifts'
// spacings, the code lock, the encounter with its absent figures, the item
// puzzles in either order, the lift's refusals, the ammunition box and the
// appearance counters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scripts/KVXCode_04.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_ObjectEvent.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "game/world/objects/cGame_Zone.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/StringBuffer.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/ItemWorld.h"
#include "tests/support/KVXCode_04World.h"
#include "tests/support/UnitWorld.h"

namespace {

// Tells whether the first n characters are all digits or capital letters, stopping at the first
// that is not. It looks for no terminator, so n must not run past the array, and n of 0 gives
// true. Being constexpr, it can run inside the static_assert below.
constexpr bool inCodeCycle(const char16_t* word, int n) {
    for (int i = 0; i < n; ++i) {
        const bool digit = word[i] >= u'0' && word[i] <= u'9';
        const bool letter = word[i] >= u'A' && word[i] <= u'Z';
        if (!digit && !letter) return false;
    }
    return true;
}
// Checked while compiling: a lock code with a lower-case letter, a space or a sign in it stops the
// build before any test runs.
static_assert(inCodeCycle(KVXCode_04::kLockCode, KVXCode_04::kLockCodeLength));

// Adds two things to the shared script world: a direct call of the script class for one id and
// phase, and a zone whose events have all been used. The tests otherwise go through the inherited
// start and dispatchAfter, which let game time pass between dispatches.
class KVXCode04Encounters : public KVXCode_04World {
protected:
    cGame_Statics& s() { return cGameStatics(); }
    // Calls runScript directly, so its result can be checked. It sets only the id and the phase;
    // the step and the step's start time stay as the test left them.
    int32_t run(int32_t id, int8_t phase) {
        s().scriptId = static_cast<int16_t>(id);
        s().scriptPhase = phase;
        return static_cast<KVXCode_04*>(s().script04)->runScript();
    }
    // The zone's entries name fresh events, all used.
    std::vector<cGame_Event*> zoneWithUsedEvents(int32_t zone, int32_t n) {
        // Entry k of the zone names event k, so the returned events stand in the order of the
        // entries. The count is kept in an int8_t, so n must stay below 128.
        frame_world::makeEvents(game, n);
        auto* z = ObjectRuntime::make<cGame_Zone>(game);
        z->entryCount = static_cast<int8_t>(n);
        z->entries = ObjectRuntime::newObjectArray(nullptr, n);
        std::vector<cGame_Event*> events;
        for (int32_t k = 0; k < n; ++k) {
            auto* entry = ObjectRuntime::make<cGame_ObjectEvent>(game);
            entry->key = -1;
            entry->eventIndex = static_cast<int16_t>(k);
            Array::storeReference(z->entries, k, entry);
            events.push_back(frame_world::event(game, k));
            events.back()->used = true;
        }
        // The zone table is replaced whole and is just long enough for the wanted index. For zone
        // 2 it has three slots: blank zones in 0 and 1 and the filled one in 2, so a lookup of a
        // lower zone finds an object and not null.
        game->zones = ObjectRuntime::newObjectArray(nullptr, zone + 1);
        for (int32_t i = 0; i <= zone; ++i)
            Array::storeReference(game->zones, i, i == zone ? z : ObjectRuntime::make<cGame_Zone>(game));
        return events;
    }
};

TEST_F(KVXCode04Encounters, APhaseWithoutABranchIsDoneSaveForTheFewThatDecline) {
    struct Case {
        int32_t id;
        int8_t phase;
        int32_t result;
    };
    std::vector<Case> cases;
    // None of these ids acts in the waiting phase, and each reports 1, done.
    for (int32_t id : {530, 640, 650, 670, 680, 690, 700, 710, 720, 730, 750, 760, 770, 780, 840, 850, 870})
        cases.push_back({id, cGame::SCRIPT_PHASE_WAITING, 1});
    // These report 0 instead. 860 does have a waiting branch, tested at the end of the file, so it
    // is asked here in the running and idle phases.
    cases.insert(cases.end(), {{860, cGame::SCRIPT_PHASE_RUNNING, 0},
                               {860, cGame::SCRIPT_PHASE_IDLE, 0},
                               {731, cGame::SCRIPT_PHASE_WAITING, 0},
                               {732, cGame::SCRIPT_PHASE_WAITING, 0},
                               {140, cGame::SCRIPT_PHASE_SETUP, 0},
                               {999, cGame::SCRIPT_PHASE_RUNNING, 0}});
    for (const Case& c : cases) {
        // Step 5 is a marker: a branch that ran by mistake and set or advanced the step would show
        // in the last check of the loop.
        game->scriptStep = 5;
        // The phase is an int8_t and would print as a character, hence the int cast in the
        // message.
        EXPECT_EQ(run(c.id, c.phase), c.result) << c.id << " in phase " << int(c.phase);
        EXPECT_EQ(s().scriptId, c.id) << c.id;
        EXPECT_EQ(s().scriptPhase, c.phase) << c.id;
        EXPECT_EQ(game->scriptStep, 5) << c.id;
    }
}

// Each wait is counted from the move before it, not from the start of the ride. 640 starts quickly
// and slows down, with waits from 50 up to 1050 ms, while 710 starts slowly and speeds up.
TEST_F(KVXCode04Encounters, TheLiftsMoveTheColumnOneRowAFrameAfterEachWait) {
    struct Case {
        int32_t id;
        int32_t firstStep;
        std::vector<int32_t> waits;
        std::vector<int32_t> rows;
    };
    const Case cases[] = {
        {640, 0, {50, 50, 50, 100, 200, 300, 450, 600, 750, 900, 1050},
         {39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29}},
        {710, 10, {800, 700, 550, 400, 250, 100, 50, 50, 50, 50, 50},
         {29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}},
    };
    for (const Case& c : cases) {
        start(c.id);
        // 710 refuses to go while story byte 4 is 0, so it is set before the set-up dispatch.
        game->storyState[4] = 1;
        dispatchAfter(0);
        // The ride is entered directly at its first moving step, which for 710 is step 10, past
        // the steps that gather the characters. The step's start time has to be set to now as
        // well, or the first wait would be counted from an older moment.
        s().scriptPhase = cGame::SCRIPT_PHASE_RUNNING;
        game->scriptStep = c.firstStep;
        game->scriptStepTime = game->currentTime;
        for (size_t k = 0; k < c.waits.size(); ++k) {
            const auto where = ::testing::Message() << c.id << " move " << k;
            const int32_t before = objectRow(222);
            // The limit itself is still too early: with a wait of 50 the column stands at 50 ms
            // and moves at 51. Each move also advances the step by one, so the eleven moves of 640
            // take it from step 0 to 11.
            dispatchAfter(c.waits[k]);
            EXPECT_EQ(objectRow(222), before) << where;
            dispatchAfter(1);
            EXPECT_EQ(objectRow(222), c.rows[k]) << where;
            EXPECT_EQ(game->scriptStep, c.firstStep + static_cast<int32_t>(k) + 1) << where;
        }
    }
}

TEST_F(KVXCode04Encounters, TheLiftUpEndsWithTheCharactersOutAndTheProgressSaved) {
    start(640);
    EXPECT_TRUE(playUntilLeaves(640));
    EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE);
    EXPECT_EQ(game->shakeTimer, 750);
    for (cGame_Unit* u : {first, second}) {
        EXPECT_TRUE(u->active);
        EXPECT_EQ(u->direction, 1);
    }
    EXPECT_EQ(first->cellY, 31);
    EXPECT_EQ(second->cellY, 32);
    EXPECT_TRUE(objectOn(191) && objectOn(192));
    EXPECT_FALSE(objectOn(220) || objectOn(221));
    // The ride up leaves this flag at 1, whereas the ride down, 710, ends with it at 0.
    EXPECT_EQ(s().newGameFlag, 1);
}

TEST_F(KVXCode04Encounters, TheCodeLockOpensOnlyForTheWholeWord) {
    struct Case {
        const char* entered;
        bool opens;
    };
    // Only the length of the code is compared, so FORGE9 opens the lock although a character
    // follows the word. Case matters, and an entry that is too short is refused like a wrong one.
    const Case cases[] = {{"FORGE", true}, {"FORGE9", true}, {"FORGA", false},
                          {"FOR", false},  {"", false},       {"forge", false}};
    for (const Case& c : cases) {
        // An entry that opens the lock turns object 225 off, so it is turned on again for each
        // case.
        frame_world::object(game, 225)->isOn = true;
        start(650);
        dispatchAfter(0);
        ASSERT_EQ(s().subState, cGame::SUBSTATE_CODE_ENTRY);
        EXPECT_EQ(game->messageBuffer->length(), KVXCode_04::kLockCodeLength);
        // Nothing happens while the entry is open.
        dispatchAfter(5000);
        ASSERT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_RUNNING);
        // The set-up has already filled the buffer to the code's length. It is emptied first so
        // that the entered word replaces that content and is not added behind it.
        game->messageBuffer->setLength(0);
        for (const char* p = c.entered; *p != 0; ++p) game->messageBuffer->append(*p);
        // Going back to play closes the entry, and the next dispatch then judges the buffer.
        s().subState = cGame::SUBSTATE_PLAY;
        ::testing::internal::CaptureStdout();
        dispatchAfter(40);
        const std::string log = ::testing::internal::GetCapturedStdout();
        // Entries shorter than the code, down to the empty one, must be refused without an
        // out-of-range index being reported.
        EXPECT_EQ(log.find("OOB"), std::string::npos) << c.entered << ": " << log;
        EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE) << c.entered;
        EXPECT_EQ(objectOn(225), !c.opens) << c.entered;
        EXPECT_EQ(shownText(), c.opens ? -1 : 89) << c.entered;
    }
}

// The encounter plays only if the active character stands on (22, 24) and no visible partner is in
// the zone. When it does not play, the script ends in its first dispatch and sets the zone's
// events back to unused, so that they can fire again.
TEST_F(KVXCode04Encounters, TheEncounterStartsOnlyFromItsCellAndOtherwiseFreesItsZone) {
    constexpr int32_t kZone = 2;
    // The partner's cell (30, 30) gets the same zone as (18, 17), so a partner placed there counts
    // as inside, while one at (12, 10) does not.
    unit_world::setZone(game, 18, 17, kZone);
    unit_world::setZone(game, 30, 30, kZone);
    struct Case {
        const char* name;
        int32_t activeX, activeY, partnerX, partnerY;
        bool partnerActive;
        bool plays;
    };
    const Case cases[] = {
        {"partner in the zone", 22, 24, 30, 30, true, false},
        {"partner in the zone but hidden", 22, 24, 30, 30, false, true},
        {"active on its cell", 22, 24, 12, 10, true, true},
        {"active elsewhere", 21, 24, 12, 10, true, false},
    };
    for (const Case& c : cases) {
        const std::vector<cGame_Event*> events = zoneWithUsedEvents(kZone, 2);
        // Cleared for each case, so that a unit found here after the dispatch was made by this
        // case.
        game->type7Unit = nullptr;
        first->cellX = static_cast<int8_t>(c.activeX);
        first->cellY = static_cast<int8_t>(c.activeY);
        second->cellX = static_cast<int8_t>(c.partnerX);
        second->cellY = static_cast<int8_t>(c.partnerY);
        second->active = c.partnerActive;
        start(670);
        dispatchAfter(0);
        EXPECT_EQ(s().scriptPhase, c.plays ? cGame::SCRIPT_PHASE_RUNNING : cGame::SCRIPT_PHASE_IDLE)
            << c.name;
        EXPECT_EQ(game->type7Unit != nullptr, c.plays) << c.name;
        for (cGame_Event* e : events) EXPECT_EQ(e->used, c.plays) << c.name;
        if (c.plays) {
            EXPECT_EQ(game->type7Unit->type, 7);
            EXPECT_EQ(first->targetX, 23);
            EXPECT_EQ(first->targetY, 17);
            // The walk target and the figure would otherwise carry over into the next case, which
            // clears only the pointer to the figure.
            first->targetX = first->targetY = -1;
            game->type7Unit->active = false;
        }
    }
}

TEST_F(KVXCode04Encounters, TheEncounterPlaysToItsEndWithItsFigures) {
    unit_world::setZone(game, 18, 17, 1);
    first->cellX = 22;
    first->cellY = 24;
    // Meanwhile the figures' animations run: the blow lands, the figure falls.
    eachRound = [this] {
        // Steps 18 and 19 wait for these states. They are set again in every round spent in the
        // step, so it does not matter in which round the script looks.
        if (game->scriptStep == 18) game->type5Unit->frame = 5;
        if (game->scriptStep == 19) game->type7Unit->action = cGame::ACTION_DEAD;
    };
    start(670);
    EXPECT_TRUE(playUntilLeaves(670)) << "at step " << game->scriptStep;
    EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE);
    EXPECT_EQ(game->type7Unit->action, cGame::ACTION_DEAD);
    EXPECT_FALSE(game->type5Unit->active);
    EXPECT_TRUE(game->type5Unit->scripted);
    EXPECT_TRUE(second->active);
    EXPECT_TRUE(item_world::owns(game->player1, 52));
    EXPECT_TRUE(item_world::owns(game->player1, 40));
}

TEST_F(KVXCode04Encounters, TheEncounterPlaysToItsEndWithoutItsFigures) {
    unit_world::setZone(game, 18, 17, 1);
    first->cellX = 22;
    first->cellY = 24;
    // With every unit slot taken the figures cannot be made and type7Unit stays null. The steps
    // that wait for a figure must still pass, or the script would never end.
    fillUnitSlots();
    // Turned on beforehand so that the script turning it off can be seen at the end.
    frame_world::object(game, 134)->isOn = true;
    start(670);
    ::testing::internal::CaptureStdout();
    const bool ended = playUntilLeaves(670);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ended) << "at step " << game->scriptStep;
    EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE);
    EXPECT_EQ(game->type7Unit, nullptr);
    // The report is wanted here: it shows that the script really ran into the absent figure.
    EXPECT_NE(log.find("NullPointer"), std::string::npos) << log;
    // The fall nobody saw changes the objects all the same.
    EXPECT_FALSE(objectOn(134));
    EXPECT_TRUE(objectOn(180));
    EXPECT_TRUE(item_world::owns(game->player1, 52));
    EXPECT_TRUE(item_world::owns(game->player1, 40));
}

TEST_F(KVXCode04Encounters, TheTwoHalvesGiveTheKeyInEitherOrderAfterTheirShake) {
    // Both orders play in the same world, so the story byte, the three items and the owned count
    // are put back by hand before the two halves are handed out again.
    for (const std::vector<int32_t>& order : {std::vector<int32_t>{680, 690}, {690, 680}}) {
        game->storyState[14] = 0;
        for (int32_t item : {38, 39, 40}) item_world::item(game->player1, item)->owned = false;
        game->player1->ownedItemCount = 0;
        item_world::own(game->player1, {39, 40});
        for (size_t k = 0; k < order.size(); ++k) {
            const int32_t id = order[k];
            const int32_t item = id == 680 ? 39 : 40;
            start(id);
            dispatchAfter(0);
            EXPECT_FALSE(item_world::owns(game->player1, item)) << id;
            // Each half has its own text: 39 + 65 gives 104 and 40 + 65 gives 105.
            EXPECT_EQ(shownText(), item + 65) << id;
            // The first half ends the script in the same dispatch. Only the second goes on to the
            // shake and the key.
            if (k == 0) {
                EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE) << id;
                continue;
            }
            EXPECT_EQ(game->shakeTimer, 500);
            s().subState = cGame::SUBSTATE_PLAY;
            // The next text is due at 750 ms exactly: nothing shows at 749, and one more
            // millisecond brings it. Unlike the lifts' waits, this one is over on the limit
            // itself.
            dispatchAfter(749);
            EXPECT_EQ(shownText(), -1) << id;
            dispatchAfter(1);
            EXPECT_EQ(shownText(), 103) << id;
            s().subState = cGame::SUBSTATE_PLAY;
            dispatchAfter(40);
            EXPECT_TRUE(item_world::owns(game->player1, 38)) << id;
            s().subState = cGame::SUBSTATE_PLAY;
            dispatchAfter(40);
            EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE) << id;
        }
        // Story byte 14 ends at 3 whichever half came first. Both halves are gone and item 38 has
        // been gained, which leaves one item owned.
        EXPECT_EQ(game->storyState[14], 3);
        EXPECT_EQ(game->player1->ownedItemCount, 1);
    }
}

// 700 takes item 41, shakes and waits like the second half above, and finally gives item 39, the
// half that 680 uses.
TEST_F(KVXCode04Encounters, TheOnePartPuzzleAndTheNoticeOfTheHalves) {
    item_world::own(game->player1, {41});
    start(700);
    dispatchAfter(0);
    EXPECT_FALSE(item_world::owns(game->player1, 41));
    EXPECT_EQ(game->shakeTimer, 500);
    dispatchAfter(749);
    EXPECT_EQ(shownText(), -1);
    dispatchAfter(1);
    EXPECT_EQ(shownText(), 102);
    EXPECT_TRUE(playUntilLeaves(700));
    EXPECT_TRUE(item_world::owns(game->player1, 39));

    // Indexed by story byte 14. With one half used, 870 shows the text that half showed itself,
    // 104 or 105; with none or both it shows 106.
    const int32_t texts[] = {106, 104, 105, 106};
    for (int32_t halves = 0; halves < 4; ++halves) {
        game->storyState[14] = static_cast<int8_t>(halves);
        start(870);
        dispatchAfter(0);
        EXPECT_EQ(shownText(), texts[halves]) << halves;
        EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE) << halves;
    }
}

// The refusals come in a fixed order: the lock in story byte 5 is asked before story byte 4, so
// the locked case shows 78 although byte 4 is 1. A refusal stays at step 0, a partner in another
// zone leads to step 1, and a partner in the same zone skips to step 3.
TEST_F(KVXCode04Encounters, TheLiftDownRefusesFetchesThePartnerOrGoes) {
    unit_world::setZone(game, 30, 30, 1);
    struct Case {
        const char* name;
        int8_t locked, opened;
        bool sameZone;
        int32_t step, text;
        int32_t activeCharacter;
    };
    const Case cases[] = {
        {"locked", 1, 1, true, 0, 78, 1},
        {"not open", 0, 0, true, 0, 99, 1},
        {"partner elsewhere", 0, 1, false, 1, 100, 1},
        {"together", 0, 1, true, 3, -1, 2},
    };
    for (const Case& c : cases) {
        // The case with both together hands control to character 2, so each case starts by giving
        // it back to character 1.
        game->switchCharacter(1);
        game->storyState[5] = c.locked;
        game->storyState[4] = c.opened;
        first->cellX = 10;
        first->cellY = 10;
        second->cellX = static_cast<int8_t>(c.sameZone ? 12 : 30);
        second->cellY = static_cast<int8_t>(c.sameZone ? 10 : 30);
        s().subState = cGame::SUBSTATE_PLAY;
        start(710);
        dispatchAfter(0);
        EXPECT_EQ(game->scriptStep, c.step) << c.name;
        EXPECT_EQ(shownText(), c.text) << c.name;
        EXPECT_EQ(game->activeCharacter, c.activeCharacter) << c.name;
        if (c.step == 3) {
            EXPECT_TRUE(game->activePlayer->aimStance) << c.name;
        }
    }
    // The partner is fetched to the lift and control passes to it.
    game->switchCharacter(1);
    game->storyState[4] = 1;
    second->cellX = 30;
    second->cellY = 30;
    start(710);
    dispatchAfter(0);
    ASSERT_EQ(game->scriptStep, 1);
    EXPECT_TRUE(playUntilStep(3));
    // The fetched partner is put near the lift first. Only at step 4 does it have control and a
    // target of its own, (38, 32).
    EXPECT_EQ(second->cellX, 39);
    EXPECT_EQ(second->cellY, 22);
    EXPECT_TRUE(playUntilStep(4));
    EXPECT_EQ(game->activeCharacter, 2);
    EXPECT_EQ(second->targetX, 38);
    EXPECT_EQ(second->targetY, 32);
    EXPECT_TRUE(playUntilLeaves(710));
    EXPECT_EQ(first->cellX, 5);
    EXPECT_EQ(second->cellX, 5);
    EXPECT_EQ(game->partnerPlayer->level, 3);
    EXPECT_EQ(s().newGameFlag, 0);
}

// With story byte 3 at 1, the object's state decides: off gives no text at all, on gives 138 and
// 137 and switches the objects over. With the byte at 0 the texts are 138 and 135 either way, and
// nothing is switched.
TEST_F(KVXCode04Encounters, TheNoticeOfObjectElevenByStoryByteThree) {
    struct Case {
        int8_t noticed;
        bool on;
        std::vector<int32_t> texts;
        bool switched;
    };
    const Case cases[] = {
        {1, false, {}, false},
        {1, true, {138, 137}, true},
        {0, true, {138, 135}, false},
        {0, false, {138, 135}, false},
    };
    for (const Case& c : cases) {
        // Only object 11 may start on, so any other object found on later was turned on by the
        // script.
        for (int32_t o : {8, 11, 19, 20, 21, 22}) frame_world::object(game, o)->isOn = o == 11 && c.on;
        game->storyState[3] = c.noticed;
        start(750);
        std::vector<int32_t> shown;
        // The limit of five rounds makes a script that never ends fail the check below instead of
        // hanging the test.
        for (int i = 0; i < 5 && s().scriptPhase != cGame::SCRIPT_PHASE_IDLE; ++i) {
            dispatchAfter(40);
            if (shownText() >= 0) shown.push_back(shownText());
            // Closes the text just recorded, so that the next dispatch can move on to the
            // following one.
            s().subState = cGame::SUBSTATE_PLAY;
        }
        EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE);
        EXPECT_EQ(shown, c.texts) << int(c.noticed) << " " << c.on;
        EXPECT_EQ(objectOn(20) && objectOn(21) && objectOn(22), c.switched);
        EXPECT_EQ(objectOn(11) || objectOn(8) || objectOn(19), c.on && !c.switched);
    }
    // 760 sets the story byte that 750 reads, so playing it first is what makes the switch
    // possible.
    start(760);
    dispatchAfter(0);
    EXPECT_EQ(game->storyState[3], 1);
    EXPECT_EQ(shownText(), 136);
}

// The weapon is read from character 1, but the ammunition goes to the active character, here
// character 2. Their weapons and counts are set apart so that a mix-up would show.
TEST_F(KVXCode04Encounters, TheAmmunitionBoxFillsTheActiveCharactersWeaponOfCharacterOne) {
    auto* slots = static_cast<IntArray*>(s().equipmentSlots);
    ASSERT_NE(slots, nullptr);
    struct Case {
        int8_t weapon;
        int8_t before, after;
        bool box;
    };
    // Weapons 1 to 3 gain 10 and weapon 4 gains 5, up to 100: 95 + 10 and 98 + 5 both stop there.
    // Weapons 0 and 5 gain nothing and open no box, yet the script still ends the same way.
    const Case cases[] = {{0, 7, 7, false},  {1, 7, 17, true},  {2, 95, 100, true},
                          {3, 0, 10, true},  {4, 7, 12, true},  {4, 98, 100, true},
                          {5, 7, 7, false}};
    game->switchCharacter(2);
    for (const Case& c : cases) {
        game->player1->weapon = c.weapon;
        game->player2->weapon = 1;
        for (int i = 0; i < 6; ++i) {
            game->player1->ammo->data()[i] = 50;
            game->player2->ammo->data()[i] = c.before;
        }
        frame_world::object(game, 24)->isOn = true;
        s().playerHitFlag = true;
        s().subState = cGame::SUBSTATE_PLAY;
        start(770);
        dispatchAfter(0);
        const auto where = ::testing::Message() << "weapon " << int(c.weapon);
        EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_RUNNING) << where;
        EXPECT_EQ(s().subState == cGame::SUBSTATE_DIALOG, c.box) << where;
        if (c.box) {
            EXPECT_EQ(s().dialogKind, 2) << where;
            EXPECT_EQ(game->messageParam, slots->data()[c.weapon]) << where;
            EXPECT_EQ(game->player2->ammo->data()[c.weapon], c.after) << where;
        }
        // Every other count must be untouched, both character 1's own and the remaining weapons of
        // character 2.
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(game->player1->ammo->data()[i], 50) << where;
            if (i != c.weapon) {
                EXPECT_EQ(game->player2->ammo->data()[i], c.before) << where;
            }
        }
        s().subState = cGame::SUBSTATE_PLAY;
        dispatchAfter(40);
        EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE) << where;
        EXPECT_FALSE(objectOn(24)) << where;
        EXPECT_TRUE(objectOn(0)) << where;
        EXPECT_FALSE(s().playerHitFlag) << where;
    }
}

TEST_F(KVXCode04Encounters, TheAppearanceCountsItsPicturesEveryTwoHundredMs) {
    struct Case {
        int32_t id;
        int32_t firstStep;
        // 840 sets no new step start before its first picture, whose wait
        // has long passed then.
        int32_t atOnce;
        std::vector<int32_t> counters;
    };
    // 850 ends after its first text if nobody owns item 38, and its pictures would never come.
    item_world::own(game->player2, {38});
    const Case cases[] = {{840, 3, 36, {37, 38, 0}}, {850, 5, -1, {40, 41, 42, 43}}};
    for (const Case& c : cases) {
        start(c.id);
        ASSERT_TRUE(playUntilStep(c.firstStep)) << c.id;
        // For 840 the first picture, 36, comes 1 ms after its step is reached; the regular spacing
        // is measured from there. 850 has no such picture, which -1 marks.
        if (c.atOnce >= 0) {
            dispatchAfter(1);
            EXPECT_EQ(game->scriptCounter, c.atOnce) << c.id;
        }
        for (size_t k = 0; k < c.counters.size(); ++k) {
            const int32_t before = game->scriptCounter;
            // A picture stays for the full 200 ms and changes at 201. For 840 the counter goes 36,
            // 37, 38 and then back to 0.
            dispatchAfter(200);
            EXPECT_EQ(game->scriptCounter, before) << c.id << " " << k;
            dispatchAfter(1);
            EXPECT_EQ(game->scriptCounter, c.counters[k]) << c.id << " " << k;
        }
        EXPECT_TRUE(playUntilLeaves(c.id)) << c.id;
    }
    // The figure stands where it came out, and the way down is open.
    ASSERT_NE(game->type3Unit, nullptr);
    EXPECT_EQ(game->type3Unit->cellX, 36);
    EXPECT_EQ(game->type3Unit->cellY, 17);
    // This is the byte that 710 needs at 1 before it goes down.
    EXPECT_EQ(game->storyState[4], 1);
}

TEST_F(KVXCode04Encounters, TheSceneAtTheLiftWalksThePartnerOnlyFromItsZone) {
    unit_world::setZone(game, 36, 16, 1);
    // Puts the partner's cell (37, 18) in the same zone as (36, 16). At (12, 10) the partner
    // counts as outside.
    unit_world::setZone(game, 37, 18, 1);
    struct Case {
        const char* name;
        int32_t owner;  // 0 nobody
        bool partnerInZone;
        int32_t text, step;
    };
    const Case cases[] = {
        {"nobody owns 38", 0, true, 93, 0},
        {"character 1 owns it, partner in the zone", 1, true, 95, 2},
        {"character 2 owns it, partner in the zone", 2, true, 95, 2},
        {"character 1 owns it, partner outside", 1, false, 95, 3},
    };
    for (const Case& c : cases) {
        // Taken from both characters first, or the owner of the previous case would still hold the
        // item and the case with no owner could not be reached.
        for (cGame_Players* p : {game->player1, game->player2}) item_world::item(p, 38)->owned = false;
        if (c.owner != 0) item_world::item(game->characterPlayer(c.owner), 38)->owned = true;
        second->cellX = static_cast<int8_t>(c.partnerInZone ? 37 : 12);
        second->cellY = static_cast<int8_t>(c.partnerInZone ? 18 : 10);
        // With the targets at -1, a target found below was set by this case.
        second->targetX = second->targetY = first->targetX = first->targetY = -1;
        first->cellX = first->cellY = 10;
        start(850);
        dispatchAfter(0);
        EXPECT_EQ(shownText(), c.text) << c.name;
        s().subState = cGame::SUBSTATE_PLAY;
        dispatchAfter(40);
        if (c.step == 0) {
            EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE) << c.name;
            continue;
        }
        EXPECT_EQ(game->scriptStep, c.step) << c.name;
        // At step 2 the partner walks, towards column 38. With the partner outside the zone that
        // step is passed over, and at step 3 the first character walks towards column 36.
        cGame_Unit* walker = c.step == 2 ? second : first;
        EXPECT_EQ(walker->targetX, c.step == 2 ? 38 : 36) << c.name;
        EXPECT_TRUE(playUntilLeaves(850)) << c.name;
    }
}

TEST_F(KVXCode04Encounters, TheWaitForPlayEndsOnTheFirstFrameBackInPlay) {
    start(860);
    dispatchAfter(0);
    EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_WAITING);
    s().subState = cGame::SUBSTATE_DIALOG;
    // A dialog keeps the script waiting however often it is dispatched. It asks only whether the
    // game is back in play, so the length of the wait does not matter.
    dispatchAfter(40);
    EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_WAITING);
    s().subState = cGame::SUBSTATE_PLAY;
    dispatchAfter(40);
    EXPECT_EQ(s().scriptPhase, cGame::SCRIPT_PHASE_IDLE);
}

}  // namespace
