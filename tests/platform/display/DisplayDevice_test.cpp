/*
 * Checks the GDI and DirectDraw back ends against a simulated device whose screen can be read back
 * pixel by pixel. The fixture sets a screen size and makes a plain window; a test then opens a
 * display, either through ApplicationImpl or directly, writes a pattern into its buffer, presents
 * it and compares the screen with the buffer. The virtual device, g_mainWindow, the application's
 * display and the DirectDraw and GDI switches are global, so a display has to be closed before the
 * screen under it is replaced.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/DisplayDeviceDDRAW.h"
#include "platform/display/DisplayDeviceGDI.h"
#include "platform/host/HostGlobals.h"
#include "runtime/ApplicationImpl.h"
#include "wince/DirectDraw.h"
#include "wince/Gdi.h"
#include "wince/VirtualDevice.h"
#include "wince/Windows.h"

namespace {

class DisplayDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { useScreen(480, 800); }
    // The display goes first, while its window and device still exist; only then are the device
    // reset and the window pointer cleared.
    void TearDown() override {
        closeDisplay();
        wince::VirtualDevice::instance().reset();
        g_mainWindow = nullptr;
    }
    // The reset comes before the size, so the size is set on a fresh device. The window is made
    // last, to the same measure as the screen.
    void useScreen(int width, int height) {
        wince::VirtualDevice& device = wince::VirtualDevice::instance();
        device.reset();
        device.setScreenSize(width, height);
        g_mainWindow = wince::Windows::createPlain(width, height);
    }
    void closeDisplay() {
        ApplicationImpl* impl = ApplicationImpl::instance();
        // Does nothing when no display is open, so tests and TearDown can both call it. Clearing
        // the pointer after destroy() is what makes a second call harmless.
        if (impl->m_display != nullptr) {
            impl->m_display->close();
            impl->m_display->destroy(1);
            impl->m_display = nullptr;
        }
    }
    // The log of openDisplay(type) and its result.
    std::string open(LPCWSTR type, bool* opened) {
        // Closing first keeps a display from an earlier case out of this one, and happens before
        // the capture so that its output stays out of the returned log.
        closeDisplay();
        testing::internal::CaptureStdout();
        *opened = ApplicationImpl::instance()->openDisplay(type);
        return testing::internal::GetCapturedStdout();
    }
    // A back buffer whose every pixel tells its place.
    static void fillPattern(DisplayDevice* display) {
        uint16_t* pixels = display->getPixels();
        // The pitch is in bytes and a pixel takes two, so 960 bytes make a step of 480 pixels per
        // row. Pixel (2, 1) then gets 2 * 31 + 7 = 69.
        const int pitch = display->getBufferPitch() / 2;
        for (int y = 0; y < display->getBufferHeight(); ++y)
            for (int x = 0; x < display->getBufferWidth(); ++x)
                pixels[y * pitch + x] = static_cast<uint16_t>(x * 31 + y * 7);
    }
    // Every screen pixel is the buffer pixel its place samples.
    static void expectPresented(DisplayDevice* display) {
        const wince::ScreenFrame frame = wince::VirtualDevice::instance().screen();
        const uint16_t* pixels = display->getPixels();
        const int pitch = display->getBufferPitch() / 2;
        // Mismatches are counted and checked once; an expectation per pixel could print hundreds
        // of thousands of failures.
        int wrong = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                // Integer division picks the nearest buffer pixel at or before the exact place. On
                // a 240x320 screen, (100, 10) samples (200, 25); on 600x1000, the last column 599
                // samples 479, still inside the buffer.
                const int sx = x * 480 / frame.width, sy = y * 800 / frame.height;
                wrong += frame.pixels[static_cast<size_t>(y * frame.width + x)] != pixels[sy * pitch + sx];
            }
        }
        EXPECT_EQ(wrong, 0);
    }
};

TEST_F(DisplayDeviceTest, OpenDisplayChoosesTheBackEndByItsExactName) {
    struct Case {
        LPCWSTR type;
        bool directDraw;
        bool opened;
        std::vector<std::string> lines;
    };
    // The lines are searched for as substrings of the log, so an entry may leave out the start of
    // a message. AUTO without DirectDraw expects two lines: the failed attempt and the fallback to
    // GDI.
    const std::vector<Case> cases = {
        {u"GDI", false, true, {"ApplicationImpl::openDisplay(GDI): Using GDI display type."}},
        {u"gdi", false, false, {"ApplicationImpl::openDisplay(): Display type invalid."}},
        {u"DDRAW", false, false, {"openDisplay(DDRAW): Could not create a DDRAW display type."}},
        {u"DDRAW", true, true, {"openDisplay(DDRAW): Using DDRAW display type."}},
        {u"AUTO", false, true,
         {"ApplicationImpl::openDisplay(AUTO): Could not create a DDRAW display type.",
          "ApplicationImpl::openDisplay(AUTO): Using GDI display type."}},
        {u"AUTO", true, true, {"ApplicationImpl::openDisplay(AUTO): Using DDRAW display type."}},
    };
    for (const Case& c : cases) {
        // The vector is contiguous, so the address difference is the index of the case.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases.data()));
        wince::DirectDraw::setAvailable(c.directDraw);
        bool opened = false;
        const std::string log = open(c.type, &opened);
        EXPECT_EQ(opened, c.opened);
        for (const std::string& line : c.lines) EXPECT_NE(log.find(line), std::string::npos) << log;
    }
    // The failed DirectDraw of AUTO was released.
    wince::DirectDraw::setAvailable(false);
    // The last case left a DirectDraw display open; it has to be closed before the count of live
    // objects can be zero.
    closeDisplay();
    EXPECT_EQ(wince::DirectDraw::liveObjects(), 0);
}

TEST_F(DisplayDeviceTest, GdiPresentsTheTopDownBufferStretchedToTheScreen) {
    // Same size, smaller and larger. 240x320 also has unequal factors, 2 across and 2.5 down, so
    // the two axes cannot be mixed up unnoticed.
    for (auto [width, height] : {std::pair{480, 800}, std::pair{240, 320}, std::pair{600, 1000}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        closeDisplay();
        useScreen(width, height);
        bool opened = false;
        open(u"GDI", &opened);
        ASSERT_TRUE(opened);
        DisplayDevice* display = ApplicationImpl::instance()->m_display;
        // The buffer stays 480 pixels of two bytes wide whatever the screen is; only the screen
        // pitch follows the width.
        EXPECT_EQ(display->getBufferPitch(), 960);
        EXPECT_EQ(display->getScreenPitch(), width * 2);
        fillPattern(display);
        // The pattern is 0 at this place, which a black screen would match too, so a distinct
        // value is written.
        display->getPixels()[0] = 0xF800;  // the first buffer row is the top screen row
        EXPECT_EQ(display->present(), 1);
        expectPresented(display);
        EXPECT_EQ(wince::VirtualDevice::instance().screen().pixels[0], 0xF800);
    }
}

TEST_F(DisplayDeviceTest, GdiOpenFailureReleasesWhatItTook) {
    // The count is compared with a baseline, so GDI objects that existed before this test do not
    // matter.
    const int before = wince::liveGdiObjects();
    wince::setGdiFailure(true);
    DisplayDeviceGDI display(480, 800, 480, 800);
    EXPECT_FALSE(display.open(g_mainWindow));
    // The failure switch is global and is turned off before the checks, so it cannot leak into
    // later tests.
    wince::setGdiFailure(false);
    EXPECT_EQ(wince::liveGdiObjects(), before);
    EXPECT_EQ(display.present(), 0);
}

TEST_F(DisplayDeviceTest, DirectDrawStretchesAndRestoresLostSurfaces) {
    useScreen(240, 320);
    wince::DirectDraw::setAvailable(true);
    // The first pair is the screen and the second the buffer. The test owns this display itself,
    // so the fixture's closeDisplay() never sees it and the test must close it.
    auto display = std::make_unique<DisplayDeviceDDRAW>(240, 320, 480, 800);
    ASSERT_TRUE(display->open(g_mainWindow));
    EXPECT_EQ(display->getBitsPerPixel(), 16);
    EXPECT_EQ(display->getScreenWidth(), 240);
    fillPattern(display.get());
    const uint32_t presents = wince::VirtualDevice::instance().presentCount();
    EXPECT_EQ(display->present(), 0);  // the Blt's result is not looked at
    expectPresented(display.get());
    // The present restores both surfaces itself.
    wince::DirectDraw::loseSurfaces();
    display->present();
    // Two presents since the count was taken, so the one that met lost surfaces still reached the
    // screen instead of being skipped.
    EXPECT_EQ(wince::VirtualDevice::instance().presentCount(), presents + 2);
    wince::DirectDraw::loseSurfaces();
    display->getPixels()[1] = 0x07E0;
    display->present();
    EXPECT_EQ(wince::VirtualDevice::instance().presentCount(), presents + 3);
    expectPresented(display.get());
    display->close();
    EXPECT_EQ(wince::DirectDraw::liveObjects(), 0);
}

}  // namespace
