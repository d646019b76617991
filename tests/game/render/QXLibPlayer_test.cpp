// Animation players: stepping by AFrame times, repeats, holds, restarts and
// drawing with a palette of their own.
#include "game/render/QXLibPlayer.h"
#include "game/shell/cGame.h"
#include "tests/support/SpriteFixture.h"

namespace {

using Builder = SpriteBuilder;

// Drives players over one small sprite whose animations cover the plain, long, held and empty
// cases. With a frame unit of 40 ms, an AFrame of time 1 lasts 40 ms, so the tests feed update()
// fixed times and read frame, frameTime, repeatCount and ended directly.
class QXLibPlayerTest : public SpriteFixture {
protected:
    // Animation 0: times 1, 1; 1: 25 AFrames of one tick; 2: 1, 0, 1;
    // 3: no AFrames. Frame f draws a 1 x 1 module at x = f.
    static ASprite* sprite() {
        // The three palettes differ only in their second colour, blue, green and red, so a painted
        // pixel tells which palette was used, as its column tells which frame.
        Builder b = Builder::bitmap(1, 1, {0x80}, {{0, 0xFF0000FF}, {0, 0xFF00FF00}, {0, 0xFFFF0000}});
        for (int f = 0; f < 3; ++f) b.addFrame({{0, f, 0, 0}});
        b.addAnim({{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}});
        // 25 AFrames of 40 ms make one pass exactly 1000 ms.
        std::vector<Builder::AFrame> many(25, {2, 1, 0, 0, 0});
        b.addAnim(many);
        b.addAnim({{0, 1, 0, 0, 0}, {1, 0, 0, 0, 0}, {2, 1, 0, 0, 0}});
        b.anims.push_back({0, 0});
        return load(b);
    }
    // The player has its sprite but no animation yet, so a test calls setAnim() before it steps or
    // paints.
    static QXLibPlayer* player(ASprite* s) {
        QXLibPlayer* p = ObjectRuntime::make<QXLibPlayer>();
        p->initWithSprite(s, 0, 0);
        return p;
    }
};

TEST_F(QXLibPlayerTest, FreshPlayersAreIdle) {
    QXLibPlayer* p = ObjectRuntime::make<QXLibPlayer>();
    EXPECT_EQ(p->animation, -1);
    EXPECT_TRUE(p->ended);
    EXPECT_EQ(p->repeatCount, 1);
    EXPECT_EQ(p->palette, -1);
    EXPECT_EQ(p->setFrame(3), -1);
    EXPECT_EQ(QXLibPlayerStatics().frameUnit, 40);
    ASprite* s = sprite();
    p->initWithSprite(s, 5, 6);
    EXPECT_EQ(p->sprite, s);
    EXPECT_EQ(p->posX, 5);
    EXPECT_EQ(p->repeatCount, -2);
    EXPECT_FALSE(p->ended);
    EXPECT_EQ(p->animation, -1);
    EXPECT_NE(p->getInterface(ObjectRuntime::kRunnableId), nullptr);
}

// update() first steps by the time already gathered, then adds its argument. The first call
// therefore only brings frameTime to 40, the second spends that on the step to frame 1 and adds 40
// again, and the third finds the last AFrame used up and ends.
TEST_F(QXLibPlayerTest, TimeIsAddedAfterStepping) {
    QXLibPlayer* p = player(sprite());
    p->setAnim(0, 1);
    p->update(40);
    EXPECT_EQ(p->frame, 0);
    EXPECT_EQ(p->frameTime, 40);
    p->update(40);
    EXPECT_EQ(p->frame, 1);
    EXPECT_EQ(p->frameTime, 40);
    EXPECT_FALSE(p->ended);
    p->update(40);
    EXPECT_TRUE(p->ended);
    EXPECT_EQ(p->frame, 1);  // stays on its last AFrame
}

TEST_F(QXLibPlayerTest, LoopsOfZeroOrLessPlayForEver) {
    for (int loops : {0, -1}) {
        QXLibPlayer* p = player(sprite());
        p->setAnim(0, loops);
        for (int i = 0; i < 50; ++i) p->update(40);
        EXPECT_FALSE(p->ended) << loops;
    }
    QXLibPlayer* p = player(sprite());
    p->setAnim(0, 3);  // three passes of two AFrames
    // Six AFrames need seven updates, as the time of the sixth is spent only by the next call.
    for (int i = 0; i < 6; ++i) p->update(40);
    EXPECT_FALSE(p->ended);
    p->update(40);
    EXPECT_TRUE(p->ended);
}

TEST_F(QXLibPlayerTest, AFrameOfTimeZeroHoldsForEver) {
    QXLibPlayer* p = player(sprite());
    p->setAnim(2, 1);
    p->update(40);
    p->update(40);
    EXPECT_EQ(p->frame, 1);
    // On the held AFrame not even frameTime grows, however long the update.
    const int32_t time = p->frameTime;
    for (int i = 0; i < 5; ++i) p->update(1000);
    EXPECT_EQ(p->frame, 1);
    EXPECT_EQ(p->frameTime, time);
}

TEST_F(QXLibPlayerTest, SetAnimRestartsOnlyAnEndedOrOtherAnimation) {
    QXLibPlayer* p = player(sprite());
    p->setAnim(0, 1);
    p->update(40);
    p->update(40);
    p->setAnim(0, 1);
    EXPECT_EQ(p->frame, 1);  // not restarted
    p->update(40);
    ASSERT_TRUE(p->ended);
    p->setAnim(0, 1);
    EXPECT_FALSE(p->ended);
    EXPECT_EQ(p->frame, 0);
    EXPECT_EQ(p->frameTime, 0);
}

TEST_F(QXLibPlayerTest, OneLongUpdateStepsThroughManyAFrames) {
    QXLibPlayer* p = player(sprite());
    p->setAnim(1, 3);
    p->update(1000);
    EXPECT_EQ(p->frame, 0);
    // A zero update spends the time gathered before without adding more.
    p->update(0);  // 1000 ms: the 25 AFrames once, counting a repeat
    EXPECT_EQ(p->frame, 0);
    EXPECT_EQ(p->repeatCount, 1);
    EXPECT_EQ(p->frameTime, 0);
    // 1120 ms is 28 AFrames: 25 finish the second pass and take repeatCount from 1 to 0, the other
    // 3 lead to frame 3.
    p->update(1000 + 40 * 3);
    p->update(0);
    EXPECT_EQ(p->frame, 3);
    EXPECT_EQ(p->repeatCount, 0);
}

TEST_F(QXLibPlayerTest, FramesAreReducedIntoTheAnimationAndEmptyOnesEnd) {
    QXLibPlayer* p = player(sprite());
    p->setAnim(0, 1);
    EXPECT_EQ(p->setFrame(2), 0);  // two AFrames: 2 is 0 again
    EXPECT_EQ(p->setFrame(3), 1);
    p->setAnim(3, 1);  // no AFrames
    EXPECT_TRUE(p->ended);
    p->update(40);
    EXPECT_EQ(p->frame, 0);
    // Cleared by hand, so that the check below shows setAnim() itself ending the player.
    p->ended = false;
    logOf([&] { p->setAnim(9, 1); });  // an animation the sprite lacks
    EXPECT_TRUE(p->ended);
}

TEST_F(QXLibPlayerTest, PaintsWithItsOwnPaletteAndLeavesTheSprites) {
    ASprite* s = sprite();
    Image* img = canvas(4, 1);
    cGameStatics().graphics = img->getGraphics();
    QXLibPlayer* p = player(s);
    p->setAnim(0, 1);
    p->posX = 1;
    s->setCurrentPalette(1);
    p->palette = 2;
    p->paint();
    // Column 1 is posX 1 plus frame 0, and 0xF800 is palette 2's red in 16-bit 565.
    EXPECT_EQ(pixel(img, 1, 0), 0xF800);
    EXPECT_EQ(s->currentPalette, 1);
    // With -1 the player falls back on the sprite's current palette, here 1, hence green at column
    // 1 + 1.
    p->palette = -1;
    p->update(40);
    p->update(40);
    p->paint();
    EXPECT_EQ(pixel(img, 2, 0), 0x07E0);
    // Ended: not drawn.
    p->update(40);
    // A fresh canvas, as the earlier one still holds the pixels painted above.
    img = canvas(4, 1);
    cGameStatics().graphics = img->getGraphics();
    p->paint();
    EXPECT_EQ(pixels(img), pixels(canvas(4, 1)));
}

}  // namespace
