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
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    pthread_cond_destroy(&section->released);
    pthread_mutex_destroy(&section->gate);
    pthread_mutex_destroy(&section->mutex);
}

namespace {

// Under the gate.
void track(LPCRITICAL_SECTION section, DWORD threadId) {
    for (int i = 0; i < section->trackedCount; ++i) {
        if (section->tracked[i] == threadId) return;
    }
    // More waiters than tracked ones wait unmarked, as any untracked wait.
    if (section->trackedCount == CRITICAL_SECTION::kTrackedWaiters) return;
    section->tracked[section->trackedCount++] = threadId;
    wince::VirtualDevice::instance().clock().setBlocked(threadId, true);
}

// Under the gate: every tracked waiter counts as running from here on.
void releaseTracked(LPCRITICAL_SECTION section) {
    wince::TickSource& clock = wince::VirtualDevice::instance().clock();
    for (int i = 0; i < section->trackedCount; ++i) clock.setBlocked(section->tracked[i], false);
    section->trackedCount = 0;
}

}  // namespace

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    if (pthread_mutex_trylock(&section->mutex) != 0) {
        const DWORD me = GetCurrentThreadId();
        pthread_mutex_lock(&section->gate);
        __atomic_add_fetch(&section->waiters, 1, __ATOMIC_SEQ_CST);
        while (pthread_mutex_trylock(&section->mutex) != 0) {
            // Marked again after a lost race: the release cleared the mark.
            track(section, me);
            // A release that missed the count is caught in the next slice.
            timespec deadline{};
            clock_gettime(CLOCK_REALTIME, &deadline);
            deadline.tv_nsec += 1000000;
            if (deadline.tv_nsec >= 1000000000) {
                deadline.tv_sec += 1;
                deadline.tv_nsec -= 1000000000;
            }
            pthread_cond_timedwait(&section->released, &section->gate, &deadline);
        }
        __atomic_sub_fetch(&section->waiters, 1, __ATOMIC_SEQ_CST);
        // Taken without a release clearing the mark (the slice ran out first).
        for (int i = 0; i < section->trackedCount; ++i) {
            if (section->tracked[i] != me) continue;
            wince::VirtualDevice::instance().clock().setBlocked(me, false);
            section->tracked[i] = section->tracked[--section->trackedCount];
            break;
        }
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
