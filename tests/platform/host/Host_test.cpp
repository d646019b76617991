/*
 * Runs the whole program on the virtual device and checks how window, focus, key, stylus, power
 * and orientation events reach the MIDlet. A test starts the program with a MIDlet factory, feeds
 * events through session() and lets the loop run; it then compares the MIDlet's callbacks in
 * HostEvents and the system calls recorded by the device. Both records keep growing, so tests
 * clear them before the step they examine. The later tests cover the ways the program ends: by the
 * MIDlet, by its window, by an early quit, by unusable data and by a copy already running.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/host/Host.h"
#include "platform/host/HostGlobals.h"
#include "runtime/ApplicationImpl.h"
#include "tests/support/HostRecorders.h"
#include "tests/support/HostSessionFixture.h"
#include "tests/support/StorageFixture.h"
#include "tools/builders/ArchiveBuilder.h"
#include "wince/Windows.h"

namespace {

using testing::ElementsAre;

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    // Compares whole lines; a line that merely contains the text does not count.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines of `lines` from the first `from` on.
std::vector<std::string> from(const std::vector<std::string>& lines, size_t first) {
    // The start is clamped to the size, so too short a list gives an empty result and a readable
    // failure instead of an iterator past the end.
    return std::vector<std::string>(lines.begin() + static_cast<long>(std::min(first, lines.size())),
                                    lines.end());
}

class Host : public HostSessionFixture {};

TEST_F(Host, StartsFullScreenFocusedAndStartsTheMIDletOnce) {
    // The tests that read log() pass true as the third argument and call endProgram() before
    // reading it.
    startProgram(RecordingMIDlet::make, {}, true);
    session().run(100);
    HWND window = session().mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(FindWindowW(u"PebblarkClass", u"Pebblark - Dread Harbour(R) Ironfall"), window);
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_EQ(ApplicationImpl::instance()->m_focused.load(), 1);
    // The focus came while the window was made, before the application.
    EXPECT_THAT(HostEvents::lines(), ElementsAre("startApp"));
    const auto calls = wince::VirtualDevice::instance().calls();
    EXPECT_TRUE(contains(calls, "SHFullScreen 0x2A"));
    EXPECT_TRUE(contains(calls, "AllKeys TRUE"));
    endProgram();
    const std::string text = log();
    EXPECT_NE(text.find("ApplicationImpl::openDisplay(GDI): Using GDI display type."), std::string::npos);
    EXPECT_NE(text.find("Application::startApp"), std::string::npos);
}

TEST_F(Host, FocusLossPausesAndTheReturningTapLosesItsRelease) {
    startProgram(RecordingMIDlet::make);
    session().run(60);
    // Drops the callbacks of the start, so the lists below hold only what the focus change caused.
    HostEvents::clear();
    wince::VirtualDevice::instance().clearCalls();
    session().focus(false);
    session().run(60);
    EXPECT_THAT(HostEvents::lines(), ElementsAre("pauseApp", "hideNotify"));
    const auto calls = wince::VirtualDevice::instance().calls();
    const std::vector<std::string> expected = {"WM_ACTIVATE 0", "WM_KILLFOCUS 0", "AllKeys FALSE",
                                               "SHFullScreen 0x15"};
    std::vector<std::string> seen;
    // Keeps only the four calls of interest, in the order they came. Other device calls do not
    // disturb the comparison, but a wrong order or a repeated call still fails it.
    for (const auto& c : calls)
        if (std::find(expected.begin(), expected.end(), c) != expected.end()) seen.push_back(c);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(wince::Windows::lastShowCommand(session().mainWindow()), SW_MINIMIZE);

    HostEvents::clear();
    session().focus(true);
    // The release that ends the returning touch is dropped, and so is every
    // drag before it.
    session().stylusDown(10, 20);
    session().stylusMove(11, 21);
    session().stylusUp(10, 20);
    session().run(60);
    // The dropped release has used up the suppression: this tap arrives with press and release,
    // and later drags and releases come through as well.
    session().tap(30, 40);
    session().stylusMove(31, 41);
    session().run(60);
    EXPECT_THAT(HostEvents::lines(),
                ElementsAre("startApp", "showNotify", "pointerPressed 10 20", "pointerPressed 30 40",
                            "pointerReleased 30 40", "pointerDragged 31 41"));
    session().stylusUp(32, 42);
    session().run(60);
    EXPECT_EQ(HostEvents::lines().back(), "pointerReleased 32 42");
}

TEST_F(Host, KeysArriveAsMidpCodesAndSystemKeysGoBackToTheShell) {
    startProgram(RecordingMIDlet::make);
    session().run(60);
    HostEvents::clear();
    session().key(VK_F1, true);
    session().key(VK_F1, false);
    // The numpad digit arrives as the character '5', which is 53. For VK_PROCESSKEY the game gets
    // the code of the extra argument, 'B' or 66, and not the virtual key.
    session().key(VK_NUMPAD0 + 5, true);
    session().key(VK_PROCESSKEY, true, 'B');
    session().key(VK_F4, true);  // swallowed
    session().run(60);
    EXPECT_THAT(HostEvents::lines(),
                ElementsAre("keyPressed -6", "keyReleased -6", "keyPressed 53", "keyPressed 66"));
    // The volume keys step the volume on their release and reach the
    // game neither way.
    HostEvents::clear();
    wince::VirtualDevice& device = wince::VirtualDevice::instance();
    // Both channels start at 0x2000. One step up adds 0x1999 and gives 0x3999; the two steps down
    // that follow take away 0x3332 and leave 0x0667.
    device.setVolume(0x20002000);
    session().key(VK_F6, true);
    // The loop runs between press and release to show that the press alone changes nothing.
    session().run(40);
    EXPECT_EQ(device.volume(), 0x20002000u);
    session().key(VK_F6, false);
    session().run(40);
    EXPECT_EQ(device.volume(), 0x39993999u);
    session().key(VK_F7, true);
    session().key(VK_F7, false);
    session().key(VK_F7, true);
    session().key(VK_F7, false);
    session().run(40);
    EXPECT_EQ(device.volume(), 0x06670667u);
    EXPECT_TRUE(HostEvents::lines().empty());
    wince::VirtualDevice::instance().clearCalls();
    // Only a release is sent. Key 114 goes back to the system as a simulated press and release,
    // while the game hears nothing of it.
    session().key(VK_F3, false);
    session().run(400);
    const auto calls = wince::VirtualDevice::instance().calls();
    EXPECT_TRUE(contains(calls, "keybd_event 114 down"));
    EXPECT_TRUE(contains(calls, "keybd_event 114 up"));
    EXPECT_EQ(HostEvents::count("keyReleased 114"), 0);
}

TEST_F(Host, StylusPointsAreScaledToTheVirtualScreen) {
    startProgram(RecordingMIDlet::make, screen(240, 400));
    session().run(60);
    HostEvents::clear();
    // 240x400 onto 480x800 doubles both axes, so the last stylus point (239, 399) becomes (478,
    // 798).
    session().stylusDown(10, 20);
    session().stylusUp(239, 399);
    session().run(60);
    EXPECT_THAT(HostEvents::lines(), ElementsAre("pointerPressed 20 40", "pointerReleased 478 798"));
}

TEST_F(Host, PowerIdlePausesOnceAndTheOrientationCheckResumes) {
    startProgram(RecordingMIDlet::make);
    session().run(60);
    HostEvents::clear();
    // Both power messages come before the loop runs again. The second finds the game already
    // paused and must not add another pauseApp.
    session().power(POWER_STATE_IDLE);
    session().power(POWER_STATE_SUSPEND);
    session().run(40);
    // One pause for both; the focused pass's orientation check then resumes.
    EXPECT_THAT(HostEvents::lines(), ElementsAre("pauseApp", "hideNotify", "startApp", "showNotify"));
    HostEvents::clear();
    session().power(POWER_STATE_ON | POWER_STATE_SUSPEND);  // counts as on: nothing to resume
    session().run(40);
    EXPECT_TRUE(HostEvents::lines().empty());
}

TEST_F(Host, WrongOrientationShowsTheWaitScreenUntilTheDeviceTurnsBack) {
    startProgram(RecordingMIDlet::make);
    session().run(60);
    HostEvents::clear();
    wince::VirtualDevice& device = wince::VirtualDevice::instance();
    // The lock must come before the turn: it keeps the program from turning the screen straight
    // back, so the wait screen stays up long enough to be examined.
    device.lockOrientation(true);
    device.rotate(DMDO_90);
    session().run(100);
    EXPECT_THAT(HostEvents::lines(), ElementsAre("pauseApp", "hideNotify"));
    EXPECT_EQ(ApplicationImpl::instance()->m_application->m_paused, 1);
    // Black with the red message in the lower half.
    const wince::ScreenFrame frame = device.screen();
    // Red pixels prove that the message was drawn, and their row that it lies in the lower half of
    // the 800 rows. Any colour besides red and black would be a remainder of the game's picture.
    int red = 0, other = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint16_t p = frame.pixels[static_cast<size_t>(y * frame.width + x)];
            if (p == 0xF800) {
                ++red;
                EXPECT_GE(y, 400);
            } else if (p != 0) {
                ++other;
            }
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_EQ(other, 0);
    // Until the next pass looks again, a repaint leaves the wait screen.
    const uint32_t presents = device.presentCount();
    // An unchanged present count shows that the repaint drew nothing over the wait screen.
    g_RepaintCurrent();
    EXPECT_EQ(device.presentCount(), presents);
    EXPECT_EQ(HostEvents::lines().size(), 2u);
    device.lockOrientation(false);
    // One pass asks for the orientation again, the next finds it.
    session().run(100);
    EXPECT_EQ(device.orientation(), DMDO_0);
    // Skips the two pause lines checked above, as the record was not cleared in between.
    EXPECT_THAT(from(HostEvents::lines(), 2), ElementsAre("startApp", "showNotify"));
}

TEST_F(Host, ASettingsChangeWhileInactiveChangesNothing) {
    startProgram(RecordingMIDlet::make);
    session().run(60);
    session().focus(false);
    session().run(60);
    wince::VirtualDevice& device = wince::VirtualDevice::instance();
    // Cleared before the turn, so a display change made at the start or on focus loss is not taken
    // for a reaction to it.
    device.clearCalls();
    device.rotate(DMDO_90);
    session().run(100);
    EXPECT_EQ(device.orientation(), DMDO_90);
    EXPECT_FALSE(contains(device.calls(), "ChangeDisplaySettingsEx 0"));
    // Back in front, the game turns the screen back to portrait.
    session().focus(true);
    session().run(60);
    EXPECT_EQ(device.orientation(), DMDO_0);
}

TEST_F(Host, TheOrientationTheDeviceHadComesBackOnFocusLossAndAtTheEnd) {
    startProgram(RecordingMIDlet::make);
    session().run(60);
    wince::VirtualDevice& device = wince::VirtualDevice::instance();
    // Set by hand to a value other than the game's own DMDO_0; otherwise a restored orientation
    // could not be told from an untouched one.
    g_savedOrientation = DMDO_270;
    session().focus(false);
    session().run(60);
    EXPECT_EQ(device.orientation(), DMDO_270);
    session().focus(true);
    session().run(60);
    EXPECT_EQ(device.orientation(), DMDO_0);
    session().close();
    // The wait is bounded, so a program that fails to end fails the test instead of hanging it.
    ASSERT_TRUE(session().runUntil([&] { return session().ended(); }, 200));
    EXPECT_EQ(device.orientation(), DMDO_270);
}

TEST_F(Host, NotifyDestroyedEndsTheLoopAndRestoresTheDevice) {
    startProgram(RecordingMIDlet::make);
    session().run(60);
    // The pointer is fetched while the program runs; after the end m_application is null and the
    // MIDlet can no longer be reached this way.
    auto* midlet = static_cast<javax_microedition_midlet_MIDlet*>(
        ApplicationImpl::instance()->m_application->m_midlet);
    wince::VirtualDevice::instance().clearCalls();
    midlet->notifyDestroyed();
    ASSERT_TRUE(session().runUntil([&] { return session().ended(); }, 200));
    EXPECT_EQ(session().exitCode(), 0);
    EXPECT_EQ(HostEvents::lines().back(), "destroyApp true");
    HWND taskBar = FindWindowW(u"HHTaskBar", nullptr);
    EXPECT_EQ(wince::Windows::lastShowCommand(taskBar), SW_SHOW);
    EXPECT_TRUE(contains(wince::VirtualDevice::instance().calls(), "InvalidateRect screen erase"));
    EXPECT_EQ(ApplicationImpl::instance()->m_application, nullptr);
    EXPECT_EQ(g_hostClosed, 1);
    // A second teardown finds nothing to do.
    wince::VirtualDevice::instance().clearCalls();
    // An empty call record shows that the repeated shutdown leaves the device alone, so the
    // shell's state is not restored twice.
    g_ShutdownHost();
    EXPECT_TRUE(wince::VirtualDevice::instance().calls().empty());
}

TEST_F(Host, WindowCloseEndsTheProcessThroughThePump) {
    // Without a factory there is no MIDlet, so the teardown takes its branch for a missing one,
    // which is the line looked for in the log.
    startProgram(nullptr, {}, true);
    session().run(60);
    session().close();
    ASSERT_TRUE(session().runUntil([&] { return session().ended(); }, 200));
    EXPECT_EQ(session().exitCode(), 0);
    endProgram();
    EXPECT_NE(log().find("m_midlet is already NULL."), std::string::npos);
}

javax_microedition_midlet_MIDlet* quittingMIDlet() {
    // The quit is posted while the MIDlet is still being made, before the message loop can take
    // it. Exit code 3 at the end proves that this very message survived the start.
    PostQuitMessage(3);
    return RecordingMIDlet::make();
}

TEST_F(Host, AQuitDuringStartUpIsNotLost) {
    startProgram(quittingMIDlet);
    ASSERT_TRUE(session().runUntil([&] { return session().ended(); }, 200));
    EXPECT_EQ(session().exitCode(), 3);
}

// Data the program cannot start without ends it at once with one line that
// names the file and what is wrong, and the start-failure code; the MIDlet
// is never started.
TEST_F(Host, AnUnusableArchiveOrPoolEndsTheStartWithOneLine) {
    const std::vector<uint8_t> pool = StorageFixture::storePool().build();
    struct Case {
        const char* what;
        std::string archive;  // the file's bytes; empty: an empty file
        std::string line;
    };
    // One archive lacks constants.bin altogether, the other holds only the first 7 bytes of it.
    // The builder writes to files, so both are read back as bytes and can be put in place case by
    // case.
    std::string noPool, cutPool;
    ArchiveBuilder().add(u"other.bin", std::string("x")).writeTo(m_device.path() + "/no-pool");
    ArchiveBuilder()
        .add(u"constants.bin", std::vector<uint8_t>(pool.begin(), pool.begin() + 7))
        .writeTo(m_device.path() + "/cut-pool");
    for (auto [name, bytes] : {std::pair{"/no-pool", &noPool}, std::pair{"/cut-pool", &cutPool}}) {
        std::ifstream in(m_device.path() + name, std::ios::binary);
        bytes->assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string archive =
        m_device.path() + "/Program Files/Pebblark/Dread Harbour(R) Ironfall/data.bar";
    // The line for the cut pool stops after the colon: the file must be named, but the wording of
    // the fault is left open.
    const Case cases[] = {
        {"an empty archive", "", "cannot start: " + archive + ": no entry count"},
        {"no pool", noPool,
         "cannot start: string-literal pool /constants.bin in " + archive + ": missing"},
        {"a cut pool", cutPool,
         "cannot start: string-literal pool /constants.bin in " + archive + ": "},
    };
    m_device.makeFolder("Program Files/Pebblark/Dread Harbour(R) Ironfall");
    // log() keeps the text of the earlier runs. Remembering its length lets each case look only at
    // what its own run added.
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the program starts.
        std::ofstream(archive, std::ios::binary) << c.archive;
        startProgram(RecordingMIDlet::make, {}, true);
        ASSERT_TRUE(session().runUntil([&] { return session().ended(); }, 200));
        EXPECT_EQ(session().exitCode(), -1);
        endProgram();
        const std::string text = log().substr(seen);
        seen = log().size();
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        // First and last occurrence are the same only if there is just one. The check before this
        // one rules out the case where neither is found.
        EXPECT_EQ(text.find("cannot start"), text.rfind("cannot start")) << text;
        EXPECT_EQ(text.find("Application::startApp"), std::string::npos) << text;
        EXPECT_TRUE(HostEvents::lines().empty());
        // Called by hand so the next case starts from a clean fixture. The framework calls it once
        // more after the test, so it has to stand repeated calls.
        TearDown();
    }
}

TEST(HostSingleInstance, ASecondCopyBringsTheFirstToTheFrontAndEnds) {
    wince::VirtualDevice::instance().reset();
    // This window, with the program's class and title, plays the running copy. The second window
    // takes the foreground, so that the switch back to the first can be seen.
    HWND first = wince::Windows::create(u"PebblarkClass", u"Pebblark - Dread Harbour(R) Ironfall");
    HWND other = wince::Windows::create(u"Other", u"");
    SetForegroundWindow(other);
    EXPECT_EQ(g_RunProgram(), 0);
    EXPECT_EQ(GetForegroundWindow(), first);
    EXPECT_EQ(wince::Windows::firstProgramWindow(), nullptr);  // nothing was made
    wince::VirtualDevice::instance().reset();
}

}  // namespace
