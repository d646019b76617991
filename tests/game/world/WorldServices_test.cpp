// The world's services on a small synthetic map: unit slots and hit
// points, zone bounds and drawing groups, the camera, the corpse blink and
// the screen shake.
#include <gtest/gtest.h>

#include <vector>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/GameFixture.h"
#include "tests/support/UnitWorld.h"

namespace {

// Each test gets a game made directly, on an 8 by 6 map split into two zones, with a screen of 480
// by 800. The tests set fields on the game, its units and the shared cGameStatics() record, make
// one or more calls, then read the fields back. Much of the expected screen arithmetic comes from
// these sizes.
class WorldServices : public GameFixture {
protected:
    // The width also fixes the horizontal origin that the zone test expects: 8 * 54 = 432.
    static constexpr int kWidth = 8;
    static constexpr int kHeight = 6;

    // The base fixture is set up first, and a null game ends the setup before anything is written
    // through it. The screen centre is half of each size; the camera tests subtract these 240 and
    // 400.
    void SetUp() override {
        GameFixture::SetUp();
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        cGame_Statics& s = cGameStatics();
        s.screenWidth = 480;
        s.screenHeight = 800;
        s.screenCentreX = 240;
        s.screenCentreY = 400;
        // Play is the starting substate because the camera's speed and the corpse countdown both
        // depend on it. Tests that need another one set it themselves.
        s.subState = cGame::SUBSTATE_PLAY;
        unit_world::build(game, kWidth, kHeight);
        // Zone 1 is the columns x >= 4; zone 0 the rest.
        for (int x = 4; x < kWidth; ++x) {
            for (int y = 0; y < kHeight; ++y) unit_world::setZone(game, x, y, 1);
        }
    }

    cGame_Unit* unit(int slot) { return unit_world::unitAt(game, slot); }

    cGame* game = nullptr;
};

// Types 0, 1, 3, 5 and 10 each have a slot of their own, 0 to 4. The other types listed take the
// lowest free slot from 5 upwards, so the order of the cases decides which slot each gets.
TEST_F(WorldServices, SpawnFillsFixedAndPooledSlotsWithTheirHitPoints) {
    struct Case {
        int type;
        int slot;  // -1: the first free pooled slot
        int hp;
    };
    // The eight cases marked -1 land in slots 5 to 12 in this order. Type 42 gets the same 10 hit
    // points as types 2 and 4.
    const Case cases[] = {{0, 0, 16}, {1, 1, 16}, {3, 2, 127}, {5, 3, 125}, {10, 4, 127},
                          {2, -1, 10}, {6, -1, 60}, {7, -1, 127}, {8, -1, 30},
                          {9, -1, 125}, {11, -1, 6}, {4, -1, 10}, {42, -1, 10}};
    int nextPooled = 5;
    for (const Case& c : cases) {
        cGame_Unit* placed = game->spawnUnit(c.type, 3, 4, 9);
        ASSERT_NE(placed, nullptr) << c.type;
        EXPECT_EQ(placed, unit(c.slot >= 0 ? c.slot : nextPooled)) << c.type;
        if (c.slot < 0) ++nextPooled;
        EXPECT_TRUE(placed->active);
        EXPECT_EQ(placed->hp, c.hp) << c.type;
        EXPECT_EQ(placed->maxHp, c.hp) << c.type;
        EXPECT_EQ(placed->cellX, 3);
        EXPECT_EQ(placed->cellY, 4);
        EXPECT_EQ(placed->direction, 1);  // 9 & 7
        EXPECT_EQ(placed->corpseTimer, 2500);
        EXPECT_EQ(placed->queuedAction, -1);
        EXPECT_EQ(placed->targetX, -1);
        // Type 9 alone among these cases starts with overlay 10, and type 11 alone starts in
        // action 1.
        EXPECT_EQ(placed->weaponOverlay, c.type == 9 ? 10 : 127);
        EXPECT_EQ(placed->action, c.type == 11 ? 1 : 0);
    }
    EXPECT_EQ(game->type3Unit, unit(2));
    EXPECT_EQ(game->type5Unit, unit(3));
    EXPECT_EQ(game->type10Unit, unit(4));

    // With every pooled slot taken, every type is refused, fixed ones too.
    for (int i = 5; i < cGame::kUnitSlots; ++i) {
        unit(i)->active = true;
        unit(i)->hp = 1;
    }
    EXPECT_EQ(game->spawnUnit(2, 0, 0, 0), nullptr);
    EXPECT_EQ(game->spawnUnit(0, 0, 0, 0), nullptr);
    // A dead unit's slot is free again.
    unit(17)->hp = 0;
    // Slot 17 is still marked active here, so its zero hit points alone make it available.
    EXPECT_EQ(game->spawnUnit(2, 0, 0, 0), unit(17));
}

// One unit with 10 hit points goes through 7, 1, 10 and 0, so each step starts from the result of
// the one before. The order of the calls matters.
TEST_F(WorldServices, HealthChangesAreSignedBytesClampedToTheMaximum) {
    cGame_Unit* u = game->spawnUnit(2, 1, 1, 0);
    ASSERT_NE(u, nullptr);
    game->changeUnitHealth(u, -3, false);
    EXPECT_EQ(u->hp, 7);
    // 250 does not fit a signed byte and becomes 250 - 256 = -6, so 7 drops to 1.
    game->changeUnitHealth(u, 250, false);  // -6 as a signed byte
    EXPECT_EQ(u->hp, 1);
    // 100 does fit a signed byte and stays positive: 1 + 100 = 101 is cut to the maximum of 10.
    game->changeUnitHealth(u, 100, false);
    EXPECT_EQ(u->hp, 10);
    // 10 - 20 would be -10; the value stops at 0 and the unit changes to its dying action in the
    // same call.
    game->changeUnitHealth(u, -20, false);
    EXPECT_EQ(u->hp, 0);
    EXPECT_EQ(u->action, 3);  // dying
    game->changeUnitHealth(u, 5, false);
    EXPECT_EQ(u->hp, 0);  // nothing for a dying unit

    cGame_Unit* hero = game->spawnUnit(0, 1, 1, 0);
    // Cleared first so that the 1000 below can only come from this hit. The hit still takes its
    // point: 16 - 1 = 15.
    cGameStatics().alertTimer = 0;
    game->changeUnitHealth(hero, -1, true);
    EXPECT_EQ(cGameStatics().alertTimer, 1000);
    EXPECT_EQ(hero->hp, 15);
    // A type 3 unit takes no damage from this call: it stays at 127 where plain subtraction would
    // leave 77.
    cGame_Unit* figure = game->spawnUnit(3, 1, 1, 0);
    game->changeUnitHealth(figure, -50, true);
    EXPECT_EQ(figure->hp, 127);
}

// enterZone takes the zone from the cell of the type 0 unit, then fills three results: the box in
// zoneBounds, the object indices in objectDrawOrder, and the range of each group in zoneMetrics.
// The last two belong together, as the ranges are positions in the order array.
TEST_F(WorldServices, ZoneBoundsAndTheSixDrawingGroups) {
    // Kinds: 0 wall-type, 1 flat, 2 standing.
    game->objectKinds = ObjectRuntime::newObjectArray(nullptr, 3);
    // The rows differ only in their seventh and ninth entries. The ninth is 0, 1 or 2, the same as
    // the row number.
    const int16_t kinds[3][9] = {{0, 0, 0, 0, 1, 1, 1, 0, 0},
                                 {0, 0, 0, 0, 1, 1, 0, 0, 1},
                                 {0, 0, 0, 0, 1, 1, 0, 0, 2}};
    for (int k = 0; k < 3; ++k) {
        ShortArray* record = ObjectRuntime::newShortArray(9);
        for (int i = 0; i < 9; ++i) record->data()[i] = kinds[k][i];
        Array::storeReference(game->objectKinds, k, record);
    }
    struct Placed {
        int kind, x, y;
        bool wallGroup;
        int group;
    };
    // In this list, objects inside zone 1 (x >= 4) fall into group 0 for kind 0 with wallGroup
    // set, 1 for kind 0 without it, 2 for kind 1 and 3 for kind 2. Those outside go to group 4
    // with wallGroup set and 5 without, whatever their kind.
    const std::vector<Placed> objects = {
        {2, 1, 1, false, 5}, {0, 5, 1, true, 0}, {1, 6, 2, false, 2}, {0, 4, 3, false, 1},
        {2, 7, 5, false, 3}, {0, 0, 0, true, 4}, {1, 5, 5, false, 2}, {0, 6, 0, true, 0},
    };
    game->gameObjectCount = static_cast<int16_t>(objects.size());
    game->gameObjects = ObjectRuntime::newObjectArray(nullptr, game->gameObjectCount);
    // The position in this array is the number that later appears in objectDrawOrder, so the
    // objects must be stored in list order.
    for (size_t i = 0; i < objects.size(); ++i) {
        auto* object = ObjectRuntime::make<cGame_GameObject>(game);
        object->kind = static_cast<int8_t>(objects[i].kind);
        object->cellX = static_cast<int8_t>(objects[i].x);
        object->cellY = static_cast<int8_t>(objects[i].y);
        object->wallGroup = objects[i].wallGroup;
        Array::storeReference(game->gameObjects, static_cast<int32_t>(i), object);
    }
    // Column 5 lies in zone 1, so the unit has to be placed before enterZone for that zone to be
    // chosen.
    cGame_Unit* hero = game->spawnUnit(0, 5, 2, 0);
    ASSERT_NE(hero, nullptr);
    game->enterZone(false);

    EXPECT_EQ(game->currentZone, 1);
    EXPECT_TRUE(game->sceneDirty);
    EXPECT_EQ(cGameStatics().subState, cGame::SUBSTATE_PLAY);
    EXPECT_FALSE(game->specialArea);
    // Cells x 4..7, y 0..5: centres isoOriginX + (x - y) * 54, tops (x + y) * 27.
    const int32_t origin = kWidth * 54;
    // The leftmost centre belongs to the smallest x with the largest y, cell (4, 5): 432 - 54 -
    // 108 = 270. The top comes from cell (4, 0): 108 - 120 = -12.
    const int32_t left = origin + (4 - 5) * 54 - 108;
    const int32_t top = (4 + 0) * 27 - 120;
    EXPECT_EQ(game->zoneBounds[0], left);
    EXPECT_EQ(game->zoneBounds[1], top);
    // Entries 2 and 3 are a width and a height, not a right and bottom edge. The width is 432 +
    // 378 + 108 - 270 = 648, the height 324 + 81 + 12 = 417.
    EXPECT_EQ(game->zoneBounds[2], origin + (7 - 0) * 54 + 108 - left);
    EXPECT_EQ(game->zoneBounds[3], (7 + 5) * 27 + 81 - top);
    // First column, first row, last column, last row; the last ones are inclusive.
    const int32_t cells[] = {4, 0, 7, 5};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(game->zoneBounds[4 + i], cells[i]) << i;

    // Groups in order, level-file order inside each.
    std::vector<int32_t> expected;
    // This stable pass gives 1, 7, 3, 2, 6, 4, 5, 0. Objects 1 and 7 share group 0 and keep their
    // list order, as do 2 and 6 in group 2.
    for (int g = 0; g < 6; ++g) {
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i].group == g) expected.push_back(static_cast<int32_t>(i));
        }
    }
    ASSERT_NE(game->objectDrawOrder, nullptr);
    std::vector<int32_t> order(game->objectDrawOrder->data(),
                               game->objectDrawOrder->data() + game->objectDrawOrder->m_length);
    EXPECT_EQ(order, expected);
    // Each end is exclusive and equals the next group's start. Group 2, for instance, covers
    // positions 3 and 4, which hold objects 2 and 6.
    const int32_t starts[6] = {0, 2, 3, 5, 6, 7};
    const int32_t ends[6] = {2, 3, 5, 6, 7, 8};
    for (int g = 0; g < 6; ++g) {
        EXPECT_EQ(cGameStatics().zoneMetrics[g], starts[g]) << g;
        EXPECT_EQ(cGameStatics().zoneMetrics[6 + g], ends[g]) << g;
    }
}

// With true as the second argument the camera goes straight to its target; with false it moves
// there by a limited step per call. The zone box is written by hand so that each limit can be
// reached.
TEST_F(WorldServices, CameraClampsToTheZoneAndMovesAtItsSpeed) {
    cGame_Unit* hero = game->spawnUnit(0, 3, 3, 0);
    ASSERT_NE(hero, nullptr);
    // A zone box narrower than the screen: centred whatever the unit does.
    game->zoneBounds[0] = 1000;
    game->zoneBounds[1] = 0;
    game->zoneBounds[2] = 400;
    game->zoneBounds[3] = 2000;
    game->moveCameraToUnit(hero, true);
    // The middle of the box is 1200, and half a screen to the left of it is 960.
    EXPECT_EQ(game->cameraX, 1000 + 200 - 240);
    EXPECT_TRUE(game->cameraMoved);
    EXPECT_EQ(game->cameraUnit, hero);

    // A wide zone: clamped to [L, L + W - 480].
    game->zoneBounds[0] = 0;
    game->zoneBounds[2] = 1000;
    // Row 7 is beyond the map's six rows, but the camera only needs a position far enough left.
    // With an origin of 432 the wish is 432 - 378 - 240 = -186, held at 0.
    hero->cellX = 0;
    hero->cellY = 7;  // desired x below L
    game->moveCameraToUnit(hero, true);
    EXPECT_EQ(game->cameraX, 0);
    // The opposite corner asks for 432 + 378 - 240 = 570, held at 1000 - 480 = 520.
    hero->cellX = 7;
    hero->cellY = 0;  // desired x above L + 520
    game->moveCameraToUnit(hero, true);
    EXPECT_EQ(game->cameraX, 520);
    // The same call again changes nothing, and cameraMoved drops to false: it tells of the latest
    // call, not of earlier ones.
    game->moveCameraToUnit(hero, true);
    EXPECT_FALSE(game->cameraMoved);

    // 100 px away: 10 calls at 10 px, 4 at 30 px while aiming.
    auto callsToReach = [&](int32_t from) {
        game->cameraX = from;
        int calls = 0;
        do {
            game->moveCameraToUnit(hero, false);
            ++calls;
        } while (game->cameraX != 520 && calls < 50);
        return calls;
    };
    EXPECT_EQ(callsToReach(420), 10);
    cGameStatics().subState = 646;
    EXPECT_EQ(callsToReach(420), 4);
    cGameStatics().subState = cGame::SUBSTATE_PLAY;

    // Under the in-game menu the camera stands still.
    cGameStatics().overlayMenuOpen = true;
    game->cameraX = 420;
    // Cleared so that the check below can show the call did not even record the unit it was given.
    game->cameraUnit = nullptr;
    game->moveCameraToUnit(hero, false);
    EXPECT_EQ(game->cameraX, 420);
    EXPECT_EQ(game->cameraUnit, nullptr);
}

// updateDeadUnitFade takes frameTime off the corpse timer and returns true while the body is
// hidden. When the time has run out it clears active, which frees the caller from any further
// calls.
TEST_F(WorldServices, DeadUnitsBlinkBeforeTheyGo) {
    cGame_Unit* u = game->spawnUnit(2, 1, 1, 0);
    ASSERT_NE(u, nullptr);
    cGameStatics().frameTime = 100;
    EXPECT_FALSE(game->updateDeadUnitFade(u));  // alive
    EXPECT_EQ(u->corpseTimer, 2500);
    u->hp = 0;
    // The limit of 40 keeps the loop finite if the unit never becomes inactive; 26 calls are
    // expected.
    std::vector<bool> hidden;
    while (u->active && hidden.size() < 40) hidden.push_back(game->updateDeadUnitFade(u));
    // Timer 2400 .. 0 shown, then below 1000 hidden while its value mod 500
    // exceeds 250 (900, 800, 400, 300), gone below 0.
    const std::vector<bool> expected = {false, false, false, false, false, false, false,
                                        false, false, false, false, false, false, false,
                                        false, true,  true,  false, false, false, true,
                                        true,  false, false, false, false};
    // The first 15 calls leave 2400 to 1000, all shown. Then 900 and 800 hide it, 700 to 500 show
    // it, 400 and 300 hide it, and 200 to 0 show it. The 26th reaches -100, returns false and
    // removes the unit.
    EXPECT_EQ(hidden, expected);
    EXPECT_FALSE(u->active);

    // At the edges: below 1000, and past 250 of each 500.
    cGame_Unit* w = game->spawnUnit(2, 1, 1, 0);
    w->hp = 0;
    // With no time passing, each timer value is judged exactly as it was set.
    cGameStatics().frameTime = 0;
    // 751 mod 500 is 251, just over the limit, while 750 gives exactly 250 and stays shown. 1000
    // is not yet below 1000.
    for (auto [timer, hiddenThen] : {std::pair{1000, false}, {999, true}, {751, true},
                                     {750, false}, {251, true}, {250, false}}) {
        w->corpseTimer = timer;
        EXPECT_EQ(game->updateDeadUnitFade(w), hiddenThen) << timer;
    }
    // Time must pass again here, or the timer would stand still below whatever the substate.
    cGameStatics().frameTime = 100;

    cGame_Unit* v = game->spawnUnit(2, 1, 1, 0);
    v->hp = 0;
    cGameStatics().subState = cGame::SUBSTATE_DIALOG;
    EXPECT_FALSE(game->updateDeadUnitFade(v));
    EXPECT_EQ(v->corpseTimer, 2500);
    // The pause menu holds it too, unless its question is the script's.
    cGameStatics().subState = cGame::SUBSTATE_PLAY;
    cGameStatics().paused = true;
    // Kind 3 stands for a question other than the script's. The game stays paused through both
    // calls, so confirmKind alone makes the timer go from 2500 to 2400.
    cGameStatics().confirmKind = 3;
    game->updateDeadUnitFade(v);
    EXPECT_EQ(v->corpseTimer, 2500);
    cGameStatics().confirmKind = cGame::CONFIRM_SCRIPT_QUESTION;
    game->updateDeadUnitFade(v);
    EXPECT_EQ(v->corpseTimer, 2400);
    cGameStatics().paused = false;
}

// At 40 ms a call, three calls cover 120 ms and use up the 100. The third still gives an offset,
// and the fourth returns it to 0.
TEST_F(WorldServices, ShakeOffsetsForAHundredMilliseconds) {
    game->frameDelta = 40;
    game->shakeTimer = 100;
    std::vector<int> offsets;
    for (int i = 0; i < 4; ++i) {
        game->updateScreenShake();
        offsets.push_back(game->shakeOffset);
    }
    EXPECT_EQ(offsets, (std::vector<int>{3, -3, -3, 0}));
    // With the menu open the offset is 0 and the timer keeps its 100, so the shake is held back,
    // not used up.
    game->shakeTimer = 100;
    cGameStatics().overlayMenuOpen = true;
    game->updateScreenShake();
    EXPECT_EQ(game->shakeOffset, 0);
    EXPECT_EQ(game->shakeTimer, 100);
}

TEST_F(WorldServices, InventoryAndSmallQueries) {
    cGame_Players* p = game->player1;
    p->itemCount = 4;
    p->items = ObjectRuntime::newObjectArray(nullptr, 7);
    for (int i = 0; i < 7; ++i) Array::storeReference(p->items, i, ObjectRuntime::make<cGame_Item>(game));
    p->itemCount = 7;
    // Positions: item k at list position order[k].
    const int8_t positions[7] = {3, 0, 6, 1, 5, 2, 4};
    game->itemOrder = ObjectRuntime::newByteArray(14);
    // Each item has two bytes, and the second one is its list position.
    for (int k = 0; k < 7; ++k) game->itemOrder->data()[2 * k + 1] = positions[k];
    game->addInventoryItem(0, 1);
    game->addInventoryItem(3, 1);
    game->addInventoryItem(3, 1);  // owned already: counted once
    // Items 0, 3 and 6 are now owned. Adding item 6 also raises the entry at ammo index 5.
    game->addInventoryItem(6, 1);  // also one grenade more
    EXPECT_EQ(p->ownedItemCount, 3);
    EXPECT_EQ(Array::loadByte(p->ammo, 5), 1);
    // The result is a rank among owned items, not the raw position. Item 3 has position 1, item 0
    // has 3 and item 6 has 4, which gives ranks 0, 1 and 2.
    EXPECT_EQ(game->getInventoryPosition(0, 1), 1);  // after item 3 (position 1)
    EXPECT_EQ(game->getInventoryPosition(3, 1), 0);
    EXPECT_EQ(game->getInventoryPosition(6, 1), 2);
    EXPECT_EQ(game->player2->ownedItemCount, 0);

    cGame_Unit* u = unit(0);
    // Directions form a circle of eight, so 7 and 0 are one step apart. 5 is two steps away, and 3
    // is directly opposite at four.
    u->direction = 7;
    EXPECT_TRUE(cGame::isFacingWithin(u, 0, 1));
    EXPECT_TRUE(cGame::isFacingWithin(u, 6, 1));
    EXPECT_FALSE(cGame::isFacingWithin(u, 5, 1));
    EXPECT_TRUE(cGame::isFacingWithin(u, 3, 4));

    cGame_Statics& s = cGameStatics();
    struct Script {
        int8_t phase;
        int16_t id;
        bool active;
    };
    // The phase does not settle it alone: phase 0 is inactive with id 50 but active with id 181,
    // and that same id is inactive in phase 2.
    for (Script c : {Script{0, 50, false}, Script{0, 181, true}, Script{2, 181, false},
                     Script{1, 5, true}, Script{3, 180, true}}) {
        s.scriptPhase = c.phase;
        s.scriptId = c.id;
        EXPECT_EQ(game->isScriptActive(), c.active) << int(c.phase) << " " << c.id;
    }

    // Switching: allowed only outside scripts, once a second.
    s.scriptPhase = 2;
    // 999 ms since the last switch is refused; exactly 1000 is enough.
    game->currentTime = 4999;
    game->lastSwitchTime = 4000;
    EXPECT_FALSE(game->canSwitchCharacter());
    game->currentTime = 5000;
    EXPECT_TRUE(game->canSwitchCharacter());
    s.scriptPhase = 1;
    EXPECT_FALSE(game->canSwitchCharacter());
    s.scriptPhase = 3;
    s.scriptId = 70;
    EXPECT_FALSE(game->canSwitchCharacter());
}

// A moving unit already has its new cell in cellX and cellY, so drawing must shift it back towards
// the cell it left. The marker and the camera use the same shift here, which keeps the two in
// step.
TEST_F(WorldServices, WalkingUnitsAreDrawnAndFollowedBetweenCells) {
    // Type 0, action 1: an 8-frame walk that enters the next cell on frame 4.
    ObjectArray* types = ObjectRuntime::newObjectArray(nullptr, 1);
    ObjectArray* actions = ObjectRuntime::newObjectArray(nullptr, 2);
    ByteArray* walk = ObjectRuntime::newByteArray(6);
    walk->data()[0] = 8;
    walk->data()[2] = 4;
    Array::storeReference(actions, 1, walk);
    Array::storeReference(types, 0, actions);
    cGameStatics().unitAnimTable = types;
    cGame_Unit* hero = game->spawnUnit(0, 3, 2, 1);
    ASSERT_NE(hero, nullptr);
    // Uneven camera values show that both are subtracted: the vertical result is 135 - 5 = 130.
    game->cameraX = 7;
    game->cameraY = 5;
    IntArray* still = game->getUnitScreenPosition(hero);
    EXPECT_EQ(still->data()[0], (3 - 2 - 1) * 54 + game->isoOriginX - 7);
    EXPECT_EQ(still->data()[1], (3 + 2) * 27 - 5);
    EXPECT_FALSE(game->isMovingAction(hero));

    hero->action = 1;
    hero->frame = 4;
    hero->animTime = 32768;  // half way, already on the new cell
    EXPECT_TRUE(game->isMovingAction(hero));
    IntArray* walking = game->getUnitScreenPosition(hero);
    // The cell one column lower lies 54 px left and 27 px up, and half of that is -27 and -13.5,
    // which comes out as -14. The two calls must return separate arrays, or the difference would
    // be 0.
    EXPECT_EQ(walking->data()[0] - still->data()[0], -27);
    EXPECT_EQ(walking->data()[1] - still->data()[1], -14);

    // A box this large keeps clamping out of the result.
    game->zoneBounds[0] = -100000;
    game->zoneBounds[1] = -100000;
    game->zoneBounds[2] = 200000;
    game->zoneBounds[3] = 200000;
    game->moveCameraToUnit(hero, true);
    // The unit's place on the map, less half a screen, plus the same -27 and -14 as the marker.
    EXPECT_EQ(game->cameraX, game->isoOriginX + (3 - 2) * 54 - 240 - 27);
    EXPECT_EQ(game->cameraY, (3 + 2 + 1) * 27 - 400 - 14);
}

// Action 2 has the same timing as the walk above. The marker keeps its shift of -27 and -14, while
// the camera's shift has both signs reversed.
TEST_F(WorldServices, ABackwardMoveTurnsTheCamerasShiftAroundButNotTheMarkers) {
    unit_world::setAnimation(0, 2, 8, 4);
    cGame_Unit* hero = game->spawnUnit(0, 3, 2, 1);
    ASSERT_NE(hero, nullptr);
    hero->action = 2;
    hero->frame = 4;
    hero->animTime = 32768;
    // With the camera at 0, the marker's position is read in map pixels.
    game->cameraX = game->cameraY = 0;
    IntArray* marker = game->getUnitScreenPosition(hero);
    EXPECT_EQ(marker->data()[0], (3 - 2 - 1) * 54 + game->isoOriginX - 27);
    EXPECT_EQ(marker->data()[1], (3 + 2) * 27 - 14);
    game->zoneBounds[0] = game->zoneBounds[1] = -100000;
    game->zoneBounds[2] = game->zoneBounds[3] = 200000;
    EXPECT_EQ(game->moveCameraToUnit(hero, true), 0);
    EXPECT_EQ(game->cameraX, game->isoOriginX + (3 - 2) * 54 - 240 + 27);
    EXPECT_EQ(game->cameraY, (3 + 2 + 1) * 27 - 400 + 14);
    // The speed, 30 px a call while aiming: 100 px in 30, 30, 30, 10.
    cGameStatics().subState = cGame::SUBSTATE_AIM;
    // The camera has just been placed, so this is its true target. Only x is moved away from it,
    // and the fifth call finds nothing left to do, which leaves cameraMoved false.
    const int32_t target = game->cameraX;
    game->cameraX = target - 100;
    std::vector<int32_t> steps;
    for (int i = 0; i < 5; ++i) {
        const int32_t before = game->cameraX;
        game->moveCameraToUnit(hero, false);
        steps.push_back(game->cameraX - before);
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{30, 30, 30, 10, 0}));
    EXPECT_FALSE(game->cameraMoved);
}

// Each update adds 1000 ms. The tenth reaches exactly 10000 and still returns 0; the eleventh goes
// past it and returns 1.
TEST_F(WorldServices, TheSplashEndsAfterTenSeconds) {
    cGame_Statics& s = cGameStatics();
    s.currentState = cGame::STATE_SPLASH;
    // Any object will do here: the test only needs a reference whose release at the end can be
    // seen.
    Array::storeReference(static_cast<Array*>(s.splashSprites), 1, ObjectRuntime::newByteArray(1));
    s.frameTime = 1000;
    std::vector<int32_t> results;
    for (int i = 0; i < 11; ++i) results.push_back(game->update());
    EXPECT_EQ(results, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(game->splashTime, 11000);
    EXPECT_EQ(Array::loadReference(static_cast<Array*>(s.splashSprites), 1), nullptr);
    // Other states count nothing.
    s.currentState = cGame::STATE_MAIN_MENU;
    EXPECT_EQ(game->update(), 0);
    EXPECT_EQ(game->splashTime, 11000);
}

}  // namespace

namespace {

// The two records hold the same three values in different array types. The -2 shows that a byte
// entry is read as signed; unsigned it would come back as 254.
TEST_F(WorldServices, EffectRecordsReadAlikeAsBytesOrInts) {
    ObjectArray* table = ObjectRuntime::newObjectArray(nullptr, 3);
    Array::storeReference(table, 0, Array::fillByteLiteral(ObjectRuntime::newByteArray(3), 3, 4, -2, 17));
    Array::storeReference(table, 1, Array::fillIntLiteral(ObjectRuntime::newIntArray(3), 3, 4, -2, 17));
    cGameStatics().effectAnimTable = table;
    for (int a : {0, 1}) {
        EXPECT_EQ((std::vector<int>{cGame::effectAnimValue(a, 0), cGame::effectAnimValue(a, 1),
                                    cGame::effectAnimValue(a, 2)}),
                  (std::vector<int>{4, -2, 17}))
            << a;
        // Index 3 is one past the end of the record and reads as 0.
        EXPECT_EQ(cGame::effectAnimValue(a, 3), 0);
    }
    // Entry 2 of the table was never filled, and entry 3 lies beyond its length; both give 0.
    EXPECT_EQ(cGame::effectAnimValue(2, 0), 0) << "no record";
    EXPECT_EQ(cGame::effectAnimValue(3, 0), 0) << "no animation";
}

}  // namespace
