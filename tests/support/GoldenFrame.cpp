/*
 * Compares pictures with stored PNG files as 8-bit RGB bytes. A screen frame is first expanded
 * from RGB565, while a picture file is read as it is, and both then meet the golden read by
 * readPng. In update mode the picture is written in place of the comparison, so such a run checks
 * nothing against the old golden.
 */
#include "tests/support/GoldenFrame.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The frame as 8-bit RGB, expanded from RGB565 as the runner's PNG writer does.
std::vector<uint8_t> rgbOf(const wince::ScreenFrame& frame) {
    std::vector<uint8_t> out;
    out.reserve(frame.pixels.size() * 3);
    for (uint16_t p : frame.pixels) {
        const int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
        // The top bits are repeated in the low ones so that the range is filled: red 31 becomes
        // 248 | 7 = 255, and red 16 becomes 128 | 4 = 132.
        out.push_back(static_cast<uint8_t>((r << 3) | (r >> 2)));
        out.push_back(static_cast<uint8_t>((g << 2) | (g >> 4)));
        out.push_back(static_cast<uint8_t>((b << 3) | (b >> 2)));
    }
    return out;
}

// An 8-bit RGB PNG's pixels; empty when it cannot be read.
std::vector<uint8_t> readPng(const std::string& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
    // Set after the header is read, which fills in the file's own format, and before the size is
    // taken, which depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

}  // namespace

std::string goldenPath(const char* name) { return std::string(IRONFALL_TEST_DATA) + "/golden/" + name; }

namespace {

bool updating() {
    // Only the exact value 1 switches updating on; unset or other text means compare.
    const char* update = std::getenv("IRONFALL_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

void writeGolden(const char* name, int width, int height, const std::vector<uint8_t>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    EXPECT_NE(png_image_write_to_file(&image, goldenPath(name).c_str(), 0, rgb.data(), 0, nullptr), 0);
}

}  // namespace

void expectGolden(const wince::ScreenFrame& frame, const char* name) {
    const std::vector<uint8_t> got = rgbOf(frame);
    if (updating()) {
        writeGolden(name, frame.width, frame.height, got);
        return;
    }
    int w = 0, h = 0;
    const std::vector<uint8_t> want = readPng(goldenPath(name), w, h);
    ASSERT_FALSE(want.empty()) << goldenPath(name);
    // Equal dimensions are asserted first because the loop below indexes both buffers by the
    // length of one.
    ASSERT_EQ(w, frame.width);
    ASSERT_EQ(h, frame.height);
    size_t differing = 0;
    // Counts bytes, not pixels: a pixel wrong in all three channels adds 3.
    for (size_t i = 0; i < got.size(); ++i) differing += got[i] != want[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << name;
}

void expectGoldenFile(const std::string& png, const char* name) {
    int w = 0, h = 0;
    const std::vector<uint8_t> got = readPng(png, w, h);
    // Checked before the update branch, so an unreadable picture never replaces a golden.
    ASSERT_FALSE(got.empty()) << png;
    if (updating()) {
        writeGolden(name, w, h, got);
        return;
    }
    int gw = 0, gh = 0;
    const std::vector<uint8_t> want = readPng(goldenPath(name), gw, gh);
    ASSERT_FALSE(want.empty()) << goldenPath(name) << " (IRONFALL_UPDATE_GOLDEN=1 writes it)";
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
    EXPECT_TRUE(got == want) << png << " differs from " << goldenPath(name);
}

