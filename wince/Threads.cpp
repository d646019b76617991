// Kernel thread calls of the stand-in, on POSIX threads.
#include "wince/WinCE.h"
#include "wince/DeviceInternals.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// State of one thread, shared by the thread itself, the registry and whoever holds a resolved
// handle. The mutex guards what changes after the start. One condition serves three kinds of
// waiter (for the id, for a resume, for the end), so changes are announced with notify_all.
struct KernelThread {
    std::mutex mutex;
    std::condition_variable changed;
    DWORD id = 0;  // 0 until the thread has started
    int priority = THREAD_PRIORITY_NORMAL;
    // Looked at only before the start routine runs; a thread already in it is not held back.
    DWORD suspendCount = 0;
    bool finished = false;
    // Threads the kernel did not start here (the process's first thread) are
    // known from their first thread call until they end.
    bool foreign = false;
    int openHandles = 1;
    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID parameter = nullptr;
    uint64_t serial = 0;  // order of creation, for the threads of one session
};

std::atomic<uint64_t> g_nextSerial{1};

// Keyed by the kernel's thread id, which is also the handle value. Where both locks are needed,
// the registry's is taken before a thread's; the other order could deadlock with
// runningThreadsSince.
struct Registry {
    std::mutex mutex;
    std::unordered_map<DWORD, std::shared_ptr<KernelThread>> threads;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

void registerThread(const std::shared_ptr<KernelThread>& thread, DWORD id) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // The kernel may give an ended thread's id out again; the new record then replaces the old
    // one.
    r.threads[id] = thread;
}

// The calling thread's own record; a foreign thread leaves the registry
// when it ends.
struct SelfRecord {
    std::shared_ptr<KernelThread> thread;
    ~SelfRecord() {
        if (!thread || !thread->foreign) return;
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.threads.find(thread->id);
        // Erases only its own record, as the id may belong to a newer thread by now.
        if (it != r.threads.end() && it->second == thread) r.threads.erase(it);
    }
};
thread_local SelfRecord t_self;

// A thread not made by CreateThread gets its record here on first use. Its serial stays 0.
std::shared_ptr<KernelThread> selfThread() {
    if (!t_self.thread) {
        auto thread = std::make_shared<KernelThread>();
        thread->id = static_cast<DWORD>(gettid());
        thread->foreign = true;
        t_self.thread = thread;
        registerThread(thread, thread->id);
    }
    return t_self.thread;
}

struct ThreadEndObserver {
    std::mutex mutex;
    void (*observer)(void*) = nullptr;
    void* context = nullptr;
};

ThreadEndObserver& threadEndObserver() {
    static ThreadEndObserver instance;
    return instance;
}

void notifyThreadEnd() {
    ThreadEndObserver& o = threadEndObserver();
    // Held during the call, so once setThreadEndObserver returns, the former observer is no longer
    // running. An observer must not call that function itself: it would wait for its own lock.
    std::lock_guard lock(o.mutex);
    if (o.observer != nullptr) o.observer(o.context);
}

const HANDLE kCurrentThreadPseudoHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

// Returns shared ownership, so the record outlives the registry lock even if the handle is closed
// meanwhile.
std::shared_ptr<KernelThread> resolve(HANDLE handle) {
    if (handle == kCurrentThreadPseudoHandle) return selfThread();
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    // Checked before the value is narrowed: 0x100000005 would otherwise pass for thread 5.
    if (value == 0 || value > 0xFFFFFFFFu) return nullptr;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.threads.find(static_cast<DWORD>(value));
    return it == r.threads.end() ? nullptr : it->second;
}

void* threadEntry(void* argument) {
    // The heap-held pointer carries a reference across pthread_create. From here it belongs to
    // this thread; CreateThread deletes it only when no thread was started.
    auto* launch = static_cast<std::shared_ptr<KernelThread>*>(argument);
    std::shared_ptr<KernelThread> thread = std::move(*launch);
    delete launch;
    t_self.thread = thread;
    // Known to the registry before it runs, so that a thread that counts the
    // running ones never misses it.
    const DWORD id = static_cast<DWORD>(gettid());
    registerThread(thread, id);
    {
        std::unique_lock lock(thread->mutex);
        // The id lets CreateThread return, even for a suspended thread, which then waits just
        // below for ResumeThread.
        thread->id = id;
        thread->changed.notify_all();
        thread->changed.wait(lock, [&] { return thread->suspendCount == 0; });
    }
    thread->start(thread->parameter);
    {
        // Marked finished before the observer is told, so that an observer counting running
        // threads no longer finds this one.
        std::lock_guard lock(thread->mutex);
        thread->finished = true;
        thread->changed.notify_all();
    }
    notifyThreadEnd();
    return nullptr;
}

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, DWORD stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD threadId) {
    if (start == nullptr) return nullptr;
    auto thread = std::make_shared<KernelThread>();
    thread->start = start;
    thread->parameter = parameter;
    thread->serial = g_nextSerial++;
    thread->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Nobody joins these threads; WaitForSingleObject watches the finished flag instead.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stackSize != 0) {
        // pthread_attr_setstacksize refuses sizes below the minimum, so smaller requests are
        // raised to it.
        pthread_attr_setstacksize(
            &attributes, std::max<size_t>(stackSize, static_cast<size_t>(PTHREAD_STACK_MIN)));
    }
    auto* launch = new std::shared_ptr<KernelThread>(thread);
    pthread_t native;
    const int failed = pthread_create(&native, &attributes, threadEntry, launch);
    pthread_attr_destroy(&attributes);
    if (failed) {
        delete launch;
        return nullptr;
    }
    {
        // The id is the new thread's own, known once it runs.
        std::unique_lock lock(thread->mutex);
        // If the thread was quicker and has set its id already, the condition holds at once and
        // nothing is missed.
        thread->changed.wait(lock, [&] { return thread->id != 0; });
    }
    if (threadId != nullptr) *threadId = thread->id;
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(thread->id));
}

DWORD ResumeThread(HANDLE handle) {
    std::shared_ptr<KernelThread> thread = resolve(handle);
    if (!thread) return 0xFFFFFFFFu;
    std::lock_guard lock(thread->mutex);
    const DWORD previous = thread->suspendCount;
    // The count never goes below zero. Going from 1 to 0 starts the thread and returns 1; a thread
    // that was not suspended returns 0.
    if (thread->suspendCount > 0 && --thread->suspendCount == 0) thread->changed.notify_all();
    return previous;
}

HANDLE GetCurrentThread() {
    return kCurrentThreadPseudoHandle;
}

BOOL SetThreadPriority(HANDLE handle, int priority) {
    // Lower numbers are more urgent, so TIME_CRITICAL is the lower bound. The value is only stored
    // for GetThreadPriority; the host's scheduling stays as it is.
    if (priority < THREAD_PRIORITY_TIME_CRITICAL || priority > THREAD_PRIORITY_IDLE) return FALSE;
    std::shared_ptr<KernelThread> thread = resolve(handle);
    if (!thread) return FALSE;
    std::lock_guard lock(thread->mutex);
    thread->priority = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE handle) {
    std::shared_ptr<KernelThread> thread = resolve(handle);
    if (!thread) return THREAD_PRIORITY_ERROR_RETURN;
    std::lock_guard lock(thread->mutex);
    return thread->priority;
}

BOOL CloseHandle(HANDLE handle) {
    if (handle == kCurrentThreadPseudoHandle) return TRUE;
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    if (value == 0 || value > 0xFFFFFFFFu) return FALSE;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.threads.find(static_cast<DWORD>(value));
    if (it == r.threads.end()) return FALSE;
    // Closing does not stop the thread, which keeps its record through t_self. The handle just no
    // longer resolves.
    if (--it->second->openHandles <= 0) r.threads.erase(it);
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    std::shared_ptr<KernelThread> thread = resolve(handle);
    if (!thread) return WAIT_FAILED;
    std::unique_lock lock(thread->mutex);
    if (milliseconds == INFINITE) {
        thread->changed.wait(lock, [&] { return thread->finished; });
        return WAIT_OBJECT_0;
    }
    // The timeout runs on the device's tick source, which a test may drive by
    // hand, so it is looked at in short slices of real time.
    const DWORD start = GetTickCount();
    while (!thread->finished) {
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        // A timeout of 0 only asks whether the thread has finished.
        if (GetTickCount() - start >= milliseconds) return WAIT_TIMEOUT;
        thread->changed.wait_for(lock, std::chrono::milliseconds(1));
    }
    return WAIT_OBJECT_0;
}

namespace wince {

// Reads the next serial without using it up. As a mark for runningThreadsSince it takes in threads
// created later: if it returns 5, the next thread gets 5 and counts.
uint64_t nextThreadSerial() {
    return g_nextSerial.load();
}

void setThreadEndObserver(void (*observer)(void*), void* context) {
    ThreadEndObserver& o = threadEndObserver();
    std::lock_guard lock(o.mutex);
    o.observer = observer;
    o.context = context;
}

int runningThreadsSince(uint64_t serial) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    int count = 0;
    for (auto& [id, thread] : r.threads) {
        // Both fields are set before the record is registered and do not change afterwards, so the
        // thread's lock is not needed yet.
        if (thread->foreign || thread->serial < serial) continue;
        std::lock_guard threadLock(thread->mutex);
        // A thread still waiting for its first resume does not count as running.
        if (!thread->finished && thread->suspendCount == 0) ++count;
    }
    return count;
}

}  // namespace wince
