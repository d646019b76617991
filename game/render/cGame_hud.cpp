// Pieces of the HUD that other screens draw: the item icon and the dial.
#include "game/render/ScreenDraw.h"
#include "game/shell/Unbuilt.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"

using namespace screen;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {
// The icon number of the item in a slot: its definition's extra 1; -1 for
// a slot without an item.
int32_t iconNumberOf(cGame_Players* player, int32_t slot) {
    auto* item = player != nullptr ? Array::elementOr<cGame_Item>(player->items, slot) : nullptr;
    return item != nullptr ? item->extra1 : -1;
}
}  // namespace

void cGame::paintInventoryIcon(Graphics* g, int32_t slot, int32_t x, int32_t y) {
    ASprite* icons = Array::elementOr<ASprite>(cGameStatics().hudSprites, 1);
    const int32_t icon = iconNumberOf(activePlayer, slot);
    const int32_t frames = icons != nullptr ? icons->getFrameCount() : 0;
    if (icon < 0 || icon + 1 >= frames) {
        static std::atomic<bool> once{false};
        reportOutside(once, "item icon frame", icon + 1, frames);
        return;
    }
    paintFrame(icons, g, 0, x + 2, y + 1);
    paintFrame(icons, g, icon + 1, x + 2, y + 1);
}

void cGame::paintDial(Graphics* g) {
    cGame_Statics& s = cGameStatics();
    ASprite* dial = Array::elementOr<ASprite>(s.spriteBankF, 2);
    const int32_t x = s.screenCentreX, y = IDefinesStatics().dialCenterY;
    paintFrame(dial, g, 0, x, y);
    paintFrame(dial, g, 1, x, y);
    paintFrame(dial, g, s.dialSetting + 2, x, y);
}

void cGame::paintHealthGauge(javax_microedition_lcdui_Graphics*) { UNBUILT("cGame::paintHealthGauge"); }
void cGame::paintHud(javax_microedition_lcdui_Graphics*) { UNBUILT("cGame::paintHud"); }
