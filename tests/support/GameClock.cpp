/*
 * A hand-driven clock whose state is guarded by one mutex, with one condition variable announcing
 * changes of time and of sleepers. A thread in sleep publishes its deadline and waits, while the
 * test moves the time and waits for the thread to sleep again.
 */
#include "tests/support/GameClock.h"

uint32_t GameClock::now() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The caller gets the time before the step: at 100 with a step of 5 it reads 100 and the next
    // read gives 105.
    const uint32_t t = m_now;
    if (m_stepOnRead != 0) {
        m_now += m_stepOnRead;
        m_changed.notify_all();
    }
    return t;
}

void GameClock::sleep(uint32_t milliseconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const uint32_t deadline = m_now + milliseconds;
    m_lastSleep = milliseconds;
    m_nextWake = deadline;
    ++m_sleeps;
    ++m_sleepers;
    m_changed.notify_all();
    // Wrap-safe: awake once the clock has reached the deadline.
    m_changed.wait(lock, [&] {
        // The signed difference survives overflow: 0xFFFFFFF0 plus 32 gives deadline 0x10, and the
        // difference of -32 keeps the thread asleep.
        return static_cast<int32_t>(m_now - deadline) >= 0 || m_woken.current();
    });
    --m_sleepers;
    m_changed.notify_all();
}

void GameClock::setWoken(uint32_t threadId, bool woken) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_woken.set(threadId, woken);
    m_changed.notify_all();
}

void GameClock::advance(uint32_t milliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now += milliseconds;
    m_changed.notify_all();
}

void GameClock::set(uint32_t now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now = now;
    m_changed.notify_all();
}

void GameClock::setStepOnRead(uint32_t step) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stepOnRead = step;
}

uint32_t GameClock::lastSleep() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastSleep;
}

bool GameClock::waitForSleeper(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_sleepers > 0; });
}

bool GameClock::stepToNextWake(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_changed.wait_for(lock, limit, [&] { return m_sleepers > 0; })) return false;
    const uint64_t before = m_sleeps;
    // The clock is never moved back when it has already passed the deadline.
    if (static_cast<int32_t>(m_nextWake - m_now) > 0) m_now = m_nextWake;
    m_changed.notify_all();
    // The woken thread still counts as a sleeper until it runs, so a newly begun sleep is required
    // too.
    return m_changed.wait_for(lock, limit, [&] { return m_sleeps > before && m_sleepers > 0; });
}
