/*
 * Builds managed arrays, sprites and 16-bit images for the rendering tests and reads the drawn
 * pixels back. SetUp registers the render and game statics before the base fixture's SetUp runs.
 * The pixel helpers share one addressing rule, and both pixels and writePng read through pixel, so
 * a change to the image layout has to be made in canvas and pixel together.
 */
#include "tests/support/SpriteFixture.h"

#include <png.h>

#include <cstdio>

#include "game/render/RenderLayer.h"
#include "game/shell/cGame.h"
#include "tests/support/RuntimeChecks.h"

void SpriteFixture::SetUp() {
    registerRenderStatics();
    StaticClass::registerGroup(cGame::kStaticGroup);
    PlatformFixture::SetUp();
}

ByteArray* SpriteFixture::bytes(const std::vector<uint8_t>& values) {
    ByteArray* a = ObjectRuntime::newByteArray(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) a->data()[i] = static_cast<int8_t>(values[i]);
    return a;
}

ASprite* SpriteFixture::load(const std::vector<uint8_t>& file) {
    ASprite* s = ObjectRuntime::make<ASprite>();
    return s->load(bytes(file), 0) ? s : nullptr;
}

IntArray* SpriteFixture::ints(const std::vector<uint32_t>& values) {
    IntArray* a = ObjectRuntime::newIntArray(static_cast<int32_t>(values.size()));
    // The cast keeps the bit pattern: 0xFFFFFFFF is stored as -1.
    for (size_t i = 0; i < values.size(); ++i) a->data()[i] = static_cast<int32_t>(values[i]);
    return a;
}

Image* SpriteFixture::canvas(int w, int h, uint16_t fill) {
    Image* image = Image::createImage(w, h);
    auto* px = static_cast<ShortArray*>(image->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px->data()[y * (image->stride / 2) + x] = static_cast<int16_t>(fill);
    return image;
}

uint16_t SpriteFixture::pixel(Image* image, int x, int y) {
    auto* px = static_cast<ShortArray*>(image->pixels);
    // The stride counts bytes and the array holds 16-bit values, hence the halving. With a stride
    // of 8, pixel (1, 2) is at index 2 * 4 + 1 = 9, whatever the image's width. Nothing checks x
    // and y against the image here.
    return static_cast<uint16_t>(px->data()[y * (image->stride / 2) + x]);
}

// Row by row from the top without the stride's padding, so (x, y) ends up at y * width + x.
std::vector<uint16_t> SpriteFixture::pixels(Image* image) {
    std::vector<uint16_t> out;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) out.push_back(pixel(image, x, y));
    return out;
}

void SpriteFixture::writePng(Image* image, const std::string& path) {
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so the struct and the file are released at
    // this one place for the failures that follow.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, image->width, image->height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(image->width) * 3);
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const uint16_t p = pixel(image, x, y);
            // Widens 5, 6 and 5 bits to 8 by shifting, which leaves the low bits zero: 0xFFFF
            // becomes 248, 252, 248 and not full white.
            row[x * 3] = static_cast<uint8_t>((p >> 11) << 3);
            row[x * 3 + 1] = static_cast<uint8_t>(((p >> 5) & 63) << 2);
            row[x * 3 + 2] = static_cast<uint8_t>((p & 31) << 3);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(f);
}

int SpriteFixture::countOf(const std::string& text, const std::string& what) {
    return static_cast<int>(occurrences(text, what));
}
