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
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    pthread_mutex_destroy(&section->mutex);
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    pthread_mutex_lock(&section->mutex);
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    pthread_mutex_unlock(&section->mutex);
}
