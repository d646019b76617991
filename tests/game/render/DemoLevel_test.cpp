// The world on the sample data's demo level, painted by a game the test
// drives frame by frame: the first load, a new game's load, then the start
// zone, a walk, a fight, the aim, a curtain step and the end statistics as
// regression goldens. What the level entry, the world's rules and the
// scripts would set is set in the game between frames.
#include <gtest/gtest.h>

#include <utility>

#include "game/shell/GameLayer.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Projectile.h"
#include "game/world/objects/cGame_Unit.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Application.h"
#include "runtime/Array.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GoldenImage.h"
#include "tools/make_sample_data.h"

namespace {

class DemoLevel : public GameFixture {
protected:
    void SetUp() override {
        registerGameLayer();
        SampleDataOptions options;
        options.toneMilliseconds = 0;
        start(buildSampleArchive(options));
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(
            framesUntil([] { return cGameStatics().currentState == cGame::STATE_SPLASH; }, 200));
        game->startNewGameLoad();
        ASSERT_TRUE(framesUntil(
            [this] {
                return cGameStatics().currentState == cGame::STATE_GAME && game->mapWidth > 0;
            },
            400));
        // The zone entry and the camera of the level entry, and the HUD a
        // script would let show.
        game->enterZone(false);
        game->moveCameraToUnit(hero(), true);
        cGameStatics().hintFlag = 0;
        cGameStatics().scriptPhase = 2;
    }
    template <class Done>
    bool framesUntil(Done done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            m_clock->advance(40);
            paintFrame(game);
        }
        return done();
    }
    cGame_Unit* hero() { return game->activePlayer->unit; }
    // The frame after three more (the first frames of state 2 draw nothing).
    void expectFrame(const char* name) {
        for (int i = 0; i < 3; ++i) {
            m_clock->advance(40);
            paintFrame(game);
        }
        auto* image =
            static_cast<javax_microedition_lcdui_Image*>(Application::instance()->m_screenImage);
        auto* px = static_cast<ShortArray*>(image->pixels);
        std::vector<uint16_t> pixels(480 * 800);
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 480; ++x)
                pixels[y * 480 + x] =
                    static_cast<uint16_t>(px->data()[y * (image->stride / 2) + x]);
        expectGolden(name, pixels, 480, 800);
    }

    cGame* game = nullptr;
};

TEST_F(DemoLevel, Frames) {
    cGame_Statics& s = cGameStatics();
    // The world alone: the zone's events (the opening's scripts first) are
    // left out.
    game->resetEventRing();
    expectFrame("world_start_zone");

    // Half way into the next cell.
    game->setUnitAction(hero(), 1);
    hero()->frame = 0;
    hero()->animTime = 0x8000;
    expectFrame("world_walk_mid_step");

    // An enemy across the room and a grenade on its way there.
    game->setUnitAction(hero(), 0);
    hero()->animTime = 0;
    // The first cell of the hero's zone two or three steps up the screen.
    int ex = -1, ey = -1;
    for (auto [dx, dy] :
         {std::pair{-2, -2}, std::pair{-3, -3}, std::pair{-2, -3}, std::pair{-3, -2}}) {
        if (ex < 0 && game->cellZone(hero()->cellX + dx, hero()->cellY + dy) == game->currentZone) {
            ex = hero()->cellX + dx;
            ey = hero()->cellY + dy;
        }
    }
    ASSERT_GE(ex, 0);
    cGame_Unit* enemy = game->spawnUnit(2, ex, ey, 5);
    ASSERT_NE(enemy, nullptr);
    int32_t slot = -1;
    for (int32_t i = 0; i < cGame::kUnitSlots; ++i) {
        if (Array::loadReference(game->units, i) == enemy) slot = i;
    }
    s.subState = cGame::SUBSTATE_AIM;
    // Thrown at the enemy: a few frames of its flight.
    const int32_t thrown =
        game->spawnProjectile(4, hero()->cellX, hero()->cellY, ex, ey, hero()->direction);
    ASSERT_LT(thrown, cGame::kProjectileSlots);
    auto* grenade = static_cast<cGame_Projectile*>(Array::loadReference(game->projectiles, thrown));
    expectFrame("world_fight_grenade");

    // The reticle closing on the enemy.
    grenade->active = false;
    s.subState = cGame::SUBSTATE_AIM_CLOSING;
    game->aimTarget = slot;
    game->reticleVisible = true;
    // Already set up on the enemy (a size other than 0): the cursor below
    // stands.
    game->reticleSize = 1;
    game->reticleLimit = 100 * 256;
    game->aimCursorX = (enemy->cellX - enemy->cellY) * 54 + game->isoOriginX - game->cameraX;
    game->aimCursorY = (enemy->cellX + enemy->cellY + 1) * 27 - game->cameraY;
    expectFrame("world_closing_reticle");

    // A step of the curtain, then the end statistics.
    s.subState = cGame::SUBSTATE_PLAY;
    s.letterboxHeight = 0;
    s.curtainFull = 0;
    game->scriptCounter = 31;
    expectFrame("world_curtain_step");
    s.letterboxHeight = 0;
    game->scriptCounter = 53;
    game->playHours = 1;
    game->playMinutes = 7;
    game->playMillis = 5000;
    game->statistics[0] = 120;
    game->statistics[1] = 110;
    game->statistics[3] = 100;
    expectFrame("world_end_statistics");
}

// The zone entry of a new game: the start's box, then, once it is closed,
// the first scene on its way.
TEST_F(DemoLevel, TheOpeningShowsTheStartsBoxThenTheFirstScene) {
    cGame_Statics& s = cGameStatics();
    expectFrame("world_opening_box");
    EXPECT_EQ(s.scriptId, 0);
    EXPECT_EQ(s.subState, cGame::SUBSTATE_DIALOG);
    s.subState = cGame::SUBSTATE_PLAY;
    for (int i = 0; i < 60; ++i) {
        m_clock->advance(40);
        paintFrame(game);
    }
    EXPECT_EQ(s.scriptId, 10);
    EXPECT_EQ(s.scriptPhase, cGame::SCRIPT_PHASE_RUNNING);
    expectFrame("world_opening_scene");
}

}  // namespace
