// Level events on a small map built by hand: the ring and its states, what
// each kind does and when it is done, script starts queued by game code,
// zone triggers, the map-object switches and zone entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_ObjectEvent.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "game/world/objects/cGame_Zone.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameFixture.h"
#include "tests/support/UnitWorld.h"

namespace {

// Builds a small world with eight events and four objects and feeds the event ring through
// pushEvent(), queueWaitScriptEvent() and enterZone(). Entries stay in the ring until frame()
// steps the world. One that is done at once lets the next run in the same frame, while a text, a
// move or a script start holds back those behind it until a later frame finds it finished. The
// read and write indices and eventQueueState show how far the ring has come; the script phase and
// sub-state live in the shared statics, which tests also set by hand.
class Events : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        frame_world::build(game, 12, 10);
        game->currentTime = 20000;
        hero = game->spawnUnit(0, 1, 1, 1);
        frame_world::makeEvents(game, 8);
        frame_world::makeObjects(game, 4, 2);
        frame_world::setKind(game, 1, {0, 0, 0, 0, 1, 1, 1, 0, 0});  // drawn with the map
    }

    cGame_Event* event(int i) { return frame_world::event(game, i); }
    // Fills an event slot in place without touching subject or used, so a test that reuses a slot
    // has to set those itself.
    cGame_Event* define(int i, int kind, int p1, int p2 = 0, bool repeatable = false) {
        cGame_Event* e = event(i);
        e->kind = static_cast<int8_t>(kind);
        e->param1 = static_cast<int16_t>(p1);
        e->param2 = static_cast<int16_t>(p2);
        e->repeatable = repeatable;
        return e;
    }
    // Takes a raw ring slot, not a distance from the read index; pass eventReadIndex itself to get
    // the entry being waited for.
    cGame_Event* entry(int i) {
        return static_cast<cGame_Event*>(Array::loadReference(game->eventQueue, i));
    }
    void frame() { frame_world::step(game, 40); }
    // Zone z's list of (prerequisite, event) pairs.
    void setZoneList(int z, const std::vector<std::pair<int, int>>& list) {
        // When z does not fit, a new array replaces the old one and zone lists set earlier are
        // lost with it, so set the highest zone first.
        if (game->zones == nullptr || game->zones->m_length <= z) {
            game->zones = ObjectRuntime::newObjectArray(nullptr, z + 1);
            for (int i = 0; i <= z; ++i)
                Array::storeReference(game->zones, i, ObjectRuntime::make<cGame_Zone>(game));
        }
        auto* zone = static_cast<cGame_Zone*>(Array::loadReference(game->zones, z));
        zone->entryCount = static_cast<int8_t>(list.size());
        zone->entries = ObjectRuntime::newObjectArray(nullptr, static_cast<int32_t>(list.size()));
        for (size_t k = 0; k < list.size(); ++k) {
            auto* pair = ObjectRuntime::make<cGame_ObjectEvent>(game);
            pair->key = static_cast<int16_t>(list[k].first);
            pair->eventIndex = static_cast<int16_t>(list[k].second);
            Array::storeReference(zone->entries, static_cast<int32_t>(k), pair);
        }
    }

    cGame* game = nullptr;
    cGame_Unit* hero = nullptr;
};

TEST_F(Events, ScriptStartsQueuedTogetherKeepTheirOwnIds) {
    game->queueWaitScriptEvent(true, 735, 0);
    game->queueWaitScriptEvent(true, 785, 5);
    // These must be two objects: with one shared entry the second call would overwrite 735 with
    // 785 before the first had run.
    ASSERT_NE(entry(0), entry(1));
    EXPECT_EQ(entry(0)->param1, 735);
    EXPECT_EQ(entry(1)->param1, 785);
    EXPECT_EQ(entry(1)->param2, 5);
    EXPECT_EQ(entry(0)->kind, cGame::EVENT_START_SCRIPT);
    EXPECT_EQ(game->eventQueueState, cGame::QUEUE_READY);

    // No script class holds these ids: each one starts and ends in its
    // frame, and the next frame's test lets the next one run.
    std::vector<int32_t> ran;
    // Three frames suffice: the first starts 735, the second finds it done and starts 785, the
    // third finds that done and empties the ring. The limit keeps a stuck ring from looping for
    // ever.
    for (int f = 0; f < 3 && game->eventQueueState != cGame::QUEUE_EMPTY; ++f) {
        frame();
        if (game->eventQueueState == cGame::QUEUE_WAITING)
            ran.push_back(entry(game->eventReadIndex)->param1);
    }
    EXPECT_EQ(ran, (std::vector<int32_t>{735, 785}));
    EXPECT_EQ(game->eventQueueState, cGame::QUEUE_EMPTY);
    EXPECT_EQ(cGameStatics().scriptPhase, cGame::SCRIPT_PHASE_IDLE);
    EXPECT_EQ(cGameStatics().scriptId, 0);
}

TEST_F(Events, AFullRingRefusesThePushAndKeepsItsOrder) {
    define(0, cGame::EVENT_OBJECT_ON, 2, 0, true);
    for (int i = 0; i < cGame::kEventRingSize; ++i) EXPECT_TRUE(game->pushEvent(event(0))) << i;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(game->pushEvent(event(0)));
    game->queueWaitScriptEvent(true, 730, 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("holds 20 pending entries"), std::string::npos) << log;
    // The second search starts one character past the first hit, so finding nothing shows that two
    // refused pushes wrote one message.
    EXPECT_EQ(log.find("holds 20", log.find("holds 20") + 1), std::string::npos) << "logged once";
    EXPECT_EQ(game->eventReadIndex, 0);
    // Twenty pushes wrap the write index from 19 to 0, where the read index still stands. Equal
    // indices thus fit a full ring as well as an empty one, and eventQueueState tells the two
    // apart.
    EXPECT_EQ(game->eventWriteIndex, 0);
    // The twenty run in one frame (each is done at once), and the ring is
    // empty after them.
    frame();
    EXPECT_EQ(game->eventQueueState, cGame::QUEUE_EMPTY);
    EXPECT_EQ(game->eventReadIndex, 0);
    EXPECT_TRUE(frame_world::object(game, 2)->isOn);
    EXPECT_TRUE(game->pushEvent(event(0)));
}

TEST_F(Events, EachKindAndWhenItIsDone) {
    cGame_Statics& s = cGameStatics();
    struct Case {
        const char* what;
        int kind, subject, p1, p2;
        int framesToEmpty;  // -1: still waiting after three frames
    };
    // One frame means done at once, as for kind 42, which must not block the ring. Two means
    // started in one frame and found done in the next. The hero's way from (1, 1) to (5, 1) takes
    // more than three frames of 40, hence -1.
    const Case cases[] = {
        {"health", 3, 0, -5, 0, 1},
        {"object off", 4, 0, 1, 0, 1},
        {"swap", 10, 0, 1, 2, 1},
        {"unknown kind", 42, 0, 0, 0, 1},
        {"move the hero", 9, 0, 5, 1, -1},
        {"move nobody: subject 5", 9, 5, 5, 1, 2},
        {"move the unset script unit", 9, 7, 5, 1, 1},
        {"move, subject out of range", 9, 12, 5, 1, 1},
        {"script start", 8, 0, 4242, 0, 2},
    };
    for (const Case& c : cases) {
        // The hero's move is still waiting when its row ends; without the reset the next row would
        // queue behind it.
        game->resetEventRing();
        game->scriptUnit = nullptr;
        hero->targetX = hero->targetY = -1;
        s.subState = cGame::SUBSTATE_PLAY;
        cGame_Event* e = define(3, c.kind, c.p1, c.p2);
        e->subject = static_cast<int8_t>(c.subject);
        game->pushEvent(e);
        int frames = 0;
        while (game->eventQueueState != cGame::QUEUE_EMPTY && frames < 3) {
            frame();
            ++frames;
        }
        EXPECT_EQ(game->eventQueueState == cGame::QUEUE_EMPTY ? frames : -1, c.framesToEmpty)
            << c.what;
    }
    EXPECT_EQ(hero->hp, 11);
    EXPECT_TRUE(frame_world::object(game, 1)->isOn);  // off, then on again by the swap
    // The swap ends with the object of param1 on and that of param2 off.
    EXPECT_FALSE(frame_world::object(game, 2)->isOn);
}

TEST_F(Events, TextEventsWaitForTheMessageBoxAndSwitchesRunTogether) {
    define(0, cGame::EVENT_SAY, 7, 12);
    define(1, cGame::EVENT_SAY, -1, 12);
    define(2, cGame::EVENT_OBJECT_ON, 0);
    define(3, cGame::EVENT_DOODAD_ON, 3, 1);
    define(4, cGame::EVENT_OBJECT_ON, 1);
    cGame_GameObject* holder = frame_world::object(game, 3);
    holder->doodadCount = 2;
    holder->doodads = ObjectRuntime::newObjectArray(nullptr, 2);
    for (int j = 0; j < 2; ++j)
        Array::storeReference(holder->doodads, j, ObjectRuntime::make<cGame_Doodad>(game));
    // SetUp() made kind 1 the one drawn with the map, so switching this object on has to mark the
    // scene dirty.
    frame_world::object(game, 1)->kind = 1;  // drawn with the map
    game->sceneDirty = false;
    // Ring slots 0 to 2 take the switches, slot 3 the first text and slot 4 the second, whatever
    // the events' own numbers; the read index checked below counts slots.
    for (int i : {2, 3, 4, 0, 1}) game->pushEvent(event(i));
    frame();
    // The three switches and the first text ran; the second text waits.
    EXPECT_TRUE(frame_world::object(game, 0)->isOn);
    EXPECT_TRUE(static_cast<cGame_Doodad*>(Array::loadReference(holder->doodads, 1))->visible);
    EXPECT_TRUE(frame_world::object(game, 1)->isOn);
    EXPECT_TRUE(game->sceneDirty);
    EXPECT_EQ(cGameStatics().subState, cGame::SUBSTATE_DIALOG);
    EXPECT_EQ(game->eventReadIndex, 3);
    frame();
    EXPECT_EQ(game->eventReadIndex, 3);
    // Setting the sub-state back stands for the closed box: the next frame finds slot 3 done and
    // shows the text in slot 4.
    cGameStatics().subState = cGame::SUBSTATE_PLAY;  // closed
    frame();
    EXPECT_EQ(game->eventReadIndex, 4);
    EXPECT_EQ(cGameStatics().subState, cGame::SUBSTATE_DIALOG);
}

TEST_F(Events, NothingRunsUnderTheMenuOrOnAnEmptyQueue) {
    cGame_Statics& s = cGameStatics();
    // A script is due for set-up, but the ring is empty, so the frame leaves it there.
    s.scriptPhase = cGame::SCRIPT_PHASE_SETUP;
    s.scriptId = 4242;
    frame();
    EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_SETUP);  // not dispatched
    define(0, cGame::EVENT_OBJECT_ON, 0);
    game->pushEvent(event(0));
    // The ring now holds an event, so it is the open menu that stops this frame.
    s.overlayMenuOpen = true;
    frame();
    EXPECT_FALSE(frame_world::object(game, 0)->isOn);
    EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_SETUP);
    s.overlayMenuOpen = false;
    // Both go in one frame: the queued switch runs, and script 4242 is dispatched and ends.
    frame();
    EXPECT_TRUE(frame_world::object(game, 0)->isOn);
    EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_IDLE);  // no class knows 4242
}

TEST_F(Events, ZoneTriggersQueueDueEventsOnce) {
    // E1 and E2 (needs E1) once; E3 repeatable; E4 needs the unused E5.
    define(1, cGame::EVENT_OBJECT_ON, 0);
    define(2, cGame::EVENT_OBJECT_ON, 1);
    define(3, cGame::EVENT_OBJECT_ON, 2, 0, true);
    define(4, cGame::EVENT_OBJECT_ON, 3);
    // Order counts: event 1 is marked used as it is queued, so event 2, which needs it, is already
    // due later in the same pass.
    setZoneList(0, {{-1, 1}, {1, 2}, {-1, 3}, {5, 4}});
    game->enterZone(false);
    // No frame runs in this test, so the write index equals the number of pushes: 3 now, and 4
    // once the second entry has added the repeatable event.
    EXPECT_EQ(game->eventWriteIndex, 3);
    EXPECT_EQ(entry(0), event(1));
    EXPECT_EQ(entry(1), event(2));
    EXPECT_EQ(entry(2), event(3));
    EXPECT_TRUE(event(1)->used);
    EXPECT_TRUE(event(2)->used);
    EXPECT_FALSE(event(3)->used);
    game->enterZone(false);
    EXPECT_EQ(game->eventWriteIndex, 4);
    EXPECT_EQ(entry(3), event(3));
    // While a script waits the zone fires nothing.
    cGameStatics().scriptPhase = cGame::SCRIPT_PHASE_WAITING;
    game->enterZone(false);
    EXPECT_EQ(game->eventWriteIndex, 4);
}

TEST_F(Events, ZoneEntryEndsEffectsAndMarksTheSpecialArea) {
    // The cells used below, such as (60, 20), lie outside the 12 x 10 map of SetUp().
    frame_world::build(game, 70, 32);
    hero = game->spawnUnit(0, 60, 20, 1);
    game->spawnFeedback(1, 2, 2, 0, 0);
    hero->direction = 1;
    game->spawnProjectile(cGame::PROJECTILE_GRENADE, 1, 1, 5, 5, 1);
    game->enterZone(false);
    EXPECT_TRUE(game->specialArea);
    EXPECT_FALSE(static_cast<cGame_Feedback*>(Array::loadReference(game->effects, 0))->active);
    hero->cellX = 57;
    game->enterZone(false);
    EXPECT_FALSE(game->specialArea);
    // One cell's zone: the box of that cell.
    unit_world::setZone(game, 57, 20, 4);
    game->enterZone(false);
    // One step in x goes 54 right and 27 down, one in y 54 left and 27 down. For (57, 20) that is
    // 37 * 54 = 1998 right of the origin and 77 * 27 = 2079 down.
    const int32_t c = game->isoOriginX + (57 - 20) * 54;
    const int32_t r = (57 + 20) * 27;
    EXPECT_EQ(game->zoneBounds[0], c - 108);
    EXPECT_EQ(game->zoneBounds[1], r - 120);
    // A width, not an edge: the box reaches 108 to each side of c, and from r - 120 down to r +
    // 81.
    EXPECT_EQ(game->zoneBounds[2], 216);
    EXPECT_EQ(game->zoneBounds[3], 201);
}

TEST_F(Events, SwitchesObjectsAtACellAndRetiredBareHandEvents) {
    // Object 0 free-standing 2 x 1 at (4, 4); object 1 a wall object at
    // (6, 6), 1 x 2, mirrored or not.
    frame_world::setKind(game, 0, {0, 0, 0, 0, 2, 1, 0, 1, 0});
    frame_world::setKind(game, 1, {1, 0, 0, 0, 1, 2, 1, 1, 0});
    cGame_GameObject* block = frame_world::object(game, 0);
    block->cellX = 4;
    block->cellY = 4;
    block->isOn = block->usable = true;
    cGame_GameObject* wall = frame_world::object(game, 1);
    wall->kind = 1;
    wall->cellX = 6;
    wall->cellY = 6;
    wall->isOn = wall->usable = true;
    struct Case {
        bool mirrored;
        int x, y, d, found;
    };
    // Object 0 covers (4, 4) and (5, 4), so (6, 4) finds nothing. The wall runs from (6, 6) to (6,
    // 7), or to (7, 6) when mirrored. It is found with directions 1 and 5, or 7 and 3 when
    // mirrored; the rows that try another direction on its cells give -1.
    const Case cases[] = {
        {false, 5, 4, 3, 0}, {false, 6, 4, 3, -1}, {false, 6, 7, 1, 1},
        {false, 5, 6, 5, 1}, {false, 6, 6, 7, -1}, {true, 7, 6, 7, 1},
        {true, 6, 5, 3, 1},  {true, 6, 6, 1, -1},  {true, 6, 7, 7, -1},
    };
    for (const Case& c : cases) {
        wall->mirrored = c.mirrored;
        EXPECT_EQ(game->findObjectAt(c.x, c.y, c.d), c.found)
            << c.x << "," << c.y << " d" << c.d << " m" << c.mirrored;
    }
    // Still on and in place, but no longer usable, so the lookup passes over it.
    block->usable = false;
    EXPECT_EQ(game->findObjectAt(4, 4, 1), -1);

    // Bad indices only mark the grid for a rebuild.
    game->collisionGridDirty = false;
    game->sceneDirty = false;
    // Objects 99 and -1 lie outside the four that exist, and object 1 was given no doodads.
    game->setGameObjectOn(99);
    game->setDoodadOff(1, 0);
    game->setDoodadOn(-1, 0);
    EXPECT_TRUE(game->collisionGridDirty);
    EXPECT_FALSE(game->sceneDirty);

    // Object 224 goes off with its doodad.
    frame_world::makeObjects(game, 225, 1);
    cGame_GameObject* lamp = frame_world::object(game, 224);
    lamp->isOn = true;
    lamp->doodadCount = 1;
    lamp->doodads = ObjectRuntime::newObjectArray(nullptr, 1);
    Array::storeReference(lamp->doodads, 0, ObjectRuntime::make<cGame_Doodad>(game));
    game->setDoodadOff(224, 0);
    EXPECT_FALSE(lamp->isOn);

    // The bare hands' repeatable events on object 7 retire; others stay.
    define(0, cGame::EVENT_OBJECT_ON, 0, 0, true);
    define(1, cGame::EVENT_OBJECT_ON, 0, 0, false);
    define(2, cGame::EVENT_START_SCRIPT, 300, 0, true);
    define(3, cGame::EVENT_OBJECT_ON, 0, 0, true);
    auto* hands = ObjectRuntime::make<cGame_Item>(game);
    game->player1->items = ObjectRuntime::newObjectArray(nullptr, 1);
    Array::storeReference(game->player1->items, 0, hands);
    // Each pair is an object, then an event. Event 0 alone meets every condition: event 1 is not
    // repeatable, event 2 starts a script, and event 3 hangs on object 8.
    const std::pair<int, int> pairs[] = {{7, 0}, {7, 1}, {7, 2}, {8, 3}};
    hands->eventCount = 4;
    hands->events = ObjectRuntime::newObjectArray(nullptr, 4);
    for (int k = 0; k < 4; ++k) {
        auto* pair = ObjectRuntime::make<cGame_ObjectEvent>(game);
        pair->key = static_cast<int16_t>(pairs[k].first);
        pair->eventIndex = static_cast<int16_t>(pairs[k].second);
        Array::storeReference(hands->events, k, pair);
    }
    game->markObjectEventsUsed(7);
    EXPECT_TRUE(event(0)->used);
    EXPECT_FALSE(event(1)->used);
    EXPECT_FALSE(event(2)->used);
    EXPECT_FALSE(event(3)->used);
}

}  // namespace
