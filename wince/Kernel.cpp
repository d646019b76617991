// Kernel calls of the stand-in: time, threads ids, critical sections.
#include "wince/WinCE.h"
#include "wince/VirtualDevice.h"

#include <unistd.h>

DWORD GetTickCount() {
    return wince::VirtualDevice::instance().clock().now();
}

void Sleep(DWORD milliseconds) {
    wince::VirtualDevice::instance().clock().sleep(milliseconds);
}

DWORD GetCurrentThreadId() {
    if (uint32_t id = wince::VirtualDevice::threadIdOverride()) return id;
    return static_cast<DWORD>(gettid());
}

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&section->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    pthread_mutex_init(&section->gate, nullptr);
    pthread_cond_init(&section->released, nullptr);
    section->depth = 0;
    section->waiters = 0;
    section->trackedCount = 0;
    section->trackedClock = nullptr;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    pthread_cond_destroy(&section->released);
    pthread_mutex_destroy(&section->gate);
    pthread_mutex_destroy(&section->mutex);
}

namespace {

// Under the gate. The marks live on the clock they were made on: a test that
// swaps clocks meanwhile leaves its old clock's marks alone.
wince::TickSource* markedClock(LPCRITICAL_SECTION section) {
    wince::TickSource* now = &wince::VirtualDevice::instance().clock();
    if (section->trackedCount > 0 && section->trackedClock != now) section->trackedCount = 0;
    section->trackedClock = now;
    return now;
}

void track(LPCRITICAL_SECTION section, DWORD threadId) {
    wince::TickSource* clock = markedClock(section);
    for (int i = 0; i < section->trackedCount; ++i) {
        if (section->tracked[i] == threadId) return;
    }
    // More waiters than tracked ones wait unmarked, as any untracked wait.
    if (section->trackedCount == CRITICAL_SECTION::kTrackedWaiters) return;
    section->tracked[section->trackedCount++] = threadId;
    clock->setBlocked(threadId, true);
}

// Under the gate: every tracked waiter counts as running from here on.
void releaseTracked(LPCRITICAL_SECTION section) {
    wince::TickSource* clock = markedClock(section);
    for (int i = 0; i < section->trackedCount; ++i) clock->setBlocked(section->tracked[i], false);
    section->trackedCount = 0;
}

// Under the gate: the calling waiter has taken the section.
void untrack(LPCRITICAL_SECTION section, DWORD threadId) {
    wince::TickSource* clock = markedClock(section);
    for (int i = 0; i < section->trackedCount; ++i) {
        if (section->tracked[i] != threadId) continue;
        clock->setBlocked(threadId, false);
        section->tracked[i] = section->tracked[--section->trackedCount];
        return;
    }
}

}  // namespace

// A release that missed a waiter's count is caught within this slice.
constexpr long kReleaseSliceNs = 2'000'000;

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    if (pthread_mutex_trylock(&section->mutex) != 0) {
        const DWORD me = GetCurrentThreadId();
        pthread_mutex_lock(&section->gate);
        __atomic_add_fetch(&section->waiters, 1, __ATOMIC_SEQ_CST);
        while (pthread_mutex_trylock(&section->mutex) != 0) {
            // Marked again after a lost race: the release cleared the mark.
            track(section, me);
            timespec deadline{};
            clock_gettime(CLOCK_REALTIME, &deadline);
            deadline.tv_nsec += kReleaseSliceNs;
            if (deadline.tv_nsec >= 1000000000) {
                deadline.tv_sec += 1;
                deadline.tv_nsec -= 1000000000;
            }
            pthread_cond_timedwait(&section->released, &section->gate, &deadline);
        }
        __atomic_sub_fetch(&section->waiters, 1, __ATOMIC_SEQ_CST);
        // Taken without a release clearing the mark (the slice ran out first).
        untrack(section, me);
        pthread_mutex_unlock(&section->gate);
    }
    ++section->depth;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    if (--section->depth > 0) {
        pthread_mutex_unlock(&section->mutex);
        return;
    }
    pthread_mutex_unlock(&section->mutex);
    if (__atomic_load_n(&section->waiters, __ATOMIC_SEQ_CST) == 0) return;
    pthread_mutex_lock(&section->gate);
    releaseTracked(section);
    pthread_cond_broadcast(&section->released);
    pthread_mutex_unlock(&section->gate);
}
