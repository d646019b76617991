// A running managed world with the rendering statics, and helpers to load
// built sprites and draw them onto images.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/render/ASprite.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/PlatformFixture.h"
#include "tests/support/RuntimeChecks.h"
#include "tools/builders/SpriteBuilder.h"

using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;

class SpriteFixture : public PlatformFixture {
protected:
    void SetUp() override;

    static ByteArray* bytes(const std::vector<uint8_t>& values);
    static IntArray* ints(const std::vector<uint32_t>& values);
    // A sprite loaded from the bytes; null when load refuses them.
    static ASprite* load(const std::vector<uint8_t>& file);
    static ASprite* load(const SpriteBuilder& b) { return load(b.build()); }
    // A w x h image filled with the RGB565 value, and its Graphics.
    static Image* canvas(int w, int h, uint16_t fill = 0);
    static Graphics* graphics(Image* image) { return image->getGraphics(); }
    static uint16_t pixel(Image* image, int x, int y);
    static std::vector<uint16_t> pixels(Image* image);
    // Writes the image as a PNG (for looking at what a test drew).
    static void writePng(Image* image, const std::string& path);
    static int countOf(const std::string& text, const std::string& what);
};
