// Gives a loaded sprite font the character map its builder describes.
#pragma once

#include <algorithm>
#include <vector>

#include "game/render/ASprite.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "tools/builders/FontBuilder.h"

inline void installCharMap(ASprite* font, const FontBuilder& builder) {
    const std::vector<int16_t> table = builder.charMapTable();
    ShortArray* map = ObjectRuntime::newShortArray(static_cast<int32_t>(table.size()));
    std::copy(table.begin(), table.end(), map->data());
    font->setCharMap(map);
}
