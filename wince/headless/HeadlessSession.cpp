#include "wince/headless/HeadlessSession.h"

#include <chrono>
#include <vector>

#include "wince/DeviceInternals.h"
#include "wince/Input.h"
#include "wince/Windows.h"

namespace wince {

namespace {

// A step waits in real time for every program thread to sleep again. Threads
// that settle return the wait at once, so the bound only matters for a frame
// that is slow in real time (sanitizers, a loaded machine): moving the clock
// on under a thread still at work would change what the program does.
constexpr uint32_t kSettleMs = 10000;
constexpr uint32_t kStartMs = 10000;

}  // namespace

HeadlessSession::HeadlessSession(Entry entry) : HeadlessSession(entry, Options{}) {}

HeadlessSession::HeadlessSession(Entry entry, const Options& options)
    : m_clock(new ManualClock(0)) {
    // Kept reachable for the rest of the process (see m_clock).
    static std::vector<ManualClock*>* clocks = new std::vector<ManualClock*>;
    clocks->push_back(m_clock);
    start(entry, options);
}

void HeadlessSession::start(Entry entry, const Options& options) {
    VirtualDevice& device = VirtualDevice::instance();
    device.reset();
    device.setScreenSize(options.screenWidth, options.screenHeight);
    device.setUiLanguage(options.uiLanguage);
    device.setClock(m_clock);
    device.setInProcess(true);
    Windows::create(u"HHTaskBar", u"");
    m_firstThread = nextThreadSerial();
    setThreadEndObserver([](void* clock) { static_cast<ManualClock*>(clock)->threadEnded(); },
                         m_clock);
    m_main = std::thread([this, entry] {
        int code = 0;
        try {
            code = entry();
        } catch (const ProcessExit& exit) {
            code = exit.code;
        }
        m_exitCode = code;
        m_ended = true;
        m_clock->poke();
    });
    // The clock stays at 0 until start-up is over on every thread, so that
    // what start-up does never depends on how fast it runs.
    settleAll(kStartMs);
}

bool HeadlessSession::settleAll(uint32_t timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Counted again whenever a thread ends (it will not sleep again) or
        // when one was started meanwhile (it has to sleep too).
        const uint64_t ends = m_clock->threadEnds();
        const int count = expectedSleepers();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - Clock::now());
        if (left.count() <= 0) break;
        const bool settled =
            m_clock->settle(count, static_cast<uint32_t>(left.count()), [this, ends] {
                return m_ended.load() || m_clock->threadEnds() != ends;
            });
        if (m_ended) return true;
        if (m_clock->threadEnds() != ends) continue;
        if (!settled) break;
        if (expectedSleepers() <= count) return true;
    }
    ++m_settleTimeouts;
    return false;
}

HeadlessSession::~HeadlessSession() {
    if (!m_ended) {
        close();
        runUntil([this] { return m_ended.load(); }, 60000);
    }
    if (!m_ended) {
        // A program that will not end is left behind on its thread.
        m_main.detach();
    } else {
        m_main.join();
    }
    setThreadEndObserver(nullptr, nullptr);
    VirtualDevice& device = VirtualDevice::instance();
    device.setInProcess(false);
    device.setClock(nullptr);
    // Threads stopped for good that sleep on this clock wake and find the
    // world stopped.
    m_clock->advance(0x40000000);
}

int HeadlessSession::expectedSleepers() {
    return (m_ended ? 0 : 1) + runningThreadsSince(m_firstThread);
}

bool HeadlessSession::step() {
    if (m_ended) return false;
    m_clock->advance(kStepMs);
    settleAll(kSettleMs);
    return !m_ended;
}

void HeadlessSession::run(uint32_t ms) {
    for (uint32_t done = 0; done < ms; done += kStepMs) {
        if (!step()) return;
    }
}

bool HeadlessSession::runUntil(const std::function<bool()>& done, uint32_t maxMs) {
    for (uint32_t elapsed = 0; elapsed < maxMs; elapsed += kStepMs) {
        if (done()) return true;
        if (!step()) break;
    }
    return done();
}

uint32_t HeadlessSession::now() {
    return m_clock->now();
}

bool HeadlessSession::ended() {
    return m_ended;
}

int HeadlessSession::exitCode() {
    return m_exitCode;
}

HWND HeadlessSession::mainWindow() {
    return Windows::firstProgramWindow();
}

void HeadlessSession::focus(bool focused) {
    Windows::activate(focused ? mainWindow() : nullptr);
}

void HeadlessSession::key(UINT virtualKey, bool down, UINT imeKey) {
    Input::key(virtualKey, down, imeKey);
}

void HeadlessSession::tap(int x, int y) {
    Input::tap(x, y);
}

void HeadlessSession::stylusDown(int x, int y) {
    Input::stylusDown(x, y);
}

void HeadlessSession::stylusMove(int x, int y) {
    Input::stylusMove(x, y);
}

void HeadlessSession::stylusUp(int x, int y) {
    Input::stylusUp(x, y);
}

void HeadlessSession::power(uint32_t flags) {
    VirtualDevice::instance().powerTransition(flags);
}

void HeadlessSession::rotate(uint32_t orientation) {
    VirtualDevice::instance().rotate(orientation);
}

void HeadlessSession::close() {
    if (HWND window = mainWindow()) PostMessageW(window, WM_CLOSE, 0, 0);
}

ScreenFrame HeadlessSession::frame() {
    return VirtualDevice::instance().screen();
}

}  // namespace wince
