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

// One word that is a lock: taken with one atomic step when free, and a
// futex wait otherwise; cheaper than a mutex call on the heaps' every
// allocation and free.
class LockWord {
public:
    LockWord() = default;
    LockWord(const LockWord&) = delete;
    LockWord& operator=(const LockWord&) = delete;

    void take() {
        int free = kFree;
        if (!m_state.compare_exchange_strong(free, kHeld, std::memory_order_acquire)) waitForIt();
    }
    void release() {
        if (m_state.exchange(kFree, std::memory_order_release) == kWaitedFor) m_state.notify_one();
    }

private:
    static constexpr int kFree = 0;
    static constexpr int kHeld = 1;
    static constexpr int kWaitedFor = 2;

    // Marked as waited for whenever this thread may sleep, so that the
    // holder's release wakes a sleeper.
    void waitForIt() {
        while (m_state.exchange(kWaitedFor, std::memory_order_acquire) != kFree)
            m_state.wait(kWaitedFor, std::memory_order_relaxed);
    }

    std::atomic<int> m_state{kFree};
};

namespace ObjectRuntime {

// An address no other running thread has, so that a lock can tell its
// holder; only the holder can see its own, so comparing needs no lock.
inline uintptr_t threadToken() {
    static thread_local char token;
    return reinterpret_cast<uintptr_t>(&token);
}

}  // namespace ObjectRuntime

// A lock that knows whether the calling thread holds it, so that "called
// with the lock held" can be checked. The holder may enter again; the
// recursion is counted here. Not copyable, as its lock word is not.
class TrackedSection {
public:
    void enter() {
        if (isHeldHere()) {
            ++m_depth;
            return;
        }
        m_word.take();
        m_owner.store(ObjectRuntime::threadToken(), std::memory_order_relaxed);
        m_depth = 1;
    }
    void leave() {
        if (--m_depth > 0) return;
        m_owner.store(0, std::memory_order_relaxed);
        m_word.release();
    }
    bool isHeldHere() const {
        return m_owner.load(std::memory_order_relaxed) == ObjectRuntime::threadToken();
    }

private:
    LockWord m_word;
    int m_depth = 0;  // written by the holder only
    std::atomic<uintptr_t> m_owner{0};
};

// A lock its holder never enters again, as the heaps' is: nothing they call
// while holding it comes back to the heap. The holder is kept only where
// the checks run, which also catch a second entry. Not copyable, as its lock
// word is not.
class SingleEntrySection {
public:
    void enter() {
        COLLECTOR_CHECK(!isHeldHere(), "lock not entered again by its holder");
        m_word.take();
#if IRONFALL_COLLECTOR_CHECKS
        m_owner.store(ObjectRuntime::threadToken(), std::memory_order_relaxed);
#endif
    }
    void leave() {
#if IRONFALL_COLLECTOR_CHECKS
        m_owner.store(0, std::memory_order_relaxed);
#endif
        m_word.release();
    }
#if IRONFALL_COLLECTOR_CHECKS
    bool isHeldHere() const {
        return m_owner.load(std::memory_order_relaxed) == ObjectRuntime::threadToken();
    }
#endif

private:
    LockWord m_word;
#if IRONFALL_COLLECTOR_CHECKS
    std::atomic<uintptr_t> m_owner{0};
#endif
};

template <class Section>
class TrackedLock {
public:
    explicit TrackedLock(Section& section) : m_section(section) { m_section.enter(); }
    ~TrackedLock() { m_section.leave(); }
    TrackedLock(const TrackedLock&) = delete;
    TrackedLock& operator=(const TrackedLock&) = delete;

private:
    Section& m_section;
};
