// The one host-side record of the process: display, running and focus flags,
// the thread table and the monitor table.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "wince/WinCE.h"

namespace wince {
class TickSource;
}

class Application;
class Object;
class java_lang_Thread;
class java_lang_Throwable;
class DisplayDevice;

struct ThreadSlot {
    java_lang_Thread* m_thread = nullptr;  // null = free slot
    HANDLE m_handle = nullptr;
    uint32_t m_threadId = 0;
    // The collector scans [m_savedStackPointer, m_stackTop) of a parked thread;
    // both are null (nothing to scan) until the thread has begun to run.
    void* m_stackTop = nullptr;
    void* m_savedStackPointer = nullptr;
    // 1 while the thread is parked: it touches no managed object until the
    // world runs again. Written under the park lock.
    uint8_t m_parked = 0;
    // Each thread's own pending exception, so that one thread's failure never
    // aborts another thread's work.
    Object* m_pendingException = nullptr;  // a java_lang_Throwable
    int32_t m_exceptionSite = 0;
};

struct MonitorEntry {
    // Raised on m_users by whoever rebinds or frees an entry (under the
    // monitor-table lock) while it does so; a count below 0 tells a thread
    // that pinned the entry without the lock to let go.
    static constexpr int32_t kClaimed = -(1 << 30);
    // Null = free entry. Written under the monitor-table lock and m_lock;
    // read without the table lock by an enter that holds m_lock or has
    // pinned the entry (m_users raised, not claimed).
    std::atomic<Object*> m_object{nullptr};
    // Made when the entry is first bound and kept until the table is freed,
    // so that an enter may try it through a hint without pinning the entry.
    CRITICAL_SECTION m_lock{};
    bool m_lockMade = false;
    int32_t m_entryCount = 0;   // +1 after each enter, -1 before each exit
    HANDLE m_event = nullptr;   // closed on release if set
    // The holding thread (its identity token), null when free.
    std::atomic<const void*> m_owner{nullptr};
    // Threads that entered through the table or wait for m_lock, between
    // their enter and their exit; an entry may be rebound to another object
    // only when this is 0 and nobody holds m_lock, which the rebinding claims.
    // Raised under the monitor-table lock, or without it by an enter that
    // then checks the object; lowered without it, which can only make an
    // entry idle sooner than a rebinding looks. An uncontended enter through
    // a hint holds m_lock and leaves this alone.
    std::atomic<int32_t> m_users{0};

    // Under the monitor-table lock: true when nobody uses or holds the
    // entry, which is then claimed, with m_lock held, until release().
    bool claimIdle() {
        int32_t idle = 0;
        if (!m_users.compare_exchange_strong(idle, kClaimed)) return false;
        if (!m_lockMade) return true;
        // The calling thread may hold the entry itself: its count tells.
        if (TryEnterCriticalSection(&m_lock)) {
            if (m_entryCount == 0) return true;
            LeaveCriticalSection(&m_lock);
        }
        m_users.fetch_sub(kClaimed);
        return false;
    }
    void release() {
        if (m_lockMade) LeaveCriticalSection(&m_lock);
        m_users.fetch_sub(kClaimed);
    }
};

class ApplicationImpl {
public:
    static constexpr int kThreadSlots = 8;
    // The monitor table grows by chunks, so that entries keep their
    // addresses while other threads wait on their locks; at the most entries
    // a thread waits for one to come free.
    static constexpr int kMonitorChunkEntries = 128;
    static constexpr int kMonitorChunks = 64;
    static constexpr int kMaxMonitorEntries = kMonitorChunkEntries * kMonitorChunks;

    ApplicationImpl();
    static ApplicationImpl* instance() { return s_instance; }

    // The managed world's part of start-up: the thread table with the main
    // thread in slot 0, the table locks, the monitor table, the collection
    // tick, and a new Application with Application::init.
    void startRuntime();
    // Closes and deletes the Application, frees the monitor table and the
    // main thread's record.
    void shutdownRuntime();

    // The host's side (main thread). start: the runtime, the screen image
    // over the display's back buffer, the MIDlet started; always true.
    bool start();
    // The host loop until m_running is cleared, then shutdown.
    void run();
    // One pass of the host loop.
    void runPass();
    // How long shut-down waits, on the device clock, for the collector lock
    // and for every other managed thread to park. A thread that has not
    // parked by then may never do so; the process then ends with the code
    // shut-down was given, without the final collection.
    static constexpr uint32_t kShutdownStopBoundMs = 3000;

    // Stops the other managed threads for good, closes the application and
    // the display; a second call finds nothing left.
    void shutdown(uint32_t exitCode = 0);
    // Creates and opens the back end named by type ("GDI", "DDRAW", "AUTO")
    // on the main window into m_display.
    bool openDisplay(LPCWSTR type);
    // One volume step on both channels of the wave-out volume.
    void volumeUp();
    void volumeDown();

    // The first free slot now holds thread (parked, nothing to scan, until
    // the thread begins to run); -1 when all 8 are used.
    int registerThread(java_lang_Thread* thread);
    int findThread(java_lang_Thread* thread);
    int findThreadById(uint32_t threadId);
    // The calling thread's slot, or null when it is not registered.
    static ThreadSlot* currentSlot();
    // Called on a started thread before it runs managed code: makes the slot
    // its own, publishes its stack top and waits out a collection in progress.
    ThreadSlot* beginThread(int index);
    // Called on a thread whose run has returned: the Thread becomes
    // collectable and the slot free.
    void endThread(ThreadSlot* slot);
    // Frees a slot whose thread never ran.
    void releaseThread(int index);

    // Stop the world for a collection: returns once every other registered
    // thread is parked with its stack range published; a thread that was
    // stopping the world already is waited for first, counted as parked. May
    // nest on one thread (shut-down stops the world around the final
    // collection).
    void suspendOtherThreads();
    // The same, giving up once boundMs of the device clock have passed since
    // start: false when some other thread has not parked by then, and the
    // world runs on as it did before the call.
    bool suspendOtherThreadsWithin(uint32_t start, uint32_t boundMs);
    void resumeOtherThreads();
    bool isCollectionPending();

    // Runs block with the calling thread parked: its callee-saved registers
    // spilled onto its stack and its stack pointer published, so the
    // collector may run meanwhile. block must not touch managed objects nor
    // write the callers' locals, which the collector is reading. On
    // the way out the thread waits until any collection in progress has
    // ended. Blocking natives (monitor waits, the collector lock, sleeps) run
    // their blocking call this way.
    template <class Block>
    static void parked(Block&& block) {
        using B = std::remove_reference_t<Block>;
        runParked([](void* context) { (*static_cast<B*>(context))(); }, &block);
    }
    static void runParked(void (*block)(void*), void* context);

    // Monitor entry of object: the bound one, else (create 1) a free entry,
    // an idle one rebound to object, or one of a new chunk. -1 when there is
    // none (every one of kMaxMonitorEntries in use).
    int findMonitor(Object* object, int create);
    // Moves on whenever a monitor table is made or freed, so that what a
    // thread remembers of an earlier table is not used.
    static uint32_t monitorTable() { return s_monitorTable.load(std::memory_order_acquire); }
    // The entry of an index findMonitor gave; it never moves.
    MonitorEntry& monitorEntry(int index) {
        return m_monitorChunks[index / kMonitorChunkEntries][index % kMonitorChunkEntries];
    }
    // Unbinds entry index when nobody holds or waits for it.
    void releaseMonitorEntry(int index);
    // Parked until an entry may have come free (or a short while passed).
    void waitForFreeMonitor();
    // Called when an entry's users dropped to 0 or an entry was unbound.
    void monitorMayBeFree();
    int monitorWaiters() const { return m_monitorWaiters.load(); }
    int monitorChunkCount() {
        CriticalSectionLock lock(m_monitorTableLock);
        return m_monitorChunkCount;
    }
    void destroyThreadTableLock();

    // Made pending in place of an exception that could not be allocated. It
    // is made before the literal pool exists, so its message (string literal
    // 9, as for the other default messages) is taken once the pool is there.
    java_lang_Throwable* preallocatedOutOfMemoryError();

    // m_wrongOrientation, m_focused and m_running are written by one thread
    // (host loop, window procedure, notifyDestroyed) and read by the other
    // without a lock; a change need only show within one pass of the loop,
    // so relaxed loads and stores are enough.
    std::atomic<uint8_t> m_wrongOrientation{0};
    Application* m_application = nullptr;
    DisplayDevice* m_display = nullptr;
    uint8_t m_isPocketPC = 0;
    std::atomic<uint8_t> m_focused{0};
    std::atomic<uint8_t> m_running{1};
    uint16_t* m_backBuffer = nullptr;
    uint32_t m_volume = 0;
    ThreadSlot m_threadTable[kThreadSlots];
    CRITICAL_SECTION m_threadTableLock{};
    CRITICAL_SECTION m_monitorTableLock{};
    // Set from the stop of the world to its restart; under m_parkLock.
    uint8_t m_collectionPending = 0;
    // Chunk 0 is m_firstMonitorChunk; the others come from the C heap and
    // live until shut-down. m_monitorChunkCount is written under the table
    // lock, before any index into the new chunk is handed out.
    MonitorEntry* m_monitorChunks[kMonitorChunks] = {};
    int m_monitorChunkCount = 0;
    MonitorEntry m_firstMonitorChunk[kMonitorChunkEntries];
    uint32_t m_lastCollectionTick = 0;

    // Held by shut-down from before it stops the world until the final
    // collection is done, so that no thread can be stopped while it holds
    // the collector lock that collection needs.
    CRITICAL_SECTION* m_shutdownCollectorLock = nullptr;

private:
    // Read inline on every monitor enter and exit.
    static inline ApplicationImpl* s_instance = nullptr;
    static inline std::atomic<uint32_t> s_monitorTable{0};
    // Shut-down's bounded steps: the collector lock taken (parked) within the
    // bound from start; and the end of the process when a step gives up.
    bool enterWithin(CRITICAL_SECTION* lock, uint32_t start);
    [[noreturn]] void endWithoutFinalCollection(uint32_t exitCode, const char* what);
    void park(ThreadSlot* slot, void* stackPointer);
    void unpark(ThreadSlot* slot);
    bool othersParked(const ThreadSlot* self) const;
    bool mayRun(std::thread::id self) const;
    // Under m_parkLock, whenever a thread parks or leaves the table.
    void parkChanged();
    void endStopperWait();
    // Under m_parkLock: the stop of the world ends and every thread waiting
    // for it may run.
    void restartWorld();
    // suspendOtherThreads with an optional bound (null: none).
    bool stopWorld(const uint32_t* start, uint32_t boundMs);
    // Waits (m_parkLock held) until the world of run runs again for the
    // calling thread, the clock told that the thread waits for others.
    void waitForWorld(std::unique_lock<std::mutex>& lock, uint32_t run);

    // The park handshake: threads publish their state and the collector waits
    // for it here; the collector's restart wakes them.
    std::mutex m_parkLock;
    std::condition_variable m_parkChanged;
    // Threads of an earlier run wait on this; nothing notifies it.
    std::condition_variable m_stoppedForGood;
    std::thread::id m_stopper;
    int m_stopDepth = 0;
    // Set while the stopper waits for the others to park, with the clock
    // told so (a clock stepped by hand need not wait for it to sleep).
    bool m_stopperWaiting = false;
    const ThreadSlot* m_stopperSlot = nullptr;
    uint32_t m_stopperThreadId = 0;
    wince::TickSource* m_stopperClock = nullptr;
    // Threads in waitForWorld, released on the clock by the restart.
    struct WorldWaiter {
        uint32_t m_threadId;
        uint32_t m_run;
        wince::TickSource* m_clock;
    };
    std::vector<WorldWaiter> m_worldWaiters;
    // Moves on at each shut-down of the runtime; under m_parkLock.
    uint32_t m_runGeneration = 0;
    bool m_threadTableLockMade = false;
    java_lang_Throwable* m_outOfMemoryError = nullptr;
    // Threads waiting for a free monitor entry, and their wake-up.
    std::atomic<int> m_monitorWaiters{0};
    std::mutex m_monitorFreeLock;
    std::condition_variable m_monitorFreed;
};
