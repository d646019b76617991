// The whole boot on the sample data: WinMain in this process on the headless
// device and the manual clock, from the boot splash through the first load
// and the 10-second splash to the main menu; the splashes as the committed
// golden frames.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/cGame.h"
#include "tests/support/GameSessionFixture.h"
#include "tools/make_sample_data.h"

namespace {

// The frame as 8-bit RGB, expanded from RGB565 as the runner's PNG writer does.
std::vector<uint8_t> rgbOf(const wince::ScreenFrame& frame) {
    std::vector<uint8_t> out;
    out.reserve(frame.pixels.size() * 3);
    for (uint16_t p : frame.pixels) {
        const int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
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
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

std::string golden(const char* name) { return std::string(IRONFALL_TEST_DATA) + "/golden/" + name; }

void expectGolden(const wince::ScreenFrame& frame, const char* name) {
    int w = 0, h = 0;
    const std::vector<uint8_t> want = readPng(golden(name), w, h);
    ASSERT_FALSE(want.empty()) << golden(name);
    ASSERT_EQ(w, frame.width);
    ASSERT_EQ(h, frame.height);
    const std::vector<uint8_t> got = rgbOf(frame);
    size_t differing = 0;
    for (size_t i = 0; i < got.size(); ++i) differing += got[i] != want[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << name;
}

class Boot : public GameSessionFixture {
protected:
    bool boot() {
        SampleDataOptions options;
        options.toneMilliseconds = 0;
        return startGame(buildSampleArchive(options));
    }
};

TEST_F(Boot, BootSplashThenSplashThenMainMenuWithOneSoundThread) {
    ASSERT_TRUE(boot());
    // The first frame draws the boot splash and goes on to the first load,
    // which requests the splash.
    // The state changes inside that frame, before it is presented: wait for
    // the present too, which a slow frame (a loaded machine, sanitizers) can
    // leave for a later step.
    ASSERT_TRUE(session().runUntil(
        [this] {
            return cGameStatics().currentState != cGame::STATE_BOOT_SPLASH && session().frame().serial >= 1;
        },
        1000));
    expectGolden(session().frame(), "boot_splash.png");
    ASSERT_TRUE(session().runUntil([] { return cGameStatics().currentState == cGame::STATE_SPLASH; }, 1000));
    // Main thread, game thread and one sound thread.
    EXPECT_EQ(threadCount(), 3);
    session().run(1000);
    expectGolden(session().frame(), "splash.png");
    const uint32_t splashStart = session().now();
    session().runUntil([] { return cGameStatics().currentState != cGame::STATE_SPLASH; }, 12000);
    EXPECT_EQ(cGameStatics().currentState, cGame::STATE_MAIN_MENU);
    EXPECT_GE(session().now() - splashStart, 8900u);
    EXPECT_LE(session().now(), 12000u);
    EXPECT_EQ(threadCount(), 3);
    EXPECT_EQ(cGameStatics().runState, 0);
}

TEST_F(Boot, TheSampleFolderIsNeverWrittenOverAnArchive) {
    const std::string path = sampleArchivePath(m_device.path());
    SampleDataOptions options;
    options.toneMilliseconds = 0;
    ASSERT_TRUE(writeSampleDeviceFolder(m_device.path(), options));
    ASSERT_TRUE(writeHostFile(path, std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(writeSampleDeviceFolder(m_device.path(), options));
    EXPECT_EQ(std::filesystem::file_size(path), 3u);
}

}  // namespace
