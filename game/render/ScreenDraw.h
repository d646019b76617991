// Small helpers shared by the game's screens: sprite and font lookup, frame
// sizes, the framed box, touch tests and table reads that check their index.
#pragma once

#include <atomic>
#include <cstdint>

#include "game/render/ASprite.h"
#include "game/shell/SensibleRectangle.h"
#include "game/shell/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/Array.h"

namespace screen {

inline ASprite* menuSprite() { return Array::elementOr<ASprite>(cGameStatics().uiSprites, 0); }
inline ASprite* iconSprite() { return Array::elementOr<ASprite>(cGameStatics().uiSprites, 1); }
inline ASprite* bodyFont() { return Array::elementOr<ASprite>(cGameStatics().fonts, 0); }
inline ASprite* titleFont() { return Array::elementOr<ASprite>(cGameStatics().fonts, 1); }

inline int32_t frameWidth(ASprite* s, int32_t f) { return s != nullptr ? s->getFrameWidth(f) : 0; }
inline int32_t frameHeight(ASprite* s, int32_t f) { return s != nullptr ? s->getFrameHeight(f) : 0; }
inline void paintFrame(ASprite* s, javax_microedition_lcdui_Graphics* g, int32_t f, int32_t x,
                       int32_t y) {
    if (s != nullptr && g != nullptr) s->paintFrame(g, f, x, y, 0);
}
inline void setPalette(ASprite* font, int32_t p) {
    if (font != nullptr) font->setCurrentPalette(p);
}
// Stores the size of frame f (+ extra) in buttonWidth/buttonHeight.
inline void measureButton(ASprite* s, int32_t f, int32_t extra) {
    cGame_Statics& st = cGameStatics();
    st.buttonWidth = frameWidth(s, f) + extra;
    st.buttonHeight = frameHeight(s, f) + extra;
}

// The id of the touched zone (or soft-key zone), -1 without one.
inline int32_t touchedId() {
    auto* z = static_cast<SensibleRectangle*>(cGameStatics().touchedZone);
    return z != nullptr ? z->id : -1;
}
inline int32_t touchedId2() {
    auto* z = static_cast<SensibleRectangle*>(cGameStatics().touchedZone2);
    return z != nullptr ? z->id : -1;
}
inline bool touching(int32_t id) { return touchedId() == id; }
inline bool releasedOn(int32_t id) { return cGameStatics().touchReleased && touchedId() == id; }

// Text drawn with a sprite font at an anchor.
void drawLabel(javax_microedition_lcdui_Graphics* g, ASprite* font, String* text, int32_t x,
               int32_t y, int32_t anchor);
// The framed box of the dialogs: black body, grey outline, teal edges.
void paintFramedBox(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w,
                    int32_t h);
// Logs, the first time only for each flag, that index i of what lies
// outside 0..size-1 and is skipped.
void reportOutside(std::atomic<bool>& once, const char* what, int32_t i, int32_t size);
// A byte of a table, or -1 (logged once) when i is outside it.
int32_t checkedByte(ByteArray* table, int32_t i, const char* what);
// The id of a touched zone, -1 for none.
int32_t touchedZoneId(Object* zone);
// The zone touched has this id and the finger has left it.
bool isReleasedOn(Object* zone, int32_t id);
// The blink phase of armed buttons: bit 9 of the tick count.
bool blinkPhase();

}  // namespace screen
