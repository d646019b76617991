// The platform request: the question over the minimized game, then the browser.
#include <gtest/gtest.h>

#include "platform/host/HostGlobals.h"
#include "platform/host/HostMessages.h"
#include "platform/host/javax_microedition_midlet_MIDlet.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/StorageFixture.h"
#include "tests/support/TestMIDlet.h"
#include "wince/Process.h"
#include "wince/Shell.h"
#include "wince/WinCE.h"
#include "wince/Windows.h"

namespace {

class MIDlet : public StorageFixture {};

TEST_F(MIDlet, PlatformRequestAsksFirstAndOpensOnlyPlainLinks) {
    start();
    // Windows of earlier tests are removed before g_mainWindow is set, as a reset afterwards would
    // leave it pointing at a window that is gone.
    wince::Windows::reset();
    g_mainWindow =
        wince::Windows::create(u"PebblarkClass", u"Pebblark - Dread Harbour(R) Ironfall");
    HWND inputPanel = wince::Windows::create(u"SipWndClass", u"");
    HWND inputButton = wince::Windows::create(u"MS_SIPBUTTON", u"");
    SetForegroundWindow(g_mainWindow);
    g_SelectHostMessages(0x09);
    auto* midlet = ObjectRuntime::make<TestMIDlet>();
    // Stands in for process starts until the end of the test, so the browser is only recorded and
    // never run.
    wince::ScopedRecordingLauncher launcher;
    // The message box record is shared between tests; clearing it lets the counts below start from
    // zero.
    wince::Shell::clearMessageBoxes();

    wince::Shell::setYesNoAnswer(IDNO);
    // The result is false for a refused, a declined and an opened link alike, so the tests tell
    // these apart by the message boxes, the launches and the log.
    EXPECT_FALSE(midlet->platformRequest(string(u"http://example.com/")));
    // After the answer No this is still the last show command, although the window is in front
    // again by then.
    EXPECT_EQ(wince::Windows::lastShowCommand(g_mainWindow), SW_MINIMIZE);
    // No brings the game back and hides the input panel and its button.
    EXPECT_EQ(GetForegroundWindow(), g_mainWindow);
    EXPECT_FALSE(wince::Windows::isVisible(inputPanel));
    EXPECT_FALSE(wince::Windows::isVisible(inputButton));
    EXPECT_EQ(wince::Shell::messageBoxCount(), 1);
    EXPECT_EQ(wince::Shell::lastMessageBox().text, u"Do you want to connect to the Internet?");
    EXPECT_EQ(wince::Shell::lastMessageBox().caption, u"Dread Harbour(R) Ironfall");
    EXPECT_EQ(wince::Shell::lastMessageBox().type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_TRUE(launcher->launches().empty());

    wince::Shell::setYesNoAnswer(IDYES);
    EXPECT_FALSE(midlet->platformRequest(string(u"http://example.com/")));
    // The record still covers the declined request, so a single launch shows that only the answer
    // Yes started the browser.
    ASSERT_EQ(launcher->launches().size(), 1u);
    EXPECT_EQ(launcher->launches()[0].arguments, std::vector<std::string>{"http://example.com/"});

    // Refused without a question: too long for the request buffer, or not
    // a plain web link.
    EXPECT_NE(logOf([&] {
                  // 13 characters of prefix and 243 letters make 256, one more than the longest
                  // link the browser call accepts.
                  EXPECT_FALSE(midlet->platformRequest(
                      string(u"http://e.com/" + std::u16string(243, u'a'))));
                  EXPECT_FALSE(midlet->platformRequest(string(u"file:///etc/passwd")));
              }).find("refused"),
              std::string::npos);
    // Still the two questions from the No and the Yes above. The answer is set to Yes here, so a
    // question asked by mistake would also show up as a second launch.
    EXPECT_EQ(wince::Shell::messageBoxCount(), 2);
    EXPECT_EQ(launcher->launches().size(), 1u);
    // The prepared answer is global and would otherwise also answer the message boxes of later
    // tests.
    wince::Shell::setYesNoAnswer(0);
}

TEST_F(MIDlet, AFailedBrowserStartIsLogged) {
    start();
    wince::Windows::reset();
    g_mainWindow =
        wince::Windows::create(u"PebblarkClass", u"Pebblark - Dread Harbour(R) Ironfall");
    SetForegroundWindow(g_mainWindow);
    g_SelectHostMessages(0x09);
    auto* midlet = ObjectRuntime::make<TestMIDlet>();
    // Every start through this launcher fails, so the request passes the question and breaks only
    // at the last step. The caller still just gets false; the reason appears in the log alone.
    wince::ScopedRecordingLauncher failing(false);
    wince::Shell::setYesNoAnswer(IDYES);
    EXPECT_NE(logOf([&] {
                  EXPECT_FALSE(midlet->platformRequest(string(u"https://example.com")));
              }).find("g_CallBrowser() Error: 2"),
              std::string::npos);
    wince::Shell::setYesNoAnswer(0);
}

}  // namespace
