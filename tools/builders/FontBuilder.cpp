/*
 * Turns a list of characters and box sizes into a sprite and a matching hash table from character
 * to frame. The position of a character in the list ties the two together: entry i has frame i +
 * 2, in frameOf(), sprite() and charMapTable() alike.
 */
#include "tools/builders/FontBuilder.h"

void FontBuilder::glyph(char16_t c, Glyph g) {
    m_glyphs.push_back({c, g});
}

void FontBuilder::glyphs(const std::u16string& chars, Glyph g) {
    for (char16_t c : chars) glyph(c, g);
}

int FontBuilder::frameOf(char16_t c) const {
    // The first match wins when a character was added twice; 2 skips the metrics frame and the
    // missing glyph.
    for (size_t i = 0; i < m_glyphs.size(); ++i)
        if (m_glyphs[i].first == c) return static_cast<int>(i) + 2;
    return 1;
}

std::vector<uint8_t> FontBuilder::sprite() const {
    SpriteBuilder s;
    s.flags = 0x1000000 | 0x10 | 0x400;
    s.colourFormat = 0x8888;
    s.encoding = 0x0200;
    s.coloursPerPalette = 2;
    // Boxes are filled with index 1, so colour c shows and index 0 stays unused by them.
    for (uint32_t c : boxColours) s.palettes.push_back({0x00FF00FF, c});
    const int marker = s.addModule({5, 0, 1, 1, {}, {}});
    // The marker has no pixels but still gets a byte list, which keeps the lists in step with the
    // modules.
    s.moduleBytes.push_back({});
    // One box module per glyph size.
    std::map<std::pair<int, int>, int> boxes;
    auto box = [&](int w, int h) {
        auto it = boxes.find({w, h});
        if (it != boxes.end()) return it->second;
        const int m = s.addImage(w, h);
        s.moduleBytes.push_back(
            SpriteBuilder::encode(0x0200, std::vector<uint8_t>(static_cast<size_t>(w * h), 1)));
        boxes[{w, h}] = m;
        return m;
    };
    // The metrics are the gaps between the markers: the defaults put them at y 0, 8 and 10, for
    // height 8 and spacing 2.
    s.addFrame({{marker, 0, baseline}, {marker, 0, baseline + lineHeight},
                {marker, 0, baseline + lineHeight + lineSpacing}});
    auto glyphFrame = [&](const Glyph& g) {
        std::vector<SpriteBuilder::FModule> parts{{marker, g.advance, 0}};
        if (g.width > 0 && g.height > 0) parts.push_back({box(g.width, g.height), 0, 0});
        s.addFrame(parts, 0, 0, g.width, g.height);
    };
    // Must come before the mapped glyphs, or frame 1 would not be the missing glyph.
    glyphFrame(missing);
    for (const auto& [c, g] : m_glyphs) glyphFrame(g);
    return s.build();
}

std::vector<int16_t> FontBuilder::charMapTable() const {
    std::vector<std::vector<std::pair<int, int>>> bucket(static_cast<size_t>(buckets));
    for (size_t i = 0; i < m_glyphs.size(); ++i) {
        const int c = m_glyphs[i].first;
        bucket[static_cast<size_t>(c % buckets)].push_back({c, static_cast<int>(i) + 2});
    }
    std::vector<int16_t> t{static_cast<int16_t>(buckets)};
    for (int j = 0; j < buckets; ++j) {
        // An empty bucket's first pair maps its own index to the missing glyph.
        const auto first = bucket[j].empty() ? std::pair<int, int>{j, 1} : bucket[j][0];
        t.push_back(static_cast<int16_t>(first.first));
        t.push_back(static_cast<int16_t>(first.second));
    }
    for (int j = 0; j < buckets; ++j) {
        // The table above holds a bucket's first pair; the rest follow here as bucket, number of
        // pairs, pairs. With 7 buckets, 'A' (65) and 'H' (72) both fall in bucket 2, so adding
        // them in that order appends 2, 1, 72, 3.
        if (bucket[j].size() < 2) continue;
        t.push_back(static_cast<int16_t>(j));
        t.push_back(static_cast<int16_t>(bucket[j].size() - 1));
        for (size_t k = 1; k < bucket[j].size(); ++k) {
            t.push_back(static_cast<int16_t>(bucket[j][k].first));
            t.push_back(static_cast<int16_t>(bucket[j][k].second));
        }
    }
    return t;
}
