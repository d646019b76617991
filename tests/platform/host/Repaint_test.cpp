#include <gtest/gtest.h>

#include <atomic>

#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "tests/support/HostRecorders.h"
#include "tests/support/HostSessionFixture.h"

namespace {

int paints() {
    int n = 0;
    for (const std::string& line : HostEvents::lines()) n += line.rfind("paint ", 0) == 0;
    return n;
}

RecordingCanvas* canvas() {
    return static_cast<RecordingCanvas*>(ApplicationImpl::instance()->m_application->m_currentDisplayable);
}

class Repaint : public HostSessionFixture {
protected:
    // The presented frame against the back buffer, point-sampled to the
    // screen size; the screen must be still (no frame in flight).
    static int differences() {
        const wince::ScreenFrame frame = wince::VirtualDevice::instance().screen();
        const uint16_t* buffer = ApplicationImpl::instance()->m_backBuffer;
        int wrong = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                wrong += frame.pixels[static_cast<size_t>(y * frame.width + x)] !=
                         buffer[(y * 800 / frame.height) * 480 + x * 480 / frame.width];
        return wrong;
    }
};

TEST_F(Repaint, EveryFrameStartsAfreshAndOnlyAFocusedForegroundWindowPresents) {
    startProgram(RecordingMIDlet::makeWithFrames);
    session().run(400);
    const std::vector<std::string> lines = HostEvents::lines();
    int painted = 0;
    for (const std::string& line : lines) {
        if (line.rfind("paint ", 0) != 0) continue;
        ++painted;
        // Untranslated, clipped to the screen, white, whatever the frame
        // before left behind.
        EXPECT_EQ(line, "paint 0 0 0 0 480 800 4294967295");
    }
    EXPECT_GE(painted, 8);
    EXPECT_LE(painted, 11);  // at most one frame per 40 ms
    // After each paint the clip is the screen again (in the coordinates the
    // paint left; the canvas translated by (7, 9)).
    auto* g = static_cast<javax_microedition_lcdui_Graphics*>(
        ApplicationImpl::instance()->m_application->m_screenGraphics);
    EXPECT_EQ(g->getClipHeight(), 800 - 9);

    // In the background nothing is painted or presented.
    session().focus(false);
    session().run(100);
    const int before = paints();
    const uint32_t presents = wince::VirtualDevice::instance().presentCount();
    session().run(300);
    EXPECT_EQ(paints(), before);
    EXPECT_EQ(wince::VirtualDevice::instance().presentCount(), presents);
    EXPECT_EQ(differences(), 0);

    session().focus(true);
    session().run(200);
    EXPECT_GT(paints(), before);
}

TEST_F(Repaint, OneThreadPaintsAtATime) {
    // Two threads repaint at the same moments, as the game thread and the
    // main thread's repaint on show can: the later one leaves the frame to
    // the one already painting, whose whole paint and present are its own.
    startProgram(RecordingMIDlet::makeWithTwoFrameThreads);
    session().run(200);
    EXPECT_GE(paints(), 4);
    EXPECT_EQ(RecordingMIDlet::mostPaintsAtOnce(), 1);
    session().focus(false);
    session().run(100);
    EXPECT_EQ(differences(), 0);
}

TEST_F(Repaint, APresentAtAnotherScreenSizeIsPointSampled) {
    startProgram(RecordingMIDlet::makeWithFrames, screen(240, 320));
    session().run(200);
    session().focus(false);
    session().run(100);
    EXPECT_GT(paints(), 0);
    EXPECT_EQ(differences(), 0);
}

TEST_F(Repaint, AThrowableLeftByPaintIsLoggedAndFramesGoOn) {
    startProgram(RecordingMIDlet::makeWithFrames, {}, true);
    session().run(100);
    std::atomic_ref<int32_t>(canvas()->throwInPaint).store(1);
    const int before = paints();
    session().run(200);
    EXPECT_GT(paints(), before + 2);
    endProgram();
    EXPECT_NE(log().find("Application::paintCurrent: uncaught"), std::string::npos);
}

}  // namespace
