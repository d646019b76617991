/*
 * Serialises a sprite into one little-endian byte stream. The add functions append to flat lists
 * and return the new index; frames and animations hold a start and a count into the shared
 * fmodules and aframes lists. build() then writes the sections in a fixed order, and bits of flags
 * choose field widths and optional sections. It copies moduleBytes as they are, so pixels have to
 * go through encode() first, with the same encoding and palette size as the builder's fields.
 */
#include "tools/builders/SpriteBuilder.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Values are cut to their low bits without a check: u8(300) writes 44, and u32(0x11223344) writes
// 44 33 22 11 in hex.
struct Out {
    std::vector<uint8_t> b;
    void u8(int v) { b.push_back(static_cast<uint8_t>(v)); }
    void u16(int v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v) {
        u16(static_cast<int>(v & 0xFFFF));
        u16(static_cast<int>(v >> 16));
    }
    // s16 when wide, else one byte.
    void value(bool wide, int v) {
        // A negative offset survives either width as two's complement: -2 becomes FE FF when wide
        // and FE when narrow.
        if (wide) {
            u16(v);
        } else {
            u8(v);
        }
    }
};

// Indexed by module kind. The values do not fall evenly: kind 4 gives 0xFB but kind 5 gives 0xFD,
// so the order must be kept.
const uint8_t kLeadingBytes[8] = {0x00, 0xFF, 0xFE, 0xFC, 0xFB, 0xFD, 0xFA, 0xF9};

bool hasColour(int kind) {
    return kind != 0 && kind != 5;
}
bool hasSize(int kind) {
    return kind != 6 && kind != 7;
}

}  // namespace

// FModule::id refers to the returned index. build() writes that id in one byte, so index 256 would
// come out as 0.
int SpriteBuilder::addModule(const Module& m) {
    modules.push_back(m);
    return static_cast<int>(modules.size()) - 1;
}

int SpriteBuilder::addFrame(const std::vector<FModule>& parts, int x, int y, int w, int h) {
    Frame f;
    f.fmoduleCount = static_cast<int>(parts.size());
    // Taken before the insert below, so it points at the frame's own first part: with 5 parts
    // stored and 3 added, the frame gets start 5 and count 3, and the next one starts at 8.
    f.firstFModule = static_cast<int>(fmodules.size());
    f.rect[0] = x;
    f.rect[1] = y;
    f.rect[2] = w;
    f.rect[3] = h;
    fmodules.insert(fmodules.end(), parts.begin(), parts.end());
    frames.push_back(f);
    return static_cast<int>(frames.size()) - 1;
}

int SpriteBuilder::addAnim(const std::vector<AFrame>& list) {
    // The start index is read before the append, as in addFrame().
    anims.push_back({static_cast<int>(list.size()), static_cast<int>(aframes.size())});
    aframes.insert(aframes.end(), list.begin(), list.end());
    return static_cast<int>(anims.size()) - 1;
}

SpriteBuilder SpriteBuilder::bitmap(int w, int h, const std::vector<uint8_t>& bits,
                                   const std::vector<std::vector<uint32_t>>& palettes) {
    SpriteBuilder b;
    // Turns on the image section and leaves 0x10 and 0x80 clear, so width and height take one byte
    // each (up to 255) and the data size two.
    b.flags = 0x01000000;
    b.addImage(w, h);
    b.coloursPerPalette = 2;
    b.palettes = palettes;
    b.encoding = 0x0200;
    b.moduleBytes = {bits};
    return b;
}

std::vector<uint8_t> SpriteBuilder::build() const {
    Out o;
    o.u16(0);  // not read
    o.u32(flags);
    const bool size16 = flags & 0x10, offsets16 = flags & 0x400, computed = flags & 0x1000,
               paletteBytes = flags & 0x4000, extra = flags & 0x8000, aframe16 = flags & 0x40000;

    // A raw count replaces the written number alone; the loop after it still writes the whole
    // list, so count and data can disagree on purpose. The other raw counts work the same way.
    o.u16(rawModuleCount.value_or(static_cast<int>(modules.size())));
    for (const Module& m : modules) {
        // The mask keeps the table index within its eight entries, whatever kind holds.
        o.u8(m.rawLeadingByte.value_or(kLeadingBytes[m.kind & 7]));
        if (hasColour(m.kind)) o.u32(m.colour);
        if (hasSize(m.kind)) {
            o.value(size16, m.width);
            o.value(size16, m.height);
        }
        // Written without a length, so the reader has to know from the kind how many follow.
        for (int16_t p : m.params) o.u16(p);
    }

    o.u16(rawFModuleCount.value_or(static_cast<int>(fmodules.size())));
    for (const FModule& k : fmodules) {
        o.u8(k.id);
        o.value(offsets16, k.x);
        o.value(offsets16, k.y);
        if (paletteBytes) o.u8(k.palette);
        o.u8(k.flags);
    }

    if (extra) {
        // The count is in rectangles: 8 values are written as 2.
        o.u16(rawExtraCount.value_or(static_cast<int>(extraRects.size() / 4)));
        for (int16_t v : extraRects) o.value(offsets16, v);
    }
    o.u16(rawFrameCount.value_or(static_cast<int>(frames.size())));
    for (const Frame& f : frames) {
        o.u8(f.fmoduleCount);
        o.u16(f.firstFModule);
        // Not derived from extraRects; the caller keeps the two in step.
        if (extra) o.u8(f.extraCount);
    }
    // Rectangles follow in a second pass after all frame headers, not beside them, and are left
    // out altogether when flag 0x1000 is set.
    if (!computed && !frames.empty()) {
        for (const Frame& f : frames)
            for (int v : f.rect) o.value(offsets16, v);
    }

    o.u16(rawAFrameCount.value_or(static_cast<int>(aframes.size())));
    for (const AFrame& a : aframes) {
        o.u8(a.frame);
        o.u8(a.time);
        // AFrame offsets have their own width flag, 0x40000, independent of 0x400 for the frame
        // modules.
        o.value(aframe16, a.x);
        o.value(aframe16, a.y);
        o.u8(a.flags);
    }

    o.u16(rawAnimCount.value_or(static_cast<int>(anims.size())));
    for (const Anim& a : anims) {
        o.u8(a.aframeCount);
        o.u16(a.firstAFrame);
    }

    if ((flags & 0x1000000) != 0 && !modules.empty()) {
        o.u16(colourFormat);
        o.u8(rawPaletteCount.value_or(static_cast<int>(palettes.size())));
        o.u8(coloursPerPalette & 0xFF);
        for (const auto& palette : palettes) {
            for (int c = 0; c < coloursPerPalette; ++c) {
                // A short palette is filled up with 0 and a long one cut, so that all palettes
                // take the same number of records.
                const uint32_t argb = c < static_cast<int>(palette.size()) ? palette[c] : 0;
                const std::vector<uint8_t> rec = colourRecord(colourFormat, argb);
                o.b.insert(o.b.end(), rec.begin(), rec.end());
            }
        }
        o.u16(encoding);
        for (size_t m = 0; m < modules.size(); ++m) {
            static const std::vector<uint8_t> none;
            // A module without an entry in moduleBytes is written with size 0 and no data.
            const std::vector<uint8_t>& bytes = m < moduleBytes.size() ? moduleBytes[m] : none;
            int64_t size = static_cast<int64_t>(bytes.size());
            // Changes the declared size only; the real bytes are still copied in full below.
            if (m < rawDataSizes.size() && rawDataSizes[m]) size = *rawDataSizes[m];
            if ((flags & 0x80) != 0) {
                o.u32(static_cast<uint32_t>(size));
            } else {
                o.u16(static_cast<int>(size));
            }
            o.b.insert(o.b.end(), bytes.begin(), bytes.end());
        }
    }
    return o.b;
}

std::vector<uint8_t> SpriteBuilder::colourRecord(int format, uint32_t argb) {
    const uint32_t a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    auto le16 = [](uint32_t v) {
        return std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    };
    switch (format) {
        // The top four bits of each channel: 0xFF8040C0 becomes 0xF84C, stored as 4C F8.
        case 0x4444: return le16((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
        case 0x5515:
            if (argb == 0x00FF00FF) return le16(0x7C1F);
            // Alpha shrinks to one bit, set from 0x80 up: 0x80FF8000 becomes 0xFE00.
            return le16((a >= 0x80 ? 0x8000u : 0) | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
        case 0x6505:
            if (argb == 0x00FF00FF) return le16(0xF81F);
            // Alpha is dropped and green keeps six bits: 0xFF00FF00 becomes 0x07E0.
            return le16((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
        case 0x8808:
            return {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r)};
        case 0x8888:
            return {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r),
                    static_cast<uint8_t>(a)};
        default: return {0, 0};
    }
}

int SpriteBuilder::indexBits(int colours) {
    // The smallest number of bits that can hold all indices: 16 colours need 4, 17 need 5, and 1
    // needs 0.
    int bits = 0;
    while ((1 << bits) < colours) ++bits;
    return bits;
}

std::vector<uint8_t> SpriteBuilder::encode(int encoding, const std::vector<uint8_t>& px,
                                           const std::vector<uint8_t>& alphas, int colours) {
    std::vector<uint8_t> out;
    const size_t n = px.size();
    // Length of the run of equal indices from i, at most max.
    auto runAt = [&](size_t i, size_t max) {
        // Starts at 1 because pixel i belongs to its own run, so callers must pass i < n; a result
        // of at least 1 keeps their loops moving.
        size_t k = 1;
        while (i + k < n && k < max && px[i + k] == px[i]) ++k;
        return k;
    };
    // Runs of two or more as (count, index); other pixels as literal groups
    // whose count byte is literalBase + count.
    auto runsAndLiterals = [&](int literalBase) {
        for (size_t i = 0; i < n;) {
            // The cap of 127 keeps a run's count byte below 0x80, while literal counts start at
            // 0x81, so the top bit tells them apart. Indices 5 5 5 7 8 become 03 05 82 07 08.
            const size_t k = runAt(i, 127);
            if (k >= 2) {
                out.push_back(static_cast<uint8_t>(k));
                out.push_back(px[i]);
                i += k;
                continue;
            }
            // The literal group stops just before the next pair, which then starts a run: 7 8 8
            // becomes 81 07 02 08.
            size_t m = 1;
            while (i + m < n && m < 127 && runAt(i + m, 2) < 2) ++m;
            out.push_back(static_cast<uint8_t>(literalBase + static_cast<int>(m)));
            for (size_t j = 0; j < m; ++j) out.push_back(px[i + j]);
            i += m;
        }
    };
    switch (encoding) {
        case 0x0200:
        case 0x0400:
        case 0x1600: {
            const int bits = encoding == 0x0200 ? 1 : encoding == 0x0400 ? 2 : 4;
            const int perByte = 8 / bits;
            // The first pixel takes the highest bits: 2-bit indices 1 2 3 0 pack to 0x6C. Pixels
            // are one sequence with no padding at row ends; the last byte is filled up with zeros.
            for (size_t i = 0; i < n; i += perByte) {
                int b = 0;
                for (int k = 0; k < perByte; ++k) {
                    const int v = i + k < n ? px[i + k] & ((1 << bits) - 1) : 0;
                    b |= v << (8 - bits * (k + 1));
                }
                out.push_back(static_cast<uint8_t>(b));
            }
            break;
        }
        case 0x27F1:
            for (size_t i = 0; i < n;) {
                const size_t k = runAt(i, 127);
                // An index from 0x80 up would look like a run byte, so it is written as a run even
                // when single: 5 5 5 200 7 becomes 83 05 81 C8 07.
                if (k == 1 && px[i] < 0x80) {
                    out.push_back(px[i]);
                } else {
                    out.push_back(static_cast<uint8_t>(0x80 + k));
                    out.push_back(px[i]);
                }
                i += k;
            }
            break;
        case 0x56F2:
            runsAndLiterals(0x100 - 128);
            break;
        case 0x64F0: {
            const int bits = indexBits(colours);
            // The index sits in the low bits and the run length less one above it: with 16
            // colours, three pixels of index 5 give 0x25. Indices must be below colours, or they
            // would spill into the length.
            const size_t maxRun = size_t{1} << (8 - bits);
            for (size_t i = 0; i < n;) {
                const size_t k = runAt(i, maxRun);
                out.push_back(static_cast<uint8_t>(px[i] | (k - 1) << bits));
                i += k;
            }
            break;
        }
        case 0xA256: {
            // All indices come first, then the alphas of the same pixels as a second stream.
            runsAndLiterals(0x80);
            for (size_t i = 0; i < n;) {
                // Pixels beyond the end of alphas count as opaque.
                const uint8_t a = i < alphas.size() ? alphas[i] : 0xFF;
                size_t k = 1;
                while (i + k < n && k < 255 && (i + k < alphas.size() ? alphas[i + k] : 0xFF) == a)
                    ++k;
                // 0xFE marks a run, so an alpha of 0xFE itself must be written as one, even alone:
                // FE 01 FE. Other alphas pay off from three equal ones, as a run takes three
                // bytes.
                if (k >= 3 || a == 0xFE) {
                    out.push_back(0xFE);
                    out.push_back(static_cast<uint8_t>(k));
                    out.push_back(a);
                    i += k;
                } else {
                    out.push_back(a);
                    ++i;
                }
            }
            break;
        }
        case 0xA562:
            for (size_t i = 0; i < n; ++i) {
                out.push_back(i < alphas.size() ? alphas[i] : 0xFF);
                out.push_back(px[i]);
            }
            break;
        default:
            throw std::invalid_argument("unknown encoding");
    }
    return out;
}
