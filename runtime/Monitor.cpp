#include "runtime/Monitor.h"

#include "runtime/ApplicationImpl.h"
#include "runtime/Log.h"
#include "runtime/PendingException.h"

namespace {

// A per-thread address names the holder of a monitor.
thread_local char t_identity;

const void* self() {
    return &t_identity;
}

}  // namespace

namespace ObjectRuntime {

bool monitorEnter(Object* object) {
    if (isNullReported(object)) return false;
    ApplicationImpl* impl = ApplicationImpl::instance();
    if (impl == nullptr) return false;
    int index;
    {
        // The user count is raised with the look-up, so the entry cannot be
        // rebound while this thread waits for it.
        CriticalSectionLock lock(impl->m_monitorTableLock);
        index = impl->findMonitor(object, 1);
        if (index >= 0) ++impl->m_monitorTable[index].m_users;
    }
    if (index < 0) {
        logMessage("monitorEnter: all %d monitor entries are in use",
                   ApplicationImpl::kMonitorEntries);
        printStackTrace();
        return false;
    }
    MonitorEntry& entry = impl->m_monitorTable[index];
    if (!TryEnterCriticalSection(&entry.m_lock)) {
        // Blocked: parked, so that a collection run by the holder can proceed.
        ApplicationImpl::parked([&entry] { EnterCriticalSection(&entry.m_lock); });
    }
    entry.m_owner.store(self(), std::memory_order_relaxed);
    ++entry.m_entryCount;
    return true;
}

void monitorExit(Object* object) {
    if (isNullReported(object)) return;
    ApplicationImpl* impl = ApplicationImpl::instance();
    if (impl == nullptr) return;
    const int index = impl->findMonitor(object, 0);
    if (index < 0 ||
        impl->m_monitorTable[index].m_owner.load(std::memory_order_relaxed) != self()) {
        logMessage("monitorExit: the monitor is not held by this thread");
        printStackTrace();
        return;
    }
    MonitorEntry& entry = impl->m_monitorTable[index];
    if (--entry.m_entryCount == 0) entry.m_owner.store(nullptr, std::memory_order_relaxed);
    LeaveCriticalSection(&entry.m_lock);
    CriticalSectionLock lock(impl->m_monitorTableLock);
    --entry.m_users;
}

void releaseMonitor(Object* object) {
    ApplicationImpl* impl = ApplicationImpl::instance();
    if (impl == nullptr || object == nullptr) return;
    CriticalSectionLock lock(impl->m_monitorTableLock);
    const int index = impl->findMonitor(object, 0);
    if (index >= 0) impl->releaseMonitorEntry(index);
}

}  // namespace ObjectRuntime
