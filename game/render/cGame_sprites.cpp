// cGame's sprite services: sprites built from package entries and the
// translucent rectangle fill of filled-rectangle modules.
#include <algorithm>

#include "game/render/ASprite.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/lang/java_lang_System.h"

namespace {
// Turns package entries into sprites and fills rectangles with a colour through a small pixel
// tile. At startup one package supplies the splash and another the font with its character map;
// both sprites end up in shared arrays that the painters read by slot. The fill works in two
// steps: prepareTranslucentFill sets the shared tile to a colour, and fillTranslucentRect then
// repeats that tile over the visible part of a rectangle.
constexpr int32_t kTile = 16;
constexpr int32_t kFontCharMapEntry = 2;
constexpr int32_t kPackageModeResource = 1;
}  // namespace

// Reads from the package that is currently open, so openPackage must come first. A missing or
// empty entry gives a null sprite.
ASprite* cGame::loadSprite(int32_t n, bool cacheImages, bool freeData) {
    return loadSpriteFromBytes(readPackageEntry(n), cacheImages, freeData);
}

void cGame::loadStartupSprites() {
    cGame_Statics& s = cGameStatics();
    s.packageMode = kPackageModeResource;
    openPackage(ObjectRuntime::stringLiteral(LiteralId::kSplashPackage), nullptr, 0);
    // The splash is turned into images for all its palettes and then drops its source data. The
    // font below keeps its data and gets no images built here.
    ASprite* splash = loadSprite(1, true, true);
    Array::storeReference(static_cast<Array*>(s.splashSprites), 1, splash);
    closePackage();

    s.packageMode = kPackageModeResource;
    openPackage(ObjectRuntime::stringLiteral(LiteralId::kFontPackage), nullptr, 0);
    ASprite* font = loadSprite(0, false, false);
    // Stored even when loading failed; drawText then finds null in slot 0 and reports it.
    Array::storeReference(static_cast<Array*>(s.fonts), 0, font);
    if (font != nullptr) {
        // The map is a record of the same package as the font, so it must be read before
        // closePackage.
        Object* map = readTypedArrayEntry(kFontCharMapEntry);
        // Any other record gives no map (logged by setCharMap).
        font->setCharMap(map != nullptr && map->m_classId == ClassId::ShortArray
                             ? static_cast<ShortArray*>(map)
                             : nullptr);
        font->setCurrentPalette(0);
    }
    closePackage();
}

// No data, an empty array, a failed allocation and a failed load all end in null, so callers have
// one case to check. freeData has an effect only together with cacheImages, since without images
// the sprite still needs its data.
ASprite* cGame::loadSpriteFromBytes(ByteArray* data, bool cacheImages, bool freeData) {
    if (data == nullptr || data->m_length == 0) return nullptr;
    ASprite* sprite = ObjectRuntime::make<ASprite>();
    if (sprite == nullptr || !sprite->load(data, 0)) return nullptr;
    if (cacheImages) {
        // Images for every palette must exist before the data is dropped below, because they can
        // no longer be built from it afterwards.
        for (int32_t p = 0; p < sprite->paletteCount; ++p) sprite->buildCacheImages(p, 0, -1, -1);
        if (freeData) {
            // From now on the sprite draws from its Images only.
            sprite->moduleData = nullptr;
            sprite->moduleDataOffsets = nullptr;
            sprite->palettes = nullptr;
            if (ASpriteStatics().gcAroundLoad) java_lang_System::gc();
        }
    }
    return sprite;
}

void cGame::prepareTranslucentFill(int32_t colour) {
    cGame_Statics& s = cGameStatics();
    // The colour alone is not enough: it may equal the initial tileColor while no tile exists yet.
    if (colour == s.tileColor && s.tilePixels != nullptr) return;
    auto* tile = static_cast<IntArray*>(s.tilePixels);
    if (tile == nullptr) {
        tile = ObjectRuntime::newIntArray(kTile * kTile);
        if (tile == nullptr || tile->m_elements == nullptr) return;
        s.tilePixels = tile;
    }
    s.tileColor = colour;
    std::fill_n(tile->data(), kTile * kTile, colour);
}

// Paints with the colour of the last prepareTranslucentFill and does nothing if no tile was ever
// made. The caller's clip is narrowed for the drawing and put back at the end.
void cGame::fillTranslucentRect(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y,
                                int32_t w, int32_t h) {
    auto* tile = static_cast<IntArray*>(cGameStatics().tilePixels);
    if (g == nullptr || tile == nullptr) return;
    const int32_t cx = g->getClipX(), cy = g->getClipY();
    const int32_t cw = g->getClipWidth(), ch = g->getClipHeight();
    // The sums are made in 64 bits so that x + w cannot overflow. With x = -10, w = 50 and a clip
    // from 0 to 100, x0 is 0 and w0 is 40.
    const int64_t x0 = std::max<int64_t>(x, cx), y0 = std::max<int64_t>(y, cy);
    const int64_t w0 = std::min<int64_t>(int64_t{x} + w, int64_t{cx} + cw) - x0;
    const int64_t h0 = std::min<int64_t>(int64_t{y} + h, int64_t{cy} + ch) - y0;
    if (w0 <= 0 || h0 <= 0) return;
    g->setClip(static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(w0),
               static_cast<int32_t>(h0));
    // An area below 256 pixels fits into the tile's buffer in one piece. All its pixels are equal,
    // so they can be read with a row length of w0: 100 by 2 takes 200 of them in one call.
    if (w0 * h0 < kTile * kTile) {
        ASprite::drawRGB(g, tile, 0, static_cast<int32_t>(w0), static_cast<int32_t>(x0),
                         static_cast<int32_t>(y0), static_cast<int32_t>(w0),
                         static_cast<int32_t>(h0), true, 0);
    } else {
        // The clip cuts the last row and column of tiles.
        for (int64_t tx = x0; tx < x0 + w0; tx += kTile) {
            // Tiles start at x0, y0 in steps of 16: a height of 40 from 0 needs rows at 0, 16 and
            // 32.
            for (int64_t ty = y0; ty < y0 + h0; ty += kTile) {
                ASprite::drawRGB(g, tile, 0, kTile, static_cast<int32_t>(tx),
                                 static_cast<int32_t>(ty), kTile, kTile, true, 0);
            }
        }
    }
    g->setClip(cx, cy, cw, ch);
}
