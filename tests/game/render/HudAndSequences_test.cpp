/*
 * Paints parts of the game onto a test screen and compares pixels, touch zones and state fields
 * with hand-worked values. The HUD cases swap the real sprites for plain boxes, so that one
 * sampled pixel tells which frame was drawn and where. The sequence cases set a script counter,
 * paint, and look at the curtain, the camera and the unit frames that the counter leads to. State
 * stays in the game object and the statics between paints, so a loop has to set again what its
 * previous round changed.
 */
#include <gtest/gtest.h>

#include "game/render/ITouch.h"
#include "tests/game/render/WorldFixture.h"

namespace world {
namespace {

// Narrows the string's characters to bytes, which is enough for the ASCII lines compared here; a
// null string gives an empty result.
std::string plain(String* s) {
    std::string out;
    for (int i = 0; s != nullptr && i < s->length(); ++i) out += static_cast<char>(s->chars()[i]);
    return out;
}

class HudTest : public WorldFixture {
protected:
    // A fatal failure in the base set-up merely returns from that function, so it is tested here
    // before the game and the statics are touched.
    void SetUp() override {
        WorldFixture::SetUp();
        if (HasFatalFailure()) return;
        cGame_Statics& s = cGameStatics();
        // Gauge frames 26 x 26 from the top left; reticle pieces 4 x 4.
        std::vector<Box> frames = same(34, {4, 4, 0, 0});
        frames[0] = frames[1] = {26, 26, 0, 0};
        Array::storeReference(static_cast<Array*>(s.hudSprites), 0, boxSprite(kGaugeBank, frames));
        s.scriptPhase = 2;
        s.subState = cGame::SUBSTATE_PLAY;
        s.canvasHeight = 800;
    }
    // Rows of the full gauge that show in its column.
    int gaugeShown() {
        // Column 10 lies inside the 26-pixel gauge, so counting one column over the 26 rows from y
        // 5 gives the filled height directly.
        const int x = ITouchStatics().gaugeX + 10;
        return count(framePixel(kGaugeBank, 0), x, 5, 1, 26);
    }
};

// The fill is hp * 26 / maxHp with a third of the remainder added: 2 of 16 gives 52 / 16 = 3,
// remainder 4, so 3 + 4 / 3 = 4 rows. In the low range the result is held at the previous value,
// while 8 of 16 may rise from 0 to 13.
TEST_F(HudTest, GaugeFillByHitPoints) {
    struct Case {
        int hp, maxHp, previous, shown;
    } cases[] = {
        {2, 16, 26, 4},  // q 3, r 4: 3 + 4 / 3
        {3, 16, 5, 5},   // 4 + 14 / 3 = 8, but the low range never rises
        {0, 16, 26, 0}, {16, 16, 0, 26},
        {8, 16, 0, 13}, {5, 0, 26, 0},  // no hit points to have: empty, no division
        {5, -3, 26, 0},
    };
    cGame_Unit* hero = game->player1->unit;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hp << " of " << c.maxHp);
        hero->hp = static_cast<int8_t>(c.hp);
        hero->maxHp = static_cast<int8_t>(c.maxHp);
        // The previous value is an input of the low-range rule, so it is set for each case instead
        // of being carried over from the last paint.
        game->gaugeValue = c.previous;
        clearScreen();
        game->paintHealthGauge(screen());
        EXPECT_EQ(gaugeShown(), c.shown);
        // Frame 1 has to take up the rest of the column, so the two counts add up to 26 and no row
        // is left unpainted.
        EXPECT_EQ(count(framePixel(kGaugeBank, 1), ITouchStatics().gaugeX + 10, 5, 1, 26),
                  26 - c.shown);
    }
}

TEST_F(HudTest, ControlsAndTheirZonesOnlyOutsideScripts) {
    cGame_Statics& s = cGameStatics();
    newFrame();
    game->paintHud(screen());
    EXPECT_TRUE(s.touchMoveEnabled);
    EXPECT_TRUE(s.touchZonesLocked);
    // Pad frames are 30 x 30 (+ 2): the pad centre is (103, 697).
    EXPECT_EQ(zone(10), (std::vector<int>{71, 650, 32, 47}));
    // The four pad zones meet at the pad centre: zone 10 ends at 71 + 32 = 103 and 650 + 47 = 697,
    // which is where 12 starts.
    EXPECT_EQ(zone(11), (std::vector<int>{103, 650, 47, 47}));
    EXPECT_EQ(zone(12), (std::vector<int>{103, 697, 47, 32}));
    EXPECT_EQ(zone(13), (std::vector<int>{71, 697, 32, 32}));
    EXPECT_EQ(zone(14), (std::vector<int>{404, 763, 32, 32}));
    EXPECT_EQ(zone(15), (std::vector<int>{260, 766, 32, 32}));

    // A new frame is begun before each paint, because zone 10 from the paint above would otherwise
    // still be found.
    for (int phase : {0, 1}) {
        newFrame();
        s.scriptPhase = static_cast<int8_t>(phase);
        game->paintHud(screen());
        EXPECT_FALSE(s.touchMoveEnabled) << phase;
        EXPECT_TRUE(zone(10).empty()) << phase;
    }
    // The phase is back at the value that shows the controls, so here the dialog sub-state alone
    // must keep zone 14 away.
    s.scriptPhase = 2;
    s.subState = cGame::SUBSTATE_DIALOG;
    newFrame();
    game->paintHud(screen());
    EXPECT_TRUE(zone(14).empty());
}

TEST_F(HudTest, AmmunitionShowsForTheWeaponsOwnItemOnly) {
    cGame_Players* p = game->player1;
    p->weapon = 2;
    // The ammunition is indexed by weapon, so entry 2 is the count that weapon 2 shows.
    p->ammo->data()[2] = 7;
    // A device-sized action button (80 x 80) puts the count at y 770, in
    // white, right-aligned at x 257.
    std::vector<Box> controls = same(23, {30, 30, -15, -15});
    for (int f = 9; f <= 12; ++f) controls[f] = {80, 80, -40, -40};
    Array::storeReference(static_cast<Array*>(cGameStatics().uiSprites), 1,
                          boxSprite(kIconBank, controls));
    // Counts white pixels in x 100 to 256 and y 600 to 799, the area that ends at the count's
    // right edge.
    auto textPixels = [&] {
        clearScreen();
        newFrame();
        game->paintHud(screen());
        return count(rgb565(0xFFFFFFFFu), 100, 600, 157, 200);
    };
    p->selectedItem = 3;  // the equipment item of weapon 2
    EXPECT_GT(textPixels(), 0);
    p->selectedItem = 2;
    EXPECT_EQ(textPixels(), 0);
    p->selectedItem = 3;
    p->weapon = 0;
    EXPECT_EQ(textPixels(), 0);
}

TEST_F(HudTest, ReticleClosesSlowerOnLargeTargetsAndHidesOnAHit) {
    placeUnit(5, 8, 2, 2);
    game->aimTarget = 5;
    game->reticleVisible = true;
    game->reticleCorners = ObjectRuntime::newIntArray(8);
    // Already set up (a size other than 0), so the set-up keeps its corners.
    game->reticleSize = 1;
    game->paintClosingReticle(screen());
    EXPECT_EQ(game->reticleSize, 1 + 128);
    // Changing the type in place keeps the size reached so far, so the second step adds to the
    // first: 1 + 128 + 512.
    unit(5)->type = 2;
    game->paintClosingReticle(screen());
    EXPECT_EQ(game->reticleSize, 1 + 128 + 512);

    game->aimCursorX = 200;
    game->aimCursorY = 300;
    game->reticleSize = 0;
    // Results 1 and 2 must leave the screen black; result 0 then draws at the same cursor, which
    // shows that the result was what hid the reticle.
    for (int result : {1, 2}) {
        game->shotResult = result;
        clearScreen();
        game->paintLockedReticle(screen());
        EXPECT_EQ(count(0, 0, 0, 480, 800), 480 * 800) << result;
    }
    game->shotResult = 0;
    game->paintLockedReticle(screen());
    EXPECT_EQ(pixel(201, 301), framePixel(kGaugeBank, 9));
}

// The four pieces of a large target's reticle move inward from its corners
// by the reticle's size; a target facing 5 or more swaps the side pieces.
TEST_F(HudTest, LargeReticlePiecesCloseOnTheCorners) {
    placeUnit(5, 11, 2, 2);
    game->aimTarget = 5;
    game->reticleCorners = ObjectRuntime::newIntArray(8);
    // Four x, y pairs: left, right, top and bottom corner.
    const int corners[8] = {100, 100, 200, 100, 150, 50, 150, 150};
    for (int i = 0; i < 8; ++i) game->reticleCorners->data()[i] = corners[i];
    // The size has 8 fraction bits, so 2 << 8 moves the pieces 2 pixels.
    game->reticleSize = 2 << 8;
    struct Piece {
        int frame, x, y;
    };
    const std::vector<Piece> facing2 = {
        {14, 102, 100}, {15, 198, 100}, {16, 150, 52}, {17, 150, 148}};
    // The side pieces trade corners but keep their own signs: frame 14 still adds 2, giving 200 +
    // 2 = 202, and frame 15 still subtracts 2, giving 100 - 2 = 98.
    const std::vector<Piece> facing6 = {
        {14, 202, 100}, {15, 98, 100}, {16, 150, 52}, {17, 150, 148}};
    for (int direction : {2, 6}) {
        SCOPED_TRACE(direction);
        unit(5)->direction = static_cast<int8_t>(direction);
        clearScreen();
        game->paintReticle(screen(), true, 14);
        for (const Piece& p : direction == 2 ? facing2 : facing6) {
            EXPECT_EQ(pixel(p.x + 1, p.y + 1), framePixel(kGaugeBank, p.frame)) << p.frame;
        }
    }
}

class SequenceTest : public WorldFixture {};

// The values stand on both sides of each limit: 3599 seconds is the last to get text 308 and 3600
// the first to get 305. Ratios change text at 98, 96 and 86.
TEST_F(SequenceTest, EndStatisticsRatings) {
    struct Time {
        int seconds, text;
    } times[] = {{3599, 308}, {3600, 305}, {7799, 305}, {7800, 306}, {10299, 306}, {10300, 307}};
    for (const Time& t : times)
        EXPECT_EQ(cGame::playTimeRatingText(t.seconds), t.text) << t.seconds;
    struct Ratio {
        int p, text;
    } ratios[] = {{100, 308}, {98, 308}, {97, 305}, {96, 305},
                  {95, 306},  {86, 306}, {85, 307}, {0, 307}};
    for (const Ratio& r : ratios) EXPECT_EQ(cGame::hitRatingText(r.p), r.text) << r.p;

    // 150 hits of 200 shots give 75. With zero or negative shots the ratio is 100, and nothing is
    // divided by zero.
    struct Shots {
        int fired, hit, p;
    } shots[] = {{200, 150, 75}, {0, 0, 100}, {-4, 3, 100}};
    for (const Shots& c : shots) {
        game->statistics[0] = c.fired;
        game->statistics[1] = c.hit;
        EXPECT_EQ(game->hitRatio(), c.p) << c.fired;
    }
}

TEST_F(SequenceTest, EndStatisticsLines) {
    setText(308, "A");
    setText(311, "B");
    setText(312, "C");
    struct Rating {
        int fired, hit, critical;
        const char* line;
    } ratings[] = {
        {100, 99, 95, "AC"},                      // critical share 95 of 99
        {80, 79, 50, "AB"},  {100, 99, 90, "A"},  // 90 of 99 is not above 90
        {100, 0, 5, "A"},                         // without hits no share is rated
        {100, -2, 5, "A"},
    };
    for (const Rating& r : ratings) {
        game->statistics[0] = r.fired;
        game->statistics[1] = r.hit;
        game->statistics[3] = r.critical;
        // The hit ratio is passed in as 100, which fixes the first text at 308, "A", whatever the
        // statistics say; these decide just what follows it.
        EXPECT_EQ(plain(game->ratingLine(100)), r.line) << r.fired << " " << r.hit;
    }

    // Minutes and seconds are padded to two digits and hours are not. Milliseconds are cut, so
    // 59999 shows 59, and negative parts show as zero.
    struct Time {
        int hours, minutes, millis;
        const char* line;
    } times[] = {{1, 5, 7000, "1:05:07"}, {0, 10, 59999, "0:10:59"}, {-1, -3, -5, "0:00:00"}};
    for (const Time& t : times) {
        game->playHours = static_cast<int16_t>(t.hours);
        game->playMinutes = static_cast<int16_t>(t.minutes);
        game->playMillis = t.millis;
        EXPECT_EQ(plain(game->playTimeLine()), t.line);
    }
}

TEST_F(SequenceTest, CurtainClosesAndOpensOneHundredAFrame) {
    cGame_Statics& s = cGameStatics();
    // The rows are one continuous run, as height and full flag carry over from row to row, so
    // their order matters. Counter 33 comes twice: the first time the height goes from 300 to 400
    // and sets the flag, the second time the set flag makes it fall to 300.
    struct Step {
        int counter, height;
        bool full, drawn;
    } steps[] = {
        {30, 100, false, true},  {31, 200, false, true}, {32, 300, false, true},
        {33, 400, true, true},   {33, 300, true, false}, {34, 200, true, false},
        {34, 100, true, false},  {34, 0, true, false},   {34, 0, true, false},
        {35, 100, false, false}, {36, 400, true, false}, {37, 300, true, true},
    };
    s.letterboxHeight = 0;
    for (const Step& st : steps) {
        SCOPED_TRACE(testing::Message() << st.counter << " to " << st.height);
        // Counter 35 leaves the height at 100; starting from 300 lets a single step reach the full
        // 400.
        if (st.counter == 36) s.letterboxHeight = 300;
        // The picture's place (B up to 34, C after it) in the middle of the screen.
        game->cameraX = game->isoOriginX + (st.counter <= 34 ? 1188 : 972) - 200;
        game->cameraY = (st.counter <= 34 ? 2241 : 1431) - 300;
        game->scriptCounter = st.counter;
        clearScreen();
        game->paintScriptSequence(screen());
        EXPECT_EQ(s.letterboxHeight, st.height);
        EXPECT_EQ(s.curtainFull != 0, st.full);
        // Any pixel that is not black counts as drawn. Rows with a height above 0 but nothing
        // drawn show that the curtain itself does not count.
        EXPECT_EQ(count(0, 0, 0, 480, 800) < 480 * 800, st.drawn);
    }
}

TEST_F(SequenceTest, CountersOutsideTheTableChangeNothing) {
    cGame_Statics& s = cGameStatics();
    // Height and camera start at values other than zero, so that a counter which reset them would
    // be noticed as well as one which stepped them.
    s.letterboxHeight = 200;
    game->cameraX = 12;
    game->cameraY = 34;
    for (int c : {0, -3, 55, 99, 26, 44, 49}) {
        game->scriptCounter = c;
        clearScreen();
        game->paintScriptSequence(screen());
        EXPECT_EQ(count(0, 0, 0, 480, 800), 480 * 800) << c;
        EXPECT_EQ(s.letterboxHeight, 200) << c;
        EXPECT_EQ(game->cameraX, 12) << c;
    }
    // Counter 45 does move the camera, following the hero's cell: (2 + 1) * 27 = 81, less 200 for
    // the vertical position.
    game->scriptCounter = 45;
    game->player1->unit->cellX = 2;
    game->player1->unit->cellY = 1;
    game->paintScriptSequence(screen());
    EXPECT_EQ(game->cameraX, game->isoOriginX - 120);
    EXPECT_EQ(game->cameraY, 81 - 200);
}

TEST_F(SequenceTest, HeroFramesAndThePartnerInFront) {
    // The two units stand in neighbouring cells so that their boxes overlap, which is what makes
    // the paint order visible.
    placeUnit(0, 0, 1, 1, 2);
    placeUnit(1, 1, 2, 1, 2);
    game->partnerPlayer = game->player2;
    game->scriptCounter = 3;
    game->paintScriptSequence(screen());
    EXPECT_EQ(pixel(boxX(1, 1) + kBody.x + 1, boxY(1, 1) + kBody.y + 1), framePixel(kUnitBank, 53));
    // The partner's body (frame 0) covers the hero's where they meet.
    EXPECT_EQ(count(framePixel(kUnitBank, 0), 0, 0, 480, 800), kBody.w * kBody.h);
    // The partner's pixels from the first paint would otherwise still be counted at counter 13.
    clearScreen();
    game->scriptCounter = 13;
    game->paintScriptSequence(screen());
    EXPECT_EQ(count(framePixel(kUnitBank, 0), 0, 0, 480, 800), 0);
}

}  // namespace
}  // namespace world
