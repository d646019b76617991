// Raising the weapon, the look-ups of the aim (the unit ahead, the turn to a
// cell), the reticle's set-up and rating, and the shot it fires.
#include <gtest/gtest.h>

#include <vector>

#include "game/render/ASprite.h"
#include "game/render/IDefines.h"
#include "game/render/QXLibPlayer.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameFixture.h"
#include "tests/support/HeroWorld.h"
#include "tests/support/UnitWorld.h"
#include "tools/builders/SpriteBuilder.h"

namespace {

class Aiming : public HeroWorld {
protected:
    void SetUp() override {
        HeroWorld::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so this check returns
        // before game is used half set up.
        if (HasFatalFailure()) return;
        game->keyTestMode = true;
        for (int i = 0; i < 6; ++i) Array::storeByte(game->player1->ammo, i, 10);
        s().levelAnimPlayer = ObjectRuntime::make<QXLibPlayer>();
    }
    // Adds bits to the key masks directly, so keys pile up until releaseKeys wipes both masks; a
    // test has to call it before the next case.
    static void press(int32_t key) {
        s().keysPressed |= cGame::keyBit(key);
        s().keysHeld |= cGame::keyBit(key);
    }
    static void releaseKeys() { s().keysPressed = s().keysHeld = 0; }
    int slotOf(cGame_Unit* u) {
        for (int i = 0; i < cGame::kUnitSlots; ++i) {
            if (unit_world::unitAt(game, i) == u) return i;
        }
        return -1;
    }
    cGame_Unit* enemy(int type, int x, int y) {
        cGame_Unit* u = game->spawnUnit(type, x, y, 5);
        u->hp = 60;
        u->maxHp = 60;
        return u;
    }
    // Sizes are given in whole units and stored in 1/256 units, so 12 becomes 3072.
    void thresholds(int hitFrom, int critFrom, int critTo, int hitTo, int limit) {
        game->reticleHitFrom = hitFrom * 256;
        game->reticleCriticalFrom = critFrom * 256;
        game->reticleCriticalTo = critTo * 256;
        game->reticleHitTo = hitTo * 256;
        game->reticleLimit = limit * 256;
    }
    // The sprite of a type in bank A; frame f shows the markers.
    void markerSprite(int type, int f, const std::vector<std::pair<int, int>>& markers) {
        // Pads the sprite with f plain frames so that the marker frame gets number f, and gives
        // that frame one part per marker, placed at the marker's point. The helper returns void
        // because ASSERT_TRUE needs that; a failed load therefore ends the helper but not the test
        // that called it.
        SpriteBuilder b;
        b.addModule({5, 0, 1, 1, {}, {}});
        for (int i = 0; i < f; ++i) b.addFrame({{0, 0, 0, 0}}, 0, 0, 1, 1);
        std::vector<SpriteBuilder::FModule> parts;
        for (auto [x, y] : markers) parts.push_back({0, x, y, 0, 0});
        b.addFrame(parts, 0, 0, 1, 1);
        const std::vector<uint8_t> file = b.build();
        ByteArray* bytes = ObjectRuntime::newByteArray(static_cast<int32_t>(file.size()));
        for (size_t i = 0; i < file.size(); ++i) bytes->data()[i] = static_cast<int8_t>(file[i]);
        auto* sprite = ObjectRuntime::make<ASprite>();
        ASSERT_TRUE(sprite->load(bytes, 0));
        if (s().spriteBankA == nullptr) s().spriteBankA = ObjectRuntime::newObjectArray(nullptr, 12);
        Array::storeReference(static_cast<Array*>(s().spriteBankA), type, sprite);
    }
    // The frame the by-direction table gives for set 0, the unit's direction
    // and frame 0.
    static int directionFrame(int direction) {
        // Reads the live table, so the tests put their markers on whatever frame it names and need
        // no frame number of their own.
        auto* sets = static_cast<ObjectArray*>(IDefinesStatics().framesByDirection);
        auto* dirs = static_cast<ObjectArray*>(Array::loadReference(sets, 0));
        auto* frames = static_cast<IntArray*>(Array::loadReference(dirs, direction));
        return frames->data()[0];
    }
    // Record bytes 3 and 4 of (type, action): the by-direction table, set 0.
    static void byDirection(int type, int action) {
        ByteArray* r = cGame::unitAnimRecord(type, action);
        r->data()[3] = 0;
        r->data()[4] = 0;
    }
};

// Facing 1 is along +x, 3 along -y, 5 along -x and 7 along +y, with the even facings on the
// diagonals between. The two axes are not treated alike: 2 across and 1 up gives the straight
// facing 1, while 1 across and 2 up gives the diagonal 2, and it takes 1 across and 3 up to get
// the straight 3. The unit's own cell gives 0, whatever the facing was before.
TEST_F(Aiming, FaceCellOverANineByNineNeighbourhood) {
    // Rows dy = -4..4, columns dx = -4..4, written from the rule.
    const int expected[9][9] = {
        {4, 4, 4, 3, 3, 3, 2, 2, 2}, {4, 4, 4, 3, 3, 3, 2, 2, 2}, {5, 4, 4, 4, 3, 2, 2, 2, 1},
        {5, 5, 5, 4, 3, 2, 1, 1, 1}, {5, 5, 5, 5, 0, 1, 1, 1, 1}, {5, 5, 5, 6, 7, 0, 1, 1, 1},
        {5, 6, 6, 6, 7, 0, 0, 0, 1}, {6, 6, 6, 7, 7, 7, 0, 0, 0}, {6, 6, 6, 7, 7, 7, 0, 0, 0},
    };
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            hero->direction = 3;
            cGame::faceCell(hero, 5 + dx, 5 + dy);
            EXPECT_EQ(hero->direction, expected[dy + 4][dx + 4]) << dx << "," << dy;
        }
    }
}

// Each cone has 16 cells, 1 + 3 + 5 + 7 from the unit's own cell out to three steps ahead. Each
// step starts in the middle and works outwards, and the side taken first depends on the facing: 1
// tries y - 1 before y + 1, while 5 tries y + 1 first.
TEST_F(Aiming, ProbeAheadSearchesTheConeInOrder) {
    using Cells = std::vector<std::pair<int, int>>;
    // Per facing, the cells relative to the unit in probe order, from the rule.
    const Cells order[8] = {
        {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {2, 2}, {2, 1}, {1, 2}, {2, 0}, {0, 2},
         {3, 3}, {3, 2}, {2, 3}, {3, 1}, {1, 3}, {3, 0}, {0, 3}},
        {{0, 0}, {1, 0}, {1, -1}, {1, 1}, {2, 0}, {2, -1}, {2, 1}, {2, -2}, {2, 2},
         {3, 0}, {3, -1}, {3, 1}, {3, -2}, {3, 2}, {3, -3}, {3, 3}},
        {{0, 0}, {1, -1}, {0, -1}, {1, 0}, {2, -2}, {1, -2}, {2, -1}, {0, -2}, {2, 0},
         {3, -3}, {2, -3}, {3, -2}, {1, -3}, {3, -1}, {0, -3}, {3, 0}},
        {{0, 0}, {0, -1}, {-1, -1}, {1, -1}, {0, -2}, {-1, -2}, {1, -2}, {-2, -2}, {2, -2},
         {0, -3}, {-1, -3}, {1, -3}, {-2, -3}, {2, -3}, {-3, -3}, {3, -3}},
        {{0, 0}, {-1, -1}, {-1, 0}, {0, -1}, {-2, -2}, {-2, -1}, {-1, -2}, {-2, 0}, {0, -2},
         {-3, -3}, {-3, -2}, {-2, -3}, {-3, -1}, {-1, -3}, {-3, 0}, {0, -3}},
        {{0, 0}, {-1, 0}, {-1, 1}, {-1, -1}, {-2, 0}, {-2, 1}, {-2, -1}, {-2, 2}, {-2, -2},
         {-3, 0}, {-3, 1}, {-3, -1}, {-3, 2}, {-3, -2}, {-3, 3}, {-3, -3}},
        {{0, 0}, {-1, 1}, {0, 1}, {-1, 0}, {-2, 2}, {-1, 2}, {-2, 1}, {0, 2}, {-2, 0},
         {-3, 3}, {-2, 3}, {-3, 2}, {-1, 3}, {-3, 1}, {0, 3}, {-3, 0}},
        {{0, 0}, {0, 1}, {1, 1}, {-1, 1}, {0, 2}, {1, 2}, {-1, 2}, {2, 2}, {-2, 2},
         {0, 3}, {1, 3}, {-1, 3}, {2, 3}, {-2, 3}, {3, 3}, {-3, 3}},
    };
    cGame_Unit* a = enemy(2, 0, 0);
    cGame_Unit* b = enemy(2, 0, 0);
    for (int d = 0; d < 8; ++d) {
        hero->direction = static_cast<int8_t>(d);
        for (size_t i = 0; i < order[d].size(); ++i) {
            a->cellX = static_cast<int8_t>(5 + order[d][i].first);
            a->cellY = static_cast<int8_t>(5 + order[d][i].second);
            // b on the next cell of the order, or out of the cone: a wins.
            const auto& next = order[d][i + 1 < order[d].size() ? i + 1 : 0];
            // After the last cell the index falls back to 0 only to stay inside the vector; b then
            // goes to 11,11, which is out of reach because the cones around 5,5 stay within 2 to
            // 8.
            b->cellX = static_cast<int8_t>(i + 1 < order[d].size() ? 5 + next.first : 11);
            b->cellY = static_cast<int8_t>(i + 1 < order[d].size() ? 5 + next.second : 11);
            EXPECT_EQ(game->probeAhead(hero), slotOf(a)) << "facing " << d << " cell " << i;
        }
        // Behind the unit nothing is found.
        a->cellX = static_cast<int8_t>(5 - (order[d][1].first));
        a->cellY = static_cast<int8_t>(5 - (order[d][1].second));
        b->cellX = b->cellY = 11;
        EXPECT_EQ(game->probeAhead(hero), -1) << "facing " << d;
    }
}

TEST_F(Aiming, RatingBandsPerTargetKind) {
    struct Case {
        int type, size, result, colour;
    };
    // Each bound belongs to the band it opens. For type 2, with bounds 12, 20, 30, 40 and 50, size
    // 19 is a hit, 20 to 29 a critical, 30 a hit again and 40 a miss. For type 11 the hit bands
    // are critical too, as 12 and 30 show. Colour 0 sets a size at the limit apart from an
    // ordinary miss, which has colour 3.
    const Case cases[] = {
        {2, 11, 0, 3},  {2, 12, 1, 1}, {2, 19, 1, 1},  {2, 20, 2, 2}, {2, 29, 2, 2},
        {2, 30, 1, 1},  {2, 39, 1, 1}, {2, 40, 0, 3},  {2, 49, 0, 3}, {2, 50, 0, 0},
        {11, 11, 0, 3}, {11, 12, 2, 2}, {11, 30, 2, 2}, {11, 40, 0, 3}, {11, 50, 0, 0},
    };
    for (const Case& c : cases) {
        cGame_Unit* t = enemy(c.type, 7, 7);
        game->aimTarget = slotOf(t);
        thresholds(12, 20, 30, 40, 50);
        game->reticleSize = c.size * 256;
        game->rateAimShot();
        EXPECT_EQ(game->shotResult, c.result) << c.type << " at " << c.size;
        EXPECT_EQ(game->reticleColour, c.colour) << c.type << " at " << c.size;
        t->active = false;
    }
}

TEST_F(Aiming, ReticleRisesFromTheFeetMarkerOfTheShownFrame) {
    cGame_Unit* t = enemy(5, 6, 4);
    byDirection(5, t->action);
    // Facings 5 to 7 use the frames of 3 to 1, flipped, so the spawned facing 5 looks up 8 - 5 =
    // 3.
    const int f = directionFrame(t->direction <= 4 ? t->direction : 8 - t->direction);
    markerSprite(5, f, {{40, 90}, {40, 50}, {40, 40}, {40, 20}});
    game->aimTarget = slotOf(t);
    game->isoOriginX = 300;
    game->cameraX = 100;
    game->cameraY = 50;
    game->reticleSize = 0;
    game->setupAimReticle();
    ASSERT_TRUE(game->reticleVisible);
    // Facing 5: flipped, so the marker's x mirrors within the 108-px tile.
    EXPECT_EQ(game->aimCursorX, (6 - 4 - 1) * 54 + 300 - 100 + (108 - 40));
    EXPECT_EQ(game->aimCursorY, (6 + 4) * 27 + 90 - 50);
    // The first marker is the feet at y = 90 and the others are measured up from it: 90 - 50 = 40
    // and 90 - 40 = 50 bound the critical band, and 90 - 20 = 70 is the limit. The hit band starts
    // at 12 and ends the same 12 short of the limit, at 58.
    EXPECT_EQ(game->reticleHitFrom, 12 * 256);
    EXPECT_EQ(game->reticleCriticalFrom, 40 * 256);
    EXPECT_EQ(game->reticleCriticalTo, 50 * 256);
    EXPECT_EQ(game->reticleHitTo, (70 - 12) * 256);
    EXPECT_EQ(game->reticleLimit, 70 * 256);
}

TEST_F(Aiming, ReticleWithoutTheMarkersItReadsDropsTheAim) {
    enum Fault { FEW_MARKERS, NO_SPRITE, FRAME_PAST_TABLE, OVERLAY_SET_OUTSIDE };
    for (Fault fault : {FEW_MARKERS, NO_SPRITE, FRAME_PAST_TABLE, OVERLAY_SET_OUTSIDE}) {
        const int type = fault == OVERLAY_SET_OUTSIDE ? 9 : 2;
        cGame_Unit* t = enemy(type, 6, 4);
        byDirection(type, t->action);
        const int f = directionFrame(3);
        t->direction = 3;
        markerSprite(2, f, {{40, 90}, {40, 50}});  // two points where four are read
        if (fault == NO_SPRITE) Array::storeReference(static_cast<Array*>(s().spriteBankA), 2, nullptr);
        if (fault == FRAME_PAST_TABLE) t->frame = 120;
        if (fault == OVERLAY_SET_OUTSIDE) {
            ByteArray* r = cGame::unitAnimRecord(type, t->action);
            r->data()[3] = 4;
            r->data()[5] = 127;
        }
        game->aimTarget = slotOf(t);
        game->reticleSize = 0;
        // The round starts as if the aim were running, with the reticle shown and closing, so both
        // checks see setupAimReticle itself take it back to the plain stance.
        game->reticleVisible = true;
        s().subState = cGame::SUBSTATE_AIM_CLOSING;
        game->setupAimReticle();
        EXPECT_FALSE(game->reticleVisible) << fault;
        EXPECT_EQ(s().subState, cGame::SUBSTATE_AIM) << fault;
        t->active = false;
    }
}

TEST_F(Aiming, HitAndCriticalTotalsPerWeapon) {
    struct Case {
        int weapon, result, taken;
    };
    // The last column is the loss of hp out of 60, so even the critical of 30 leaves the target
    // alive. The critical is not a fixed multiple of the hit: 4 and 10, 10 and 30, 7 and 20 for
    // weapons 1 to 3.
    const Case cases[] = {{1, 1, 4}, {2, 1, 10}, {3, 1, 7}, {1, 2, 10}, {2, 2, 30}, {3, 2, 20}, {1, 0, 0}};
    for (const Case& c : cases) {
        cGame_Unit* t = enemy(2, 6, 5);
        game->player1->weapon = static_cast<int8_t>(c.weapon);
        game->aimTarget = slotOf(t);
        game->aimStartTime = game->currentTime;
        game->shotResult = c.result;
        game->splashTime = 0;
        s().subState = cGame::SUBSTATE_SHOT;
        const int ammo = Array::loadByte(game->player1->ammo, c.weapon);
        // The counters run on across the cases, so each is compared with its value before the
        // shot: 1 counts hits including criticals, 2 misses and 3 criticals alone.
        int32_t before[4];
        for (int i = 0; i < 4; ++i) before[i] = game->statistics[i];
        game->updateShot();
        EXPECT_EQ(60 - t->hp, c.taken) << c.weapon << "/" << c.result;
        EXPECT_EQ(Array::loadByte(game->player1->ammo, c.weapon), ammo - 1);
        EXPECT_EQ(s().subState, cGame::SUBSTATE_AIM);
        EXPECT_EQ(game->statistics[1] - before[1], c.result > 0 ? 1 : 0);
        EXPECT_EQ(game->statistics[2] - before[2], c.result == 0 ? 1 : 0);
        EXPECT_EQ(game->statistics[3] - before[3], c.result == 2 ? 1 : 0);
        t->active = false;
    }
}

TEST_F(Aiming, AReticleLeftAloneLocksWaitsAndMisses) {
    cGame_Unit* t = enemy(2, 6, 5);
    game->player1->weapon = 1;
    game->aimTarget = slotOf(t);
    game->aimStartTime = game->currentTime;
    s().subState = cGame::SUBSTATE_AIM_CLOSING;
    game->reticleSize = 0;
    game->splashTime = 0;
    // The hit band ends at the limit here. From 0 the size grows by 512, or 2 units, a pass and so
    // reaches 30 on the 15th; the bound of 100 passes only keeps a reticle that does not lock from
    // hanging the test.
    thresholds(12, 20, 30, 30, 30);
    int passes = 0;
    while (s().subState == cGame::SUBSTATE_AIM_CLOSING && passes < 100) {
        // The painter's part of a drawn frame: grow, then rate.
        game->reticleSize += 512;
        game->rateAimShot();
        game->currentTime += 40;
        game->updateClosingReticle();
        ++passes;
    }
    ASSERT_EQ(s().subState, cGame::SUBSTATE_SHOT);
    EXPECT_EQ(game->reticleColour, 0);
    const int64_t locked = game->currentTime;
    EXPECT_EQ(game->splashTime, locked);
    // The wait is counted from splashTime, set at the moment of locking, and has to exceed 600 ms:
    // 600 leaves the shot pending and 601 lets it go.
    game->currentTime = locked + 600;
    game->updateShot();
    EXPECT_EQ(s().subState, cGame::SUBSTATE_SHOT);  // not before 600 ms have passed
    game->currentTime = locked + 601;
    const int misses = game->statistics[2];
    game->updateShot();
    EXPECT_EQ(s().subState, cGame::SUBSTATE_AIM);
    EXPECT_EQ(game->statistics[2], misses + 1);
    EXPECT_EQ(t->hp, 60);
}

TEST_F(Aiming, RaisingAndLoweringTheWeapon) {
    struct Case {
        int subState, weapon, ammo1;
        bool hostile;
        int subAfter, weaponAfter, overlay;
    };
    // With an enemy about, weapon 0 turns into weapon 1 if there is ammunition, 3 is kept and 5 is
    // swapped for 1, while target selection is left as it is. The last two rows have no enemy and
    // end in play; only the one that comes from aiming changes the overlay, to 127.
    const Case cases[] = {
        {cGame::SUBSTATE_PLAY, 0, 10, true, cGame::SUBSTATE_AIM, 1, 1},
        {cGame::SUBSTATE_PLAY, 0, 0, true, cGame::SUBSTATE_AIM, 0, 0},
        {cGame::SUBSTATE_PLAY, 3, 10, true, cGame::SUBSTATE_AIM, 3, 3},
        {cGame::SUBSTATE_PLAY, 5, 10, true, cGame::SUBSTATE_AIM, 1, 1},
        {cGame::SUBSTATE_AIM_SELECT, 3, 10, true, cGame::SUBSTATE_AIM_SELECT, 3, -1},
        {cGame::SUBSTATE_AIM, 3, 10, false, cGame::SUBSTATE_PLAY, 3, 127},
        {cGame::SUBSTATE_DIALOG, 3, 10, false, cGame::SUBSTATE_PLAY, 3, -1},
    };
    for (const Case& c : cases) {
        cGame_Unit* foe = c.hostile ? enemy(2, 8, 8) : nullptr;
        s().subState = c.subState;
        game->player1->weapon = static_cast<int8_t>(c.weapon);
        Array::storeByte(game->player1->ammo, c.weapon, c.ammo1);
        Array::storeByte(game->player1->ammo, 1, c.ammo1);
        // An overlay still at -1 afterwards was left alone. The even facing 2 is there to be made
        // odd when the weapon goes down.
        hero->weaponOverlay = -1;
        hero->direction = 2;
        game->player1->selectedItem = 9;
        s().resumeMusic = -1;
        game->collisionGridDirty = false;
        game->toggleWeaponReady(true);
        EXPECT_TRUE(game->collisionGridDirty);
        EXPECT_EQ(s().subState, c.subAfter) << c.subState << " " << c.weapon;
        EXPECT_EQ(game->player1->weapon, c.weaponAfter) << c.subState << " " << c.weapon;
        EXPECT_EQ(hero->weaponOverlay, c.overlay) << c.subState << " " << c.weapon;
        if (c.subAfter == cGame::SUBSTATE_AIM && c.subState != cGame::SUBSTATE_AIM) {
            EXPECT_EQ(s().resumeMusic, 2);
            EXPECT_EQ(game->player1->selectedItem,
                      Array::loadIntOrReference(static_cast<Array*>(s().equipmentSlots), c.weaponAfter));
        }
        if (c.subState == cGame::SUBSTATE_AIM && !c.hostile) {
            EXPECT_EQ(game->player1->selectedItem, 0);  // lowered after aiming
            EXPECT_EQ(hero->direction, 3);              // made odd
        }
        // The last two cases need a level without this enemy, so each foe is switched off before
        // the next round.
        if (foe != nullptr) foe->active = false;
    }
}

TEST_F(Aiming, AutomaticGrenadeLandsTwoAheadAndCountsTwice) {
    enemy(2, 7, 5);
    s().option0 = 1;
    s().subState = cGame::SUBSTATE_AIM;
    game->player1->weapon = 4;
    hero->direction = 1;
    press(cGame::KEY_FIRE);
    game->updateCombatStance(true);
    releaseKeys();
    // Facing 1 is +x, so two cells ahead of 5,5 is 7,5, where the enemy stands. One grenade is
    // spent, 10 to 9, although both counters rise by 2.
    EXPECT_EQ(game->aimCell[0], 7);
    EXPECT_EQ(game->aimCell[1], 5);
    EXPECT_EQ(game->statistics[0], 2);
    EXPECT_EQ(game->statistics[4], 2);
    EXPECT_EQ(Array::loadByte(game->player1->ammo, 4), 9);
    EXPECT_EQ(s().subState, cGame::SUBSTATE_AIM);  // no reticle for a grenade
    EXPECT_EQ(game->shakeTimer, 100);
}

TEST_F(Aiming, AutomaticAimIgnoresATargetInAnotherZone) {
    cGame_Unit* t = enemy(2, 7, 5);
    s().option0 = 1;
    s().subState = cGame::SUBSTATE_AIM;
    game->player1->weapon = 1;
    hero->direction = 1;
    unit_world::setZone(game, 7, 5, 1);
    // No key is pressed: the argument true is enough to fire. The first call finds the target's
    // cell in zone 1 and spends its shot on nothing; with the cell back in zone 0 the same call
    // opens the reticle on the target.
    game->updateCombatStance(true);
    EXPECT_EQ(s().subState, cGame::SUBSTATE_AIM);
    EXPECT_EQ(game->statistics[2], 1);  // the shot went nowhere
    unit_world::setZone(game, 7, 5, 0);
    game->updateCombatStance(true);
    EXPECT_EQ(s().subState, cGame::SUBSTATE_AIM_CLOSING);
    EXPECT_EQ(game->aimTarget, slotOf(t));
}

TEST_F(Aiming, NoShotFromTheLevelThreeTrapCell) {
    game->level = 3;
    // The enemy at 1,11 stands right in front of facing 5, so from an ordinary cell this would
    // start an aim. From this one nothing may happen: no state change, no counted shot and no
    // ammunition spent.
    hero->cellX = 2;
    hero->cellY = 11;
    hero->direction = 5;
    enemy(2, 1, 11);
    s().option0 = 1;
    s().subState = cGame::SUBSTATE_AIM;
    game->player1->weapon = 1;
    game->updateCombatStance(true);
    EXPECT_EQ(s().subState, cGame::SUBSTATE_AIM);
    EXPECT_EQ(game->statistics[0], 0);
    EXPECT_EQ(Array::loadByte(game->player1->ammo, 1), 10);
}

TEST_F(Aiming, StanceTurnKeepsPendingTurnsExceptByUp) {
    struct Case {
        int key;
        bool kept;
    };
    const Case cases[] = {{cGame::KEY_LEFT, true}, {cGame::KEY_RIGHT, true}, {cGame::KEY_DOWN, true},
                          {cGame::KEY_UP, false}};
    s().controlScheme = false;
    for (const Case& c : cases) {
        s().subState = cGame::SUBSTATE_AIM;
        game->setUnitAction(hero, cGame::ACTION_IDLE);
        // Both flags are set again for each case, because up has to drop the pair and not just one
        // of them.
        game->player1->turnLeftPending = game->player1->turnAroundPending = true;
        press(c.key);
        game->updateCombatStance(false);
        releaseKeys();
        EXPECT_EQ(game->player1->turnLeftPending, c.kept) << c.key;
        EXPECT_EQ(game->player1->turnAroundPending, c.kept) << c.key;
    }
}

TEST_F(Aiming, TargetCursorStaysOnTheMapAndInTheZone) {
    game->player1->weapon = 1;
    s().subState = cGame::SUBSTATE_AIM_SELECT;
    unit_world::setZone(game, 7, 5, 1);
    struct Case {
        int key, fromX, fromY, toX, toY;
    };
    // Cells run from 0 to 11, so the moves outward at 0 and 11 are refused at the edge of the map.
    // The zone test looks at the cell to be entered: 7,5 is in zone 1, so the cursor stays on 6,5.
    // The last case leaves it on 3,5, the empty cell fired at below.
    const Case cases[] = {
        {cGame::KEY_RIGHT, 5, 5, 6, 5}, {cGame::KEY_RIGHT, 6, 5, 6, 5},  // into zone 1: refused
        {cGame::KEY_LEFT, 0, 5, 0, 5},  {cGame::KEY_UP, 3, 0, 3, 0},
        {cGame::KEY_DOWN, 3, 11, 3, 11}, {cGame::KEY_DOWN, 3, 4, 3, 5},
    };
    for (const Case& c : cases) {
        game->aimCell[0] = c.fromX;
        game->aimCell[1] = c.fromY;
        press(c.key);
        game->updateTargetSelection();
        releaseKeys();
        EXPECT_EQ(game->aimCell[0], c.toX) << c.key << " from " << c.fromX << "," << c.fromY;
        EXPECT_EQ(game->aimCell[1], c.toY) << c.key << " from " << c.fromX << "," << c.fromY;
    }
    // Fire at an empty cell: a shot that goes nowhere, back to the stance.
    press(cGame::KEY_FIRE);
    game->updateTargetSelection();
    releaseKeys();
    EXPECT_EQ(s().subState, cGame::SUBSTATE_AIM);
    EXPECT_EQ(game->statistics[5], 1);
    EXPECT_EQ(game->statistics[2], 1);
    EXPECT_EQ(Array::loadByte(game->player1->ammo, 1), 9);
}

}  // namespace
