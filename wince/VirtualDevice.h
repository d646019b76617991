// The virtual device under the stand-in layer. Tests drive it directly.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace wince {

// Every clock read and sleep of the program goes through one tick source.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual uint32_t now() = 0;
    virtual void sleep(uint32_t milliseconds) = 0;
};

// Real time since the first read.
class SystemClock final : public TickSource {
public:
    uint32_t now() override;
    void sleep(uint32_t milliseconds) override;
};

// A clock that moves only when the test advances it; sleepers wake when the
// clock has passed their deadline.
class ManualClock final : public TickSource {
public:
    explicit ManualClock(uint32_t start = 0) : m_now(start) {}
    uint32_t now() override;
    void sleep(uint32_t milliseconds) override;
    void advance(uint32_t milliseconds);
    // Number of threads currently blocked in sleep.
    int sleepers();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    uint32_t m_now;
    int m_sleepers = 0;
};

class VirtualDevice {
public:
    static VirtualDevice& instance();

    TickSource& clock() { return *m_clock; }
    // Replaces the tick source; null restores the system clock.
    void setClock(TickSource* clock) { m_clock = clock ? clock : &m_systemClock; }

    // Makes GetCurrentThreadId return id on the calling thread (0 restores).
    static void setThreadIdOverride(uint32_t id);
    static uint32_t threadIdOverride();

private:
    SystemClock m_systemClock;
    TickSource* m_clock = &m_systemClock;
};

// Installs a manual clock for the lifetime of the object.
class ScopedManualClock {
public:
    explicit ScopedManualClock(uint32_t start = 0) : m_clock(start) {
        VirtualDevice::instance().setClock(&m_clock);
    }
    ~ScopedManualClock() { VirtualDevice::instance().setClock(nullptr); }
    ManualClock& operator*() { return m_clock; }
    ManualClock* operator->() { return &m_clock; }

private:
    ManualClock m_clock;
};

}  // namespace wince
