// A constructed game on a 480 x 800 screen image with the synthetic screen
// sprites and texts, for the benchmarks that paint the game's screens; the
// baseline is a full-screen fillRect.
#pragma once

#include "bench/GameFolder.h"
#include "bench/RatioToBaseline.h"
#include "game/shell/GameLayer.h"
#include "game/shell/TivroKOVA.h"
#include "game/shell/cGame.h"
#include "platform/host/PlatformLayer.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/StringBuffer.h"
#include "runtime/util/java_util_Vector.h"
#include "tests/support/ScreenSprites.h"
#include "tests/support/TempDeviceRoot.h"
#include "tools/builders/LiteralPoolBuilder.h"

// The constructor brings everything up in a fixed order: folder, layers, runtime, then the game
// and the screen, which are managed objects and need the runtime running. Much of the state
// painting uses is in statics, so one device should be alive at a time.
class ScreenDevice {
public:
    ScreenDevice() {
        writeGameFolder(m_root, LiteralPoolBuilder().set(109, u"/"));
        registerPlatformLayer();
        registerGameLayer();
        m_impl.startRuntime();
        m_game = ObjectRuntime::make<cGame>(nullptr, nullptr);
        TivroKOVAStatics().game = m_game;
        m_screen = javax_microedition_lcdui_Image::createImage(480, 800);
        g = m_screen->getGraphics();
        cGame_Statics& s = cGameStatics();
        // The screen size is held both in the statics and in the game's viewRect, and the two must
        // agree with the image made above. The centre is half of each side: 240 and 400.
        s.graphics = g;
        s.screenWidth = 480;
        s.screenHeight = 800;
        s.screenCentreX = 240;
        s.screenCentreY = 400;
        m_game->viewRect[2] = 480;
        m_game->viewRect[3] = 800;
        m_game->messageBuffer = ObjectRuntime::make<StringBuffer>(256);
        screens::installScreenTexts();
        screens::installScreenSprites();
    }
    ~ScreenDevice() {
        // The static reference is dropped before the runtime that made the game shuts down, so it
        // does not outlive the game.
        TivroKOVAStatics().game = nullptr;
        m_impl.shutdownRuntime();
    }
    cGame* game() { return m_game; }
    // A new frame's empty zone lists.
    static void newFrame() {
        // Works on the statics alone, so it needs a constructed ScreenDevice but no reference to
        // one.
        cGame_Statics& s = cGameStatics();
        static_cast<java_util_Vector*>(s.touchZones)->removeAllElements();
        s.touchZonesLocked = false;
    }
    double fillSeconds() {
        // The mean of 2000 fills of 384,000 pixels each. It paints over the screen image, so
        // whatever was drawn there before is lost.
        return secondsEach(2000, [this] {
            g->setColor(0x102030);
            g->fillRect(0, 0, 480, 800);
        });
    }

    // Set in the constructor from m_screen and usable only until the destructor shuts the runtime
    // down.
    javax_microedition_lcdui_Graphics* g;

private:
    TempDeviceRoot m_root;
    ApplicationImpl m_impl;
    cGame* m_game = nullptr;
    javax_microedition_lcdui_Image* m_screen = nullptr;
};
