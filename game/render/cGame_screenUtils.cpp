// Small drawing operations several screens share.
#include "game/render/ASprite.h"
#include "game/shell/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "wince/WinCE.h"

// Draws highlight boxes, fills, borders and clipped text for the screens to share. The methods
// keep no state of their own: they work on the graphics object passed in, or on the one in the
// statics, and return without drawing when it is null. Colours and clips set here stay on that
// object, except in drawTextBox, which puts the earlier clip back.
void cGame::paintHighlightBox(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w,
                              int32_t h, int32_t style) {
    if (ObjectRuntime::isNullReported(g)) return;
    // The ring comes from nested fills, largest first: 2 pixels out, then 1 pixel out, then the
    // body on top. Another order would cover the ring.
    if (style == 3 || style == 5) {
        // The armed item blinks.
        const bool dark = (GetTickCount() & 0x200) != 0 && cGameStatics().longPressArmed;
        if (dark) {
            g->setColor(0, 0, 0);
        } else {
            g->setColor(255, 255, 255);
        }
        g->fillRect(x - 2, y - 2, w + 4, h + 4);
        g->setColor(144, 149, 139);
        g->fillRect(x - 1, y - 1, w + 2, h + 2);
    }
    // For a style outside 2 to 5 no colour is set, so the body and the lower bands use whatever
    // colour is current.
    if (style == 2) {
        g->setColor(58, 60, 55);
    } else if (style >= 3 && style <= 5) {
        g->setColor(144, 149, 139);
    }
    g->fillRect(x, y, w, h);
    if (style == 2) {
        g->setColor(63, 63, 58);
    } else if (style >= 3 && style <= 5) {
        g->setColor(149, 152, 143);
    }
    g->fillRect(x + 1, y + h - 5, w - 2, 4);
    g->fillRect(x + 1, y + h - 7, w - 2, 1);
    g->setColor(101, 141, 46);
    g->fillRect(x + 1, y, w - 2, 1);
    g->setColor(54, 76, 25);
    g->fillRect(x + 1, y + h - 1, w - 2, 1);
    g->setColor(187, 165, 162);
    g->fillRect(x, y + 1, 1, h - 2);
    g->fillRect(x + w - 1, y + 1, 1, h - 2);
}

void cGame::fillBlackRect(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w,
                          int32_t h) {
    if (ObjectRuntime::isNullReported(g)) return;
    g->setColor(0, 0, 0);
    g->fillRect(x, y, w, h);
}

void cGame::drawFlashBorder(javax_microedition_lcdui_Graphics* g) {
    if (cGameStatics().alertTimer <= 0) return;
    // Shows the border only in the later half of each 600 ms.
    if (GetTickCount() % 600 <= 300) return;
    if (ObjectRuntime::isNullReported(g)) return;
    for (int32_t i = 0; i < 4; ++i) {
        // Four nested outlines darken inwards: FF0000, CC0000, 990000 and 660000.
        g->setColor(0xFF0000 - i * 0x330000);
        g->drawRect(i, i, 479 - 2 * i, 799 - 2 * i);
    }
}

void cGame::setClip(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w,
                    int32_t h) {
    if (ObjectRuntime::isNullReported(g)) return;
    g->setClip(x, y, w, h);
}

void cGame::drawRectOutline(int32_t x, int32_t y, int32_t w, int32_t h) {
    auto* g = static_cast<javax_microedition_lcdui_Graphics*>(cGameStatics().graphics);
    if (ObjectRuntime::isNullReported(g)) return;
    g->drawRect(x, y, w, h);
}

// Wraps the text to the clip width and draws all of it, leaving the clip to hide what does not
// fit. The two unnamed parameters have no effect.
int32_t cGame::drawTextBox(javax_microedition_lcdui_Graphics* g, String* text, int32_t /*start*/,
                           int32_t x, int32_t y, int32_t clipLeft, int32_t clipTop,
                           int32_t clipRight, int32_t clipBottom, int32_t /*font*/, int32_t align) {
    if (ObjectRuntime::isNullReported(g)) return 0;
    auto* fonts = static_cast<Array*>(cGameStatics().fonts);
    auto* font = fonts != nullptr && fonts->m_length > 0
                     ? static_cast<ASprite*>(Array::loadReference(fonts, 0))
                     : nullptr;
    if (ObjectRuntime::isNullReported(font)) return 0;
    const int32_t cx = g->getClipX(), cy = g->getClipY();
    const int32_t cw = g->getClipWidth(), ch = g->getClipHeight();
    g->setClip(clipLeft, clipTop, clipRight - clipLeft, clipBottom - clipTop);
    ShortArray* lines = font->wrapText(text, clipRight - clipLeft, false);
    // Translates the align bits to the anchor values of drawTextPage. The 20 that paintMessageBox
    // passes is 0x14; of the bits tested only 0x10 is set, so the anchor is 4.
    int32_t anchor = 0;
    if ((align & 0x20) != 0) anchor |= 1;
    if ((align & 0x40) != 0) anchor |= 8;
    if ((align & 0x10) != 0) anchor |= 4;
    if ((align & 0x01) != 0) anchor |= 2;
    int32_t count = 0;
    if (lines != nullptr && lines->m_length > 0) {
        count = ASprite::wrapValue(lines, 0);
        font->drawTextPage(g, text, lines, x, y, 0, -1, anchor, -1);
    }
    g->setClip(cx, cy, cw, ch);
    // Counts every wrapped line, visible or not: 10 lines of height 18 give 200. Without lines the
    // result is 0.
    return (font->lineHeight + 2) * count;
}
