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

// The entries this thread has entered, innermost last, so that an exit finds
// its entry without searching the table. An entry stays bound while this
// thread uses it; deeper nesting than the list holds falls back to the search.
// An enter that could not be remembered always pinned its entry, so that an
// exit that finds no record unpins; exits of one object may swap records,
// which leaves the number of unpins right.
struct HeldMonitor {
    Object* object;
    MonitorEntry* entry;
    bool pinned;
};
constexpr int kHeldCapacity = 32;
thread_local HeldMonitor t_held[kHeldCapacity];
thread_local int t_heldCount = 0;

void rememberHeld(Object* object, MonitorEntry* entry, bool pinned) {
    if (t_heldCount < kHeldCapacity) t_held[t_heldCount++] = {object, entry, pinned};
}

// The entry this thread holds for object, or null; *pinned tells whether
// that enter pinned the entry.
MonitorEntry* takeHeld(Object* object, bool* pinned) {
    for (int i = t_heldCount - 1; i >= 0; --i) {
        if (t_held[i].object != object) continue;
        MonitorEntry* entry = t_held[i].entry;
        *pinned = t_held[i].pinned;
        for (int j = i; j + 1 < t_heldCount; ++j) t_held[j] = t_held[j + 1];
        --t_heldCount;
        if (entry->m_object.load(std::memory_order_relaxed) == object &&
            entry->m_owner.load(std::memory_order_relaxed) == self()) {
            return entry;
        }
        return nullptr;
    }
    return nullptr;
}

// The entries this thread entered lately, by object, so that an enter can
// skip the table and its lock. A hint is only a guess: the entry is locked
// or pinned (its user count raised) and its object checked before it is
// used, and a hint of an earlier monitor table is never followed.
struct MonitorHint {
    Object* object;
    MonitorEntry* entry;
    int index;
    uint32_t table;
};
constexpr int kHints = 16;
thread_local MonitorHint t_hints[kHints];

MonitorHint& hintFor(Object* object) {
    return t_hints[(reinterpret_cast<uintptr_t>(object) >> 4) % kHints];
}

// The index of object's entry, pinned through this thread's hint, or -1.
int pinnedFromHint(ApplicationImpl* impl, Object* object) {
    const MonitorHint& hint = hintFor(object);
    if (hint.object != object || hint.table != ApplicationImpl::monitorTable()) return -1;
    MonitorEntry& entry = *hint.entry;
    // Not claimed by a rebinding, and still bound to object: it stays so
    // until the count is lowered again.
    if (entry.m_users.fetch_add(1) >= 0 && entry.m_object.load() == object) return hint.index;
    if (entry.m_users.fetch_sub(1) == 1) impl->monitorMayBeFree();
    return -1;
}

// The index of object's entry, bound if need be and pinned, through the table.
int pinnedFromTable(ApplicationImpl* impl, Object* object) {
    for (bool reported = false;; reported = true) {
        int index;
        {
            // The user count is raised with the look-up, so the entry cannot
            // be rebound while this thread waits for it.
            CriticalSectionLock lock(impl->m_monitorTableLock);
            index = impl->findMonitor(object, 1);
            if (index >= 0) impl->monitorEntry(index).m_users.fetch_add(1);
        }
        if (index >= 0) {
            hintFor(object) = {object, &impl->monitorEntry(index), index,
                               ApplicationImpl::monitorTable()};
            return index;
        }
        // The body never runs without its lock: wait for an entry.
        if (!reported) {
            ObjectRuntime::report("monitorEnter: all %d monitor entries are in use, waiting",
                                  ApplicationImpl::kMaxMonitorEntries);
        }
        impl->waitForFreeMonitor();
    }
}

// Reports a null or freed object; the usual live one costs no call.
bool isNullOrFreed(const Object* object, const std::source_location& place) {
    if (object != nullptr && object->m_classId != Object::kFreedClassId) return false;
    return ObjectRuntime::isNullReported(object, place);
}

// One exit of the entry this thread holds; a pinned enter unpins.
inline void leaveEntry(ApplicationImpl* impl, MonitorEntry* entry, bool pinned) {
    if (--entry->m_entryCount == 0) entry->m_owner.store(nullptr, std::memory_order_relaxed);
    LeaveCriticalSection(&entry->m_lock);
    if (pinned) {
        if (entry->m_users.fetch_sub(1) == 1) impl->monitorMayBeFree();
    } else if (impl->monitorWaiters() != 0) {
        impl->monitorMayBeFree();
    }
}

// Enters through the table, or a hint that may be contended: pinned, so
// that the entry is not rebound while this thread waits for it.
__attribute__((noinline)) bool enterPinned(Object* object, const std::source_location& place) {
    if (isNullOrFreed(object, place)) return false;
    ApplicationImpl* impl = ApplicationImpl::instance();
    if (impl == nullptr) return false;
    int index = pinnedFromHint(impl, object);
    if (index < 0) index = pinnedFromTable(impl, object);
    MonitorEntry& entry = impl->monitorEntry(index);
    if (!TryEnterCriticalSection(&entry.m_lock)) {
        // Blocked: parked, so that a collection run by the holder can proceed.
        ApplicationImpl::parked([&entry] { EnterCriticalSection(&entry.m_lock); });
    }
    entry.m_owner.store(self(), std::memory_order_relaxed);
    ++entry.m_entryCount;
    rememberHeld(object, &entry, true);
    return true;
}

__attribute__((noinline)) void exitAny(Object* object, const std::source_location& place) {
    if (isNullOrFreed(object, place)) return;
    ApplicationImpl* impl = ApplicationImpl::instance();
    if (impl == nullptr) return;
    bool pinned = true;
    MonitorEntry* entry = takeHeld(object, &pinned);
    if (entry == nullptr) {
        pinned = true;
        const int index = impl->findMonitor(object, 0);
        if (index >= 0) entry = &impl->monitorEntry(index);
    }
    if (entry == nullptr || entry->m_owner.load(std::memory_order_relaxed) != self()) {
        ObjectRuntime::report("monitorExit: the monitor is not held by this thread");
        return;
    }
    leaveEntry(impl, entry, pinned);
}

}  // namespace

namespace ObjectRuntime {

bool monitorEnter(Object* object, const std::source_location& place) {
    // Uncontended through a hint: the entry's lock alone, no pin. The lock is
    // made for good, so it may be tried before the entry is known to be
    // object's; a rebinding takes it too.
    if (object != nullptr && object->m_classId != Object::kFreedClassId &&
        t_heldCount < kHeldCapacity && ApplicationImpl::instance() != nullptr) {
        const MonitorHint& hint = hintFor(object);
        if (hint.object == object && hint.table == ApplicationImpl::monitorTable()) {
            MonitorEntry* entry = hint.entry;
            if (TryEnterCriticalSection(&entry->m_lock)) {
                if (entry->m_object.load(std::memory_order_relaxed) == object) {
                    entry->m_owner.store(self(), std::memory_order_relaxed);
                    ++entry->m_entryCount;
                    t_held[t_heldCount++] = {object, entry, false};
                    return true;
                }
                LeaveCriticalSection(&entry->m_lock);
            }
        }
    }
    return enterPinned(object, place);
}

void monitorExit(Object* object, const std::source_location& place) {
    // The innermost monitor, entered without a pin.
    const int top = t_heldCount - 1;
    if (top >= 0 && t_held[top].object == object && !t_held[top].pinned &&
        object->m_classId != Object::kFreedClassId) {
        MonitorEntry* entry = t_held[top].entry;
        ApplicationImpl* impl = ApplicationImpl::instance();
        if (impl != nullptr && entry->m_object.load(std::memory_order_relaxed) == object &&
            entry->m_owner.load(std::memory_order_relaxed) == self()) {
            t_heldCount = top;
            leaveEntry(impl, entry, false);
            return;
        }
    }
    exitAny(object, place);
}

void releaseMonitor(Object* object) {
    ApplicationImpl* impl = ApplicationImpl::instance();
    if (impl == nullptr || object == nullptr) return;
    if ((object->m_marked & kHadMonitorBit) == 0) return;
    CriticalSectionLock lock(impl->m_monitorTableLock);
    const int index = impl->findMonitor(object, 0);
    if (index >= 0) impl->releaseMonitorEntry(index);
}

}  // namespace ObjectRuntime
