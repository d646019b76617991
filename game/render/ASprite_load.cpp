// Reading the sprite file, the checks that keep a damaged file from being
// used, and the read accessors.
#include <algorithm>
#include <climits>
#include <vector>

#include "game/render/ASprite.h"
#include "game/render/ASpriteReport.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/lang/java_lang_System.h"

namespace {

// The sprite file is little-endian. Every read checks the end of the array;
// the elements are read through the array each time, so an allocation
// between reads may move them.
class SpriteReader {
public:
    // A start position equal to the length is accepted and leaves nothing to read; a null array
    // counts as empty.
    SpriteReader(ByteArray* data, int32_t pos) : m_data(data), m_pos(pos) {
        m_end = data != nullptr && data->m_elements != nullptr ? data->m_length : 0;
        if (pos < 0 || pos > m_end) m_ok = false;
    }

    bool ok() const { return m_ok; }
    int32_t pos() const { return m_pos; }
    int32_t remaining() const { return m_ok ? m_end - m_pos : 0; }
    // Failure sticks: after one read past the end the later ones fail too and give 0. The loaders
    // can therefore read a whole run of values and ask ok() once afterwards.
    bool has(int64_t n) {
        if (m_ok && n >= 0 && n <= m_end - m_pos) return true;
        m_ok = false;
        return false;
    }
    // 0 is also a valid byte, so a caller that acts on the value at once has to ask ok() first.
    int32_t u8() {
        if (!has(1)) return 0;
        return static_cast<uint8_t>(m_data->data()[m_pos++]);
    }
    // Gives the byte its sign back: 0xFE becomes -2.
    int32_t s8() { return static_cast<int8_t>(u8()); }
    int32_t u16() {
        if (!has(2)) return 0;
        const int8_t* d = m_data->data() + m_pos;
        m_pos += 2;
        // The elements are signed, so each is made unsigned before the shift; otherwise a low byte
        // of 0x80 or more would overwrite the high one. The bytes 0x34, 0x12 give 0x1234.
        return static_cast<uint8_t>(d[0]) | static_cast<uint8_t>(d[1]) << 8;
    }
    int32_t s16() { return static_cast<int16_t>(u16()); }
    uint32_t u32() {
        if (!has(4)) return 0;
        const int8_t* d = m_data->data() + m_pos;
        m_pos += 4;
        return static_cast<uint32_t>(static_cast<uint8_t>(d[0])) |
               static_cast<uint32_t>(static_cast<uint8_t>(d[1])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(d[2])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(d[3])) << 24;
    }
    // Offsets and rectangle values: s16 when wide, else a signed byte.
    int32_t value(bool wide) { return wide ? s16() : s8(); }
    // Past the end the position stays where it was and the reader is marked as failed.
    void skip(int64_t n) {
        if (has(n)) m_pos += static_cast<int32_t>(n);
    }
    // Checks the source alone. The caller has to make sure that the target has room for n bytes
    // from at on.
    void copy(ByteArray* to, int32_t at, int32_t n) {
        if (!has(n) || n == 0) return;
        std::copy_n(m_data->data() + m_pos, n, to->data() + at);
        m_pos += n;
    }

private:
    ByteArray* m_data;
    int32_t m_pos;
    int32_t m_end = 0;
    bool m_ok = true;
};

// What made the running load fail, for its one log line.
const char* s_failure = nullptr;
int32_t s_failureValue = 0;

// Keeps the first reason, which is the one closest to the damage, and returns -1 so that a loader
// can pass it on in place of a position. load clears the reason before it starts.
int32_t fail(const char* what, int32_t value = 0) {
    if (s_failure == nullptr) {
        s_failure = what;
        s_failureValue = value;
    }
    return -1;
}

// A section count of 0 or with bit 15 set means an empty section.
int32_t sectionCount(int32_t raw) {
    // A count that passes is at most 0x7FFF.
    return (raw & 0x8000) != 0 ? 0 : raw;
}

// Bytes of the module-kind table: kind for each leading byte, -1 unknown.
int32_t kindOfLeadingByte(int32_t lead) {
    switch (lead) {
        case 0x00: return ASprite::kImage;
        case 0xFF: return ASprite::kRect;
        case 0xFE: return ASprite::kFillRect;
        case 0xFC: return ASprite::kArc;
        case 0xFB: return ASprite::kFillArc;
        case 0xFD: return ASprite::kMarker;
        case 0xFA: return ASprite::kTriangle;
        case 0xF9: return ASprite::kFillTriangle;
        default: return -1;
    }
}

// These three helpers describe which values follow the leading byte. A wrong answer would shift
// the reading of the modules after it, since the records carry no length.
bool kindHasColour(int32_t kind) {
    return kind != ASprite::kImage && kind != ASprite::kMarker;
}
bool kindHasSize(int32_t kind) {
    return kind != ASprite::kTriangle && kind != ASprite::kFillTriangle;
}
// Arcs have two values after their size. Triangles have four in place of a size.
int32_t kindParamCount(int32_t kind) {
    if (kind == ASprite::kArc || kind == ASprite::kFillArc) return 2;
    if (kind == ASprite::kTriangle || kind == ASprite::kFillTriangle) return 4;
    return 0;
}

// A byte or 16-bit array of n values, by the flag.
Array* newValueArray(bool wide, int32_t n) {
    if (wide) return ObjectRuntime::newShortArray(n);
    return ObjectRuntime::newByteArray(n);
}

// An allocation can fail with null or with an array that has no elements. An array of length 0
// needs none and passes.
bool usable(Array* a) {
    return a != nullptr && (a->m_length == 0 || a->m_elements != nullptr);
}

// The flag must be the one newValueArray was given, because it selects the cast. Larger values are
// cut to the element's width.
void storeValue(Array* a, bool wide, int32_t i, int32_t v) {
    if (wide) {
        static_cast<ShortArray*>(a)->data()[i] = static_cast<int16_t>(v);
    } else {
        static_cast<ByteArray*>(a)->data()[i] = static_cast<int8_t>(v);
    }
}

// A section that was empty in the file leaves its arrays null, and they count as length 0 here.
int32_t lengthOf(Array* a) {
    return a != nullptr ? a->m_length : 0;
}

}  // namespace

ReferenceFieldTable ASprite::referenceFields() {
    // Static, so the pointer in the returned table stays valid after the call.
    static const uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(ASprite, charMap),
        MANAGED_FIELD_OFFSET(ASprite, moduleWidths),
        MANAGED_FIELD_OFFSET(ASprite, moduleHeights),
        MANAGED_FIELD_OFFSET(ASprite, moduleParams),
        MANAGED_FIELD_OFFSET(ASprite, moduleParamIndex),
        MANAGED_FIELD_OFFSET(ASprite, frameFModuleCount),
        MANAGED_FIELD_OFFSET(ASprite, frameFirstFModule),
        MANAGED_FIELD_OFFSET(ASprite, frameRects),
        MANAGED_FIELD_OFFSET(ASprite, frameExtraRects),
        MANAGED_FIELD_OFFSET(ASprite, frameExtraIndex),
        MANAGED_FIELD_OFFSET(ASprite, fmoduleModule),
        MANAGED_FIELD_OFFSET(ASprite, fmoduleFlags),
        MANAGED_FIELD_OFFSET(ASprite, fmoduleX),
        MANAGED_FIELD_OFFSET(ASprite, fmoduleY),
        MANAGED_FIELD_OFFSET(ASprite, fmodulePalette),
        MANAGED_FIELD_OFFSET(ASprite, animAFrameCount),
        MANAGED_FIELD_OFFSET(ASprite, animFirstAFrame),
        MANAGED_FIELD_OFFSET(ASprite, aframeFrame),
        MANAGED_FIELD_OFFSET(ASprite, aframeTime),
        MANAGED_FIELD_OFFSET(ASprite, aframeX),
        MANAGED_FIELD_OFFSET(ASprite, aframeY),
        MANAGED_FIELD_OFFSET(ASprite, aframeFlags),
        MANAGED_FIELD_OFFSET(ASprite, moduleData),
        MANAGED_FIELD_OFFSET(ASprite, moduleDataOffsets),
        MANAGED_FIELD_OFFSET(ASprite, palettes),
        MANAGED_FIELD_OFFSET(ASprite, imageCache),
        MANAGED_FIELD_OFFSET(ASprite, moduleTypes),
        MANAGED_FIELD_OFFSET(ASprite, moduleColors),
    };
    return {offsets, static_cast<uint32_t>(std::size(offsets))};
}

void ASprite::staticInit(StaticClass* block) {
    auto& s = *static_cast<ASprite_Statics*>(block->groupFields(StaticGroup::ASprite));
    // -1 means unset for these three: the whole text is drawn until a caller narrows it.
    s.substringStart = -1;
    s.substringEnd = -1;
    s.charLimit = -1;
    // Copies eight constants into a managed array. The parameter is a reference to an array of
    // eight, so a table of another size does not compile.
    auto table = [](const int32_t (&values)[8]) {
        IntArray* a = ObjectRuntime::newIntArray(8);
        if (a != nullptr && a->m_elements != nullptr) std::copy_n(values, 8, a->data());
        return a;
    };
    s.transformToGraphics = table(kTransformToGraphics);
    s.composeFlipX = table(kComposeFlipX);
    s.composeFlipY = table(kComposeFlipY);
    s.composeRotate = table(kComposeRotate);
    // Shared by the loads that compute frame rectangles; load checks it for null before use.
    s.frameRectScratch = ObjectRuntime::newIntArray(4);
    s.gcAroundLoad = true;
}

// Runs the sections in file order. Each loader takes the position where the one before ended and
// returns its own end, or -1, which stops the chain. On failure nothing is rolled back: fields
// filled so far stay set, and the caller learns of it through the result and the log line.
bool ASprite::load(ByteArray* data, int32_t pos) {
    if (data == nullptr) {
        logMessage("ASprite: no sprite data");
        return false;
    }
    ASprite_Statics& st = ASpriteStatics();
    if (st.gcAroundLoad) java_lang_System::gc();
    s_failure = nullptr;
    SpriteReader header(data, pos);
    // Two bytes are stepped over and four hold the flags, so with pos 0 the modules begin at 6.
    // The flags must be known first, as they decide the layout of the sections that follow.
    header.skip(2);
    flags = static_cast<int32_t>(header.u32());
    int32_t at = header.ok() ? header.pos() : fail("header past the data");
    if (at >= 0) at = loadModules(data, at);
    if (at >= 0) at = loadFrameModules(data, at);
    if (at >= 0) at = loadFrames(data, at);
    if (at >= 0) at = loadAFrames(data, at);
    if (at >= 0) at = loadAnims(data, at);
    // Has to come before the rectangles below, which are worked out from the frames and would
    // otherwise use unchecked indexes and endless frame references.
    if (at >= 0 && checkTables() < 0) at = -1;
    if (at >= 0 && moduleCount > 0) {
        if ((flags & kFlagImageData) != 0) at = loadImageData(data, at);
        const int32_t frames = getFrameCount();
        if (at >= 0 && (flags & kFlagComputeRects) != 0 && frames > 0) {
            // The same flag that frameRectValue tests when it picks the element type.
            const bool wide = (flags & kFlagOffsets16) != 0;
            frameRects = newValueArray(wide, 4 * frames);
            auto* rect = static_cast<IntArray*>(st.frameRectScratch);
            if (!usable(frameRects) || rect == nullptr || rect->m_length < 4) {
                at = fail("no room for the frame rectangles");
            }
            for (int32_t f = 0; at >= 0 && f < frames; ++f) {
                computeFrameRect(rect, f, 0, 0, 0);
                const int32_t* r = rect->data();
                // The file's rectangles hold a position and a size, while the scratch holds two
                // corners, so the first corner is subtracted: from 3 to 19 gives width 16.
                storeValue(frameRects, wide, 4 * f, r[0]);
                storeValue(frameRects, wide, 4 * f + 1, r[1]);
                storeValue(frameRects, wide, 4 * f + 2,
                           static_cast<int32_t>(static_cast<uint32_t>(r[2]) - r[0]));
                storeValue(frameRects, wide, 4 * f + 3,
                           static_cast<int32_t>(static_cast<uint32_t>(r[3]) - r[1]));
            }
        }
    }
    // A second collection once the temporary objects of the load are no longer needed; it runs
    // after a failed load too.
    if (st.gcAroundLoad) java_lang_System::gc();
    if (at < 0) {
        logMessage("ASprite: damaged sprite rejected: %s (%d)", s_failure ? s_failure : "?",
                   s_failureValue);
        return false;
    }
    return true;
}

// A record is a leading byte, then a colour, a size and parameters as far as the kind has them. An
// image with byte sizes takes three bytes: 0x00, 0x10, 0x08 is 16 by 8.
int32_t ASprite::loadModules(ByteArray* data, int32_t pos) {
    SpriteReader r(data, pos);
    const int32_t raw = r.u16();
    // Keeps the raw value, so a count with bit 15 set is stored as negative. load and checkTables
    // treat that as no modules.
    moduleCount = static_cast<int16_t>(raw);
    const int32_t n = sectionCount(raw);
    if (!r.ok()) return fail("module count past the data");
    if (n == 0) return r.pos();
    moduleTypes = ObjectRuntime::newByteArray(n);
    moduleColors = ObjectRuntime::newIntArray(n);
    moduleWidths = ObjectRuntime::newShortArray(n);
    moduleHeights = ObjectRuntime::newShortArray(n);
    if (!usable(moduleTypes) || !usable(moduleColors) || !usable(moduleWidths) ||
        !usable(moduleHeights)) {
        return fail("no room for the modules", n);
    }
    const bool wide = (flags & kFlagModuleSize16) != 0;
    // The number of parameters is known once the records have been read, so they are gathered here
    // and copied to arrays of the right size afterwards.
    std::vector<int16_t> params;
    std::vector<int16_t> index;
    for (int32_t m = 0; m < n; ++m) {
        const int32_t lead = r.u8();
        const int32_t kind = kindOfLeadingByte(lead);
        // Must come before the value is used: a failed read gives 0, which is the leading byte of
        // an image.
        if (!r.ok()) return fail("modules past the data", m);
        if (kind < 0) return fail("unknown module leading byte", lead);
        moduleTypes->data()[m] = static_cast<int8_t>(kind);
        if (kindHasColour(kind)) moduleColors->data()[m] = static_cast<int32_t>(r.u32());
        if (kindHasSize(kind)) {
            moduleWidths->data()[m] = static_cast<int16_t>(wide ? r.u16() : r.u8());
            moduleHeights->data()[m] = static_cast<int16_t>(wide ? r.u16() : r.u8());
        }
        const int32_t count = kindParamCount(kind);
        if (count > 0) {
            // Adds a pair of module number and position of its first parameter. An arc as module 4
            // and a triangle as module 7 give 4, 0, 7, 2 over six parameters.
            index.push_back(static_cast<int16_t>(m));
            index.push_back(static_cast<int16_t>(params.size()));
            for (int32_t k = 0; k < count; ++k) params.push_back(static_cast<int16_t>(r.s16()));
        }
        if (!r.ok()) return fail("modules past the data", m);
    }
    // Without parameters both fields are left as they are, and findModuleParams answers -1 when
    // they are null.
    if (!params.empty()) {
        moduleParams = ObjectRuntime::newShortArray(static_cast<int32_t>(params.size()));
        moduleParamIndex = ObjectRuntime::newShortArray(static_cast<int32_t>(index.size()));
        if (!usable(moduleParams) || !usable(moduleParamIndex)) {
            return fail("no room for the module parameters");
        }
        std::copy(params.begin(), params.end(), moduleParams->data());
        std::copy(index.begin(), index.end(), moduleParamIndex->data());
    }
    return r.pos();
}

// A record is the module or frame number, x, y, an optional palette and the flags: 4 bytes in the
// narrowest form, 7 with 16-bit offsets and a palette.
int32_t ASprite::loadFrameModules(ByteArray* data, int32_t pos) {
    SpriteReader r(data, pos);
    const int32_t n = sectionCount(r.u16());
    if (!r.ok()) return fail("frame-module count past the data");
    if (n == 0) return r.pos();
    const bool wide = (flags & kFlagOffsets16) != 0;
    const bool withPalette = (flags & kFlagPaletteBytes) != 0;
    fmoduleModule = ObjectRuntime::newByteArray(n);
    fmoduleFlags = ObjectRuntime::newByteArray(n);
    fmoduleX = ObjectRuntime::newShortArray(n);
    fmoduleY = ObjectRuntime::newShortArray(n);
    if (withPalette) fmodulePalette = ObjectRuntime::newByteArray(n);
    // The palette array is tested just when the file has palette bytes; otherwise it was not
    // allocated.
    if (!usable(fmoduleModule) || !usable(fmoduleFlags) || !usable(fmoduleX) ||
        !usable(fmoduleY) || (withPalette && !usable(fmodulePalette))) {
        return fail("no room for the frame modules", n);
    }
    for (int32_t k = 0; k < n; ++k) {
        fmoduleModule->data()[k] = static_cast<int8_t>(r.u8());
        fmoduleX->data()[k] = static_cast<int16_t>(r.value(wide));
        fmoduleY->data()[k] = static_cast<int16_t>(r.value(wide));
        if (withPalette) fmodulePalette->data()[k] = static_cast<int8_t>(r.u8());
        fmoduleFlags->data()[k] = static_cast<int8_t>(r.u8());
    }
    // The loop reads without checks, so this is where a truncated section is found. Until then the
    // missing values were stored as 0, inside arrays that have the full length.
    return r.ok() ? r.pos() : fail("frame modules past the data");
}

// Reads the extra rectangles if the flags announce them, then the frame records, then one
// rectangle per frame unless load is to compute them.
int32_t ASprite::loadFrames(ByteArray* data, int32_t pos) {
    SpriteReader r(data, pos);
    const bool wide = (flags & kFlagOffsets16) != 0;
    const bool extra = (flags & kFlagExtraRects) != 0;
    if (extra) {
        const int32_t e = sectionCount(r.u16());
        if (e > 0) {
            frameExtraRects = newValueArray(wide, 4 * e);
            if (!usable(frameExtraRects)) return fail("no room for the extra rectangles", e);
            for (int32_t i = 0; i < 4 * e; ++i) storeValue(frameExtraRects, wide, i, r.value(wide));
        }
    }
    const int32_t n = sectionCount(r.u16());
    if (!r.ok()) return fail("frames past the data");
    if (n == 0) return r.pos();
    frameFModuleCount = ObjectRuntime::newByteArray(n);
    frameFirstFModule = ObjectRuntime::newShortArray(n);
    // One element more than there are frames, so that the end of the last frame's run can be read
    // like that of the others.
    if (extra) frameExtraIndex = ObjectRuntime::newShortArray(n + 1);
    if (!usable(frameFModuleCount) || !usable(frameFirstFModule) ||
        (extra && !usable(frameExtraIndex))) {
        return fail("no room for the frames", n);
    }
    int32_t extraTotal = 0;
    for (int32_t f = 0; f < n; ++f) {
        frameFModuleCount->data()[f] = static_cast<int8_t>(r.u8());
        frameFirstFModule->data()[f] = static_cast<int16_t>(r.s16());
        if (extra) {
            // Stores the running total before adding the frame's own count. Counts of 2, 0 and 1
            // give 0, 2, 2, 3, and frame f owns the rectangles from element f up to element f + 1.
            frameExtraIndex->data()[f] = static_cast<int16_t>(extraTotal);
            extraTotal += r.u8();
        }
    }
    if (extra) frameExtraIndex->data()[n] = static_cast<int16_t>(extraTotal);
    // When the rectangles are to be computed the file holds none, and reading them would eat into
    // the next section.
    if ((flags & kFlagComputeRects) == 0) {
        frameRects = newValueArray(wide, 4 * n);
        if (!usable(frameRects)) return fail("no room for the frame rectangles", n);
        for (int32_t i = 0; i < 4 * n; ++i) storeValue(frameRects, wide, i, r.value(wide));
    }
    return r.ok() ? r.pos() : fail("frames past the data");
}

// A record is frame, time, x, y and flags. The width of x and y has a flag of its own, separate
// from that of the frame modules.
int32_t ASprite::loadAFrames(ByteArray* data, int32_t pos) {
    SpriteReader r(data, pos);
    const int32_t n = sectionCount(r.u16());
    if (!r.ok()) return fail("AFrame count past the data");
    if (n == 0) return r.pos();
    const bool wide = (flags & kFlagAFrameOffsets16) != 0;
    aframeFrame = ObjectRuntime::newByteArray(n);
    aframeTime = ObjectRuntime::newByteArray(n);
    aframeX = ObjectRuntime::newShortArray(n);
    aframeY = ObjectRuntime::newShortArray(n);
    aframeFlags = ObjectRuntime::newByteArray(n);
    if (!usable(aframeFrame) || !usable(aframeTime) || !usable(aframeX) || !usable(aframeY) ||
        !usable(aframeFlags)) {
        return fail("no room for the AFrames", n);
    }
    for (int32_t k = 0; k < n; ++k) {
        aframeFrame->data()[k] = static_cast<int8_t>(r.u8());
        aframeTime->data()[k] = static_cast<int8_t>(r.u8());
        aframeX->data()[k] = static_cast<int16_t>(r.value(wide));
        aframeY->data()[k] = static_cast<int16_t>(r.value(wide));
        aframeFlags->data()[k] = static_cast<int8_t>(r.u8());
    }
    return r.ok() ? r.pos() : fail("AFrames past the data");
}

// Each record is a one-byte count and the signed 16-bit index of the first AFrame. Whether the run
// lies inside the AFrames is checked later, in checkTables.
int32_t ASprite::loadAnims(ByteArray* data, int32_t pos) {
    SpriteReader r(data, pos);
    const int32_t n = sectionCount(r.u16());
    if (!r.ok()) return fail("animation count past the data");
    if (n == 0) return r.pos();
    animAFrameCount = ObjectRuntime::newByteArray(n);
    animFirstAFrame = ObjectRuntime::newShortArray(n);
    if (!usable(animAFrameCount) || !usable(animFirstAFrame)) {
        return fail("no room for the animations", n);
    }
    for (int32_t a = 0; a < n; ++a) {
        animAFrameCount->data()[a] = static_cast<int8_t>(r.u8());
        animFirstAFrame->data()[a] = static_cast<int16_t>(r.s16());
    }
    return r.ok() ? r.pos() : fail("animations past the data");
}

// Reads the colour format, the palettes, the pixel encoding and the bytes of each module. An
// unknown format or encoding drops the pixels but is no failure; truncated data is one.
int32_t ASprite::loadImageData(ByteArray* data, int32_t pos) {
    SpriteReader r(data, pos);
    // A file that ends here is accepted and leaves the sprite without pixels, although the flags
    // announced image data.
    if (r.remaining() <= 0) return pos;
    const int32_t format = r.u16();
    const int32_t count = r.u8();
    int32_t colours = r.u8();
    // One byte cannot hold 256, so 0 stands for it.
    if (colours == 0) colours = 256;
    if (!r.ok()) return fail("image data past the data");
    const int32_t bpc = bytesPerColour(format);
    if (bpc == 0) {
        // The colour records cannot be stepped over, so nothing after them
        // can be found: the sprite keeps its shapes only.
        logMessage("ASprite: unknown colour format 0x%04X, image data dropped", format);
        return r.pos();
    }
    // Checks the whole palette block in advance, so a false count is refused before palettes are
    // allocated and the reads in the loop cannot run out.
    if (!r.has(int64_t{count} * colours * bpc)) return fail("palettes past the data", count);
    if (count > kMaxPalettes) {
        logMessage("ASprite: %d palettes, the first %d kept", count, kMaxPalettes);
    }
    if (palettes == nullptr) palettes = ObjectRuntime::newObjectArray(nullptr, kMaxPalettes);
    if (!usable(palettes)) return fail("no room for the palettes");
    colorsPerPalette = colours;
    for (int32_t p = 0; p < count; ++p) {
        if (p >= kMaxPalettes) {
            // The surplus palettes must still be stepped over, because the pixel encoding comes
            // after them.
            r.skip(int64_t{colours} * bpc);
            continue;
        }
        IntArray* pal = ObjectRuntime::newIntArray(colours);
        if (!usable(pal)) return fail("no room for a palette", p);
        palettes->data()[p] = pal;
        for (int32_t c = 0; c < colours; ++c) {
            uint8_t record[4] = {};
            for (int32_t b = 0; b < bpc; ++b) record[b] = static_cast<uint8_t>(r.u8());
            bool transparent = false;
            pal->data()[c] = static_cast<int32_t>(colourFromRecord(format, record, &transparent));
            // One transparent colour in one of the kept palettes marks the whole sprite.
            if (transparent) hasTransparency = true;
        }
    }
    paletteCount = std::min(count, kMaxPalettes);
    const int32_t encoding = r.u16();
    pixelEncoding = static_cast<int16_t>(encoding);
    if (encoding == kEncodingAlphaRuns || encoding == kEncodingAlphaPairs) hasTransparency = true;
    if (encoding == kEncodingPackedRuns || encoding == kEncodingPackedRunsAlpha) {
        // Finds the fewest bits that can hold a colour index: 20 colours need 5 bits and the mask
        // 31, while a single colour needs 0 bits and the mask 0.
        int32_t bits = 0;
        while ((1 << bits) < colours) ++bits;
        indexBits = bits;
        indexMask = (1 << bits) - 1;
    }
    if (!r.ok()) return fail("image data past the data");
    // The palettes read so far stay in place; just the module data is left out.
    if (!knownEncoding(encoding)) {
        logMessage("ASprite: unknown pixel encoding 0x%04X, image data dropped", encoding);
        return r.pos();
    }
    // Two passes over the sizes: offsets and the total first, then the bytes.
    const bool wideSizes = (flags & kFlagDataSize32) != 0;
    const int32_t n = moduleCount;
    moduleDataOffsets = ObjectRuntime::newIntArray(n);
    if (!usable(moduleDataOffsets)) return fail("no room for the module offsets", n);
    // The sizes stand between the blocks of bytes, so the second pass has to start here again once
    // the total is known.
    const int32_t start = r.pos();
    int32_t total = 0;
    for (int32_t m = 0; m < n; ++m) {
        // Held in 64 bits so that a 32-bit size above INT32_MAX is seen as such and does not turn
        // negative.
        const int64_t size = wideSizes ? int64_t{r.u32()} : r.s16();
        if (size < 0 || size > INT32_MAX) return fail("negative module data size", m);
        // Also catches a size that could not be read: it came back as 0, but the reader has failed
        // and has() stays false. Since the blocks lie one after another in the data, their total
        // cannot exceed its length.
        if (!r.has(size)) return fail("module data past the data", m);
        r.skip(size);
        // Sizes 10, 0 and 6 give the offsets 0, 10 and 10 and a total of 16. A module without data
        // shares its offset with the next one.
        moduleDataOffsets->data()[m] = total;
        total += static_cast<int32_t>(size);
    }
    moduleData = ObjectRuntime::newByteArray(total);
    if (!usable(moduleData)) return fail("no room for the module data", total);
    // Reads the same sizes again and packs the blocks together without the size fields. Each block
    // lands at the offset from the first pass, so the target has room.
    SpriteReader bytes(data, start);
    for (int32_t m = 0; m < n; ++m) {
        const int32_t size = wideSizes ? static_cast<int32_t>(bytes.u32()) : bytes.s16();
        bytes.copy(moduleData, moduleDataOffsets->data()[m], size);
    }
    return bytes.ok() ? bytes.pos() : fail("module data past the data");
}

// Checks the indexes that lead from one table to another, once, after the sections are read. The
// accessors rely on it: they test the number they are given, but not the index they find in a
// table. Returns 0, or -1 through fail.
int32_t ASprite::checkTables() {
    const int32_t frames = getFrameCount();
    const int32_t fmodules = lengthOf(fmoduleModule);
    const int32_t modules = std::max(moduleCount, 0);
    for (int32_t f = 0; f < frames; ++f) {
        // The index is signed, so one of 32768 or more is refused as negative. A frame without
        // modules may hold any index, since it is not followed. With 12 frame modules, first 10
        // and count 3 reach 13 and fail.
        const int32_t first = frameFirstFModule->data()[f];
        const int32_t n = static_cast<uint8_t>(frameFModuleCount->data()[f]);
        if (n > 0 && (first < 0 || first + n > fmodules)) {
            return fail("frame outside the frame modules", f);
        }
    }
    for (int32_t k = 0; k < fmodules; ++k) {
        const int32_t id = static_cast<uint8_t>(fmoduleModule->data()[k]);
        // The flag decides which table the number belongs to, and so which bound applies.
        const bool frame = (fmoduleFlags->data()[k] & kFModuleFrame) != 0;
        if (id >= (frame ? frames : modules)) return fail("frame module outside its table", k);
    }
    const int32_t aframes = lengthOf(aframeFrame);
    for (int32_t k = 0; k < aframes; ++k) {
        // Read as a signed byte, so an AFrame cannot name a frame above 127.
        const int32_t f = aframeFrame->data()[k];
        if (f < 0 || f >= frames) return fail("AFrame outside the frames", k);
    }
    for (int32_t a = 0; a < lengthOf(animAFrameCount); ++a) {
        const int32_t first = animFirstAFrame->data()[a];
        const int32_t n = static_cast<uint8_t>(animAFrameCount->data()[a]);
        if (n > 0 && (first < 0 || first + n > aframes)) {
            return fail("animation outside the AFrames", a);
        }
    }
    // Frames drawn through frame references must not reach themselves, nor
    // add up to more module paints than kMaxFramePaints: frame k drawing
    // frame k - 1 twice costs 2^k paints, which one-byte references can
    // take far past any frame's time.
    std::vector<uint8_t> state(static_cast<size_t>(frames), 0);  // 1 on the path, 2 done
    // Number of module paints for each finished frame, counted through the frames it draws.
    std::vector<uint32_t> paints(static_cast<size_t>(frames), 0);
    std::vector<std::pair<int32_t, int32_t>> stack;              // frame, next frame module
    // Walks the references depth first with a stack of its own in place of recursion. A frame is
    // finished once, however often it is drawn, so the time grows with the number of frame modules
    // and not with the number of paints.
    for (int32_t root = 0; root < frames; ++root) {
        if (state[root] != 0) continue;
        stack.push_back({root, 0});
        state[root] = 1;
        while (!stack.empty()) {
            auto& [f, i] = stack.back();
            const int32_t n = static_cast<uint8_t>(frameFModuleCount->data()[f]);
            if (i >= n) {
                // Every frame it draws is done: its count is known.
                uint32_t total = 0;
                for (int32_t j = 0; j < n; ++j) {
                    const int32_t k = frameFirstFModule->data()[f] + j;
                    const bool frame = (fmoduleFlags->data()[k] & kFModuleFrame) != 0;
                    // A frame of 3 modules costs 3; one that draws it twice and adds a module of
                    // its own costs 7.
                    total += frame ? paints[static_cast<uint8_t>(fmoduleModule->data()[k])] : 1;
                    // Held one above the bound, so the sum cannot wrap round to a small value and
                    // still fails the test below.
                    total = std::min<uint32_t>(total, kMaxFramePaints + 1);
                }
                if (total > kMaxFramePaints)
                    return fail("frame paints more modules than the bound", f);
                paints[f] = total;
                // The state must be set before the pop, because f refers to the stack entry that
                // goes away.
                state[f] = 2;
                stack.pop_back();
                continue;
            }
            // i refers to the stack entry, so the increment is kept for when the walk returns to
            // this frame. It has to happen before the push below, which may move the entries and
            // leave f and i dangling.
            const int32_t k = frameFirstFModule->data()[f] + i++;
            if ((fmoduleFlags->data()[k] & kFModuleFrame) == 0) continue;
            const int32_t g = static_cast<uint8_t>(fmoduleModule->data()[k]);
            // A frame still on the path has been reached again, so it would draw itself without
            // end.
            if (state[g] == 1) return fail("frame contains itself", g);
            // A frame in state 2 is already counted and is not walked again.
            if (state[g] == 0) {
                state[g] = 1;
                stack.push_back({g, 0});
            }
        }
    }
    return 0;
}

// The array length is the count, so a sprite whose frame section was empty has 0 frames.
int32_t ASprite::getFrameCount() {
    return lengthOf(frameFModuleCount);
}

// Value k of frame f's rectangle, unsigned.
int32_t ASprite::frameRectValue(int32_t f, int32_t k) {
    // Frame f needs 4 * (f + 1) values, 12 for frame 2. A sprite without rectangles gives 0 as
    // well.
    if (!frameInRange(f) || lengthOf(frameRects) < 4 * (f + 1)) return 0;
    if ((flags & kFlagOffsets16) != 0) {
        return static_cast<uint16_t>(static_cast<ShortArray*>(frameRects)->data()[4 * f + k]);
    }
    // A stored byte of 0xC8 reads as 200 and not as -56, which suits a width or height.
    return static_cast<uint8_t>(static_cast<ByteArray*>(frameRects)->data()[4 * f + k]);
}

// The rectangle is stored as x, y, width, height, so the width is value 2.
int32_t ASprite::getFrameWidth(int32_t f) {
    return frameRectValue(f, 2);
}

int32_t ASprite::getFrameHeight(int32_t f) {
    return frameRectValue(f, 3);
}

// Has no check, so the frame must be in range before the call. The byte is read as unsigned, which
// allows 255 frame modules.
int32_t ASprite::frameModuleCountOf(int32_t f) {
    return static_cast<uint8_t>(frameFModuleCount->data()[f]);
}

// Index of frame module i of frame f in the frame-module arrays. Returns -1 after a report when
// either number is out of range; the getters below turn that into 0.
int32_t ASprite::fmoduleIndex(int32_t f, int32_t i) {
    if (!frameInRange(f)) return -1;
    if (i < 0 || i >= frameModuleCountOf(f)) {
        SpriteReport::range(this, "frame module", i, frameModuleCountOf(f));
        return -1;
    }
    return frameFirstFModule->data()[f] + i;
}

int32_t ASprite::getFrameModuleX(int32_t f, int32_t i) {
    const int32_t k = fmoduleIndex(f, i);
    return k < 0 ? 0 : fmoduleX->data()[k];
}

int32_t ASprite::getFrameModuleY(int32_t f, int32_t i) {
    const int32_t k = fmoduleIndex(f, i);
    return k < 0 ? 0 : fmoduleY->data()[k];
}

// Answers 0 for a bad animation without a report, unlike the getters that go through aframeIndex.
int32_t ASprite::getAnimAFrameCount(int32_t a) {
    if (a < 0 || a >= lengthOf(animAFrameCount)) return 0;
    return static_cast<uint8_t>(animAFrameCount->data()[a]);
}

// Index of AFrame i of animation a, or -1 after a report.
int32_t ASprite::aframeIndex(int32_t a, int32_t i) {
    // Tested first, so that a bad animation is reported as such and not as a bad AFrame of an
    // empty one.
    if (!animInRange(a)) return -1;
    const int32_t n = getAnimAFrameCount(a);
    if (i < 0 || i >= n) {
        SpriteReport::range(this, "AFrame", i, n);
        return -1;
    }
    return animFirstAFrame->data()[a] + i;
}

int32_t ASprite::getAFrameTime(int32_t a, int32_t i) {
    const int32_t k = aframeIndex(a, i);
    // Times are unsigned and reach 255, while the offsets below keep their sign.
    return k < 0 ? 0 : static_cast<uint8_t>(aframeTime->data()[k]);
}

int32_t ASprite::getAFrameX(int32_t a, int32_t i) {
    const int32_t k = aframeIndex(a, i);
    return k < 0 ? 0 : aframeX->data()[k];
}

int32_t ASprite::getAFrameY(int32_t a, int32_t i) {
    const int32_t k = aframeIndex(a, i);
    return k < 0 ? 0 : aframeY->data()[k];
}

// Position of the module's first value in moduleParams, or -1 when it has none. It steps by pairs,
// so a position is not mistaken for a module number: with 4, 0, 7, 2 module 7 gives 2.
int32_t ASprite::findModuleParams(int32_t m) {
    if (moduleParams == nullptr || moduleParamIndex == nullptr) return -1;
    const int32_t n = moduleParamIndex->m_length;
    for (int32_t i = 0; i + 1 < n; i += 2) {
        if (moduleParamIndex->data()[i] == m) return moduleParamIndex->data()[i + 1];
    }
    return -1;
}

// Sizes are read as unsigned, so a 16-bit width of 40000 survives the signed array. A module out
// of range gives 0 with no report.
int32_t ASprite::moduleWidth(int32_t m) {
    if (m < 0 || m >= lengthOf(moduleWidths)) return 0;
    return static_cast<uint16_t>(moduleWidths->data()[m]);
}

int32_t ASprite::moduleHeight(int32_t m) {
    if (m < 0 || m >= lengthOf(moduleHeights)) return 0;
    return static_cast<uint16_t>(moduleHeights->data()[m]);
}

// The three range checks report a bad number themselves, so their callers just return a neutral
// value.
bool ASprite::frameInRange(int32_t f) {
    if (f >= 0 && f < getFrameCount()) return true;
    SpriteReport::range(this, "frame", f, getFrameCount());
    return false;
}

bool ASprite::moduleInRange(int32_t m) {
    if (m >= 0 && m < lengthOf(moduleTypes)) return true;
    SpriteReport::range(this, "module", m, lengthOf(moduleTypes));
    return false;
}

bool ASprite::animInRange(int32_t a) {
    if (a >= 0 && a < lengthOf(animAFrameCount)) return true;
    SpriteReport::range(this, "animation", a, lengthOf(animAFrameCount));
    return false;
}

namespace SpriteReport {

// Remembers the last report alone, so two bad numbers that alternate are both reported each time.
// The text is compared by its pointer, which works for callers that pass the same literal from the
// same place.
void range(const void* sprite, const char* what, int32_t n, int32_t count) {
    // A painter that draws a bad number every frame is told once, not at 25
    // lines a second.
    static const void* lastSprite = nullptr;
    static const char* lastWhat = nullptr;
    static int32_t lastN = 0;
    if (sprite == lastSprite && what == lastWhat && n == lastN) return;
    lastSprite = sprite;
    lastWhat = what;
    lastN = n;
    // The range is printed with its last valid number; an empty table therefore shows as 0..-1.
    ObjectRuntime::report("ASprite: %s %d outside 0..%d", what, n, count - 1);
}

}  // namespace SpriteReport
