// Kernel calls of the stand-in: time, threads ids, critical sections.
#include "wince/WinCE.h"
#include "wince/VirtualDevice.h"

#include <atomic>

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
    section->owner = 0;
    pthread_mutex_init(&section->gate, nullptr);
    pthread_cond_init(&section->released, nullptr);
    section->depth = 0;
    section->waiters = 0;
    section->trackedCount = 0;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    pthread_cond_destroy(&section->released);
    pthread_mutex_destroy(&section->gate);
}

namespace {

wince::TickSource* currentClock() {
    return &wince::VirtualDevice::instance().clock();
}

// Under the gate. A mark lives on the clock the wait began on: a waiter left
// over from a test that has swapped clocks since never counts on the new one,
// and its old clock (perhaps gone) is not touched again.
void track(LPCRITICAL_SECTION section, DWORD threadId, wince::TickSource* clock) {
    if (clock != currentClock()) return;
    for (int i = 0; i < section->trackedCount; ++i) {
        if (section->tracked[i] == threadId) return;
    }
    // More waiters than tracked ones wait unmarked, as any untracked wait.
    if (section->trackedCount == CRITICAL_SECTION::kTrackedWaiters) return;
    section->tracked[section->trackedCount] = threadId;
    section->trackedClocks[section->trackedCount++] = clock;
    clock->setBlocked(threadId, true);
}

void unmark(LPCRITICAL_SECTION section, int i) {
    auto* clock = static_cast<wince::TickSource*>(section->trackedClocks[i]);
    if (clock == currentClock()) clock->setBlocked(section->tracked[i], false);
}

// Under the gate: every tracked waiter counts as running from here on.
void releaseTracked(LPCRITICAL_SECTION section) {
    for (int i = 0; i < section->trackedCount; ++i) unmark(section, i);
    section->trackedCount = 0;
}

// Under the gate: the calling waiter has taken the section.
void untrack(LPCRITICAL_SECTION section, DWORD threadId) {
    for (int i = 0; i < section->trackedCount; ++i) {
        if (section->tracked[i] != threadId) continue;
        unmark(section, i);
        const int last = --section->trackedCount;
        section->tracked[i] = section->tracked[last];
        section->trackedClocks[i] = section->trackedClocks[last];
        return;
    }
}

}  // namespace

// A release that missed a waiter's count is caught within this slice.
constexpr long kReleaseSliceNs = 2'000'000;

namespace wince::detail {

uintptr_t nextSectionHolder() {
    static std::atomic<uintptr_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void enterContended(LPCRITICAL_SECTION section) {
    const uintptr_t self = sectionHolder();
    const DWORD me = GetCurrentThreadId();
    wince::TickSource* const clock = currentClock();
    pthread_mutex_lock(&section->gate);
    __atomic_add_fetch(&section->waiters, 1, __ATOMIC_SEQ_CST);
    while (!takeFree(section, self)) {
        // Marked again after a lost race: the release cleared the mark.
        track(section, me, clock);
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
    section->depth = 1;
}

void wakeWaiters(LPCRITICAL_SECTION section) {
    pthread_mutex_lock(&section->gate);
    releaseTracked(section);
    pthread_cond_broadcast(&section->released);
    pthread_mutex_unlock(&section->gate);
}

}  // namespace wince::detail
