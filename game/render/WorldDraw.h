// Reads shared by the world's painters: map layers, game objects and their
// kind records, and the once-only reports of data a painter cannot draw.
#pragma once

#include <atomic>
#include <cstdint>

#include "game/render/ScreenDraw.h"
#include "game/world/objects/cGame_GameObject.h"
#include "runtime/Array.h"

namespace world_draw {

// Layer value at cell (x, y) of a [x][y] layer; a missing column or cell is
// reported by the array access and reads 0.
inline int32_t layerByte(ObjectArray* layer, int32_t x, int32_t y) {
    return Array::loadByte(static_cast<Array*>(Array::loadReference(layer, x)), y);
}
inline int32_t layerShort(ObjectArray* layer, int32_t x, int32_t y) {
    return Array::loadShort(static_cast<Array*>(Array::loadReference(layer, x)), y);
}

inline cGame_GameObject* gameObject(cGame* game, int32_t index) {
    return Array::elementOr<cGame_GameObject>(game->gameObjects, index);
}
// Element i of the kind record of object o; 0 when the record or the
// element is missing.
inline int32_t kindValue(cGame* game, cGame_GameObject* o, int32_t i) {
    auto* record = Array::elementOr<ShortArray>(game->objectKinds, o->kind);
    if (record == nullptr || i < 0 || i >= record->m_length) return 0;
    return record->data()[i];
}

// The range of object group g (0..5) in objectDrawOrder.
inline int32_t groupStart(int32_t g) {
    return cGameStatics().zoneMetrics[g];
}
inline int32_t groupEnd(int32_t g) {
    return cGameStatics().zoneMetrics[6 + g];
}

// Logs, the first time for each flag only, that a painter skips something.
void reportSkipped(std::atomic<bool>& once, const char* what, int32_t value);
// Frame f of s at (x, y); a missing sprite is reported once per flag.
void drawFrame(std::atomic<bool>& once, const char* what, ASprite* s,
               javax_microedition_lcdui_Graphics* g, int32_t f, int32_t x, int32_t y,
               int32_t flags);

}  // namespace world_draw
