// The virtual device under the stand-in layer. Tests drive it directly.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace wince {

// Every clock read and sleep of the program goes through one tick source.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual uint32_t now() = 0;
    virtual void sleep(uint32_t milliseconds) = 0;
    // While set for a thread (its GetCurrentThreadId value), its sleeps end
    // at once, the one it is in included: shut-down wakes a thread it is
    // about to wait for, so that the wait does not depend on the clock.
    virtual void setWoken(uint32_t threadId, bool woken) = 0;
    // While set for a thread, it waits for other threads of the program, not
    // for the clock; whoever ends the wait clears it first.
    virtual void setBlocked(uint32_t /*threadId*/, bool /*blocked*/) {}
};

// The woken threads of a clock, kept under the clock's own lock.
class WokenThreads {
public:
    void set(uint32_t threadId, bool woken);
    // True for the calling thread.
    bool current() const;

private:
    std::set<uint32_t> m_ids;
};

// Real time since the first read.
class SystemClock final : public TickSource {
public:
    uint32_t now() override;
    void sleep(uint32_t milliseconds) override;
    void setWoken(uint32_t threadId, bool woken) override;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    WokenThreads m_woken;
};

// A clock that moves only when the test advances it; sleepers wake when the
// clock has passed their deadline.
class ManualClock final : public TickSource {
public:
    explicit ManualClock(uint32_t start = 0) : m_now(start) {}
    uint32_t now() override;
    void sleep(uint32_t milliseconds) override;
    void setWoken(uint32_t threadId, bool woken) override;
    void setBlocked(uint32_t threadId, bool blocked) override;
    void advance(uint32_t milliseconds);
    // Number of threads currently blocked in sleep.
    int sleepers();
    // Waits (in real time, at most timeoutMs) until at least count threads
    // sleep towards a deadline still ahead of the clock or wait for others
    // (setBlocked), so that an advance is seen by every sleeper before the
    // next one; also ends when stop()
    // holds (checked whenever the clock changes or is poked). False on the
    // timeout.
    bool settle(int count, uint32_t timeoutMs, const std::function<bool()>& stop = nullptr);
    // Wakes settle to look at its stop condition again.
    void poke();
    // A thread of the program has ended: whoever waits for the program's
    // threads to sleep counts them again.
    void threadEnded();
    // threadEnded calls so far.
    uint64_t threadEnds() const { return m_threadEnds.load(); }

private:
    std::mutex m_mutex;
    // Each sleeper waits on a wake-up of its own, kept beside its deadline,
    // so that an advance wakes only the sleepers whose deadline it reaches;
    // settle waits on m_settleChanged: a sleeper's coming and going wakes
    // only settle.
    std::condition_variable m_settleChanged;
    uint32_t m_now;
    int m_sleepers = 0;
    // Deadlines of the sleepers, as ticks since the clock's start, and their
    // wake-ups.
    std::multimap<uint64_t, std::condition_variable*> m_deadlines;
    uint64_t m_elapsed = 0;
    WokenThreads m_woken;
    std::multiset<uint32_t> m_blocked;
    std::atomic<uint64_t> m_threadEnds{0};
};

// What a front end does on the main thread inside the message pump (turn its
// own events into window messages) and when a frame reaches the screen.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    virtual void pumpEvents() = 0;
};

// The screen as the device shows it: RGB565, rows top-down.
struct ScreenFrame {
    int width = 0;
    int height = 0;
    uint32_t serial = 0;  // presents so far
    std::vector<uint16_t> pixels;
};

class VirtualDevice {
public:
    static VirtualDevice& instance();

    // Read by threads a test may leave running while it swaps the clock.
    TickSource& clock() { return *m_clock.load(std::memory_order_acquire); }
    // Replaces the tick source; null restores the system clock.
    void setClock(TickSource* clock) { m_clock.store(clock ? clock : &m_systemClock, std::memory_order_release); }

    // Makes GetCurrentThreadId return id on the calling thread (0 restores).
    static void setThreadIdOverride(uint32_t id);
    static uint32_t threadIdOverride();

    // Back to a fresh device: 480 x 800 portrait screen cleared, no windows,
    // English UI, volume 0, power on, no calls logged, no front end.
    void reset();

    // The physical screen. Resizing clears it.
    void setScreenSize(int width, int height);
    int screenWidth();
    int screenHeight();
    // Runs f with the screen's pixels under the device lock (GDI draws this
    // way); present marks a new frame.
    void withScreen(const std::function<void(uint16_t* pixels, int width, int height)>& f,
                    bool present);
    ScreenFrame screen();
    uint32_t presentCount();

    // The display orientation (DMDO_*). A locked orientation refuses changes.
    uint32_t orientation();
    bool setOrientation(uint32_t orientation);
    void lockOrientation(bool locked);
    // The user rotates the device: the orientation changes and every window
    // is told of the settings change.
    void rotate(uint32_t orientation);

    uint16_t uiLanguage();
    void setUiLanguage(uint16_t languageId);
    uint32_t volume();
    void setVolume(uint32_t volume);

    // The power manager sends a PBT_TRANSITION with these flags to every
    // queue that asked for notifications.
    void powerTransition(uint32_t flags);

    // A log of the platform calls the stand-in only records (shell, keyboard,
    // display settings, focus messages): one line per call.
    void logCall(const std::string& line);
    std::vector<std::string> calls();
    void clearCalls();

    void setFrontEnd(FrontEnd* frontEnd);
    FrontEnd* frontEnd();

    // Set while a HeadlessSession runs the program on a thread of the
    // current process: ExitProcess then ends only that thread.
    void setInProcess(bool inProcess);
    bool inProcess();

private:
    SystemClock m_systemClock;
    std::atomic<TickSource*> m_clock{&m_systemClock};
    std::mutex m_mutex;
    int m_screenWidth = 480;
    int m_screenHeight = 800;
    std::vector<uint16_t> m_screen = std::vector<uint16_t>(480 * 800);
    uint32_t m_presents = 0;
    uint32_t m_orientation = 0;
    bool m_orientationLocked = false;
    uint16_t m_uiLanguage = 0x0409;
    uint32_t m_volume = 0;
    std::vector<std::string> m_calls;
    FrontEnd* m_frontEnd = nullptr;
    bool m_inProcess = false;
};

// Thrown by ExitProcess inside an in-process session.
struct ProcessExit {
    int code;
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
