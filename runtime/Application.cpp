/*
 * Builds and tears down the state of one run of the managed world and keeps the call trace its
 * threads share. init relies on the object having been zeroed first, since it does not set every
 * field itself. close undoes that work in dependency order: the MIDlet and layer threads end while
 * the statics still exist, and the heaps go after the last collection. The three installed
 * callbacks live outside the object, so they can be set before an application exists and carry
 * over from one run to the next.
 */
#include "runtime/Application.h"

#include <atomic>
#include <cstring>
#include <new>

#include "runtime/ApplicationImpl.h"
#include "runtime/Log.h"
#include "runtime/MemoryManager.h"
#include "runtime/ObjectManager.h"
#include "runtime/RepeatedReports.h"
#include "runtime/StartupFault.h"
#include "runtime/StaticClass.h"
#include "runtime/WordSize.h"

// Null before the runtime object is made and also between runs, so callers must check.
Application* Application::instance() {
    ApplicationImpl* impl = ApplicationImpl::instance();
    return impl ? impl->m_application : nullptr;
}

void Application::init() {
    logMessage("new MemoryManagers");
    m_objectHeap = new MemoryManager(ObjectRuntime::kObjectHeapSize, false);
    m_movableHeap = new MemoryManager(ObjectRuntime::kMovableHeapSize, true);
    logMessage("new ObjectManager");
    m_objectManager = new ObjectManager(this);
    logMessage("new StaticClass");
    m_statics = new StaticClass;
    // Statics read as zero or null until initialize below fills them in.
    memset(static_cast<void*>(m_statics), 0, sizeof(StaticClass));
    memset(m_stackTrace, 0, sizeof m_stackTrace);
    m_stackTraceDepth = 0;
    m_pendingException = nullptr;
    m_sharedStringBuffer = nullptr;
    m_paused = 0;
    logMessage("Application::init");
    // Each run counts its repeated reports afresh and starts without a fault.
    RepeatedReports::reset();
    StartupFault::reset();
    // Comes last because class initialisers may already reach this object through instance(),
    // which finds it while init is still running.
    StaticClass::initialize(m_statics);
}

namespace {
std::atomic<Application::MIDletFactory> g_midletFactory{nullptr};
std::atomic<Application::MIDletDestroyer> g_midletDestroyer{nullptr};
std::atomic<Application::ThreadStopper> g_threadStopper{nullptr};
}  // namespace

void Application::setThreadStopper(ThreadStopper stopper) {
    g_threadStopper = stopper;
}

void Application::stopLayerThreads() {
    if (instance() == nullptr) return;
    // Loaded once into a local, so the pointer tested is the pointer called even if another thread
    // replaces it.
    if (ThreadStopper stopper = g_threadStopper.load()) stopper();
}

void Application::setMIDletDestroyer(MIDletDestroyer destroyer) {
    g_midletDestroyer = destroyer;
}

void Application::setMIDletFactory(MIDletFactory factory) {
    g_midletFactory = factory;
}

Application::MIDletFactory Application::midletFactory() {
    return g_midletFactory;
}

void Application::close() {
    logMessage("Application::close");
    logMessage("Application::destoryMIDlet");
    if (m_midlet != nullptr) {
        if (MIDletDestroyer destroyer = g_midletDestroyer.load()) destroyer(m_midlet);
    } else {
        logMessage("m_midlet is already NULL.");
    }
    if (ThreadStopper stopper = g_threadStopper.load()) stopper();
    m_screenImage = nullptr;
    m_screenGraphics = nullptr;
    m_midlet = nullptr;
    m_sharedStringBuffer = nullptr;
    if (m_statics != nullptr) {
        m_statics->m_stringLiterals = nullptr;
        m_statics->freeReferenceOffsets();
        delete m_statics;
        // Null before the collection below, so whatever that collection runs must cope without
        // statics.
        m_statics = nullptr;
    }
    if (m_objectManager != nullptr) {
        m_objectManager->gc(ObjectManager::kShutdown);
        // Shut-down took the collector lock before it stopped the world, and
        // a thread stopped for good may wait for it: the lock stays held.
        ApplicationImpl* impl = ApplicationImpl::instance();
        // A match means this manager's lock is still held. Deleting the manager would destroy that
        // lock under its waiters, so it is retired instead.
        if (impl != nullptr && impl->m_shutdownCollectorLock == &m_objectManager->m_gcLock) {
            impl->m_shutdownCollectorLock = nullptr;
            ObjectManager::retire(m_objectManager);
        } else {
            delete m_objectManager;
        }
        m_objectManager = nullptr;
    }
    // The heaps outlive the manager because its final collection still works on objects inside
    // them.
    delete m_objectHeap;
    m_objectHeap = nullptr;
    delete m_movableHeap;
    m_movableHeap = nullptr;
}

// The one call trace is shared by every thread: collections begun on two
// threads push before they queue for the collector, and any thread may print
// it meanwhile. The depth moves atomically, so pushes and pops stay balanced;
// a reader skips an entry that is not written yet or already cleared.
void Application::pushStackTrace(const char* methodName) {
    std::atomic_ref<int32_t> depth(m_stackTraceDepth);
    int32_t taken = depth.load(std::memory_order_relaxed);
    do {
        // A failed exchange reloads taken, so the bound is tested again on each try. With depth 3,
        // two racing pushes get slots 3 and 4 and leave depth 5.
        if (taken >= kStackTraceCapacity) return;
    } while (!depth.compare_exchange_weak(taken, taken + 1, std::memory_order_relaxed));
    std::atomic_ref<const char*>(m_stackTrace[taken]).store(methodName, std::memory_order_release);
}

void Application::popStackTrace() {
    std::atomic_ref<int32_t> depth(m_stackTraceDepth);
    int32_t taken = depth.load(std::memory_order_relaxed);
    do {
        // An empty trace stays at 0. Otherwise depth 5 becomes 4 and slot 4 is cleared.
        if (taken <= 0) return;
    } while (!depth.compare_exchange_weak(taken, taken - 1, std::memory_order_relaxed));
    std::atomic_ref<const char*>(m_stackTrace[taken - 1]).store(nullptr, std::memory_order_relaxed);
}

int32_t Application::stackTraceEntries(const char* (&entries)[kStackTraceCapacity]) {
    int32_t depth = std::atomic_ref<int32_t>(m_stackTraceDepth).load(std::memory_order_relaxed);
    if (depth > kStackTraceCapacity) depth = kStackTraceCapacity;
    int32_t count = 0;
    for (int32_t i = 0; i < depth; ++i) {
        const char* name =
            std::atomic_ref<const char*>(m_stackTrace[i]).load(std::memory_order_acquire);
        // Names are packed together: depth 3 with slot 1 still null returns 2, filling entries 0
        // and 1. Entries past the count are left untouched.
        if (name != nullptr) entries[count++] = name;
    }
    return count;
}

// Only the pointer is kept, so the name must outlive its place in the trace, as a string literal
// does.
StackTraceEntry::StackTraceEntry(const char* methodName) {
    if (Application* app = Application::instance()) app->pushStackTrace(methodName);
}

StackTraceEntry::~StackTraceEntry() {
    if (Application* app = Application::instance()) app->popStackTrace();
}
