/*
 * Draws labels and the dialog box, and answers touch, blink and table questions for the screens.
 * Missing objects and bad indexes lead to a skipped drawing or -1 instead of a failure.
 */
#include "game/render/ScreenDraw.h"

#include "runtime/Log.h"
#include "runtime/lang/java_lang_System.h"

namespace screen {

void drawLabel(javax_microedition_lcdui_Graphics* g, ASprite* font, String* text, int32_t x,
               int32_t y, int32_t anchor) {
    if (font == nullptr || g == nullptr || text == nullptr) return;
    font->drawString(g, text, x, y, anchor, true);
}

void paintFramedBox(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w,
                    int32_t h) {
    cGame::fillBlackRect(g, x, y, w, h);
    g->setColor(77, 81, 72);
    // drawRect covers one pixel more than the width given: x 10 and w 460 end at column 469, the
    // last of the fill.
    g->drawRect(x, y, w - 1, h - 1);
    g->setColor(8, 78, 86);
    // These four lines lie one pixel outside the box and leave its corners open.
    g->drawLine(x, y - 1, x + w - 1, y - 1);
    g->drawLine(x, y + h, x + w - 1, y + h);
    g->drawLine(x - 1, y, x - 1, y + h - 1);
    g->drawLine(x + w, y, x + w, y + h - 1);
}

void reportOutside(std::atomic<bool>& once, const char* what, int32_t i, int32_t size) {
    if (!once.exchange(true)) logMessage("%s %d outside 0..%d: skipped", what, i, size - 1);
}

int32_t checkedByte(ByteArray* table, int32_t i, const char* what) {
    if (table != nullptr && i >= 0 && i < table->m_length) return table->data()[i];
    // The flag is shared by all callers, so only the first bad read of any table is logged.
    static std::atomic<bool> once{false};
    reportOutside(once, what, i, table != nullptr ? table->m_length : 0);
    return -1;
}

int32_t touchedZoneId(Object* zone) {
    auto* z = static_cast<SensibleRectangle*>(zone);
    return z != nullptr ? z->id : -1;
}

bool isReleasedOn(Object* zone, int32_t id) {
    return touchedZoneId(zone) == id && cGameStatics().touchReleased;
}

// Bit 9 changes every 512 ms, so a full blink takes 1024 ms.
bool blinkPhase() { return (java_lang_System::currentTimeMillis() & 0x200) != 0; }

}  // namespace screen
