/*
 * Runs the program under test in a headless session and gathers its stdout in m_log. startProgram
 * puts the archive, platform, factory and an empty event list in place before it makes the
 * session. endProgram closes that session, and TearDown goes through it, so a test need not end
 * the program itself.
 */
#include "tests/support/HostSessionFixture.h"

#include <filesystem>

#include "platform/host/Host.h"
#include "platform/host/PlatformLayer.h"
#include "tests/support/HostRecorders.h"
#include "tests/support/StorageFixture.h"
#include "tools/builders/ArchiveBuilder.h"
#include "wince/Windows.h"

void HostSessionFixture::startProgram(Application::MIDletFactory factory,
                                      const wince::HeadlessSession::Options& options,
                                      bool captureLog) {
    const std::string folder =
        m_device.path() + "/Program Files/Pebblark/Dread Harbour(R) Ironfall";
    if (!std::filesystem::exists(folder + "/data.bar")) {
        m_device.makeFolder("Program Files/Pebblark/Dread Harbour(R) Ironfall");
        ASSERT_TRUE(ArchiveBuilder()
                        .add(u"constants.bin", StorageFixture::storePool().build())
                        .writeTo(folder + "/data.bar"));
    }
    registerPlatformLayer();
    Application::setMIDletFactory(factory);
    HostEvents::clear();
    if (captureLog) {
        testing::internal::CaptureStdout();
        m_capturing = true;
    }
    m_session = std::make_unique<wince::HeadlessSession>(g_RunProgram, options);
}

void HostSessionFixture::endProgram() {
    // The session goes first, so output written while it closes still lands in the capture.
    m_session.reset();
    if (m_capturing) {
        m_log += testing::internal::GetCapturedStdout();
        m_capturing = false;
    }
}

std::string HostSessionFixture::log() {
    if (m_capturing) {
        // Reading the capture also ends it, so a new one starts at once and m_log joins the
        // pieces.
        m_log += testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
    }
    return m_log;
}

void HostSessionFixture::TearDown() {
    endProgram();
    Application::setMIDletFactory(nullptr);
    wince::Windows::reset();
}
