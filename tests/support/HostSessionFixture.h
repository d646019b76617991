// The whole program in this process on the headless device: registers the
// platform, installs a MIDlet factory and runs g_RunProgram in a
// HeadlessSession on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/Application.h"
#include "tests/support/TempDeviceRoot.h"
#include "wince/headless/HeadlessSession.h"

class HostSessionFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the program with factory as its MIDlet, over m_device; an
    // archive holding the record stores' literal pool is written there first
    // unless the test wrote one (the program cannot start without). With
    // captureLog the
    // debug log is kept for log() (and test failures are not shown until the
    // program has ended).
    void startProgram(Application::MIDletFactory factory,
                      const wince::HeadlessSession::Options& options = {},
                      bool captureLog = false);
    wince::HeadlessSession& session() { return *m_session; }
    // A device whose screen is width x height.
    static wince::HeadlessSession::Options screen(int width, int height) {
        wince::HeadlessSession::Options options;
        options.screenWidth = width;
        options.screenHeight = height;
        return options;
    }
    // Ends the session (closing the program if it still runs).
    void endProgram();
    // The debug log so far.
    std::string log();

    TempDeviceRoot m_device;
    std::unique_ptr<wince::HeadlessSession> m_session;

private:
    bool m_capturing = false;
    std::string m_log;
};
