// Screen frames against a full-screen fillRect in the same run: the main
// menu, a help page (wrapped again every frame, as the game does) and the
// item list, each reported as ratio_to_fill.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/GameFolder.h"
#include "bench/RatioToBaseline.h"
#include "game/shell/GameLayer.h"
#include "game/shell/TivroKOVA.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "platform/host/PlatformLayer.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"
#include "runtime/util/java_util_Vector.h"
#include "tests/support/ScreenSprites.h"
#include "tests/support/TempDeviceRoot.h"
#include "tools/builders/LiteralPoolBuilder.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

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
        TivroKOVAStatics().game = nullptr;
        m_impl.shutdownRuntime();
    }
    cGame* game() { return m_game; }
    // A new frame's empty zone lists.
    static void newFrame() {
        cGame_Statics& s = cGameStatics();
        static_cast<java_util_Vector*>(s.touchZones)->removeAllElements();
        s.touchZonesLocked = false;
    }
    double fillSeconds() {
        return secondsEach(2000, [this] {
            g->setColor(0x102030);
            g->fillRect(0, 0, 480, 800);
        });
    }

    Graphics* g;

private:
    TempDeviceRoot m_root;
    ApplicationImpl m_impl;
    cGame* m_game = nullptr;
    javax_microedition_lcdui_Image* m_screen = nullptr;
};

void BM_Screen_MainMenu(benchmark::State& state) {
    ScreenDevice device;
    cGame* game = device.game();
    cGameStatics().currentState = cGame::STATE_MAIN_MENU;
    cGameStatics().savedGameExists = 1;
    game->initMenu(0);
    runAsRatio(state, device.fillSeconds(), "ratio_to_fill", [&] {
        ScreenDevice::newFrame();
        game->paintMainMenu(device.g);
    });
}
BENCHMARK(BM_Screen_MainMenu);

void BM_Screen_HelpPage(benchmark::State& state) {
    ScreenDevice device;
    cGame* game = device.game();
    std::string page;
    for (int i = 0; i < 60; ++i) page += "Walk with the pad and tap a door to open it. ";
    Array::storeReference(cGameStatics().textCache, 256, String::fromCString(page.c_str()));
    cGameStatics().helpPage = 1;
    runAsRatio(state, device.fillSeconds(), "ratio_to_fill", [&] {
        ScreenDevice::newFrame();
        game->paintHelp(device.g);
    });
}
BENCHMARK(BM_Screen_HelpPage);

void BM_Screen_ItemList(benchmark::State& state) {
    ScreenDevice device;
    cGame* game = device.game();
    ByteArray* order = ObjectRuntime::newByteArray(20);
    for (int i = 0; i < 10; ++i) {
        order->data()[2 * i] = static_cast<int8_t>(i);
        order->data()[2 * i + 1] = 1;
    }
    game->itemOrder = order;
    cGame_Players* p = ObjectRuntime::make<cGame_Players>(game);
    p->itemCount = 10;
    p->items = ObjectRuntime::newObjectArray(nullptr, 10);
    for (int i = 0; i < 10; ++i) {
        cGame_Item* item = ObjectRuntime::make<cGame_Item>(game);
        item->nameTextId = 400 + 2 * i;
        item->owned = true;
        Array::storeReference(p->items, i, item);
    }
    p->ownedItemCount = 10;
    game->player1 = game->activePlayer = p;
    game->activeCharacter = 1;
    cGameStatics().subState = cGame::SUBSTATE_ITEM_LIST;
    runAsRatio(state, device.fillSeconds(), "ratio_to_fill", [&] {
        ScreenDevice::newFrame();
        game->paintItemList(device.g);
    });
}
BENCHMARK(BM_Screen_ItemList);

}  // namespace
