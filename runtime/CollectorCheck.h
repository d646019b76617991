// The collector's and the heaps' own checks of what their callers must
// ensure: inside a collection, the world stopped, the mark stack empty, a
// lock held. Active in Debug and sanitizer builds, where a failure logs what
// was expected and where, and aborts; compiled out otherwise.
#pragma once

#include <atomic>
#include <cstdint>

#include "wince/WinCE.h"

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define IRONFALL_COLLECTOR_CHECKS 1
#else
#define IRONFALL_COLLECTOR_CHECKS 0
#endif

namespace ObjectRuntime {

[[noreturn]] void collectorCheckFailed(const char* what, const char* file, int line);

}  // namespace ObjectRuntime

#if IRONFALL_COLLECTOR_CHECKS
#define COLLECTOR_CHECK(condition, what)                                                 \
    do {                                                                                 \
        if (!(condition)) ObjectRuntime::collectorCheckFailed(what, __FILE__, __LINE__); \
    } while (0)
#else
#define COLLECTOR_CHECK(condition, what) \
    do {                                 \
    } while (0)
#endif

// A lock that knows whether the calling thread holds it, so that "called
// with the lock held" can be checked. The holder may enter again; the
// recursion is counted here. The lock itself is one word taken with one
// atomic step when free, and a futex wait otherwise: cheaper than a mutex
// call on the heaps' every allocation and free.
class TrackedSection {
public:
    TrackedSection() = default;
    TrackedSection(const TrackedSection&) = delete;
    TrackedSection& operator=(const TrackedSection&) = delete;

    void enter() {
        // Only the holder can see its own token, so this needs no lock.
        if (isHeldHere()) {
            ++m_depth;
            return;
        }
        int free = kFree;
        if (!m_state.compare_exchange_strong(free, kHeld, std::memory_order_acquire)) waitForIt();
        m_owner.store(self(), std::memory_order_relaxed);
        m_depth = 1;
    }
    void leave() {
        if (--m_depth > 0) return;
        m_owner.store(0, std::memory_order_relaxed);
        if (m_state.exchange(kFree, std::memory_order_release) == kWaitedFor) m_state.notify_one();
    }
    bool isHeldHere() const { return m_owner.load(std::memory_order_relaxed) == self(); }

private:
    static constexpr int kFree = 0;
    static constexpr int kHeld = 1;
    static constexpr int kWaitedFor = 2;

    static uintptr_t self() {
        static thread_local char token;
        return reinterpret_cast<uintptr_t>(&token);
    }
    // Marked as waited for whenever this thread may sleep, so that the
    // holder's leave wakes a sleeper.
    void waitForIt() {
        while (m_state.exchange(kWaitedFor, std::memory_order_acquire) != kFree)
            m_state.wait(kWaitedFor, std::memory_order_relaxed);
    }

    std::atomic<int> m_state{kFree};
    int m_depth = 0;  // written by the holder only
    std::atomic<uintptr_t> m_owner{0};
};

class TrackedLock {
public:
    explicit TrackedLock(TrackedSection& section) : m_section(section) { m_section.enter(); }
    ~TrackedLock() { m_section.leave(); }
    TrackedLock(const TrackedLock&) = delete;
    TrackedLock& operator=(const TrackedLock&) = delete;

private:
    TrackedSection& m_section;
};
