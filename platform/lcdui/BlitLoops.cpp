#include "platform/lcdui/BlitLoops.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/lcdui/PixelFormat.h"
#include "wince/TargetClones.h"

namespace {

using V8u16 = uint16_t __attribute__((vector_size(16)));
using V8s16 = int16_t __attribute__((vector_size(16)));
using V8u32 = uint32_t __attribute__((vector_size(32)));

template <class V>
V load(const void* p) {
    V v;
    memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
void store(void* p, V v) {
    memcpy(p, &v, sizeof v);
}

// Swapping the halves of each 32-bit lane and then reversing the lanes maps
// to two instructions on SSE2; a direct 16-bit reversal lowers to a
// lane-by-lane sequence.
V8u16 reversed(V8u16 v) {
    using V4u32 = uint32_t __attribute__((vector_size(16)));
    V4u32 w = reinterpret_cast<V4u32>(v);
    w = (w << 16) | (w >> 16);
    return reinterpret_cast<V8u16>(__builtin_shuffle(w, V4u32{3, 2, 1, 0}));
}

using V4u32 = uint32_t __attribute__((vector_size(16)));
using V2u64 = uint64_t __attribute__((vector_size(16)));

// out[j] = column j of the 8 x 8 block of 16-bit pixels whose rows start at
// in, pitch bytes apart: three rounds of interleaving.
[[gnu::always_inline]] inline void transposeTile(const uint8_t* in, intptr_t pitch,
                                                 uint16_t (*out)[8]) {
    V8u16 a[8], b[8];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) a[k] = load<V8u16>(in + k * pitch);
#pragma GCC unroll 8
    for (int k = 0; k < 8; k += 2) {
        b[k / 2] = __builtin_shuffle(a[k], a[k + 1], V8u16{0, 8, 1, 9, 2, 10, 3, 11});
        b[4 + k / 2] = __builtin_shuffle(a[k], a[k + 1], V8u16{4, 12, 5, 13, 6, 14, 7, 15});
    }
    // c[4g + m]: rows 0-3 of columns 4g + 2m and 4g + 2m + 1; c[4g + 2 + m]:
    // rows 4-7 of the same columns.
    V4u32 c[8];
#pragma GCC unroll 8
    for (int g = 0; g < 2; ++g) {
#pragma GCC unroll 8
        for (int q = 0; q < 2; ++q) {
            const V4u32 x = reinterpret_cast<V4u32>(b[4 * g + 2 * q]);
            const V4u32 y = reinterpret_cast<V4u32>(b[4 * g + 2 * q + 1]);
            c[4 * g + 2 * q] = __builtin_shuffle(x, y, V4u32{0, 4, 1, 5});
            c[4 * g + 2 * q + 1] = __builtin_shuffle(x, y, V4u32{2, 6, 3, 7});
        }
    }
#pragma GCC unroll 8
    for (int g = 0; g < 2; ++g) {
#pragma GCC unroll 8
        for (int m = 0; m < 2; ++m) {
            const V2u64 top = reinterpret_cast<V2u64>(c[4 * g + m]);
            const V2u64 bottom = reinterpret_cast<V2u64>(c[4 * g + 2 + m]);
            store(out[4 * g + 2 * m], __builtin_shuffle(top, bottom, V2u64{0, 2}));
            store(out[4 * g + 2 * m + 1], __builtin_shuffle(top, bottom, V2u64{1, 3}));
        }
    }
}

// The same for 32-bit pixels, as four 4 x 4 blocks.
[[gnu::always_inline]] inline void transposeTile(const uint8_t* in, intptr_t pitch,
                                                 uint32_t (*out)[8]) {
#pragma GCC unroll 8
    for (int rowHalf = 0; rowHalf < 2; ++rowHalf) {
#pragma GCC unroll 8
        for (int colHalf = 0; colHalf < 2; ++colHalf) {
            const uint8_t* block = in + 4 * rowHalf * pitch + 16 * colHalf;
            V4u32 r[4];
#pragma GCC unroll 8
            for (int k = 0; k < 4; ++k) r[k] = load<V4u32>(block + k * pitch);
            const V4u32 u0 = __builtin_shuffle(r[0], r[1], V4u32{0, 4, 1, 5});
            const V4u32 u1 = __builtin_shuffle(r[0], r[1], V4u32{2, 6, 3, 7});
            const V4u32 u2 = __builtin_shuffle(r[2], r[3], V4u32{0, 4, 1, 5});
            const V4u32 u3 = __builtin_shuffle(r[2], r[3], V4u32{2, 6, 3, 7});
            uint32_t(*o)[8] = out + 4 * colHalf;
            store(&o[0][4 * rowHalf], __builtin_shuffle(u0, u2, V4u32{0, 1, 4, 5}));
            store(&o[1][4 * rowHalf], __builtin_shuffle(u0, u2, V4u32{2, 3, 6, 7}));
            store(&o[2][4 * rowHalf], __builtin_shuffle(u1, u3, V4u32{0, 1, 4, 5}));
            store(&o[3][4 * rowHalf], __builtin_shuffle(u1, u3, V4u32{2, 3, 6, 7}));
        }
    }
}

// Blits whose destination runs down a column while the source runs along a
// row (the transforms that swap axes): 8 x 8 tiles, each transposed so that
// eight source rows give eight pixels along one destination row. Returns the
// rows and columns it has done; the rest goes pixel by pixel.
template <class Src, class VOp>
void transposedTiles(uint8_t* dstBase, const uint8_t* srcBase, const BlitDescriptor& d, VOp vop,
                     int32_t& rowsDone, int32_t& columnsDone) {
    rowsDone = d.rows & ~7;
    columnsDone = d.width & ~7;
    alignas(16) Src tile[8][8];
    // Bands of 32 source rows: each destination row then takes a whole
    // 64-byte line from four tiles in a row.
    for (int32_t band = 0; band < rowsDone; band += 32) {
        const int32_t bandEnd = std::min(band + 32, rowsDone);
        for (int32_t c0 = 0; c0 < columnsDone; c0 += 8) {
            for (int32_t r0 = band; r0 < bandEnd; r0 += 8) {
                transposeTile(srcBase + r0 * d.srcPitch + c0 * static_cast<intptr_t>(sizeof(Src)),
                              d.srcPitch, tile);
                uint8_t* rows = dstBase + r0 * d.dstRowStep + c0 * d.dstStep;
#pragma GCC unroll 8
                for (int j = 0; j < 8; ++j) {
                    uint8_t* p = rows + j * d.dstStep;
                    if (d.dstRowStep == 2) {
                        store(p, vop(load<V8u16>(p), tile[j]));
                    } else {
                        p -= 14;
                        store(p, reversed(vop(reversed(load<V8u16>(p)), tile[j])));
                    }
                }
            }
        }
    }
}

// Drives one loop over all rows. op(old, source) gives the new destination
// pixel; vop does the same on eight pixels at once and is used while the
// destination runs along a row in either direction, or (through transposed
// tiles) down a column.
template <class Src, class Op, class VOp>
[[gnu::always_inline]] inline void eachRow(uint16_t* dst, const void* src, const BlitDescriptor& d,
                                           Op op, VOp vop) {
    auto* dstBase = reinterpret_cast<uint8_t*>(dst);
    auto* srcBase = static_cast<const uint8_t*>(src);
    const int32_t width = d.width;
    int32_t tiledRows = 0, tiledColumns = 0;
    if ((d.dstRowStep == 2 || d.dstRowStep == -2) && d.dstStep != 2 && d.dstStep != -2)
        transposedTiles<Src>(dstBase, srcBase, d, vop, tiledRows, tiledColumns);
    for (int32_t row = 0; row < d.rows; ++row) {
        const auto* s = reinterpret_cast<const Src*>(srcBase + row * d.srcPitch);
        uint8_t* rowStart = dstBase + row * d.dstRowStep;
        int32_t i = row < tiledRows ? tiledColumns : 0;
        if (d.dstStep == 2) {
            for (; i + 8 <= width; i += 8) {
                uint8_t* p = rowStart + 2 * i;
                store(p, vop(load<V8u16>(p), s + i));
            }
        } else if (d.dstStep == -2) {
            for (; i + 8 <= width; i += 8) {
                uint8_t* p = rowStart - 2 * (i + 7);
                store(p, reversed(vop(reversed(load<V8u16>(p)), s + i)));
            }
        }
        for (; i < width; ++i) {
            uint16_t old;
            uint8_t* p = rowStart + i * d.dstStep;
            memcpy(&old, p, 2);
            const uint16_t value = op(old, s[i]);
            memcpy(p, &value, 2);
        }
    }
}

V8u16 pack565(V8s16 r, V8s16 g, V8s16 b) {
    return reinterpret_cast<V8u16>(r) << 11 | reinterpret_cast<V8u16>(g) << 5 |
           reinterpret_cast<V8u16>(b);
}

// One 8-bit channel of eight ARGB8888 words, in 16-bit lanes.
V8u16 channel(const V8u32& w, int shift) {
    return __builtin_convertvector((w >> shift) & 255, V8u16);
}

V8u16 loadRgb565From32(const uint32_t* s) {
    V8u32 w;
    memcpy(&w, s, sizeof w);
    return PixelFormat::pack565(channel(w, 16), channel(w, 8), channel(w, 0));
}

// Eight text-bitmap words over eight RGB565 pixels: the key word keeps the
// old pixel. On SSE2 the 32-bit lanes are compared and narrowed with packs,
// which the generic form lowers to a lane-by-lane sequence.
[[gnu::always_inline]] inline V8u16 keyedFrom32(V8u16 old, const uint32_t* s) {
#if defined(__SSE2__)
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4));
    const __m128i key = _mm_set1_epi32(static_cast<int>(PixelFormat::kTextKeyWord));
    const __m128i keep = _mm_packs_epi32(_mm_cmpeq_epi32(lo, key), _mm_cmpeq_epi32(hi, key));
    // 0x00RRGGBB to RRRRRGGGGGGBBBBB in each lane, sign-extended from 16
    // bits so that the signed narrowing keeps every value.
    const auto to565 = [](__m128i w) {
        const __m128i r = _mm_and_si128(_mm_srli_epi32(w, 8), _mm_set1_epi32(0xF800));
        const __m128i g = _mm_and_si128(_mm_srli_epi32(w, 5), _mm_set1_epi32(0x07E0));
        const __m128i b = _mm_and_si128(_mm_srli_epi32(w, 3), _mm_set1_epi32(0x001F));
        const __m128i v = _mm_or_si128(_mm_or_si128(r, g), b);
        return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
    };
    const __m128i v = _mm_packs_epi32(to565(lo), to565(hi));
    __m128i o;
    memcpy(&o, &old, sizeof o);
    const __m128i out = _mm_or_si128(_mm_and_si128(keep, o), _mm_andnot_si128(keep, v));
    V8u16 result;
    memcpy(&result, &out, sizeof result);
    return result;
#else
    V8u32 w;
    memcpy(&w, s, sizeof w);
    const V8u16 key = __builtin_convertvector(w == PixelFormat::kTextKeyWord, V8u16);
    const V8u16 v = loadRgb565From32(s);
    return (old & key) | (v & ~key);
#endif
}

}  // namespace

namespace {

// Forward copy of rows in 32-byte blocks, built for AVX2 as well as the
// baseline; the source and destination rows do not overlap.
IRONFALL_AVX2_CLONES void copyRows(uint8_t* dst, const uint8_t* src, size_t bytes, int32_t rows,
                                   intptr_t srcPitch, intptr_t dstPitch) {
    using V32 = uint8_t __attribute__((vector_size(32)));
    for (int32_t row = 0; row < rows; ++row) {
        uint8_t* d = dst + row * dstPitch;
        const uint8_t* s = src + row * srcPitch;
        size_t i = 0;
        for (; i + 128 <= bytes; i += 128) {
            V32 a, b, c, e;
            memcpy(&a, s + i, 32);
            memcpy(&b, s + i + 32, 32);
            memcpy(&c, s + i + 64, 32);
            memcpy(&e, s + i + 96, 32);
            memcpy(d + i, &a, 32);
            memcpy(d + i + 32, &b, 32);
            memcpy(d + i + 64, &c, 32);
            memcpy(d + i + 96, &e, 32);
        }
        for (; i + 32 <= bytes; i += 32) {
            V32 a;
            memcpy(&a, s + i, 32);
            memcpy(d + i, &a, 32);
        }
        memcpy(d + i, s + i, bytes - i);
    }
}

// The bytes [lo, hi) of rows bytes long starting at p, pitch apart.
void rowSpan(const void* p, intptr_t pitch, int32_t rows, size_t bytes, uintptr_t& lo,
             uintptr_t& hi) {
    const intptr_t last = pitch * (rows - 1);
    lo = reinterpret_cast<uintptr_t>(p) + static_cast<uintptr_t>(last < 0 ? last : 0);
    hi = reinterpret_cast<uintptr_t>(p) + static_cast<uintptr_t>(last > 0 ? last : 0) + bytes;
}

// A picture drawn onto itself may overlap its source, in any direction of
// the rows. The source rows then go through a copy first, so that every
// pixel is computed from the source as it was before the blit.
template <class Body>
[[gnu::always_inline]] inline void withSourceApart(uint16_t* dst, const void* src,
                                                   const BlitDescriptor& d, size_t pixelBytes,
                                                   Body body) {
    if (d.width <= 0 || d.rows <= 0) return;
    const size_t bytes = static_cast<size_t>(d.width) * pixelBytes;
    const intptr_t along = (d.width - 1) * d.dstStep;
    const intptr_t across = (d.rows - 1) * d.dstRowStep;
    const uintptr_t first = reinterpret_cast<uintptr_t>(dst);
    const uintptr_t dstLo = first + static_cast<uintptr_t>(std::min<intptr_t>(along, 0) +
                                                           std::min<intptr_t>(across, 0));
    const uintptr_t dstHi =
        first +
        static_cast<uintptr_t>(std::max<intptr_t>(along, 0) + std::max<intptr_t>(across, 0)) + 2;
    uintptr_t srcLo, srcHi;
    rowSpan(src, d.srcPitch, d.rows, bytes, srcLo, srcHi);
    if (dstHi <= srcLo || srcHi <= dstLo) {
        body(src, d);
        return;
    }
    auto* copy = static_cast<uint8_t*>(malloc(bytes * static_cast<size_t>(d.rows)));
    if (copy == nullptr) return;
    copyRows(copy, static_cast<const uint8_t*>(src), bytes, d.rows, d.srcPitch,
             static_cast<intptr_t>(bytes));
    BlitDescriptor apart = d;
    apart.srcPitch = static_cast<intptr_t>(bytes);
    body(copy, apart);
    free(copy);
}

template <class Src, class Op, class VOp>
[[gnu::always_inline]] inline void blitRows(uint16_t* dst, const void* src, const BlitDescriptor& d,
                                            Op op, VOp vop) {
    withSourceApart(dst, src, d, sizeof(Src),
                    [&](const void* s, const BlitDescriptor& desc) __attribute__((always_inline)) {
        eachRow<Src>(dst, s, desc, op, vop);
    });
}

}  // namespace

void Blit16(uint16_t* dst, const void* src, const BlitDescriptor& d) {
    withSourceApart(dst, src, d, 2, [&](const void* source, const BlitDescriptor& desc) {
        if (desc.dstStep == 2) {
            const size_t bytes = static_cast<size_t>(desc.width) * 2;
            // Rows that follow each other on both sides are one row.
            const bool contiguous =
                desc.srcPitch == desc.dstRowStep && desc.srcPitch == static_cast<intptr_t>(bytes);
            copyRows(reinterpret_cast<uint8_t*>(dst), static_cast<const uint8_t*>(source),
                     contiguous ? bytes * static_cast<size_t>(desc.rows) : bytes,
                     contiguous ? 1 : desc.rows, desc.srcPitch, desc.dstRowStep);
            return;
        }
        eachRow<uint16_t>(
            dst, source, desc, [](uint16_t, uint16_t s) { return s; },
            [](V8u16, const uint16_t* s) { return load<V8u16>(s); });
    });
}

void Blit16Keyed(uint16_t* dst, const void* src, const BlitDescriptor& d) {
    blitRows<uint16_t>(
        dst, src, d, [](uint16_t old, uint16_t s) { return s == PixelFormat::kColorKey ? old : s; },
        [](V8u16 old, const uint16_t* s) {
            const V8u16 v = load<V8u16>(s);
            return v == PixelFormat::kColorKey ? old : v;
        });
}

void Blit4444Blend16(uint16_t* dst, const void* src, const BlitDescriptor& d) {
    blitRows<uint16_t>(
        dst, src, d, [](uint16_t old, uint16_t s) { return PixelFormat::blend4444(old, s); },
        [](V8u16 old, const uint16_t* s) {
            V8u16 out;
            for (int k = 0; k < 8; ++k) out[k] = PixelFormat::blend4444(old[k], s[k]);
            return out;
        });
}

void Blit32To16(uint16_t* dst, const void* src, const BlitDescriptor& d) {
    blitRows<uint32_t>(
        dst, src, d, [](uint16_t, uint32_t s) { return PixelFormat::toRgb565(s); },
        [](V8u16, const uint32_t* s) { return loadRgb565From32(s); });
}

namespace {

uint16_t keyedPixel(uint16_t old, uint32_t s) {
    return s == PixelFormat::kTextKeyWord ? old : PixelFormat::toRgb565(s);
}

void keyedText(uint16_t* dst, const void* src, const BlitDescriptor& d) {
    blitRows<uint32_t>(dst, src, d, keyedPixel,
                       [](V8u16 old, const uint32_t* s) { return keyedFrom32(old, s); });
}

#ifndef IRONFALL_NO_TARGET_CLONES
// With AVX2 the eight words are one register: compared, converted and
// chosen in 32-bit lanes, then narrowed once.
__attribute__((target("avx2"))) void keyedTextAvx2(uint16_t* dst, const void* src,
                                                   const BlitDescriptor& d) {
    blitRows<uint32_t>(
        dst, src, d, keyedPixel,
        [](V8u16 old, const uint32_t* s) __attribute__((always_inline)) {
            V8u32 w;
            memcpy(&w, s, sizeof w);
            const V8u32 v = ((w >> 8) & 0xF800) | ((w >> 5) & 0x07E0) | ((w >> 3) & 0x001F);
            const V8u32 kept = __builtin_convertvector(old, V8u32);
            return __builtin_convertvector(w == PixelFormat::kTextKeyWord ? kept : v, V8u16);
        });
}
#endif

}  // namespace

// Text bitmaps, the widest blits of 32-bit words.
void Blit32To16Keyed(uint16_t* dst, const void* src, const BlitDescriptor& d) {
#ifndef IRONFALL_NO_TARGET_CLONES
    if (cpuHasAvx2()) {
        keyedTextAvx2(dst, src, d);
        return;
    }
#endif
    keyedText(dst, src, d);
}

void Blit32To16Alpha(uint16_t* dst, const void* src, const BlitDescriptor& d) {
    blitRows<uint32_t>(
        dst, src, d,
        [](uint16_t old, uint32_t s) -> uint16_t {
            const uint32_t a = s >> 24;
            if (a == 0) return old;
            if (a == 0xFF) return PixelFormat::toRgb565(s);
            return PixelFormat::blendArgb(old, s);
        },
        [](V8u16 old, const uint32_t* s) {
            V8u32 w;
            memcpy(&w, s, sizeof w);
            const V8s16 a = __builtin_convertvector(w >> 24, V8s16);
            const V8s16 sr = __builtin_convertvector((w >> 19) & 31, V8s16);
            const V8s16 sg = __builtin_convertvector((w >> 10) & 63, V8s16);
            const V8s16 sb = __builtin_convertvector((w >> 3) & 31, V8s16);
            const V8s16 o = reinterpret_cast<V8s16>(old);
            const V8s16 r = (o >> 11) & 31;
            const V8s16 g = (o >> 5) & 63;
            const V8s16 b = o & 31;
            // (source - old) * alpha stays within 16 bits: |63 * 254| < 32768.
            const V8s16 nr = r + (((sr - r) * a) >> 8);
            const V8s16 ng = g + (((sg - g) * a) >> 8);
            const V8s16 nb = b + (((sb - b) * a) >> 8);
            const V8u16 blended = pack565(nr, ng, nb);
            const V8u16 opaque = pack565(sr, sg, sb);
            const V8s16 none = a == 0;
            const V8s16 full = a == 0xFF;
            return full ? opaque : (none ? old : blended);
        });
}

void Blit32To4444(uint16_t* dst, const void* src, const BlitDescriptor& d) {
    blitRows<uint32_t>(
        dst, src, d, [](uint16_t, uint32_t s) { return PixelFormat::toArgb4444(s); },
        [](V8u16, const uint32_t* s) {
            V8u32 w;
            memcpy(&w, s, sizeof w);
            return PixelFormat::pack4444(channel(w, 24), channel(w, 16), channel(w, 8),
                                         channel(w, 0));
        });
}
