// Units on a small map built by hand: the action a request starts, its
// stamps and sounds (as the commands queued on the sound channels), the
// rules of hit-point changes, the per-level enemy lists and the queries.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/render/QXLibPlayer.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/UnitWorld.h"

namespace {

// Each test gets a game from SetUp() and a hand-built world from reset(), puts units and shared
// state into one situation, makes one call and reads the result from the unit. The table tests
// call reset() before each case, so a case may change animations, weapons or flags without undoing
// them. Sounds are read through queued(), which also empties the channel, so what was asked for
// while the scene was being set has to be drained before the call under test.
class Units : public SoundFixture {
protected:
    void SetUp() override {
        game = startSoundGame(41);
        // A fatal failure here leaves SetUp() at once and the test body is not run, so neither
        // reset() nor a test works on a null game.
        ASSERT_NE(game, nullptr);
        reset();
    }

    // A fresh world: character 1 controlled and standing at (1, 1), its
    // partner at (2, 1), in free play with sound on.
    void reset() {
        // The level lists further down reach x 57 and y 45, so a map of 64 by 50 has room for all
        // of them.
        unit_world::build(game, 64, 50);
        // Cases change several of these shared fields, such as subState, playerHitFlag and
        // cheatFlags. Setting them here keeps one case from leaking into the next; the two cheat
        // cases, for example, both toggle from a cleared set of flags.
        cGame_Statics& s = cGameStatics();
        s.currentState = cGame::STATE_GAME;
        s.subState = cGame::SUBSTATE_PLAY;
        s.soundEnabled = 1;
        s.fastForward = false;
        s.overlayMenuOpen = false;
        s.cheatFlags = 0;
        s.playerHitFlag = false;
        s.redrawHud = false;
        s.alertTimer = 0;
        game->pendingState = cGame::NO_PENDING_STATE;
        game->playerDisabled = false;
        game->type3Unit = game->type5Unit = game->type10Unit = nullptr;
        for (cGame_Players* p : {game->player1, game->player2}) {
            p->aimStance = false;
            p->weapon = 0;
            p->level = 0;
        }
        // The arguments are type, cell x, cell y and facing. Both characters start with 16 hit
        // points, the number the damage cases below count from.
        game->spawnUnit(0, 1, 1, 1);
        game->spawnUnit(1, 2, 1, 1);
        // Whatever the spawns asked for is thrown away, so a test begins with both channels empty.
        queued(0);
        queued(1);
    }

    // The sounds asked for on channel c since the last look, in order; the
    // channel's queue is emptied.
    std::vector<int32_t> queued(int32_t c) {
        std::vector<int32_t> ids;
        // The ring is copied before the drain below. A command takes five entries, its code first
        // and, for a play command, the sound id second.
        const std::vector<int32_t> ring = SoundFixture::ring(c);
        // The bound is written as i + 4 < size because size - 4 would wrap round for an empty
        // ring. With 12 entries the loop reads at 0 and 5 and leaves the incomplete rest alone.
        for (size_t i = 0; i + 4 < ring.size(); i += 5) {
            if (ring[i] == QXLibPlayer::CMD_PLAY) ids.push_back(ring[i + 1]);
        }
        // Without this the next look would report the same sounds again.
        drainQueue(c);
        return ids;
    }

    // Looked up at each use, since reset() spawns the characters anew and a pointer kept from
    // before could be stale.
    cGame_Unit* controlled() { return game->player1->unit; }
    cGame_Unit* partner() { return game->player2->unit; }

    cGame* game = nullptr;
};

// The new action depends on more than the request: the sub-state, the player's stance and weapon,
// the unit's overlay, the action it is in and whether the animation has frames. Each row sets one
// such mix and names the action that must come out.
TEST_F(Units, ARequestStartsTheActionTheSituationAsksFor) {
    struct Case {
        const char* what;
        int32_t type;  // 0 and 1 are the characters' units
        int32_t current;
        int32_t requested;
        int32_t expected;
        // Runs after the unit is spawned and before its current action is set, so it changes what
        // the request sees but not how the unit was spawned.
        std::function<void(cGame*)> setup;
    };
    auto aiming = [](cGame*) { cGameStatics().subState = cGame::SUBSTATE_AIM; };
    // Puts player 1 in the stance with a given weapon. Overlay 10 stands for a drawn weapon and
    // 127 for one not drawn: weapon 1 gives action 9 with the first and 8 with the second, while
    // weapon 0 gives 11 with both.
    auto raised = [](int32_t weapon, int32_t overlay) {
        return [weapon, overlay](cGame* g) {
            g->player1->aimStance = true;
            g->player1->weapon = static_cast<int8_t>(weapon);
            g->player1->unit->weaponOverlay = static_cast<int8_t>(overlay);
        };
    };
    auto none = [](cGame*) {};
    // Rows that differ in one input show which input decides. Request 5 with weapon 3 becomes 6
    // only with both the stance and the drawn overlay. With the controlled character down, request
    // 5 during action 7 leaves 7 in place, but request 6 goes through.
    const Case cases[] = {
        {"idle", 2, 0, 0, 0, none},
        {"no frames: walk", 2, 0, 6, 1, [](cGame*) { unit_world::setAnimation(2, 6, 0, 0); }},
        {"aiming: the stance", 2, 0, 0, 8, aiming},
        {"a disabled player: the stance", 4, 0, 0, 8, [](cGame* g) { g->playerDisabled = true; }},
        {"a row that ends before 8", 2, 0, 0, 0,
         [](cGame*) {
             // Aiming turns request 0 into 8, as a row above shows. Here type 2 has no entry for 8
             // at all, so the unit stays in 0.
             cGameStatics().subState = cGame::SUBSTATE_AIM;
             unit_world::cutRow(2, 8);
         }},
        {"a stance without frames", 2, 0, 0, 0,
         [](cGame*) {
             // The entry for 8 exists this time but has zero frames, which must also leave the
             // unit in 0.
             cGameStatics().subState = cGame::SUBSTATE_AIM;
             unit_world::setAnimation(2, 8, 0, 0);
         }},
        {"weapon 0 drawn", 0, 0, 0, 11, raised(0, 10)},
        {"weapon 1 drawn", 0, 0, 0, 9, raised(1, 10)},
        {"weapon 2 drawn", 0, 0, 0, 9, raised(2, 10)},
        {"weapon 3 drawn", 0, 0, 0, 10, raised(3, 10)},
        {"weapon 4 drawn", 0, 0, 0, 10, raised(4, 10)},
        {"weapon 5 drawn", 0, 0, 0, 8, raised(5, 10)},
        {"weapon 0 not drawn", 0, 0, 0, 11, raised(0, 127)},
        {"weapon 1 not drawn", 0, 0, 0, 8, raised(1, 127)},
        {"attack with weapon 3", 0, 0, 5, 6, raised(3, 10)},
        {"attack with weapon 1", 0, 0, 5, 5, raised(1, 10)},
        {"attack with weapon 3 not drawn", 0, 0, 5, 5, raised(3, 127)},
        {"no stance, weapon drawn", 0, 0, 5, 5,
         [](cGame* g) {
             g->player1->weapon = 3;
             g->player1->unit->weaponOverlay = 10;
         }},
        {"raised walk", 0, 0, 1, 12, raised(1, 10)},
        {"raised walk after 12", 0, 12, 1, 13, raised(1, 10)},
        {"raised walk after 13", 0, 13, 1, 12, raised(1, 10)},
        {"12 after 12", 0, 12, 12, 13, raised(1, 10)},
        {"12 after walking", 0, 1, 12, 12, raised(1, 10)},
        {"raised walk without frames for 12", 0, 0, 1, 1,
         [](cGame* g) {
             // The stance would turn the walk into 12; as 12 has no frames for this type, the
             // plain walk 1 is kept.
             g->player1->aimStance = true;
             unit_world::setAnimation(0, 12, 0, 0);
         }},
        {"the partner by the controlled weapon", 1, 0, 0, 10,
         [](cGame* g) {
             // The partner's own stance and overlay count, but the weapon is read from player 1:
             // weapon 3 gives 10, where the partner's own weapon 1 would give 9.
             g->player2->aimStance = true;
             g->player2->weapon = 1;
             g->player1->weapon = 3;
             g->player2->unit->weaponOverlay = 10;
         }},
        {"the other character's stance", 1, 0, 0, 0,
         [](cGame* g) { g->player1->aimStance = true; }},
        {"an attack while the controlled character is down", 2, 7, 5, 7,
         [](cGame* g) { g->player1->unit->hp = 0; }},
        {"a second attack while it is down", 2, 7, 6, 6,
         [](cGame* g) { g->player1->unit->hp = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        // Types 0 and 1 were spawned by reset() and are taken from their players; other types get
        // a new unit at (5, 5).
        cGame_Unit* u = c.type == 0   ? controlled()
                        : c.type == 1 ? partner()
                                      : game->spawnUnit(c.type, 5, 5, 1);
        ASSERT_NE(u, nullptr);
        c.setup(game);
        // Written directly, not requested, because the request rules could turn it into another
        // action. The raised walk needs it: after 12 comes 13, and after 13 comes 12 again.
        u->action = static_cast<int8_t>(c.current);
        game->setUnitAction(u, c.requested);
        EXPECT_EQ(u->action, c.expected);
    }
}

TEST_F(Units, AnActionStartsItsAnimationStampedAndFacingAnAxis) {
    cGame_Unit* u = game->spawnUnit(2, 5, 5, 1);
    ASSERT_NE(u, nullptr);
    for (int32_t a : {0, 1, 3, 5, 6, 7, 8, 14}) {
        SCOPED_TRACE(a);
        // Stale values go in first, so the zeros and set flags checked below can come only from
        // the request.
        u->animTime = 30000;
        u->frame = 3;
        u->animRestarted = false;
        u->actionChanged = false;
        // A marker: an action that is not an attack must leave this 7 alone.
        u->attackTime = 7;
        // The clock moves on before each request, so a stamp left by the previous round cannot
        // pass for the new one.
        game->currentTime = game->currentTime + 40;
        game->setUnitAction(u, a);
        EXPECT_EQ(u->animTime, 0);
        EXPECT_EQ(u->frame, 0);
        EXPECT_TRUE(u->animRestarted);
        EXPECT_TRUE(u->actionChanged);
        EXPECT_EQ(u->actionTime, game->currentTime.load());
        const bool attack = a == 5 || a == 6 || a == 7 || a == 14;
        EXPECT_EQ(u->attackTime, attack ? game->currentTime.load() : 7);
    }
    // Moving actions turn an even facing onto the next axis.
    for (int32_t d = 0; d < 8; ++d) {
        u->direction = static_cast<int8_t>(d);
        game->setUnitAction(u, 1);
        // Setting the lowest bit turns 0 into 1 and 6 into 7 and leaves 3 as it is. The facing is
        // written again before the request for action 0, which must not turn it.
        EXPECT_EQ(u->direction, d | 1) << d;
        u->direction = static_cast<int8_t>(d);
        game->setUnitAction(u, 0);
        EXPECT_EQ(u->direction, d) << d;
    }
    // A spawn sets the facing after its first action.
    cGame_Unit* walker = game->spawnUnit(11, 6, 6, 6);
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->action, 1);
    // Type 11 starts in the moving action 1, which would turn facing 6 into 7. That it is still 6
    // shows the order of the two steps.
    EXPECT_EQ(walker->direction, 6);
}

TEST_F(Units, ASpawnKeepsNothingOfTheSlotsLastUnit) {
    cGame_Unit* old = game->spawnUnit(2, 5, 5, 1);
    ASSERT_NE(old, nullptr);
    old->scripted = true;
    old->keepCorpse = true;
    old->previousFrame = 3;
    // This value would betray a spawn that keeps the old action: a raised walk requested after 12
    // gives 13, not the 12 expected below.
    old->action = 12;
    old->hp = 0;  // the slot is free again
    // While aiming, the walk that type 11 starts with becomes a raised walk.
    cGameStatics().subState = cGame::SUBSTATE_AIM;
    cGame_Unit* walker = game->spawnUnit(11, 6, 6, 1);
    // The checks that follow mean something only if the new unit really took over the old one's
    // slot, so a different slot ends the test.
    ASSERT_EQ(walker, old);
    EXPECT_FALSE(walker->scripted);
    EXPECT_FALSE(walker->keepCorpse);
    EXPECT_EQ(walker->previousFrame, 0);
    EXPECT_EQ(walker->action, 12) << "a raised walk from a standing start";
    EXPECT_EQ(walker->hp, 6);
}

TEST_F(Units, ActionSoundsByTypeOnTheEffectChannel) {
    struct Case {
        int32_t type, action, sound;  // -1 none
    };
    // Types 2, 4, 5 and 6 share sound 11 for their attacks and 13 for action 3, while types 9 and
    // 11 have sounds of their own. Action 14 is silent for types 2 and 9, although it is stamped
    // as an attack.
    const Case cases[] = {
        {2, 5, 11},  {2, 6, 11},  {2, 7, 11}, {2, 3, 13}, {2, 0, -1},  {2, 14, -1}, {2, 1, -1},
        {4, 5, 11},  {4, 3, 13},  {5, 6, 11}, {5, 3, 13}, {6, 7, 11},  {6, 3, 13},  {11, 3, 30},
        {11, 5, -1}, {9, 5, 31},  {9, 7, 31}, {9, 3, 32}, {9, 14, -1}, {8, 5, -1},  {8, 3, -1},
        {7, 3, -1},  {10, 5, -1}, {3, 3, -1}, {0, 3, -1}, {1, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " action " << c.action);
        reset();
        cGame_Unit* u = c.type <= 1 ? (c.type == 0 ? controlled() : partner())
                                    : game->spawnUnit(c.type, 5, 5, 1);
        ASSERT_NE(u, nullptr);
        // Drops what the spawn may have queued, so that just the requested action is heard.
        queued(1);
        game->setUnitAction(u, c.action);
        EXPECT_EQ(queued(1), c.sound < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.sound});
        EXPECT_EQ(queued(0), std::vector<int32_t>{});
    }
    // Nothing while a script is skipped.
    reset();
    cGame_Unit* u = game->spawnUnit(9, 5, 5, 1);
    // Action 3 of type 9 plays 32 in the table above, so the silence here is due to this flag. The
    // channel was last emptied before the spawn, so the check covers the spawn as well.
    cGameStatics().fastForward = true;
    game->setUnitAction(u, 3);
    EXPECT_EQ(queued(1), std::vector<int32_t>{});
}

// The rules are tried in an order that the redraw flag makes visible: some refusals return before
// the HUD is marked, others after it. A case therefore checks the flag, sounds and alert timer
// along with the hit points.
TEST_F(Units, HitPointChangesFollowTheirRulesInOrder) {
    struct Case {
        const char* what;
        std::function<cGame_Unit*(cGame*)> unit;  // sets the scene, returns the unit hit
        int32_t delta;
        bool hurt;
        int32_t hp;
        int32_t action;
        bool redraw;
        std::vector<int32_t> effects;
        int32_t alert;
    };
    // The hit points are written over those of the spawn, so a case can start close to a limit.
    auto enemy = [](int32_t type, int32_t hp) {
        return [type, hp](cGame* g) {
            cGame_Unit* u = g->spawnUnit(type, 5, 5, 1);
            u->hp = static_cast<int8_t>(hp);
            return u;
        };
    };
    auto hero = [](cGame* g) { return g->player1->unit; };
    const std::vector<int32_t> quiet;
    // The limits in numbers: 253 counts as 253 - 256 = -3, but -200 is not wrapped, so 10 - 200 =
    // -190 ends at 0. A heal of 5 + 100 stops at type 2's maximum of 10, and 120 + 100 = 220
    // passes 127 and gives 125.
    const Case cases[] = {
        {"a loss", enemy(2, 10), -3, false, 7, 0, true, quiet, 0},
        {"253 is -3", enemy(2, 10), 253, false, 7, 0, true, quiet, 0},
        {"a heal up to the maximum", enemy(2, 5), 100, false, 10, 0, true, quiet, 0},
        {"past 127 a heal gives 125", enemy(7, 120), 100, false, 125, 0, true, quiet, 0},
        {"below -127 a loss gives 0", enemy(7, 10), -200, false, 0, 3, true, quiet, 0},
        {"a death", enemy(2, 3), -5, true, 0, 3, true, {13}, 0},
        {"a dying unit",
         [](cGame* g) {
             // A unit already in action 3 stays there at 0 and does not play sound 13 a second
             // time.
             cGame_Unit* u = g->spawnUnit(2, 5, 5, 1);
             u->hp = 0;
             u->action = 3;
             return u;
         },
         -1, true, 0, 3, true, quiet, 0},
        {"a dead unit",
         [](cGame* g) {
             // In action 4 even a heal is refused: 4 + 5 would be 9, but 4 stays.
             cGame_Unit* u = g->spawnUnit(2, 5, 5, 1);
             u->hp = 4;
             u->action = 4;
             return u;
         },
         5, false, 4, 4, true, quiet, 0},
        {"the scripted figure", enemy(3, 127), -50, false, 127, 0, true, quiet, 0},
        {"the charger while the controlled character is down",
         [](cGame* g) {
             // This refusal comes before the HUD is marked, so redraw stays false.
             g->player1->unit->hp = 0;
             return g->spawnUnit(5, 5, 5, 1);
         },
         -10, false, 125, 0, false, quiet, 0},
        {"the controlled character after the charger fell",
         [](cGame* g) {
             // Still active but at 0 hit points, the charger shields the controlled character,
             // again without a redraw.
             g->spawnUnit(5, 5, 5, 1)->hp = 0;
             return g->player1->unit;
         },
         -5, true, 16, 0, false, quiet, 0},
        {"the controlled character beside a gone charger",
         [](cGame* g) {
             cGame_Unit* charger = g->spawnUnit(5, 5, 5, 1);
             charger->hp = 0;
             // Once it is inactive the shield is gone and the hit lands: 16 - 5 = 11.
             charger->active = false;
             return g->player1->unit;
         },
         -5, false, 11, 0, true, quiet, 0},
        {"the partner's type under weapon 4",
         [](cGame* g) {
             // The weapon is player 1's, yet it is the partner who takes no loss; here the HUD is
             // marked all the same.
             g->player1->weapon = 4;
             return g->player2->unit;
         },
         -5, true, 16, 0, true, quiet, 0},
        {"cheat 1",
         [](cGame* g) {
             cGame::toggleCheat(1);
             return g->player1->unit;
         },
         -5, true, 16, 0, true, quiet, 0},
        {"cheat 1 and the partner",
         [](cGame* g) {
             cGame::toggleCheat(1);
             return g->player2->unit;
         },
         -5, false, 11, 0, true, quiet, 0},
        {"character 1 hurt", hero, -1, true, 15, 0, true, {14}, 1000},
        {"character 2 hurt",
         [](cGame* g) { return g->player2->unit; },
         -1,
         true,
         15,
         0,
         true,
         {15},
         1000},
        {"character 1 hit without the flash", hero, -1, false, 15, 0, true, quiet, 0},
        {"character 1 healed",
         [](cGame* g) {
             // The hurt argument is true, but a gain of 2 makes neither the hurt sound nor the
             // alert.
             g->player1->unit->hp = 3;
             return g->player1->unit;
         },
         2, true, 5, 0, true, quiet, 0},
        {"an enemy hurt", enemy(2, 10), -1, true, 9, 0, true, quiet, 0},
        {"level 3 holds the controlled character up",
         [](cGame* g) {
             // With the flag set, 16 - 20 = -4 is held at 1. The next case differs only in the
             // flag and ends at 0 in action 3.
             cGameStatics().playerHitFlag = true;
             g->player1->level = 3;
             g->spawnUnit(5, 5, 5, 1);
             return g->player1->unit;
         },
         -20, false, 1, 0, true, quiet, 0},
        {"level 3 without the flag",
         [](cGame* g) {
             g->player1->level = 3;
             g->spawnUnit(5, 5, 5, 1);
             return g->player1->unit;
         },
         -20, false, 0, 3, true, quiet, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        cGame_Unit* u = c.unit(game);
        ASSERT_NE(u, nullptr);
        // Building the scene may have queued sounds, so both channels are emptied just before the
        // change under test.
        queued(0);
        queued(1);
        game->changeUnitHealth(u, c.delta, c.hurt);
        EXPECT_EQ(u->hp, c.hp);
        EXPECT_EQ(u->action, c.action);
        EXPECT_EQ(cGameStatics().redrawHud, c.redraw);
        EXPECT_EQ(queued(1), c.effects);
        EXPECT_EQ(queued(0), std::vector<int32_t>{}) << "nothing on the music channel";
        EXPECT_EQ(cGameStatics().alertTimer, c.alert);
    }
}

TEST_F(Units, EachLevelSpawnsItsEnemiesInListOrder) {
    struct Placed {
        int32_t type, x, y, direction;
    };
    // The order of the entries is part of the check, since the units are read back in slot order.
    const std::vector<Placed> level0 = {{2, 16, 30, 1}, {4, 24, 26, 5}, {2, 18, 25, 3},
                                        {2, 27, 12, 3}, {2, 3, 30, 5},  {4, 6, 22, 7},
                                        {2, 11, 28, 1}, {4, 8, 24, 3},  {2, 8, 18, 5},
                                        {2, 46, 18, 3}, {4, 57, 22, 1}, {2, 52, 17, 7}};
    const std::vector<Placed> level1 = {{4, 9, 6, 3},   {2, 15, 8, 5}, {4, 14, 9, 7},
                                        {2, 14, 17, 1}, {4, 2, 10, 3}, {2, 26, 42, 1},
                                        {4, 25, 45, 5}};
    const std::vector<Placed> level2 = {{6, 18, 29, 1}, {2, 25, 43, 1}, {4, 25, 31, 5},
                                        {2, 11, 19, 7}, {4, 9, 13, 7},  {2, 5, 8, 3},
                                        {11, 15, 7, 3}, {4, 19, 11, 5}};
    auto placed = [this] {
        std::vector<Placed> out;
        // The characters' slots lie below 5, so the two units that reset() spawned do not appear
        // in the list.
        for (int32_t slot = 5; slot < cGame::kUnitSlots; ++slot) {
            cGame_Unit* u = unit_world::unitAt(game, slot);
            if (u->active) out.push_back({u->type, u->cellX, u->cellY, u->direction});
        }
        return out;
    };
    auto same = [](const std::vector<Placed>& a, const std::vector<Placed>& b) {
        // The sizes are compared first, so the loop can use one index for both lists.
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].type != b[i].type || a[i].x != b[i].x || a[i].y != b[i].y ||
                a[i].direction != b[i].direction) {
                return false;
            }
        }
        return true;
    };
    game->level = 0;
    game->spawnLevelEnemies();
    EXPECT_TRUE(same(placed(), level0));

    reset();
    game->level = 1;
    game->spawnLevelEnemies();
    EXPECT_TRUE(same(placed(), level1));

    // Level 2 begins with the shooter west of game object 172.
    reset();
    game->level = 2;
    // A count of 173 makes 172 the last valid index, and it is the one entry filled here.
    game->gameObjectCount = 173;
    game->gameObjects = ObjectRuntime::newObjectArray(nullptr, 173);
    auto* post = ObjectRuntime::make<cGame_GameObject>(game);
    post->cellX = 31;
    post->cellY = 20;
    Array::storeReference(game->gameObjects, 172, post);
    game->spawnLevelEnemies();
    // One cell west of the object at (31, 20) is (30, 20). The shooter comes before the rest of
    // the list and so takes slot 5.
    std::vector<Placed> withShooter = {{9, 30, 20, 7}};
    withShooter.insert(withShooter.end(), level2.begin(), level2.end());
    EXPECT_TRUE(same(placed(), withShooter));
    EXPECT_EQ(unit_world::unitAt(game, 5)->weaponOverlay, 10);

    // A level 2 without object 172 leaves the shooter out.
    for (int32_t count : {172, 0}) {
        // With a count of 172 the last index is 171, one short of the object needed; a count of 0
        // is the empty array. Both must give the plain list.
        reset();
        game->level = 2;
        game->gameObjectCount = static_cast<int16_t>(count);
        game->gameObjects = ObjectRuntime::newObjectArray(nullptr, count);
        game->spawnLevelEnemies();
        EXPECT_TRUE(same(placed(), level2)) << count;
    }

    reset();
    game->level = 3;
    game->spawnLevelEnemies();
    EXPECT_TRUE(placed().empty());
}

TEST_F(Units, UnitQueries) {
    for (int32_t type = 0; type < 13; ++type) {
        // An arbitrary slot serves as a holder for the type, the one field set for each round.
        cGame_Unit* u = unit_world::unitAt(game, 20);
        u->type = static_cast<int8_t>(type);
        const bool always =
            type == 0 || type == 1 || type == 3 || type == 5 || type == 7 || type == 10;
        EXPECT_EQ(cGame::isAlwaysActiveType(u), always) << type;
        const bool shared = type == 2 || type == 4 || type == 5 || type == 6;
        EXPECT_EQ(cGame::usesSharedEnemySounds(type), shared) << type;
    }

    cGame_Unit* u = game->spawnUnit(2, 5, 5, 1);
    ASSERT_NE(u, nullptr);
    EXPECT_FALSE(game->isUnitIdle(u)) << "the action was set in this frame";
    game->currentTime = game->currentTime + 40;
    EXPECT_TRUE(game->isUnitIdle(u));
    u->targetX = 7;
    EXPECT_TRUE(game->isUnitIdle(u)) << "one coordinate of the target is none";
    // Now the target (7, 5) is complete and differs from the unit's cell (5, 5), so the unit has
    // somewhere to go. Putting it on x 7 makes it idle again.
    u->targetY = 5;
    EXPECT_FALSE(game->isUnitIdle(u));
    u->cellX = 7;
    EXPECT_TRUE(game->isUnitIdle(u));
}

TEST_F(Units, HostilesAreLookedForInTheCurrentZoneOnTheMapOnly) {
    // Zone 1 is the map's columns from 4 on; the zone map reaches past the
    // 8 x 6 map, as a stale one of a larger level would.
    unit_world::build(game, 8, 6);
    // The array is larger than the map on purpose: its columns from 8 on also hold zone 1, so a
    // lookup bounded by the array and not by the map would find units there.
    const int32_t counts[] = {72, 50};
    game->zoneMap = ObjectRuntime::newMultiArray("[[B", 2, counts);
    for (int32_t x = 0; x < 72; ++x) {
        for (int32_t y = 0; y < 50; ++y) unit_world::setZone(game, x, y, x >= 4 ? 1 : 0);
    }
    game->currentZone = 1;
    // The world was rebuilt, so the controlled character is spawned again, now inside zone 1.
    game->spawnUnit(0, 5, 1, 1);
    EXPECT_EQ(game->findHostileTypeInZone(), -1);
    EXPECT_EQ(game->getUnitZone(controlled()), 1);
    // Column 8 and row 6 are the first ones past the map and -1 lies before it; (7, 5) is the last
    // cell that still has a zone.
    EXPECT_EQ(game->cellZone(8, 0), -1);
    EXPECT_EQ(game->cellZone(3, 6), -1);
    EXPECT_EQ(game->cellZone(-1, 2), -1);
    EXPECT_EQ(game->cellZone(7, 5), 1);

    struct Case {
        const char* what;
        std::function<void(cGame_Unit*)> change;
        int32_t found;
    };
    // Each case changes one thing about a type 2 unit at (6, 3) that would otherwise be found.
    // Action 3 with hit points left still counts, action 4 does not.
    const Case cases[] = {
        {"a chaser in the zone", [](cGame_Unit*) {}, 2},
        {"in another zone", [](cGame_Unit* u) { u->cellX = 2; }, -1},
        {"past the map's width", [](cGame_Unit* u) { u->cellX = 8; }, -1},
        {"past the map's height", [](cGame_Unit* u) { u->cellY = 6; }, -1},
        {"at a negative cell", [](cGame_Unit* u) { u->cellY = -3; }, -1},
        {"fallen", [](cGame_Unit* u) { u->hp = 0; }, -1},
        {"dead", [](cGame_Unit* u) { u->action = 4; }, -1},
        {"dying with hit points", [](cGame_Unit* u) { u->action = 3; }, 2},
        {"scripted", [](cGame_Unit* u) { u->scripted = true; }, -1},
        {"inactive", [](cGame_Unit* u) { u->active = false; }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cGame_Unit* u = game->spawnUnit(2, 6, 3, 1);
        ASSERT_NE(u, nullptr);
        c.change(u);
        EXPECT_EQ(game->findHostileTypeInZone(), c.found);
        // Taken out again, or the next case would find this unit in place of its own.
        u->active = false;
    }
    // The always-active types count only as type 5; the first slot wins.
    game->spawnUnit(7, 6, 2, 1);
    game->spawnUnit(10, 6, 2, 1);
    EXPECT_EQ(game->findHostileTypeInZone(), -1);
    game->spawnUnit(5, 7, 2, 1);  // slot 3
    // This unit is in the zone too, but its slot comes after the charger's, so 5 is returned and
    // not 4.
    game->spawnUnit(4, 6, 4, 1);
    EXPECT_EQ(game->findHostileTypeInZone(), 5);
}

}  // namespace
