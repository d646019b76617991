/*
 * Fills vectors of exactly n bytes from a seeded xorshift generator, so equal arguments give equal
 * bytes in every run. Each function starts its own generator from the seed and keeps no state
 * between calls.
 */
#include "tools/builders/PackageSamples.h"

#include <cstring>

namespace {

struct XorShift {
    uint32_t s;
    // A state of 0 would stay 0 for ever; the + 1 where the callers set s makes seed 0 start from
    // 1.
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
};

}  // namespace

namespace PackageSamples {

std::vector<uint8_t> random(size_t n, uint32_t seed) {
    XorShift r{seed * 2654435761u + 1};
    std::vector<uint8_t> out(n);
    for (uint8_t& b : out) b = static_cast<uint8_t>(r.next() >> 24);
    return out;
}

std::vector<uint8_t> textLike(size_t n, uint32_t seed) {
    static const char* const words[] = {
        "the",    "harbour", "gate",  "opens", "at",   "dawn", "and",   "Ironfall", "guards",
        "watch",  "every",   "ship",  "from",  "the",  "wall", "keys",  "of",       "iron",
        "door",   "north",   "tower", "you",   "must", "find", "a",     "way",      "inside",
        "quickly", "é",      "über",  "€5",    "\n",   "!",    "?",     ","};
    constexpr size_t kWords = sizeof(words) / sizeof(words[0]);
    XorShift r{seed * 2654435761u + 1};
    std::vector<uint8_t> out;
    // A word and its space take at most 9 bytes, so the loop overshoots n by at most 8 and the
    // reserve covers it.
    out.reserve(n + 16);
    while (out.size() < n) {
        const char* w = words[r.next() % kWords];
        out.insert(out.end(), w, w + std::strlen(w));
        out.push_back(' ');
    }
    // Cuts the overshoot, possibly inside a word or a multi-byte character.
    out.resize(n);
    return out;
}

std::vector<uint8_t> runHeavy(size_t n, uint32_t seed) {
    XorShift r{seed * 2654435761u + 1};
    std::vector<uint8_t> out;
    out.reserve(n);
    while (out.size() < n) {
        const uint8_t value = static_cast<uint8_t>(r.next() % 4);
        // Runs are 1 to 300 long; the next one may draw the same value and so lengthen this one.
        const size_t run = 1 + r.next() % 300;
        for (size_t i = 0; i < run && out.size() < n; i++) out.push_back(value);
    }
    return out;
}

std::vector<uint8_t> spriteLike(size_t n, uint32_t seed) {
    // Rows of 64 palette indices: a transparent background, a few shapes
    // repeated from row to row and some dithering.
    XorShift r{seed * 2654435761u + 1};
    std::vector<uint8_t> out(n);
    size_t i = 0;
    while (i < n) {
        const uint8_t colour = static_cast<uint8_t>(1 + r.next() % 15);
        // left and width are at most 31 each, so a shape ends before column 62 and fits the
        // 64-wide row.
        const size_t left = r.next() % 32;
        const size_t width = 8 + r.next() % 24;
        const size_t rows = 4 + r.next() % 28;
        for (size_t row = 0; row < rows && i < n; row++) {
            for (size_t x = 0; x < 64 && i < n; x++, i++) {
                const bool inside = x >= left && x < left + width;
                uint8_t v = inside ? colour : 0;
                // About one shape pixel in 16 goes up by one, so values reach 16.
                if (inside && (r.next() & 15) == 0) v = static_cast<uint8_t>(v + 1);
                out[i] = v;
            }
        }
    }
    return out;
}

}  // namespace PackageSamples
