/*
 * Holds a buffer of RGB565 pixels against a PNG golden, or writes that golden in update mode. The
 * pixels are widened to RGB first, so writing and comparing use the same bytes.
 */
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool exists(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f != nullptr) std::fclose(f);
    return f != nullptr;
}

}  // namespace

void expectGolden(const std::string& name, const std::vector<uint16_t>& pixels, int width, int height) {
    const std::string path = std::string(IRONFALL_TEST_DATA) + "/golden/" + name + ".png";
    // Comes before everything else, since the PNG writer reads width * height pixels from the
    // buffer made from these.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * static_cast<size_t>(height)) << path;
    std::vector<uint8_t> rgb(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint16_t p = pixels[i];
        // Plain shifts leave the low bits zero, so 0xFFFF becomes 248, 252, 248 and not pure
        // white. Changing this would make goldens already written this way differ.
        rgb[3 * i] = static_cast<uint8_t>((p >> 11) << 3);
        rgb[3 * i + 1] = static_cast<uint8_t>(((p >> 5) & 0x3F) << 2);
        rgb[3 * i + 2] = static_cast<uint8_t>((p & 0x1F) << 3);
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    const char* update = std::getenv("IRONFALL_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        png.width = static_cast<png_uint_32>(width);
        png.height = static_cast<png_uint_32>(height);
        png.format = PNG_FORMAT_RGB;
        ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr)) << path;
        return;
    }
    // A deleted golden must not turn its test into nothing.
    ASSERT_TRUE(exists(path)) << "no golden " << path << " (IRONFALL_UPDATE_GOLDEN=1 writes it)";
    ASSERT_TRUE(png_image_begin_read_from_file(&png, path.c_str())) << path;
    // Asks for three bytes per pixel whatever the file holds, to match the layout of rgb.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> want(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, want.data(), 0, nullptr));
    EXPECT_TRUE(want == rgb) << "frame differs from " << path;
}
