/*
 * Turns a 16-bit frame into a PNG through libpng, one converted row at a time. Failures in libpng
 * jump back to the setjmp, and success and failure then share the same cleanup.
 */
#include "tools/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <vector>

bool writeFramePng(const wince::ScreenFrame& frame, const std::string& path) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Built before setjmp, so that a jump back skips no destructor and the row is freed on return.
    std::vector<png_byte> row(static_cast<size_t>(frame.width) * 3);
    bool written = false;
    // setjmp gives 0 on the first pass. A libpng error comes back here with another value, skips
    // the block and leaves written false.
    if (png != nullptr && info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
                     static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const uint16_t p = frame.pixels[static_cast<size_t>(y) * frame.width + x];
                // 5 and 6 bits widened with their top bits repeated below.
                const uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
                // This makes full intensity reach 255: red 31 gives 248 | 7, and 16 gives 128 | 4
                // = 132.
                row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(r << 3 | r >> 2);
                row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(g << 2 | g >> 4);
                row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(b << 3 | b >> 2);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    // Also right when creation failed, as libpng accepts null structures here.
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only now, so a failed close means a failed write.
    if (fclose(file) != 0) written = false;
    if (!written) fprintf(stderr, "cannot write %s\n", path.c_str());
    return written;
}
