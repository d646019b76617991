// A direct-mode game behind a window of the virtual device whose procedure
// is the host's: key and stylus messages are posted to it and pumped by the
// host's message pump, as the device's main thread does.
#pragma once

#include <gtest/gtest.h>

#include "game/shell/SensibleRectangle.h"
#include "game/shell/cGame.h"
#include "platform/host/Host.h"
#include "platform/host/HostGlobals.h"
#include "runtime/Application.h"
#include "tests/support/GameFixture.h"
#include "wince/Gdi.h"
#include "wince/WinCE.h"
#include "wince/Windows.h"

class InputFixture : public DirectGameFixture {
protected:
    void SetUp() override {
        DirectGameFixture::SetUp();
        if (HasFatalFailure()) return;
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = g_WindowProc;
        windowClass.lpszClassName = u"InputTestClass";
        RegisterClassW(&windowClass);
        g_mainWindow = CreateWindowExW(0, u"InputTestClass", u"input", WS_VISIBLE, 0, 0, 480, 800,
                                       nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(g_mainWindow, nullptr);
        g_application = Application::instance();
        g_application->m_currentDisplayable = game;
    }
    void TearDown() override {
        // The window procedure took the window's DC when it was made.
        if (g_windowDC != nullptr) ReleaseDC(g_mainWindow, g_windowDC);
        g_ResetHostGlobals();
        wince::Windows::reset();
        GameFixture::TearDown();
    }

    void post(UINT message, WPARAM wParam, LPARAM lParam) {
        PostMessageW(g_mainWindow, message, wParam, lParam);
        g_PumpMessages();
    }
    void key(UINT virtualKey, bool down) { post(down ? WM_KEYDOWN : WM_KEYUP, virtualKey, 0); }
    void press(int x, int y) { post(WM_LBUTTONDOWN, 0, MAKELPARAM(x, y)); }
    void drag(int x, int y) { post(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
    void release(int x, int y) { post(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    // One 40 ms frame of paint (its key snapshot first).
    void frame(uint32_t ms = 40) {
        m_clock->advance(ms);
        paintFrame(game);
    }
    SensibleRectangle* touched() { return static_cast<SensibleRectangle*>(statics().touchedZone); }
};
