// Box-glyph sprite fonts on the sprite builder: frame 0 carries the metrics,
// frame 1 is the glyph of characters missing from the map, and every mapped
// character has a frame whose first frame module (a marker) gives its advance
// and whose second draws a box. The character-map table comes with it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/builders/SpriteBuilder.h"

class FontBuilder {
public:
    struct Glyph {
        int advance;
        int width;  // box size; 0 draws nothing
        int height;
    };

    int lineHeight = 8;
    int lineSpacing = 2;
    int baseline = 0;  // y offset of frame 0's first frame module
    int buckets = 7;
    // Palette p draws boxes in colour p of this list (all opaque).
    std::vector<uint32_t> boxColours = {0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00};
    Glyph missing{4, 3, 8};

    // Maps c to a new glyph frame.
    void glyph(char16_t c, Glyph g);
    void glyphs(const std::u16string& chars, Glyph g);
    int frameOf(char16_t c) const;

    std::vector<uint8_t> sprite() const;
    std::vector<int16_t> charMapTable() const;

private:
    std::vector<std::pair<char16_t, Glyph>> m_glyphs;
};
