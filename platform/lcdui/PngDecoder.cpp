/*
 * Turns a PNG held in memory into 16-bit pixels in two steps. PngScanChunks walks the chunk
 * headers without decompressing anything and records what it finds in a PngInfo. PngDecode takes
 * such a record as the expected picture, checks the destination size against it and gives up if
 * libpng reads a different header. libpng gets its input through a PngCursor and its memory
 * through a PngMemory, both locals of PngDecode. The pixels are converted only after the last row
 * is decoded, so a failed decode leaves the destination untouched.
 */
#include "platform/lcdui/PngDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "platform/lcdui/PixelFormat.h"
#include "platform/storage/BigEndianReader.h"
#include "runtime/Log.h"

namespace {

// Each value is the chunk's four ASCII letters as one big-endian word, so it compares directly
// with the type that readInt delivers.
constexpr uint32_t kIHDR = 0x49484452;
constexpr uint32_t kPLTE = 0x504C5445;
constexpr uint32_t kTRNS = 0x74524E53;
constexpr uint32_t kIEND = 0x49454E44;

// position never exceeds length, which keeps the subtraction in PngReadCallback from wrapping.
struct PngCursor {
    const uint8_t* data;
    size_t length;
    size_t position;
};

void PngReadCallback(png_structp png, png_bytep buffer, size_t count) {
    auto* cursor = static_cast<PngCursor*>(png_get_io_ptr(png));
    // Compared with what is left instead of adding count to position, which could overflow.
    // png_error does not return, so the copy is not reached.
    if (count > cursor->length - cursor->position) png_error(png, "read past the end of the data");
    memcpy(buffer, cursor->data + cursor->position, count);
    cursor->position += count;
}

// What one decode lets libpng allocate: anything above the limit is refused,
// which libpng reports as out of memory and the decode ends.
struct PngMemory {
    // Bytes for a single request, not a total over the decode.
    size_t limit;
};

png_voidp PngMalloc(png_structp png, png_alloc_size_t size) {
    const auto* memory = static_cast<const PngMemory*>(png_get_mem_ptr(png));
    if (memory != nullptr && size > memory->limit) {
        logMessage("PNG: libpng asked for %zu bytes, more than the image can need; refused",
                   static_cast<size_t>(size));
        return nullptr;
    }
    return malloc(size);
}

void PngFree(png_structp, png_voidp block) {
    free(block);
}

// Expects 8-bit samples: four bytes a pixel in the order R, G, B, A with transparency or
// kArgb4444, otherwise three. stride counts bytes, not pixels.
void convertRows(png_bytep* rows, const PngInfo& expected, int32_t pixelType, bool transparency,
                 uint16_t* dst, int32_t stride) {
    auto* base = reinterpret_cast<uint8_t*>(dst);
    for (int32_t y = 0; y < expected.height; ++y) {
        const png_bytep s = rows[y];
        auto* out = reinterpret_cast<uint16_t*>(base + static_cast<size_t>(y) * stride);
        for (int32_t x = 0; x < expected.width; ++x) {
            uint16_t v;
            if (transparency) {
                const png_bytep p = s + 4 * x;
                // Only alpha 0 becomes the key; other alpha values are dropped. R, G, B, A = 200,
                // 100, 50, 128 gives 25, 25, 6 in the 5/6/5 fields, so 0xCB26.
                v = p[3] == 0
                        ? PixelFormat::kColorKey
                        : static_cast<uint16_t>(PixelFormat::pack565<uint32_t>(p[0], p[1], p[2]));
            } else if (pixelType == PixelFormat::kArgb4444) {
                const png_bytep p = s + 4 * x;
                // Alpha is last in libpng's bytes but first in the packed word: 200, 100, 50, 128
                // gives 0x8C63.
                v = static_cast<uint16_t>(PixelFormat::pack4444<uint32_t>(p[3], p[0], p[1], p[2]));
            } else {
                const png_bytep p = s + 3 * x;
                v = static_cast<uint16_t>(PixelFormat::pack565<uint32_t>(p[0], p[1], p[2]));
            }
            out[x] = v;
        }
    }
}

}  // namespace

// Stops at IEND or as soon as a read fails; fields not reached by then keep the values of a fresh
// PngInfo.
void PngScanChunks(const uint8_t* data, size_t length, PngInfo& info) {
    info = PngInfo{};
    if (data == nullptr) return;
    BigEndianReader in(data, length);
    // The PNG signature is 8 bytes; it is passed over here, not compared.
    in.skip(8);
    for (;;) {
        int32_t n;
        int32_t type;
        if (!in.readInt(n) || !in.readInt(type)) return;
        int64_t rest = n;
        switch (static_cast<uint32_t>(type)) {
            case kIHDR: {
                int32_t width, height;
                int8_t depth, colour;
                if (!in.readInt(width) || !in.readInt(height) || !in.readByte(depth) ||
                    !in.readByte(colour)) {
                    return;
                }
                info.width = width;
                info.height = height;
                info.bitDepth = depth;
                info.colorType = colour;
                // The fields read above took 4 + 4 + 1 + 1 bytes; of a 13-byte IHDR the skip below
                // then passes the last 3.
                rest -= 10;
                break;
            }
            case kPLTE:
                // Three bytes per entry: a PLTE of 768 bytes holds 256 colours.
                info.paletteCount = n / 3;
                break;
            case kTRNS:
                info.hasTransparency = 1;
                break;
            default:
                break;
        }
        in.skip(rest);
        // The CRC that follows the data of each chunk; it is not verified here.
        in.skip(4);
        if (static_cast<uint32_t>(type) == kIEND) return;
    }
}

bool PngDecode(const PngInfo& expected, int32_t pixelType, const uint8_t* png, size_t length,
               uint16_t* dst, size_t dstElements, int32_t stride) {
    // The last row needs only its pixels, not a full stride: width 5, height 3 and stride 12 need
    // 2 * 6 + 5 = 17 elements.
    if (png == nullptr || dst == nullptr || expected.width <= 0 || expected.height <= 0 ||
        stride < 2 * expected.width ||
        dstElements < (static_cast<size_t>(expected.height) - 1) * static_cast<size_t>(stride / 2) +
                          static_cast<size_t>(expected.width)) {
        return false;
    }
    // Nothing libpng needs for this image comes near the limit: the structures,
    // zlib's window and state, two rows of at most 8 bytes a pixel, and a chunk
    // no larger than the data that holds it.
    PngMemory memory{size_t{65536} + 16 * static_cast<size_t>(expected.width) + length};
    png_structp read = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr,
                                                &memory, PngMalloc, PngFree);
    if (read == nullptr) return false;
    png_infop info = png_create_info_struct(read);
    if (info == nullptr) {
        png_destroy_read_struct(&read, nullptr, nullptr);
        return false;
    }
    // Changed after setjmp and needed after a longjmp, hence volatile.
    png_bytep volatile block = nullptr;
    png_bytep* volatile rows = nullptr;
    // A png_error from here on lands in this branch. Both pointers start as null and free accepts
    // null, so the clean-up fits whatever point was reached.
    if (setjmp(png_jmpbuf(read))) {
        logMessage("PNG %dx%d: libpng stopped, the image stays blank", expected.width,
                   expected.height);
        free(rows);
        free(block);
        png_destroy_read_struct(&read, &info, nullptr);
        return false;
    }
    // The ancillary chunks other than tRNS are never read, so libpng skips
    // them without buffering; the rest are bounded by the data and the scan.
    png_set_keep_unknown_chunks(read, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    // libpng takes 0 as "no limit", hence at least 1.
    png_set_chunk_malloc_max(read, length > 0 ? length : 1);
    // Larger pictures already fail in png_read_info; smaller ones are caught by the comparison
    // below.
    png_set_user_limits(read, static_cast<png_uint_32>(expected.width),
                        static_cast<png_uint_32>(expected.height));
    // Palette entries become RGB samples and tRNS becomes an alpha channel, so convertRows needs
    // no palette.
    png_set_expand(read);
    PngCursor cursor{png, length, 0};
    png_set_read_fn(read, &cursor, PngReadCallback);
    png_read_info(read, info);
    const png_uint_32 width = png_get_image_width(read, info);
    const png_uint_32 height = png_get_image_height(read, info);
    // Read before png_read_update_info, while it is still the file's own type; afterwards a
    // palette image would report RGB and no longer match the scan.
    const int colorType = png_get_color_type(read, info);
    const int bitDepth = png_get_bit_depth(read, info);
    // The image was sized from the chunk scan: libpng must see the same
    // picture, in a form the conversion understands.
    const char* problem = nullptr;
    if (width != static_cast<png_uint_32>(expected.width) ||
        height != static_cast<png_uint_32>(expected.height) || colorType != expected.colorType) {
        problem = "header differs from the chunk scan";
    } else if ((colorType & PNG_COLOR_MASK_COLOR) == 0) {
        problem = "greyscale is not supported";
    } else if (bitDepth == 16) {
        problem = "16-bit samples are not supported";
    }
    if (problem == nullptr) {
        png_set_interlace_handling(read);
        // From here libpng reports depth and row size as they are after expansion, which the
        // checks below depend on.
        png_read_update_info(read, info);
    }
    const bool transparency = png_get_valid(read, info, PNG_INFO_tRNS) != 0;
    const size_t pixelBytes = transparency || pixelType == PixelFormat::kArgb4444 ? 4 : 3;
    const size_t rowBytes = png_get_rowbytes(read, info);
    // An ARGB4444 target needs four bytes a pixel: at width 10 that is 40, so a plain RGB row of
    // 30 is refused.
    if (problem == nullptr && (png_get_bit_depth(read, info) != 8 ||
                               rowBytes < pixelBytes * static_cast<size_t>(expected.width))) {
        problem = "decoded rows are too short";
    }
    if (problem != nullptr) {
        logMessage("PNG %dx%d: %s", expected.width, expected.height, problem);
        // No row memory exists yet, so only libpng's structures have to go.
        png_destroy_read_struct(&read, &info, nullptr);
        return false;
    }
    rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * static_cast<size_t>(height)));
    block = static_cast<png_bytep>(malloc(rowBytes * static_cast<size_t>(height)));
    // Jumps to the setjmp branch, which frees whichever of the two was obtained.
    if (rows == nullptr || block == nullptr) png_error(read, "out of memory for the rows");
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = block + rowBytes * y;
    // Runs all passes of an interlaced picture, each adding pixels to the same rows, so the whole
    // image has to be in memory.
    png_read_image(read, rows);
    convertRows(rows, expected, pixelType, transparency, dst, stride);
    free(rows);
    free(block);
    png_destroy_read_struct(&read, &info, nullptr);
    return true;
}
