// Pieces of the HUD that other screens draw: the item icon and the dial.
#include "game/render/ScreenDraw.h"
#include "game/shell/Unbuilt.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"

using namespace screen;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {
// The item's icon number. The icon comes with the item definitions; until
// then an item shows the icon of its index.
int32_t iconNumberOf(cGame_Players* player, int32_t slot) {
    if (player == nullptr || player->items == nullptr || slot < 0 || slot >= player->items->m_length) {
        return -1;
    }
    UNBUILT("cGame_Item icon (the item's index stands in)");
    return slot;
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
