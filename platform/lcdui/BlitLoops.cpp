#include "platform/lcdui/BlitLoops.h"

#include <cstring>

#include "platform/lcdui/PixelFormat.h"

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

V8u16 reversed(V8u16 v) {
    return __builtin_shuffle(v, V8u16{7, 6, 5, 4, 3, 2, 1, 0});
}

// Drives one loop over all rows. op(old, source) gives the new destination
// pixel; vop does the same on eight pixels at once and is used while the
// destination runs along a row in either direction.
template <class Src, class Op, class VOp>
void blitRows(uint16_t* dst, const void* src, const BlitDescriptor& d, Op op, VOp vop) {
    auto* dstBase = reinterpret_cast<uint8_t*>(dst);
    auto* srcBase = static_cast<const uint8_t*>(src);
    const int32_t width = d.width;
    for (int32_t row = 0; row < d.rows; ++row) {
        const auto* s = reinterpret_cast<const Src*>(srcBase + row * d.srcPitch);
        uint8_t* rowStart = dstBase + row * d.dstRowStep;
        int32_t i = 0;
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

V8u16 loadRgb565From32(const uint32_t* s) {
    V8u32 w;
    memcpy(&w, s, sizeof w);
    const V8u32 v = ((w >> 19) & 31) << 11 | ((w >> 10) & 63) << 5 | ((w >> 3) & 31);
    return __builtin_convertvector(v, V8u16);
}

}  // namespace

void Blit16(uint16_t* dst, const void* src, const BlitDescriptor& d) {
    if (d.dstStep == 2) {
        auto* dstBase = reinterpret_cast<uint8_t*>(dst);
        auto* srcBase = static_cast<const uint8_t*>(src);
        const size_t bytes = static_cast<size_t>(d.width) * 2;
        for (int32_t row = 0; row < d.rows; ++row) {
            memmove(dstBase + row * d.dstRowStep, srcBase + row * d.srcPitch, bytes);
        }
        return;
    }
    blitRows<uint16_t>(
        dst, src, d, [](uint16_t, uint16_t s) { return s; },
        [](V8u16, const uint16_t* s) { return load<V8u16>(s); });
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

void Blit32To16Keyed(uint16_t* dst, const void* src, const BlitDescriptor& d) {
    blitRows<uint32_t>(
        dst, src, d,
        [](uint16_t old, uint32_t s) {
            return s == PixelFormat::kTextKeyWord ? old : PixelFormat::toRgb565(s);
        },
        [](V8u16 old, const uint32_t* s) {
            V8u32 w;
            memcpy(&w, s, sizeof w);
            const V8u16 key = __builtin_convertvector(w == PixelFormat::kTextKeyWord, V8u16);
            const V8u16 v = loadRgb565From32(s);
            return (old & key) | (v & ~key);
        });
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
            const V8u32 v =
                (w >> 28) << 12 | ((w >> 20) & 15) << 8 | ((w >> 12) & 15) << 4 | ((w >> 4) & 15);
            return __builtin_convertvector(v, V8u16);
        });
}
