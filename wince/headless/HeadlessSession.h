// Runs the program in this process with no screen but the virtual device's:
// its entry runs on a thread of its own (the device's main thread) on a
// manual clock that the session steps, so that tests and the runner tool
// can give timed input and read back every frame.
#pragma once

#include <cstdint>
#include <functional>
#include <atomic>
#include <thread>

#include "wince/VirtualDevice.h"
#include "wince/WinCE.h"

namespace wince {

class HeadlessSession {
public:
    using Entry = int (*)();
    static constexpr uint32_t kStepMs = 10;

    struct Options {
        int screenWidth = 480;
        int screenHeight = 800;
        uint16_t uiLanguage = 0x0409;
    };

    // Resets the device (the task bar is its one system window) and starts
    // entry; returns once every thread of the program sleeps on the clock
    // (still at 0) or the program has ended.
    explicit HeadlessSession(Entry entry);
    HeadlessSession(Entry entry, const Options& options);
    // Ends a program that still runs the way a window close does, then waits
    // for its entry to return.
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // Moves the clock on by ms in steps of kStepMs; after each step every
    // thread of the program has seen the time and gone back to sleep or
    // ended (or a long bound of real time has passed, see settleTimeouts).
    // Stops early when the program ends.
    void run(uint32_t ms);
    // Steps until done() holds or maxMs have passed; done's result.
    bool runUntil(const std::function<bool()>& done, uint32_t maxMs);
    // The session clock, from 0 at the start.
    uint32_t now();

    bool ended();
    // The entry's result, or the code of ExitProcess.
    int exitCode();

    // The program's first window.
    HWND mainWindow();
    // The user switches to another program (false) or back (true).
    void focus(bool focused);
    void key(UINT virtualKey, bool down, UINT imeKey = 0);
    void tap(int x, int y);
    void stylusDown(int x, int y);
    void stylusMove(int x, int y);
    void stylusUp(int x, int y);
    void power(uint32_t flags);
    void rotate(uint32_t orientation);
    // Asks the window to close (WM_CLOSE).
    void close();

    ScreenFrame frame();
    // Steps whose threads did not all settle within the real-time bound: a
    // thread that neither sleeps nor ends, or a frame slower than the bound.
    int settleTimeouts() const { return m_settleTimeouts.load(); }

private:
    void start(Entry entry, const Options& options);
    bool step();
    int expectedSleepers();
    // Waits until every running thread of the program sleeps towards a
    // deadline ahead of the clock; false on the timeout.
    bool settleAll(uint32_t timeoutMs);

    // Never freed: a thread of the program that is stopped for good may
    // still sleep on it after the session.
    ManualClock* m_clock;
    uint64_t m_firstThread = 0;
    std::thread m_main;
    std::atomic<bool> m_ended{false};
    std::atomic<int> m_settleTimeouts{0};
    int m_exitCode = 0;
};

}  // namespace wince
