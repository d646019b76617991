#include "runtime/ApplicationImpl.h"

#include <pthread.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "runtime/Application.h"
#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_OutOfMemoryError.h"
#include "runtime/lang/java_lang_Thread.h"
#include "wince/VirtualDevice.h"

namespace {

constexpr int32_t kDefaultMessageLiteral = 9;

thread_local ThreadSlot* t_currentSlot = nullptr;
// The run of the world (ApplicationImpl::m_runGeneration) in which the
// calling thread last parked.
thread_local uint32_t t_parkedInRun = 0;

// The machine's stack pointer where this is inlined.
__attribute__((always_inline)) inline void* stackPointer() {
#if defined(__x86_64__)
    void* sp;
    asm volatile("movq %%rsp, %0" : "=r"(sp));
    return sp;
#elif defined(__aarch64__)
    void* sp;
    asm volatile("mov %0, sp" : "=r"(sp));
    return sp;
#else
    return __builtin_frame_address(0);
#endif
}

// The highest address of the calling thread's stack. The whole used part of
// the stack is scanned, so frames of callers above the runtime's entry (the
// test body, WinMain's loop) are covered too.
void* stackTopOfThisThread() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* base = nullptr;
        size_t size = 0;
        const bool known = pthread_attr_getstack(&attributes, &base, &size) == 0;
        pthread_attr_destroy(&attributes);
        if (known) return static_cast<char*>(base) + size;
    }
    return __builtin_frame_address(0);
}

// A managed object in C-heap memory: never registered, never collected.
template <class T, class... Args>
T* makeOutsideHeaps(Args&&... args) {
    void* block = calloc(1, sizeof(T));
    if (block == nullptr) throw std::bad_alloc();
    ObjectRuntime::stampHeader(block, T::kClassId);
    T* object;
    if constexpr (sizeof...(Args) == 0) {
        object = ::new (block) T;
    } else {
        object = ::new (block) T(std::forward<Args>(args)...);
    }
    object->m_collectable = 0;
    return object;
}

// A bound entry nobody holds or waits for, as far as a look without its lock
// can tell.
bool isIdle(const MonitorEntry& entry) {
    return entry.m_users.load() == 0 && entry.m_owner.load() == nullptr;
}

void resetMonitorEntry(MonitorEntry& entry) {
    entry.m_object = nullptr;
    entry.m_entryCount = 0;
    entry.m_event = nullptr;
    entry.m_owner.store(nullptr);
    entry.m_users.store(0);
    // A lock an earlier run left held is not reused.
    entry.m_lockMade = false;
}

// How long a thread waiting for a free monitor entry sleeps before it looks
// again, should a wake-up have been missed.
constexpr auto kMonitorRetry = std::chrono::milliseconds(5);

template <class T>
void registerFieldsOf() {
    ObjectRuntime::registerReferenceFields(T::kClassId, T::referenceFields());
}

}  // namespace

ApplicationImpl::ApplicationImpl() {
    s_instance = this;
}

void ApplicationImpl::startRuntime() {
    // The thread-table lock lives until the process ends.
    if (!m_threadTableLockMade) {
        InitializeCriticalSection(&m_threadTableLock);
        m_threadTableLockMade = true;
    }
    {
        std::lock_guard lock(m_parkLock);
        for (ThreadSlot& slot : m_threadTable) slot = ThreadSlot{};
        m_collectionPending = 0;
        m_stopper = {};
        m_stopDepth = 0;
    }
    t_currentSlot = nullptr;
    java_lang_Thread* mainThread = makeOutsideHeaps<java_lang_Thread>();
    mainThread->priority = 9 - GetThreadPriority(GetCurrentThread());
    {
        std::lock_guard lock(m_parkLock);
        ThreadSlot& main = m_threadTable[0];
        main.m_thread = mainThread;
        main.m_threadId = GetCurrentThreadId();
        main.m_handle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(main.m_threadId));
        main.m_stackTop = stackTopOfThisThread();
        t_currentSlot = &main;
    }

    InitializeCriticalSection(&m_monitorTableLock);
    s_monitorTable.fetch_add(1);
    for (MonitorEntry& entry : m_firstMonitorChunk) resetMonitorEntry(entry);
    m_monitorChunks[0] = m_firstMonitorChunk;
    m_monitorChunkCount = 1;
    m_lastCollectionTick = GetTickCount();
    m_outOfMemoryError = makeOutsideHeaps<java_lang_OutOfMemoryError>(nullptr);

    m_application = new Application();
    memset(static_cast<void*>(m_application), 0, sizeof(Application));
    m_application->init();
    // The two objects made outside the heaps are traced as roots: their
    // classes' tables are needed before any instance is made in a heap.
    registerFieldsOf<java_lang_Thread>();
    registerFieldsOf<java_lang_OutOfMemoryError>();
}

void ApplicationImpl::shutdownRuntime() {
    if (m_application != nullptr) {
        m_application->close();
        delete m_application;
        m_application = nullptr;
    }
    for (int i = 0; i < m_monitorChunkCount * kMonitorChunkEntries; ++i) releaseMonitorEntry(i);
    s_monitorTable.fetch_add(1);
    // No hint reaches these entries now; a held one keeps its lock.
    for (int i = 0; i < m_monitorChunkCount * kMonitorChunkEntries; ++i) {
        MonitorEntry& entry = monitorEntry(i);
        if (entry.m_lockMade && entry.m_object == nullptr) {
            DeleteCriticalSection(&entry.m_lock);
            entry.m_lockMade = false;
        }
    }
    for (int chunk = 1; chunk < m_monitorChunkCount; ++chunk) delete[] m_monitorChunks[chunk];
    for (MonitorEntry*& chunk : m_monitorChunks) chunk = nullptr;
    m_monitorChunkCount = 0;
    DeleteCriticalSection(&m_monitorTableLock);
    java_lang_Thread* mainThread = nullptr;
    {
        CriticalSectionLock tableLock(m_threadTableLock);
        std::lock_guard lock(m_parkLock);
        mainThread = m_threadTable[0].m_thread;
        for (ThreadSlot& slot : m_threadTable) slot = ThreadSlot{};
        ++m_runGeneration;
        // Their threads never run again, so they stay blocked on their clock.
        m_worldWaiters.clear();
    }
    free(mainThread);
    free(m_outOfMemoryError);
    m_outOfMemoryError = nullptr;
    t_currentSlot = nullptr;
}

java_lang_Throwable* ApplicationImpl::preallocatedOutOfMemoryError() {
    java_lang_Throwable* error = m_outOfMemoryError;
    if (error == nullptr) return nullptr;
    std::atomic_ref<String*> message(error->message);
    if (message.load(std::memory_order_acquire) == nullptr) {
        // Read from the pool directly: a missing pool leaves the message null
        // without a report on the way to an allocation failure.
        StaticClass* statics = StaticClass::instance();
        const ObjectArray* pool = statics != nullptr ? statics->m_stringLiterals : nullptr;
        if (pool != nullptr && pool->m_length > kDefaultMessageLiteral) {
            String* expected = nullptr;
            message.compare_exchange_strong(
                expected, static_cast<String*>(pool->data()[kDefaultMessageLiteral]),
                std::memory_order_acq_rel);
        }
    }
    return error;
}

void ApplicationImpl::destroyThreadTableLock() {
    if (!m_threadTableLockMade) return;
    DeleteCriticalSection(&m_threadTableLock);
    m_threadTableLockMade = false;
}

ThreadSlot* ApplicationImpl::currentSlot() {
    return t_currentSlot;
}

// --- Thread table -----------------------------------------------------------

int ApplicationImpl::registerThread(java_lang_Thread* thread) {
    CriticalSectionLock tableLock(m_threadTableLock);
    for (int i = 0; i < kThreadSlots; ++i) {
        ThreadSlot& slot = m_threadTable[i];
        if (slot.m_thread != nullptr) continue;
        std::lock_guard lock(m_parkLock);
        slot = ThreadSlot{};
        slot.m_thread = thread;
        // Until it runs, the thread holds nothing the collector must see.
        slot.m_parked = 1;
        return i;
    }
    return -1;
}

int ApplicationImpl::findThread(java_lang_Thread* thread) {
    CriticalSectionLock tableLock(m_threadTableLock);
    for (int i = 0; i < kThreadSlots; ++i) {
        if (thread != nullptr && m_threadTable[i].m_thread == thread) return i;
    }
    return -1;
}

int ApplicationImpl::findThreadById(uint32_t threadId) {
    CriticalSectionLock tableLock(m_threadTableLock);
    for (int i = 0; i < kThreadSlots; ++i) {
        if (m_threadTable[i].m_thread != nullptr && m_threadTable[i].m_threadId == threadId)
            return i;
    }
    return -1;
}

ThreadSlot* ApplicationImpl::beginThread(int index) {
    ThreadSlot* slot = &m_threadTable[index];
    t_currentSlot = slot;
    void* top = stackTopOfThisThread();
    std::unique_lock lock(m_parkLock);
    waitForWorld(lock, m_runGeneration);
    slot->m_stackTop = top;
    slot->m_parked = 0;
    return slot;
}

void ApplicationImpl::endThread(ThreadSlot* slot) {
    HANDLE handle = nullptr;
    {
        CriticalSectionLock tableLock(m_threadTableLock);
        std::lock_guard lock(m_parkLock);
        // Not parked, so no collection is past its stop of the world.
        slot->m_thread->m_collectable = 1;
        handle = slot->m_handle;
        *slot = ThreadSlot{};
        parkChanged();
    }
    t_currentSlot = nullptr;
    if (handle != nullptr) CloseHandle(handle);
}

void ApplicationImpl::releaseThread(int index) {
    CriticalSectionLock tableLock(m_threadTableLock);
    std::lock_guard lock(m_parkLock);
    m_threadTable[index] = ThreadSlot{};
    parkChanged();
}

// --- Stopping the world -----------------------------------------------------

bool ApplicationImpl::mayRun(std::thread::id self) const {
    return !m_collectionPending || m_stopper == self;
}

bool ApplicationImpl::othersParked(const ThreadSlot* self) const {
    for (const ThreadSlot& slot : m_threadTable) {
        if (slot.m_thread != nullptr && &slot != self && !slot.m_parked) return false;
    }
    return true;
}

// Not inlined: the spilled registers must stay in a frame that lives as long
// as the stop.
__attribute__((noinline)) void ApplicationImpl::suspendOtherThreads() {
    __builtin_unwind_init();
    stopWorld(nullptr, 0);
}

__attribute__((noinline)) bool ApplicationImpl::suspendOtherThreadsWithin(uint32_t start,
                                                                          uint32_t boundMs) {
    __builtin_unwind_init();
    return stopWorld(&start, boundMs);
}

bool ApplicationImpl::stopWorld(const uint32_t* start, uint32_t boundMs) {
    ThreadSlot* self = currentSlot();
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock lock(m_parkLock);
    if (m_collectionPending && m_stopper == me) {
        ++m_stopDepth;
        return true;
    }
    if (!mayRun(me)) {
        // Another thread is stopping the world: wait for it, counted as parked.
        const bool countAsParked = self != nullptr && !self->m_parked;
        if (countAsParked) {
            self->m_savedStackPointer = stackPointer();
            self->m_parked = 1;
            parkChanged();
        }
        waitForWorld(lock, m_runGeneration);
        if (countAsParked) {
            self->m_parked = 0;
            self->m_savedStackPointer = nullptr;
        }
    }
    m_collectionPending = 1;
    m_stopper = me;
    m_stopDepth = 1;
    if (othersParked(self)) return true;
    m_stopperWaiting = true;
    m_stopperSlot = self;
    m_stopperThreadId = static_cast<uint32_t>(GetCurrentThreadId());
    m_stopperClock = &wince::VirtualDevice::instance().clock();
    m_stopperClock->setBlocked(m_stopperThreadId, true);
    if (start == nullptr) {
        m_parkChanged.wait(lock, [&] { return othersParked(self); });
    } else {
        // The bound runs on the device clock, which a test may step by hand,
        // so it is looked at in short slices of real time.
        while (!othersParked(self)) {
            if (GetTickCount() - *start >= boundMs) {
                endStopperWait();
                restartWorld();
                return false;
            }
            m_parkChanged.wait_for(lock, std::chrono::milliseconds(1));
        }
    }
    endStopperWait();
    return true;
}

void ApplicationImpl::parkChanged() {
    // Told before the last parker can sleep on the clock, so that the clock
    // never sees the whole program asleep while the stopper is about to run.
    if (m_stopperWaiting && othersParked(m_stopperSlot)) endStopperWait();
    m_parkChanged.notify_all();
}

void ApplicationImpl::endStopperWait() {
    if (!m_stopperWaiting) return;
    m_stopperWaiting = false;
    m_stopperClock->setBlocked(m_stopperThreadId, false);
}

void ApplicationImpl::resumeOtherThreads() {
    std::lock_guard lock(m_parkLock);
    if (!m_collectionPending || m_stopper != std::this_thread::get_id()) return;
    if (--m_stopDepth > 0) return;
    restartWorld();
}

void ApplicationImpl::restartWorld() {
    m_stopDepth = 0;
    m_collectionPending = 0;
    m_stopper = {};
    // Before any of them can run: they count as running from here on.
    std::erase_if(m_worldWaiters, [this](const WorldWaiter& waiter) {
        if (waiter.m_run != m_runGeneration) return false;
        waiter.m_clock->setBlocked(waiter.m_threadId, false);
        return true;
    });
    m_parkChanged.notify_all();
}

void ApplicationImpl::waitForWorld(std::unique_lock<std::mutex>& lock, uint32_t run) {
    const std::thread::id me = std::this_thread::get_id();
    const auto runs = [&] { return run == m_runGeneration && mayRun(me); };
    if (runs()) return;
    // Stopped by a shut-down for good: no clock of a later run waits for it,
    // and it waits where the handshakes of later runs do not wake it.
    const auto stoppedForGood = [&] { m_stoppedForGood.wait(lock, runs); };
    if (run != m_runGeneration) return stoppedForGood();
    const uint32_t threadId = static_cast<uint32_t>(GetCurrentThreadId());
    wince::TickSource* clock = &wince::VirtualDevice::instance().clock();
    clock->setBlocked(threadId, true);
    m_worldWaiters.push_back(WorldWaiter{threadId, run, clock});
    m_parkChanged.wait(lock, [&] { return runs() || run != m_runGeneration; });
    // The shut-down dropped its waiter record with the run.
    if (run != m_runGeneration) return stoppedForGood();
    std::erase_if(m_worldWaiters, [threadId](const WorldWaiter& waiter) {
        if (waiter.m_threadId != threadId) return false;
        waiter.m_clock->setBlocked(threadId, false);
        return true;
    });
}

bool ApplicationImpl::isCollectionPending() {
    std::lock_guard lock(m_parkLock);
    return m_collectionPending != 0;
}

void ApplicationImpl::park(ThreadSlot* slot, void* stackPointer) {
    std::lock_guard lock(m_parkLock);
    t_parkedInRun = m_runGeneration;
    slot->m_savedStackPointer = stackPointer;
    slot->m_parked = 1;
    parkChanged();
}

void ApplicationImpl::unpark(ThreadSlot* slot) {
    std::unique_lock lock(m_parkLock);
    // A thread the shut-down stopped never runs again, not even when a later
    // run of the host (tests) starts the world anew: it parked in an earlier
    // run.
    waitForWorld(lock, t_parkedInRun);
    slot->m_parked = 0;
    slot->m_savedStackPointer = nullptr;
}

// Not inlined, and with every callee-saved register spilled in its frame:
// values the callers keep only in registers then lie between the published
// stack pointer and the stack top while block runs.
__attribute__((noinline)) void ApplicationImpl::runParked(void (*block)(void*), void* context) {
    ApplicationImpl* impl = instance();
    ThreadSlot* slot = currentSlot();
    // Unregistered threads are never waited for; a thread already parked
    // stays so with the range it published first.
    if (impl == nullptr || slot == nullptr || slot->m_parked) {
        block(context);
        return;
    }
    __builtin_unwind_init();
    struct Unpark {
        ApplicationImpl* impl;
        ThreadSlot* slot;
        ~Unpark() { impl->unpark(slot); }
    };
    // Made before the park: the collector reads this frame while the thread
    // is parked, so nothing in it may be written until the unpark.
    Unpark unpark{impl, slot};
    impl->park(slot, stackPointer());
    block(context);
}

// --- Monitor table ----------------------------------------------------------

int ApplicationImpl::findMonitor(Object* object, int create) {
    CriticalSectionLock lock(m_monitorTableLock);
    int freeIndex = -1;
    int idleIndex = -1;
    const int entries = m_monitorChunkCount * kMonitorChunkEntries;
    for (int i = 0; i < entries; ++i) {
        const MonitorEntry& entry = monitorEntry(i);
        if (entry.m_object == object) return i;
        if (entry.m_object == nullptr) {
            if (freeIndex < 0) freeIndex = i;
        } else if (idleIndex < 0 && isIdle(entry)) {
            idleIndex = i;
        }
    }
    if (!create || object == nullptr) return -1;
    // The first idle-looking entry may be taken meanwhile; the next is tried.
    while (idleIndex >= 0 && freeIndex < 0 && !monitorEntry(idleIndex).claimIdle()) {
        int next = -1;
        for (int i = idleIndex + 1; i < entries && next < 0; ++i) {
            if (monitorEntry(i).m_object != nullptr && isIdle(monitorEntry(i))) next = i;
        }
        idleIndex = next;
    }
    if (idleIndex >= 0 && freeIndex < 0) {
        // Nobody holds or waits for the idle entry, so its object can take a
        // fresh one whenever it is entered again.
        MonitorEntry& entry = monitorEntry(idleIndex);
        if (entry.m_event != nullptr) CloseHandle(entry.m_event);
        entry.m_event = nullptr;
        object->m_marked |= kHadMonitorBit;
        entry.m_entryCount = 0;
        entry.m_object = object;
        entry.release();
        return idleIndex;
    }
    if (freeIndex < 0 && m_monitorChunkCount < kMonitorChunks) {
        // Every entry is held or waited for: a new chunk, whose entries start
        // free. The old chunks stay where they are.
        auto* chunk = new (std::nothrow) MonitorEntry[kMonitorChunkEntries];
        if (chunk != nullptr) {
            for (int i = 0; i < kMonitorChunkEntries; ++i) resetMonitorEntry(chunk[i]);
            m_monitorChunks[m_monitorChunkCount] = chunk;
            freeIndex = m_monitorChunkCount * kMonitorChunkEntries;
            ++m_monitorChunkCount;
        }
    }
    if (freeIndex < 0) return -1;
    MonitorEntry& entry = monitorEntry(freeIndex);
    // An enter that followed an old hint to this entry lets go at once.
    while (!entry.claimIdle()) std::this_thread::yield();
    if (!entry.m_lockMade) {
        InitializeCriticalSection(&entry.m_lock);
        TryEnterCriticalSection(&entry.m_lock);
        entry.m_lockMade = true;
    }
    object->m_marked |= kHadMonitorBit;
    entry.m_entryCount = 0;
    entry.m_event = nullptr;
    entry.m_owner.store(nullptr);
    entry.m_object = object;
    entry.release();
    return freeIndex;
}

void ApplicationImpl::releaseMonitorEntry(int index) {
    {
        CriticalSectionLock lock(m_monitorTableLock);
        MonitorEntry& entry = monitorEntry(index);
        if (entry.m_object == nullptr || !entry.claimIdle()) return;
        if (entry.m_event != nullptr) CloseHandle(entry.m_event);
        entry.m_event = nullptr;
        entry.m_object = nullptr;
        entry.m_entryCount = 0;
        entry.m_owner.store(nullptr);
        entry.release();
    }
    monitorMayBeFree();
}

void ApplicationImpl::waitForFreeMonitor() {
    m_monitorWaiters.fetch_add(1);
    parked([this] {
        std::unique_lock lock(m_monitorFreeLock);
        m_monitorFreed.wait_for(lock, kMonitorRetry);
    });
    m_monitorWaiters.fetch_sub(1);
}

void ApplicationImpl::monitorMayBeFree() {
    if (m_monitorWaiters.load() == 0) return;
    std::lock_guard lock(m_monitorFreeLock);
    m_monitorFreed.notify_all();
}
