// The game tests' tick source: a manual clock that can also move by a fixed
// step on every read, and that tells the test when a thread sleeps so that
// a frame of the game thread can be stepped exactly.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "wince/VirtualDevice.h"

class GameClock final : public wince::TickSource {
public:
    explicit GameClock(uint32_t start = 0) : m_now(start) {}

    uint32_t now() override;
    void sleep(uint32_t milliseconds) override;
    void setWoken(uint32_t threadId, bool woken) override;

    void advance(uint32_t milliseconds);
    void set(uint32_t now);
    // Every later read moves the clock on by step ms after returning.
    void setStepOnRead(uint32_t step);
    // The ms asked by the last sleep.
    uint32_t lastSleep();

    // Waits (up to limit) for a sleeping thread, moves the clock to its
    // wake-up, then waits until a thread sleeps again. False on a timeout.
    bool stepToNextWake(std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Waits (up to limit) until some thread sleeps.
    bool waitForSleeper(std::chrono::milliseconds limit = std::chrono::seconds(5));

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    uint32_t m_now;
    uint32_t m_stepOnRead = 0;
    uint32_t m_lastSleep = 0;
    uint64_t m_sleeps = 0;      // sleeps begun
    int m_sleepers = 0;
    uint32_t m_nextWake = 0;    // deadline of the latest sleeper
    wince::WokenThreads m_woken;
};

// Installs a GameClock for the lifetime of the object.
class ScopedGameClock {
public:
    explicit ScopedGameClock(uint32_t start = 0) : m_clock(start) {
        wince::VirtualDevice::instance().setClock(&m_clock);
    }
    ~ScopedGameClock() { wince::VirtualDevice::instance().setClock(nullptr); }
    GameClock& operator*() { return m_clock; }
    GameClock* operator->() { return &m_clock; }

private:
    GameClock m_clock;
};
