// cGame's one-call text drawing with the body font.
#include "game/render/ASprite.h"
#include "game/shell/cGame.h"
#include "platform/lcdui/Raster.h"
#include "runtime/Array.h"
#include "runtime/PendingException.h"

namespace {
// Draws a string with the font in slot 0 of the shared fonts, translating the game's alignment
// bits into anchor flags, and returns the x position behind the text.
constexpr int32_t kAlignLeft = 0x10;
constexpr int32_t kAlignCentre = 0x20;
constexpr int32_t kAlignRight = 0x40;
}  // namespace

int32_t cGame::drawText(javax_microedition_lcdui_Graphics* g, String* text, int32_t x, int32_t y,
                        int32_t /*extra: no effect*/, int32_t align) {
    auto* fonts = static_cast<ObjectArray*>(cGameStatics().fonts);
    // A missing font is reported and x comes back unchanged, as if the text had no width.
    if (ObjectRuntime::isNullReported(fonts) || fonts->m_length < 1) return x;
    auto* font = static_cast<ASprite*>(fonts->data()[0]);
    if (ObjectRuntime::isNullReported(font)) return x;
    int32_t anchor = 0;
    // Bits outside these three have no effect: 0x24 simply centres.
    if ((align & kAlignCentre) != 0) anchor |= Anchor::kHCenter;
    if ((align & kAlignRight) != 0) anchor |= Anchor::kRight;
    if ((align & kAlignLeft) != 0) anchor |= Anchor::kLeft;
    font->drawString(g, text, nullptr, x, y, anchor, true);
    // The width is the one left in the statics by drawString. The unsigned addition wraps instead
    // of overflowing.
    return static_cast<int32_t>(static_cast<uint32_t>(x) +
                                static_cast<uint32_t>(ASpriteStatics().stringWidth));
}
