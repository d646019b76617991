// The platform request. The window system is not part of the stand-in yet,
// so this test brings its own record of the window calls.
#include <gtest/gtest.h>

#include "platform/host/javax_microedition_midlet_MIDlet.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/StorageFixture.h"
#include "wince/Process.h"
#include "wince/Shell.h"
#include "wince/WinCE.h"

namespace {
HWND const kForeground = reinterpret_cast<HWND>(0x10);
HWND const kInputPanel = reinterpret_cast<HWND>(0x20);
HWND g_foregroundSet = nullptr;
int g_minimized = 0;
int g_hidden = 0;
}  // namespace

HWND g_mainWindow = reinterpret_cast<HWND>(0x30);
LPCWSTR g_GetHostMessage(int32_t index) {
    return index == 8 ? u"Connect to the Internet?" : u"NULL";
}
BOOL ShowWindow(HWND window, int command) {
    if (window == kForeground && command == SW_MINIMIZE) ++g_minimized;
    if (window == kInputPanel && command == SW_HIDE) ++g_hidden;
    return TRUE;
}
HWND GetForegroundWindow() {
    return kForeground;
}
BOOL SetForegroundWindow(HWND window) {
    g_foregroundSet = window;
    return TRUE;
}
HWND FindWindowW(LPCWSTR, LPCWSTR) {
    return kInputPanel;
}

namespace {

class TestMIDlet : public javax_microedition_midlet_MIDlet {
    MANAGED_CLASS(javax_microedition_midlet_MIDlet, 133)
    void startApp() override {}
    void pauseApp() override {}
    void destroyApp(bool) override {}
};

class MIDlet : public StorageFixture {};

TEST_F(MIDlet, PlatformRequestAsksFirstAndOpensOnlyPlainLinks) {
    start();
    auto* midlet = ObjectRuntime::make<TestMIDlet>();
    wince::ScopedRecordingLauncher launcher;
    wince::Shell::clearMessageBoxes();

    wince::Shell::setYesNoAnswer(IDNO);
    EXPECT_FALSE(midlet->platformRequest(string(u"http://example.com/")));
    EXPECT_EQ(g_minimized, 1);
    // No brings the game back and hides the input panel and its button.
    EXPECT_EQ(g_foregroundSet, g_mainWindow);
    EXPECT_EQ(g_hidden, 2);
    EXPECT_EQ(wince::Shell::messageBoxCount(), 1);
    EXPECT_EQ(wince::Shell::lastMessageBox().text, u"Connect to the Internet?");
    EXPECT_EQ(wince::Shell::lastMessageBox().caption, u"Dread Harbour(R) Ironfall");
    EXPECT_EQ(wince::Shell::lastMessageBox().type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_TRUE(launcher->launches().empty());

    wince::Shell::setYesNoAnswer(IDYES);
    EXPECT_FALSE(midlet->platformRequest(string(u"http://example.com/")));
    ASSERT_EQ(launcher->launches().size(), 1u);
    EXPECT_EQ(launcher->launches()[0].arguments, std::vector<std::string>{"http://example.com/"});

    // Refused without a question: too long for the request buffer, or not
    // a plain web link.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(midlet->platformRequest(string(u"http://e.com/" + std::u16string(243, u'a'))));
    EXPECT_FALSE(midlet->platformRequest(string(u"file:///etc/passwd")));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("refused"), std::string::npos);
    EXPECT_EQ(wince::Shell::messageBoxCount(), 2);
    EXPECT_EQ(launcher->launches().size(), 1u);
    wince::Shell::setYesNoAnswer(0);
}

TEST_F(MIDlet, AFailedBrowserStartIsLogged) {
    start();
    auto* midlet = ObjectRuntime::make<TestMIDlet>();
    wince::ScopedRecordingLauncher failing(false);
    wince::Shell::setYesNoAnswer(IDYES);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(midlet->platformRequest(string(u"https://example.com")));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("g_CallBrowser() Error: 2"),
              std::string::npos);
    wince::Shell::setYesNoAnswer(0);
}

}  // namespace
