/*
 * Paints single map graphics, objects, units, effects and projectiles and works out from the
 * pixels which frame was drawn and where. The test sprites give a frame its own colour, so a
 * colour names a frame and black means that nothing was drawn. A typical test sets up one record,
 * clears the screen, calls the paint method and counts pixels. The clearing matters because
 * painting leaves earlier pixels in place, and a picture from the case before would pass for a new
 * one. Tests with data that cannot be drawn also capture the log and look for the report in it.
 */
#include <gtest/gtest.h>

#include "game/render/QXLibPlayer.h"
#include "tests/game/render/WorldFixture.h"
#include "tests/support/RuntimeChecks.h"

namespace world {
namespace {

class WorldPaintersTest : public WorldFixture {
protected:
    // The level sprite's frames by the colour at (x, y) after one graphic.
    // The frame one graphic draws under a clip of (10, 20, 300, 400); its
    // pixels are looked for at the box's corner and its floor spot.
    int drawnFrame(int graphic) {
        clearScreen();
        // The odd clip makes a lost one noticeable to the caller, and both probe points lie inside
        // it.
        screen()->setClip(10, 20, 300, 400);
        game->paintMapGraphic(screen(), graphic, 100, 100, 108, 87, 0, 0, 0);
        const int corner = frameAt(100, 100);
        // A frame that leaves the box's corner black is found at the second point. An unknown
        // colour at the corner (-2) is returned as it is, so it fails the test instead of being
        // passed over.
        return corner != -1 ? corner : frameAt(150, 125);
    }
    // Gives 0 to 19 for a level frame, 100 to 119 for an animated one, -1 for black and -2 for a
    // colour of neither, which keeps a wrong picture apart from none.
    int frameAt(int x, int y) {
        const uint16_t c = pixel(x, y);
        for (int f = 0; f < 20; ++f) {
            if (c == levelColour(f)) return f;
            if (c == framePixel(kAnimatedBank, f)) return 100 + f;
        }
        return c == 0 ? -1 : -2;
    }
};

// Within a run the frame rises with the number: 9 and 12 give frames 0 and 3, 89 and 91 give 1 and
// 3, 109 and 111 give 3 and 5. From 159 the animated sprite takes over, so 163 is its frame 4,
// read as 104.
TEST_F(WorldPaintersTest, MapGraphicNumbersPickSpriteAndFrame) {
    game->levelParamA = 1;
    game->levelParamB = 2;
    struct Case {
        int graphic, frame;
    } cases[] = {{8, -1},  {9, 0},    {12, 3},   {89, 1},    {91, 3},    {109, 3},
                 {111, 5}, {139, -1}, {158, -1}, {159, 100}, {163, 104}, {179, -1}};
    Graphics* g = screen();
    for (const Case& c : cases) {
        EXPECT_EQ(drawnFrame(c.graphic), c.frame) << c.graphic;
        // Checked for the graphics that draw nothing as well, since an early way out must also
        // leave the caller's clip as it was.
        EXPECT_EQ(
            (std::vector<int>{g->getClipX(), g->getClipY(), g->getClipWidth(), g->getClipHeight()}),
            (std::vector<int>{10, 20, 300, 400}))
            << "clip restored after " << c.graphic;
    }
}

// A mirrored graphic is drawn at x + its frame width; on levels 1 and 2 an
// odd-width object frame gets one pixel more.
TEST_F(WorldPaintersTest, MirroredGraphicShiftsByItsFrameWidth) {
    cGameStatics().levelSprite = boxSprite(kLevelBank, {{31, 30, 0, 0}});
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        game->level = static_cast<int8_t>(level);
        clearScreen();
        game->paintMapGraphic(screen(), 9, 100, 100, 108, 87, 0, 0, 1);
        // Mirrored about its origin, the frame ends at x + its width (+ 1).
        const int right = 100 + 31 + (level == 1 ? 1 : 0);
        // The frame covers columns 100 to 130 on level 0 and 101 to 131 on level 1. The count
        // shows that it is whole, and the black pixel on either side pins it to the exact column.
        EXPECT_EQ(count(levelColour(0), 100, 100, 108, 30), 31 * 30);
        EXPECT_EQ(pixel(right - 1, 110), levelColour(0));
        EXPECT_EQ(pixel(right, 110), 0);
        EXPECT_EQ(pixel(right - 31, 110), levelColour(0));
        EXPECT_EQ(pixel(right - 32, 110), 0);
    }
}

// A negative kind, or a machine's frame past its four (a damaged save),
// names no graphic: nothing is drawn and no mirror state is kept.
TEST_F(WorldPaintersTest, ObjectGraphicOutsideTheMirrorTableDrawsAndKeepsNothing) {
    std::vector<std::vector<int>> kinds(50, {30, 30, 0, 0, 1, 1, 0, 0, 0});
    setKinds(kinds);
    // Kind k is graphic k + 9, so -20 would be graphic -11. The second object would run as graphic
    // 163 + 30 = 193, beyond the 189 entries checked below.
    addObject(0, 1, 1, true, true)->kind = -20;
    addObject(47, 1, 1, true, true);
    game->level = 1;
    game->floorAnimFrame = 30;
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        const std::string log = logOf([&] { game->paintGameObject(screen(), index, 100, 100); });
        EXPECT_EQ(count(0, 0, 0, 480, 800), 480 * 800);
        EXPECT_NE(log.find("game object"), std::string::npos) << log;
    }
    // Both objects are mirrored, so a state stored for either would show up here as a value other
    // than 0.
    for (int i = 0; i < 189; ++i) EXPECT_EQ(game->graphicMirrored->data()[i], 0) << i;
}

TEST_F(WorldPaintersTest, ObjectBoxScalesItsOffsetsAndMirrorsInsideTheCell) {
    setKinds({{30, 20, 4, -6, 1, 1, 0, 0, 0}});
    cGame_GameObject* o = addObject(0, 1, 1);
    game->paintGameObject(screen(), 0, 100, 100);
    // Offsets (4, -6) are design units: (6, -9) pixels.
    EXPECT_EQ(count(levelColour(0), 106, 91, 30, 20), 30 * 20);
    // Painting an object records its mirror state under its graphic number, which is 9 for kind 0.
    EXPECT_EQ(game->graphicMirrored->data()[9], 0);
    o->mirrored = true;
    clearScreen();
    game->paintGameObject(screen(), 0, 100, 100);
    // A mirrored box keeps its offset from the cell's right edge: 100 + 108 - 30 - 6 = 172. The
    // vertical offset is unchanged.
    EXPECT_EQ(count(levelColour(0), 100 + 108 - 30 - 6, 91, 30, 20), 30 * 20);
    EXPECT_EQ(game->graphicMirrored->data()[9], 1);
    // A script's displacement moves the box by the scaled offset.
    game->scriptedObject = 0;
    game->scriptedObjectDX = 0;
    game->scriptedObjectDY = 10;
    o->mirrored = false;
    clearScreen();
    game->paintGameObject(screen(), 0, 100, 100);
    // Ten design units are 15 pixels, which takes the top from 91 to 106.
    EXPECT_EQ(count(levelColour(0), 106, 106, 30, 20), 30 * 20);
}

TEST_F(WorldPaintersTest, LevelOneMachinesRunThroughTheAnimatedGraphics) {
    std::vector<std::vector<int>> kinds(50, {108, 54, 0, 0, 1, 1, 0, 0, 0});
    setKinds(kinds);
    addObject(47, 1, 1);
    game->floorAnimFrame = 2;
    // The machine runs on level 1 with stage 0, as graphic 163 + 2 = 165, the animated frame 6.
    // Stage -1 or level 0 leaves its still graphic; the table marks these rows -2, and the check
    // turns that into -1, a black floor spot.
    struct Case {
        int level, stage, frame;
    } cases[] = {{1, 0, 100 + 4 + 2}, {1, -1, -2}, {0, 0, -2}};
    for (const Case& c : cases) {
        game->level = static_cast<int8_t>(c.level);
        game->storyState[cGame::kObjectAnimState] = static_cast<int8_t>(c.stage);
        clearScreen();
        game->paintGameObject(screen(), 0, 100, 100);
        // Kind 47 is graphic 56 (frame 47 of the level sprite, which has
        // none: nothing) unless it runs as graphic 163 + frame.
        EXPECT_EQ(frameAt(150, 125), c.frame == -2 ? -1 : c.frame) << c.level << " " << c.stage;
    }
}

TEST_F(WorldPaintersTest, UnitBodyFrameMirroringAndWeaponOverlay) {
    cGame_Unit* u = placeUnit(0, 0, 1, 1, 2);
    game->paintUnit(screen(), u, 100, 100);
    EXPECT_EQ(count(framePixel(kUnitBank, 0), 100 + kBody.x, 100 + kBody.y, kBody.w, kBody.h),
              kBody.w * kBody.h);
    // Direction 6 draws direction 2's frame mirrored at x + 108.
    u->direction = 6;
    clearScreen();
    game->paintUnit(screen(), u, 100, 100);
    EXPECT_EQ(
        count(framePixel(kUnitBank, 0), 208 - kBody.x - kBody.w, 100 + kBody.y, kBody.w, kBody.h),
        kBody.w * kBody.h);

    // Bodies 10 to 21 carry a weapon, and the overlay frame is body - 10 plus a start: 0 for
    // weapons 1 and 2, 12 for 3 and 4, 24 for 0. Body 21 with weapon 1 is thus frame 11. Bodies 9
    // and 22 lie just outside the range, and weapon 5 has no overlay.
    struct Case {
        int body, weapon, overlay, frame;
    } cases[] = {{9, 0, 127, -1}, {22, 0, 127, -1}, {10, 0, 127, 24}, {21, 1, 3, 11}, {10, 2, 3, 0},
                 {10, 3, 3, 12},  {10, 4, 3, 12},   {10, 5, 3, -1},   {10, 0, 3, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.body << " " << c.weapon << " " << c.overlay);
        // The weapon belongs to the player and not to the unit; the unit in slot 0 is player 1's.
        game->player1->weapon = static_cast<int8_t>(c.weapon);
        u->weaponOverlay = static_cast<int8_t>(c.overlay);
        clearScreen();
        game->paintWeaponOverlay(screen(), u, c.body, 100, 100, false);
        int drawn = -1;
        for (int f = 0; f < 40; ++f) {
            if (pixel(105, 105) == framePixel(kWeaponBank, f)) drawn = f;
        }
        EXPECT_EQ(drawn, c.frame);
    }
}

TEST_F(WorldPaintersTest, UnitDataItCannotDrawIsSkippedOnce) {
    cGame_Unit* u = placeUnit(2, 5, 1, 1, 2);
    // The cases share one unit and run in this order, so what one spoils is still there for the
    // next unless that case puts it back.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* logged;
    } cases[] = {
        {"frame counter past its list", [&] { u->frame = 5; }, "frame counter outside"},
        {"action without a record",
         [&] {
             u->action = 13;
             Array::storeReference(static_cast<Array*>(Array::loadReference(
                                       static_cast<Array*>(cGameStatics().unitAnimTable), 5)),
                                   13, nullptr);
         },
         "without an animation record"},
        {"missing sprite",
         [&] {
             // Takes back the bad action and frame of the cases above, leaving the missing sprite
             // as the one thing that stops the paint.
             u->action = 0;
             u->frame = 0;
             Array::storeReference(static_cast<Array*>(cGameStatics().spriteBankA), 5, nullptr);
         },
         "unit sprite missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        clearScreen();
        const std::string log = logOf([&] {
            game->paintUnit(screen(), u, 100, 100);
            game->paintUnit(screen(), u, 100, 100);
        });
        EXPECT_EQ(count(0, 0, 0, 480, 800), 480 * 800);
        // Two paints give one report. A new cause is still reported after an earlier one, so the
        // causes are not silenced together.
        EXPECT_EQ(occurrences(log, c.logged), 1u) << log;
    }
}

TEST_F(WorldPaintersTest, HiddenDeadUnitDrawsNothingAndLeavesTheShotPlayer) {
    cGame_Unit* u = placeUnit(2, 5, 1, 1, 2);
    u->hp = 0;
    u->corpseTimer = 900;  // 900 - 40 = 860: 860 mod 500 > 250, hidden
    cGameStatics().frameTime = 40;
    QXLibPlayer* shot = ObjectRuntime::make<QXLibPlayer>();
    shot->initWithSprite(animatedSprite(kEffectBank, 1, {4, 4, 0, 0}), 0, 0);
    cGameStatics().levelAnimPlayer = shot;
    shot->setAnim(0, 0);
    // Starting from 0, one advance by the global frame time of 40 reads as exactly 40. The hidden
    // unit is painted first, while the player is still untouched.
    shot->frameTime = 0;
    game->paintUnit(screen(), u, 100, 100);
    EXPECT_EQ(count(0, 0, 0, 480, 800), 480 * 800);
    EXPECT_EQ(shot->frameTime, 0);
    u->hp = 5;
    game->paintUnit(screen(), u, 100, 100);
    EXPECT_EQ(shot->frameTime, 40) << "a drawn unit advances the shot effect";
}

TEST_F(WorldPaintersTest, EffectLayersMirroringAndBadAnimations) {
    cGame_Feedback* e = effect(0);
    e->active = true;
    e->screenX = 100;
    e->screenY = 100;
    // The one frame that shows, by its colour over the 12 x 12 picture.
    auto shows = [&](int frame, int x) {
        return count(framePixel(kEffectBank, frame), x, 100, 12, 12) == 144 &&
               count(0, 0, 0, 480, 800) == 480 * 800 - 144;
    };
    // Layers draw over one another, so the screen is cleared here to keep an earlier animation out
    // of the pixel count.
    auto paint = [&](int animation, int frame) {
        e->animation = static_cast<int8_t>(animation);
        e->frame = static_cast<int8_t>(frame);
        clearScreen();
        game->paintEffect(screen(), 0);
    };
    // Five layers over one another: the last shows.
    paint(39, 0);
    EXPECT_TRUE(shows(82, 100));
    paint(39, 5);
    EXPECT_TRUE(shows(67, 100));
    paint(10, 0);
    EXPECT_TRUE(shows(10, 208 - 12)) << "mirrored at x + 108";
    paint(13, 0);
    EXPECT_TRUE(shows(13, 100));
    for (int a : {-1, 41}) {
        // The capture just takes up the output; its text is not checked, and the blank screen is
        // what counts.
        logOf([&] { paint(a, 0); });
        EXPECT_EQ(count(0, 0, 0, 480, 800), 480 * 800) << a;
    }
}

TEST_F(WorldPaintersTest, ThrownProjectileFrameByHeight) {
    cGame_Projectile* p = projectile(0);
    p->active = true;
    p->kind = 7;
    p->sprite->animation = 40;
    p->sprite->screenX = 100;
    p->sprite->screenY = 300;
    // Each pair of neighbouring heights sits on a limit: above 38 is frame 0, 21 to 38 frame 1, 16
    // to 20 frame 2, 11 to 15 frame 3, and 10 or less, negative heights included, frame 4.
    struct Case {
        int height, frame;
    } cases[] = {{39, 0}, {38, 1}, {21, 1}, {20, 2}, {16, 2}, {15, 3}, {11, 3}, {10, 4}, {-5, 4}};
    for (const Case& c : cases) {
        p->sprite->height = static_cast<int16_t>(c.height);
        clearScreen();
        game->paintProjectile(screen(), 0);
        // Height lifts the picture up the screen: at 38 its top is 300 - 38 = 262, and the probe
        // at y 267 is 5 pixels inside.
        EXPECT_EQ(pixel(105, 305 - c.height), framePixel(kEffectBank, c.frame)) << c.height;
    }
}

TEST_F(WorldPaintersTest, ForegroundAndScriptedObjectsMissingFromTheLevelAreSkipped) {
    setKinds({{30, 30, 0, 0, 1, 1, 0, 0, 0}});
    // This is the level's one object, at index 0, so the numbers 215 and 162 looked for in the
    // logs have no object behind them.
    addObject(0, 1, 1);
    std::string log = logOf([&] { game->paintForegroundObjects(screen()); });
    EXPECT_NE(log.find("215"), std::string::npos) << log;
    EXPECT_EQ(count(0, 0, 0, 480, 800), 480 * 800);
    // The scripted animation at place A still plays without object 162.
    game->scriptCounter = 21;
    // Puts the map point (isoOriginX + 1404, 1971) at (100, 100) on screen, where the 40 by 40
    // frame is then counted.
    game->cameraX = game->isoOriginX + 1404 - 100;
    game->cameraY = 1971 - 100;
    log = logOf([&] { game->paintScriptSequence(screen()); });
    EXPECT_NE(log.find("162"), std::string::npos) << log;
    EXPECT_EQ(count(framePixel(kAnimatedBank + 10, 1), 100, 100, 40, 40), 1600);
}

TEST_F(WorldPaintersTest, WalkHintLeavesForGoodOnceTheCharacterWalksAway) {
    cGame_Statics& s = cGameStatics();
    QXLibPlayer* hint = ObjectRuntime::make<QXLibPlayer>();
    s.menuAnimPlayer = hint;
    s.tutorialActive = 1;
    cGame_Unit* hero = game->player1->unit;
    // The steps below use cells up to (28, 40), which the fixture's 5 by 5 map does not have.
    installMap(50, 50);
    // Being two cells off in both directions keeps the hint, three columns off ends it. The last
    // step returns to the first cell to show that the flag, once cleared, is not set again.
    struct Step {
        int x, y;
        bool stays;
    } steps[] = {{25, 40, true}, {27, 38, true}, {28, 40, false}, {25, 40, false}};
    for (const Step& step : steps) {
        hero->cellX = static_cast<int8_t>(step.x);
        hero->cellY = static_cast<int8_t>(step.y);
        game->paintUnitMarker(screen());
        EXPECT_EQ(s.tutorialActive != 0, step.stays) << step.x << "," << step.y;
    }
}

}  // namespace
}  // namespace world
