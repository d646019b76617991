// The cross-promotion module as the game sees it before its screen runs:
// its class initialiser, the touch test and the blinking "new" badge.
#include <gtest/gtest.h>

#include "game/promo/IMarquee.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Array.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"
#include "runtime/lang/java_lang_System.h"
#include "tests/support/GameFixture.h"
#include "tests/support/StringLiteralsFixture.h"

namespace {

// Checks the module's static state at rest and how two of its calls answer from that state. One
// test reads the fields as the class initialiser leaves them. The others write fields of the same
// IMarqueeStatics() record by hand, in place of loading a pack, and then ask for a touch hit or a
// badge. Badge drawing is judged by the returned flag, the blink field and a pixel read back from
// the screen, while the test moves time forward through m_clock.
class Marquee : public GameFixture {
protected:
    // The colour of one screen pixel.
    int32_t pixelAt(int32_t x, int32_t y) {
        auto* image = static_cast<javax_microedition_lcdui_Image*>(Application::instance()->m_screenImage);
        IntArray* rgb = ObjectRuntime::newIntArray(1);
        image->getRGB(rgb, 0, 1, x, y, 1, 1);
        return rgb->data()[0] & 0xFFFFFF;
    }
};

TEST_F(Marquee, ClassInitialiserValues) {
    const IMarquee_Statics& s = IMarqueeStatics();
    EXPECT_EQ(textOf(static_cast<String*>(s.expectedVersion)), "1.");
    // Compared by pointer: both fields must hold the pool's own string object for index 9, not
    // merely equal text.
    EXPECT_EQ(s.packVersion, ObjectRuntime::stringLiteral(9));
    EXPECT_EQ(s.linkBase, ObjectRuntime::stringLiteral(9));
    EXPECT_EQ(s.accentColour, 0xCF0900);
    EXPECT_EQ(s.softKeyMarginX, 2);
    EXPECT_EQ(s.softKeyMarginY, 2);
    EXPECT_EQ(ObjectRuntime::arrayLength(static_cast<Array*>(s.packOptions)), 1);
    EXPECT_EQ(ObjectRuntime::arrayLength(static_cast<Array*>(s.optionalStep)), 1);
    EXPECT_EQ(s.absentStepCounter, -1);
    EXPECT_EQ(s.lastFixedStep, 8);
    EXPECT_EQ(s.uiImageCount, 14);
    EXPECT_EQ(s.glyphFieldX, 0);
    EXPECT_EQ(s.glyphFieldY, 1);
    EXPECT_EQ(s.glyphFieldWidth, 2);
    EXPECT_EQ(s.glyphFieldHeight, 3);
    auto* names = static_cast<ObjectArray*>(s.listPropertyNames);
    ASSERT_EQ(ObjectRuntime::arrayLength(names), 3);
    EXPECT_EQ(textOf(static_cast<String*>(Array::loadReference(names, 0))), "list0");
    EXPECT_EQ(textOf(static_cast<String*>(Array::loadReference(names, 2))), "list2");
    EXPECT_EQ(ObjectRuntime::arrayLength(static_cast<Array*>(s.languageCodes)), 0);
    EXPECT_NE(s.languageCodes, nullptr);
    EXPECT_EQ(s.presentCount, -1);
    EXPECT_EQ(ObjectRuntime::arrayLength(static_cast<Array*>(s.lineBreaks)), 50);
    EXPECT_EQ(s.newIconVisible, 1);
    EXPECT_EQ(s.pendingLink, nullptr);
    EXPECT_FALSE(s.active);
}

TEST_F(Marquee, NoTouchAreaWhileTheScreenIsNotRunning) {
    IMarquee_Statics& s = IMarqueeStatics();
    EXPECT_EQ(IMarquee::hitTestTouch(100, 100), 0);
    // State 1 alone still gives 0 while active is false; with both set, (0, 100) and (100, -1)
    // give 0 too.
    s.state = 1;
    EXPECT_EQ(IMarquee::hitTestTouch(100, 100), 0);  // inactive
    s.active = true;
    EXPECT_EQ(IMarquee::hitTestTouch(0, 100), 0);
    EXPECT_EQ(IMarquee::hitTestTouch(100, -1), 0);
}

TEST_F(Marquee, NewBadgeBlinksUntilTheModuleIsOpened) {
    javax_microedition_lcdui_Graphics* g = screen();
    javax_microedition_lcdui_Image* icon = javax_microedition_lcdui_Image::createImage(4, 4);
    ASSERT_NE(icon, nullptr);
    javax_microedition_lcdui_Graphics* iconGraphics = icon->getGraphics();
    iconGraphics->setColor(0x00FF00);
    iconGraphics->fillRect(0, 0, 4, 4);
    IMarquee_Statics& s = IMarqueeStatics();

    // Nothing while the module has no pack, or without a Graphics or an icon.
    EXPECT_FALSE(IMarquee::drawNewIcon(g, icon, 10, 10, 20));
    s.available = true;
    EXPECT_FALSE(IMarquee::drawNewIcon(nullptr, icon, 10, 10, 20));
    EXPECT_FALSE(IMarquee::drawNewIcon(g, nullptr, 10, 10, 20));

    // The visited store does not exist: the badge blinks every 800 ms.
    s.newIconToggleTime = java_lang_System::currentTimeMillis();
    // The toggle time is now, so the initial visible phase holds. The 4 x 4 icon at (10, 10)
    // covers 10 to 13 both ways, which includes (11, 11).
    EXPECT_TRUE(IMarquee::drawNewIcon(g, icon, 10, 10, 20));
    EXPECT_TRUE(s.visitedLookedUp);
    EXPECT_EQ(pixelAt(11, 11), 0x00FF00);  // not toggled yet: shown
    // Black out the screen, or the green of the first draw would still be there when the hidden
    // phase is read.
    g->setColor(0);
    g->fillRect(0, 0, 480, 800);
    m_clock->advance(801);
    // The hidden phase also returns true: the result says that a badge is due, not that it was
    // painted this time.
    EXPECT_TRUE(IMarquee::drawNewIcon(g, icon, 10, 10, 20));
    EXPECT_EQ(s.newIconVisible, 0);
    EXPECT_EQ(pixelAt(11, 11), 0);
    m_clock->advance(500);
    EXPECT_TRUE(IMarquee::drawNewIcon(g, icon, 10, 10, 20));
    EXPECT_EQ(s.newIconVisible, 0);
    // 500 + 301 = 801 ms since the last toggle. The wait runs from the toggle, and the draw in
    // between does not restart it.
    m_clock->advance(301);
    EXPECT_TRUE(IMarquee::drawNewIcon(g, icon, 10, 10, 20));
    EXPECT_EQ(s.newIconVisible, 1);
    EXPECT_EQ(pixelAt(11, 11), 0x00FF00);

    // Once opened, no badge.
    s.visited = true;
    EXPECT_FALSE(IMarquee::drawNewIcon(g, icon, 10, 10, 20));
}

}  // namespace
