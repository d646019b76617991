// Small integer routines shared by the world, the renderer and the touch
// code; 32-bit wrap-around, no floating point.
#include "game/shell/cGame.h"
#include "game/scripts/ScriptTrace.h"
#include "runtime/Monitor.h"
#include "runtime/util/java_util_Random.h"

// Supplies absolute values, roots, overlap tests, grid steps and random numbers. The geometry
// works from its arguments alone; only the random routines touch shared state, namely the game's
// generator, under its monitor, and the script trace, which may supply the byte instead. randomInt
// is built from randomByte and this abs.
int32_t cGame::abs(int32_t v) {
    // -2^31 stays itself, as on the device.
    return v < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
}

// Finds the root bit by bit, rounded down; a negative n gives -1. r holds twice the root so far,
// and t is what the square gains from bit b. For 10, bit 1 takes 4 and leaves 6, bit 0 takes 5 and
// leaves 1; r is 6, so the root is 3.
int32_t cGame::integerSquareRoot(int32_t n) {
    if (n < 0) return -1;
    uint32_t rest = static_cast<uint32_t>(n);
    uint32_t r = 0;
    for (int b = 15; b >= 0; --b) {
        const uint32_t t = (r + (1u << b)) << b;
        if (rest >= t) {
            rest -= t;
            r |= 2u << b;
        }
    }
    return static_cast<int32_t>(r >> 1);
}

namespace {

// [a, a + wa) and [b, b + wb) overlap; the sums wrap as on the device.
bool intervalsOverlap(int32_t a, int32_t wa, int32_t b, int32_t wb) {
    auto end = [](int32_t x, int32_t w) {
        return static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(w));
    };
    // Takes the interval that starts first and asks whether it reaches past the start of the
    // other. Touching does not count: [0, 5) and [5, 8) give false.
    return b < a ? end(b, wb) > a : b < end(a, wa);
}

}  // namespace

bool cGame::rectanglesOverlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2,
                              int32_t y2, int32_t w2, int32_t h2) {
    return intervalsOverlap(x1, w1, x2, w2) && intervalsOverlap(y1, h1, y2, h2);
}

// The 64-bit sums cannot wrap, unlike those of the overlap test. The far edges are outside: x 10
// with w 5 covers 10 to 14.
bool cGame::pointInRectangle(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h) {
    const int64_t right = static_cast<int64_t>(x) + w;
    const int64_t bottom = static_cast<int64_t>(y) + h;
    return x <= px && px < right && y <= py && py < bottom;
}

// Used together with stepCellY. Diagonals move the full distance on both axes: direction 2 by 3
// takes (5, 5) to (8, 2). Other directions leave x unchanged.
int32_t cGame::stepCellX(int32_t x, int32_t direction, int32_t distance) {
    const uint32_t ux = static_cast<uint32_t>(x), ud = static_cast<uint32_t>(distance);
    switch (direction) {
        case 0: case 1: case 2: return static_cast<int32_t>(ux + ud);
        case 4: case 5: case 6: return static_cast<int32_t>(ux - ud);
        default: return x;
    }
}

int32_t cGame::stepCellY(int32_t y, int32_t direction, int32_t distance) {
    const uint32_t uy = static_cast<uint32_t>(y), ud = static_cast<uint32_t>(distance);
    switch (direction) {
        case 0: case 6: case 7: return static_cast<int32_t>(uy + ud);
        case 2: case 3: case 4: return static_cast<int32_t>(uy - ud);
        default: return y;
    }
}

int32_t cGame::randomByte() {
    ScriptTrace::Call trace("randomByte");
    int32_t chosen = 0;
    // A value supplied by the trace is returned without advancing the generator.
    if (trace.reported() && ScriptTrace::sink->random(chosen)) return chosen;
    if (random == nullptr) return 0;
    Synchronized lock(random);
    return static_cast<int32_t>((random->step() >> 16) & 0xFF);
}

int32_t cGame::randomInt() {
    uint32_t bits = 0;
    // The first byte drawn ends up on top. The pattern 0x80000000 stays negative through abs.
    for (int i = 0; i < 4; ++i) bits = (bits << 8) | static_cast<uint32_t>(randomByte());
    return abs(static_cast<int32_t>(bits));
}
