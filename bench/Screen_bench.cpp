// Screen frames against a full-screen fillRect in the same run: the main
// menu, a help page (wrapped again every frame, as the game does) and the
// item list, each reported as ratio_to_fill.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/RatioToBaseline.h"
#include "bench/ScreenDevice.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"

namespace {

// The menu is built once by initMenu, before the timing. Each timed pass only starts a new frame
// and paints.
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
    // Sixty copies of a 45-character sentence make a page of 2700 characters, so that wrapping is
    // a real part of the frame's work.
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
    // Two bytes for each row: the item's index, then 1. Row 3 puts 3 in byte 6 and 1 in byte 7, so
    // ten rows fill the 20 bytes exactly.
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
        // The name ids go up in steps of two, from 400 for the first item to 418 for the tenth.
        item->nameTextId = 400 + 2 * i;
        item->owned = true;
        Array::storeReference(p->items, i, item);
    }
    // Kept equal to the number of items flagged as owned above, here all ten.
    p->ownedItemCount = 10;
    // Both pointers name the same player, so whichever one the paint code follows leads to the ten
    // items above.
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
