// The two splash screens: the boot splash of the very first frame and the
// splash counted before the main menu.
#include "game/render/ASprite.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/TivroKOVA.h"
#include "game/shell/cGame.h"
#include "platform/host/HostGlobals.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/StringBuffer.h"

namespace {

// Draws a black screen with the splash picture in the middle and three centred text lines near the
// bottom. The boot splash and the later one share this painter and differ only in where the size
// and centre come from. Picture and font are the sprites that loadStartupSprites stores in the
// shared statics, so it has to run first for them to appear. A missing picture is reported and the
// texts are still drawn.
void paintSplashScreen(cGame* game, javax_microedition_lcdui_Graphics* g, int32_t width,
                       int32_t height, int32_t centreX, int32_t centreY) {
    cGame_Statics& s = cGameStatics();
    g->setColor(0);
    g->fillRect(0, 0, width, height);
    auto* sprites = static_cast<Array*>(s.splashSprites);
    // Slot 1 is where loadStartupSprites puts the splash. The length is checked before the slot is
    // read.
    auto* picture = sprites != nullptr && sprites->m_length > 1
                        ? static_cast<ASprite*>(Array::loadReference(sprites, 1))
                        : nullptr;
    if (!ObjectRuntime::isNullReported(picture)) picture->paintFrame(g, 0, centreX, centreY, 0);
    const int32_t palette = game->fontPalette;
    // The lines stand at fixed distances from the bottom: a height of 800 gives 660, 700 and 740.
    // Bit 0x20 of the alignment makes centreX their middle.
    cGame::drawText(g, game->versionLine(), centreX, height - 140, palette, 0x24);
    cGame::drawText(g, cGame::getText(302), centreX, height - 100, palette, 0x24);
    cGame::drawText(g, cGame::getText(303), centreX, height - 60, palette, 0x24);
}

}  // namespace

// Builds a new string on each call from the label and the application's version property. Without
// a midlet the version stays null, and if the buffer cannot be made the result is null.
String* cGame::versionLine() {
    StringBuffer* line = ObjectRuntime::make<StringBuffer>(16);
    if (line == nullptr) return nullptr;
    line->append(ObjectRuntime::stringLiteral(LiteralId::kVersionLabel));
    auto* midlet = static_cast<TivroKOVA*>(cGameStatics().midlet);
    String* version = nullptr;
    if (!ObjectRuntime::isNullReported(midlet)) {
        version = midlet->getAppProperty(ObjectRuntime::stringLiteral(LiteralId::kVersionProperty));
    }
    line->append(version);
    return line->toString();
}

// Uses constants for size and centre, so it does not depend on the screen fields that paintSplash
// reads.
void cGame::paintBootSplash(javax_microedition_lcdui_Graphics* g) {
    if (g == nullptr) return;
    paintSplashScreen(this, g, kVirtualScreenWidth, kVirtualScreenHeight, 240, 400);
}

void cGame::paintSplash(javax_microedition_lcdui_Graphics* g) {
    if (g == nullptr) return;
    const cGame_Statics& s = cGameStatics();
    paintSplashScreen(this, g, s.screenWidth, s.screenHeight, s.screenCentreX, s.screenCentreY);
}
