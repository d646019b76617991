// The sample set's level 2 loaded into a direct-mode game with the sample's
// own animation records: its parts claim nothing twice, its fixed enemies
// come out in its rooms, its starts are the level's scripts, and the story
// plays on it from the lift's arrival (also straight from level 1's lift)
// to the lift down and on to level 3's arrival, each script started by its
// own start and run to its end without a null reference.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "game/scripts/KVXCode_04.h"
#include "game/scripts/ScriptTrace.h"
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
#include "tests/support/DemoLevelGame.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/ItemWorld.h"
#include "tests/support/RuntimeChecks.h"
#include "tools/make_sample_data.h"
#include "tools/make_sample_levels_ending.h"
#include "tools/make_sample_levels_two.h"

namespace {

using L = sample::LevelTwo;

class SampleLevelTwo : public SampleLevelGame {
protected:
    void SetUp() override {
        loadSampleLevel(2, u"level2", sample::levelTwoPackage());
        if (HasFatalFailure()) return;
        spawnCharacters(38, 31, 38, 33);
    }
    void spawnCharacters(int x1, int y1, int x2, int y2) {
        hero = game->spawnUnit(0, x1, y1, 1);
        partner = game->spawnUnit(1, x2, y2, 1);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(partner, nullptr);
        useSampleAnimations();
        // As the boot leaves it: the arrival saves the progress.
        game->saveBuffer = ObjectRuntime::newByteArray(cGame::kSaveBufferSize);
        cGameStatics().currentState = cGame::STATE_GAME;
    }
    // The sample set's own animation records instead of the frame world's,
    // so that its units walk, strike and fall as a game on it does.
    static void useSampleAnimations() {
        const SampleAnimations a = sampleAnimations();
        ObjectArray* table =
            ObjectRuntime::newObjectArray(nullptr, static_cast<int32_t>(a.units.size()));
        cGameStatics().unitAnimTable = table;
        for (size_t t = 0; t < a.units.size(); ++t) {
            const auto& actions = a.units[t];
            ObjectArray* row =
                ObjectRuntime::newObjectArray(nullptr, static_cast<int32_t>(actions.size()));
            Array::storeReference(table, static_cast<int32_t>(t), row);
            for (size_t k = 0; k < actions.size(); ++k) {
                ByteArray* record =
                    ObjectRuntime::newByteArray(static_cast<int32_t>(actions[k].size()));
                for (size_t j = 0; j < actions[k].size(); ++j)
                    record->data()[j] = static_cast<int8_t>(actions[k][j]);
                Array::storeReference(row, static_cast<int32_t>(k), record);
            }
        }
    }
    static void place(cGame_Unit* u, int x, int y) {
        u->cellX = static_cast<int8_t>(x);
        u->cellY = static_cast<int8_t>(y);
    }
    static std::pair<int, int> cell(const cGame_Unit* u) { return {u->cellX, u->cellY}; }
    cGame_GameObject* object(int i) { return frame_world::object(game, i); }

    // The start, then world frames until no script runs and no event waits,
    // each box closed and the code entry answered with the lock's word;
    // every script id that ran, in the order they ran (-1 last when one
    // still runs).
    std::vector<int> play(const std::function<void()>& start, std::string& log) {
        ScriptsSeen seen;
        ScriptTrace::sink = &seen;
        log = logOf([&] {
            start();
            cGame_Statics& s = cGameStatics();
            for (int i = 0; i < 3000; ++i) {
                frame_world::step(game, 40);
                if (s.subState == cGame::SUBSTATE_DIALOG) s.subState = cGame::SUBSTATE_PLAY;
                if (s.subState == cGame::SUBSTATE_CODE_ENTRY) {
                    game->messageBuffer->setLength(0);
                    for (const char16_t* c = KVXCode_04::kLockCode; *c != 0; ++c)
                        game->messageBuffer->append(*c);
                    s.subState = cGame::SUBSTATE_PLAY;
                }
                if (s.scriptPhase == cGame::SCRIPT_PHASE_IDLE &&
                    game->eventQueueState == cGame::QUEUE_EMPTY)
                    return;
            }
            seen.ran.push_back(-1);
        });
        ScriptTrace::sink = nullptr;
        return seen.ran;
    }
    // A level change: the scripts that ran from the start to the level
    // load, then (after the loading state's five steps) the ones the new
    // level's arrival ran, and what was logged throughout.
    struct Change {
        std::vector<int> before, after;
        std::string log;
    };
    Change changeLevel(const std::function<void()>& start) {
        Change c;
        std::string log;
        c.before = play(start, log);
        c.log = log;
        if (cGameStatics().currentState != cGame::STATE_LOAD_LEVEL) return c;
        c.log += logOf([&] {
            for (int i = 0; i < 5; ++i) game->loadLevelStep();
        });
        cGameStatics().currentState = cGame::STATE_GAME;
        c.after = play([] {}, log);
        c.log += log;
        return c;
    }
    // The scripts that called an operation, one entry per run of calls; what
    // a script calls after its end runs under no id.
    struct ScriptsSeen : ScriptTrace::Sink {
        void enter(const char*, const ScriptTrace::Arg*, int32_t) override {
            const int32_t id = cGameStatics().scriptId;
            if (id != 0 && (ran.empty() || ran.back() != id)) ran.push_back(id);
        }
        void leave() override {}
        void text(int32_t, const String*) override {}
        bool random(int32_t&) override { return false; }
        std::vector<int> ran;
    };
    void enterAt(cGame_Unit* u, int x, int y) {
        place(u, x, y);
        game->enterZone(false);
    }
    void use(int item, int o) {
        EXPECT_TRUE(game->useItemOnObject(item, o, true)) << item << " on " << o;
    }

    cGame_Unit* hero = nullptr;
    cGame_Unit* partner = nullptr;
};

TEST(SampleLevelTwoParts, NothingIsClaimedTwice) {
    std::string fault = "unset";
    sample::levelTwoFile(&fault);
    EXPECT_EQ(fault, "");
}

// The scripts the level's zones and item uses start are the level's own.
TEST_F(SampleLevelTwo, ItsStartsAreTheLevelsScripts) {
    EXPECT_EQ(game->gameObjectCount, L::kObjectCount);
    std::set<int> ids;
    const auto add = [&](cGame_ObjectEvent* entry) {
        auto* e = entry != nullptr ? Array::elementOr<cGame_Event>(game->events, entry->eventIndex)
                                   : nullptr;
        if (e != nullptr && e->kind == cGame::EVENT_START_SCRIPT) ids.insert(e->param1);
    };
    for (int z = 0; z < game->zoneCount; ++z) {
        auto* zone = Array::elementOr<cGame_Zone>(game->zones, z);
        for (int k = 0; zone != nullptr && k < zone->entryCount; ++k)
            add(Array::elementOr<cGame_ObjectEvent>(zone->entries, k));
    }
    for (int i = 0; i < game->player1->itemCount; ++i) {
        auto* item = Array::elementOr<cGame_Item>(game->player1->items, i);
        for (int k = 0; item != nullptr && k < item->eventCount; ++k)
            add(Array::elementOr<cGame_ObjectEvent>(item->events, k));
    }
    EXPECT_EQ(ids, (std::set<int>{530, 640, 650, 670, 680, 690, 700, 710, 840, 850, 860, 870}));
}

TEST_F(SampleLevelTwo, EnteringTheLevelPutsEveryUnitInARoom) {
    game->enterLevel(2, false);
    ASSERT_EQ(game->level, 2);
    EXPECT_EQ(frame_world::boundsFault(game), "");
    int enemies = 0;
    for (int i = 2; i < cGame::kUnitSlots; ++i) {
        auto* u = static_cast<cGame_Unit*>(Array::loadReference(game->units, i));
        if (u == nullptr || !u->active) continue;
        ++enemies;
        const int zone = game->cellZone(u->cellX, u->cellY);
        EXPECT_TRUE(zone >= 0 && zone != L::kOutsideZone)
            << "slot " << i << " on " << int(u->cellX) << ", " << int(u->cellY);
    }
    // The shooter beside object 172 and the eight others.
    EXPECT_EQ(enemies, 9);
}

// The level's story in the order a player meets it, each script started the
// way the level starts it.
TEST_F(SampleLevelTwo, TheStoryPlaysFromTheArrivalToTheLiftDown) {
    game->storyState[5] = 1;
    for (cGame_Unit* u : {hero, partner}) u->active = false;
    struct Stage {
        const char* what;
        std::function<void()> start;
        std::vector<int> scripts;
        std::function<void()> check;
    };
    const Stage stages[] = {
        {"the arrival",
         [&] { game->enterZone(true); },
         {640, 860},
         [&] {
             EXPECT_EQ(cell(hero), std::make_pair(38, 31));
             EXPECT_EQ(cell(partner), std::make_pair(38, 32));
             EXPECT_TRUE(hero->active && partner->active);
             EXPECT_EQ(object(222)->cellY, L::kLiftRow);
             EXPECT_TRUE(object(191)->isOn);
             EXPECT_FALSE(object(220)->isOn);
         }},
        {"unit 3 in the upper hall",
         [&] { enterAt(hero, 36, 22); },
         {840},
         [&] {
             ASSERT_NE(game->type3Unit, nullptr);
             EXPECT_TRUE(game->type3Unit->active);
             EXPECT_EQ(cell(game->type3Unit), std::make_pair(36, 17));
         }},
        {"the workshop's notice",
         [&] { enterAt(hero, 50, 24); },
         {530},
         [&] { EXPECT_EQ(game->storyState[5], 0); }},
        {"the code lock",
         [&] { use(0, L::kLock); },
         {650},
         [&] { EXPECT_FALSE(object(225)->isOn); }},
        // Entered off its cell, the encounter frees its start for the next entry.
        {"the west room entered elsewhere",
         [&] { enterAt(hero, 18, 20); },
         {670},
         [&] { EXPECT_EQ(game->type7Unit, nullptr); }},
        {"the encounter in the west room",
         [&] { enterAt(hero, 22, 24); },
         {670},
         [&] {
             EXPECT_TRUE(item_world::owns(game->player1, 52));
             EXPECT_TRUE(item_world::owns(game->player1, 40));
             EXPECT_FALSE(object(134)->isOn);
             EXPECT_TRUE(object(180)->isOn);
         }},
        {"the supply",
         [&] { use(0, L::kSupply); },
         {},
         [&] { EXPECT_TRUE(item_world::owns(game->player1, 41)); }},
        {"the press",
         [&] { use(41, L::kPress); },
         {700},
         [&] { EXPECT_TRUE(item_world::owns(game->player1, 39)); }},
        {"the halves' notice", [&] { use(0, L::kHalves); }, {870}, [] {}},
        {"the first half",
         [&] { use(39, L::kHalves); },
         {680},
         [&] { EXPECT_FALSE(item_world::owns(game->player1, 38)); }},
        {"the second half",
         [&] { use(40, L::kHalves); },
         {690},
         [&] { EXPECT_TRUE(item_world::owns(game->player1, 38)); }},
        {"the way down",
         [&] { use(38, L::kGateCrate); },
         {850},
         [&] {
             EXPECT_FALSE(object(227)->isOn);
             EXPECT_EQ(game->storyState[4], 1);
         }},
        {"the lift down",
         [&] { use(0, L::kLiftControl); },
         {710},
         [&] {
             EXPECT_EQ(game->nextLevel, 3);
             EXPECT_EQ(game->partnerPlayer->level, 3);
             EXPECT_EQ(object(222)->cellY, 39);
         }},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.what);
        std::string log;
        EXPECT_EQ(play(stage.start, log), stage.scripts) << "at step " << game->scriptStep;
        EXPECT_EQ(occurrences(log, "NullPointer"), 0u) << log;
        EXPECT_EQ(frame_world::boundsFault(game), "");
        stage.check();
        if (HasFailure()) return;
    }
}

// Level 1's lift ends in the level load, and level 2's arrival plays on.
class SampleLevelOneToTwo : public SampleLevelTwo {
protected:
    void SetUp() override {
        loadSampleLevels(1, {{1, u"level1", sample::levelOnePackage()},
                             {2, u"level2", sample::levelTwoPackage()}});
        if (HasFatalFailure()) return;
        spawnCharacters(33, 16, 33, 15);
    }
};

TEST_F(SampleLevelOneToTwo, TheLiftFromLevelOneArrivesOnLevelTwo) {
    game->storyState[7] = 2;
    game->addInventoryItem(10, 1);
    game->addInventoryItem(11, 2);
    const Change c = changeLevel([&] { game->queueWaitScriptEvent(false, 480, 0); });
    EXPECT_EQ(c.before, std::vector<int>{480});
    ASSERT_EQ(game->level, 2);
    EXPECT_EQ(c.after, (std::vector<int>{640, 860}));
    EXPECT_EQ(occurrences(c.log, "NullPointer"), 0u) << c.log;
    EXPECT_EQ(cell(game->activePlayer->unit), std::make_pair(38, 31));
    EXPECT_EQ(cell(game->partnerPlayer->unit), std::make_pair(38, 32));
    EXPECT_TRUE(game->activePlayer->unit->active && game->partnerPlayer->unit->active);
    EXPECT_EQ(game->player1->level, 2);
    EXPECT_EQ(game->player2->level, 2);
}

// The lift down ends in the level load, and level 3's arrival plays on.
class SampleLevelTwoToThree : public SampleLevelTwo {
protected:
    void SetUp() override {
        loadSampleLevels(2, {{2, u"level2", sample::levelTwoPackage()},
                             {3, u"level3", sample::levelThreePackage()}});
        if (HasFatalFailure()) return;
        spawnCharacters(38, 31, 38, 32);
    }
};

TEST_F(SampleLevelTwoToThree, TheLiftDownArrivesOnLevelThree) {
    game->storyState[4] = 1;
    game->storyState[5] = 0;
    const Change c = changeLevel([&] { use(0, L::kLiftControl); });
    EXPECT_EQ(c.before, std::vector<int>{710});
    ASSERT_EQ(game->level, 3);
    EXPECT_EQ(c.after, std::vector<int>{720}) << "at step " << game->scriptStep;
    EXPECT_EQ(occurrences(c.log, "NullPointer"), 0u) << c.log;
    EXPECT_EQ(game->player1->level, 3);
    EXPECT_EQ(game->player2->level, 3);
}

}  // namespace
