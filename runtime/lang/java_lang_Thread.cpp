/*
 * Runs Java threads on native ones through the thread table of ApplicationImpl. start() registers
 * the object, creates a suspended native thread, records its handle and id and resumes it;
 * threadProc then finds the slot again, runs the target or the thread itself and finishes with
 * endThread. Being in the table is what counts as alive, for isAlive, wakeAndJoin and a repeated
 * start(). sleep and wakeAndJoin do their waiting inside parked regions, so that a collection need
 * not wait for them.
 */
#include "runtime/lang/java_lang_Thread.h"

#include "runtime/ApplicationImpl.h"
#include "runtime/ClassTable.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"
#include "runtime/lang/java_lang_IllegalArgumentException.h"
#include "wince/VirtualDevice.h"

#include <chrono>
#include <thread>

namespace {

// Windows CE priority (0 highest) of each Thread priority 0..10.
constexpr int kNativePriorities[] = {6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1};

// Runs the Runnable interface of runner, reporting a runner that has none.
void runThrough(Object* runner) {
    if (ObjectRuntime::isNullReported(runner)) return;
    auto* runnable =
        static_cast<java_lang_Runnable*>(runner->getInterface(ObjectRuntime::kRunnableId));
    if (runnable == nullptr) {
        ObjectRuntime::reportNull();
        return;
    }
    runnable->run();
}

}  // namespace

static_assert(ObjectRuntime::hasCheckedBase<java_lang_Thread>());

ReferenceFieldTable java_lang_Thread::referenceFields() {
    static constexpr uint32_t offsets[] = {MANAGED_FIELD_OFFSET(java_lang_Thread, target)};
    return {offsets, std::size(offsets)};
}

java_lang_Thread::java_lang_Thread() : java_lang_Thread(nullptr) {}

java_lang_Thread::java_lang_Thread(Object* target) : priority(NORM_PRIORITY), target(nullptr) {
    // A new thread takes its creator's priority; a creator without a slot leaves it at
    // NORM_PRIORITY.
    if (java_lang_Thread* creator = currentThread()) priority = creator->getPriority();
    this->target = target;
    setPriority(priority);
}

void* java_lang_Thread::getInterface(int32_t interfaceId) {
    // The cast yields the address of the java_lang_Runnable part, which runThrough casts back from
    // void*; a plain this could point elsewhere in the object.
    if (interfaceId == ObjectRuntime::kRunnableId) return static_cast<java_lang_Runnable*>(this);
    return Object::getInterface(interfaceId);
}

void java_lang_Thread::start() {
    ApplicationImpl* impl = ApplicationImpl::instance();
    if (impl == nullptr) return;
    int index;
    {
        // Lookup and registration share one lock, so two concurrent start() calls cannot both take
        // a slot; the second returns silently.
        CriticalSectionLock lock(impl->m_threadTableLock);
        if (impl->findThread(this) >= 0) return;
        index = impl->registerThread(this);
    }
    if (index < 0) {
        logMessage("java_lang_Thread::start(): all %d thread slots are in use",
                   ApplicationImpl::kThreadSlots);
        return;
    }
    DWORD threadId = 0;
    // Suspended, so that the thread cannot run before its handle and id are in the table.
    HANDLE handle = CreateThread(nullptr, 0, threadProc, this, CREATE_SUSPENDED, &threadId);
    if (handle == nullptr) {
        // Gives the slot back; otherwise isAlive() would stay true for a thread that never ran.
        impl->releaseThread(index);
        logMessage("java_lang_Thread::start(): the native thread could not be created");
        return;
    }
    SetThreadPriority(handle, THREAD_PRIORITY_NORMAL);
    {
        CriticalSectionLock lock(impl->m_threadTableLock);
        impl->m_threadTable[index].m_handle = handle;
        impl->m_threadTable[index].m_threadId = threadId;
    }
    ResumeThread(handle);
}

DWORD java_lang_Thread::threadProc(LPVOID parameter) {
    auto* thread = static_cast<java_lang_Thread*>(parameter);
    ApplicationImpl* impl = ApplicationImpl::instance();
    const int index = impl->findThread(thread);
    if (index < 0) return 0;
    ThreadSlot* slot = impl->beginThread(index);
    // A target is run directly, not through this thread's run(), so an overriding run() counts
    // only without a target.
    runThrough(thread->target != nullptr ? thread->target : thread);
    impl->endThread(slot);
    return 0;
}

void java_lang_Thread::run() {
    if (target != nullptr) runThrough(target);
}

int32_t java_lang_Thread::getPriority() {
    return priority;
}

bool java_lang_Thread::isAlive() {
    ApplicationImpl* impl = ApplicationImpl::instance();
    return impl != nullptr && impl->findThread(this) >= 0;
}

bool java_lang_Thread::wakeAndJoin() {
    ApplicationImpl* impl = ApplicationImpl::instance();
    // A thread waiting for itself could never see its own end, so it returns at once.
    if (impl == nullptr || currentThread() == this) return true;
    uint32_t threadId = 0;
    {
        CriticalSectionLock lock(impl->m_threadTableLock);
        const int index = impl->findThread(this);
        if (index < 0) return true;
        threadId = impl->m_threadTable[index].m_threadId;
    }
    wince::TickSource& clock = wince::VirtualDevice::instance().clock();
    if (threadId != 0) clock.setWoken(threadId, true);
    // Real time, not the device's clock: a test's clock may stand still.
    bool ended = false;
    ApplicationImpl::parked([&ended, impl, this] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // ended is tested before the time, so the table is looked at once more after each pause,
        // even when the limit has passed meanwhile.
        while (!(ended = impl->findThread(this) < 0) && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // Cleared on a timeout too, so the mark does not outlast the wait.
    if (threadId != 0) clock.setWoken(threadId, false);
    if (!ended) logMessage("java_lang_Thread::wakeAndJoin(): thread 0x%X did not end", threadId);
    return ended;
}

void java_lang_Thread::setPriority(int32_t newPriority) {
    if (newPriority < MIN_PRIORITY || newPriority > MAX_PRIORITY) {
        ObjectRuntime::throwNew<java_lang_IllegalArgumentException>();
        return;
    }
    priority = newPriority;
    setNativePriority(this, newPriority);
}

int java_lang_Thread::nativePriority(int32_t priority) {
    // Clamped to the table: -3 counts as 0 and gives 6, while 5 gives 3.
    if (priority < 0) priority = 0;
    if (priority > MAX_PRIORITY) priority = MAX_PRIORITY;
    return kNativePriorities[priority];
}

void java_lang_Thread::setNativePriority(java_lang_Thread* thread, int32_t priority) {
    ApplicationImpl* impl = ApplicationImpl::instance();
    if (impl == nullptr) return;
    CriticalSectionLock lock(impl->m_threadTableLock);
    const int index = impl->findThread(thread);
    // Before start() there is no slot, and the priority is only stored in the object.
    if (index < 0) return;
    SetThreadPriority(impl->m_threadTable[index].m_handle, nativePriority(priority));
}

java_lang_Thread* java_lang_Thread::currentThread() {
    ThreadSlot* slot = ApplicationImpl::currentSlot();
    return slot != nullptr ? slot->m_thread : nullptr;
}

void java_lang_Thread::sleep(int64_t ms) {
    ApplicationImpl* impl = ApplicationImpl::instance();
    bool parked = false;
    uint32_t parkedFor = 0;
    if (impl != nullptr && ApplicationImpl::currentSlot() != nullptr &&
        impl->isCollectionPending()) {
        const uint32_t start = GetTickCount();
        const unsigned id = static_cast<unsigned>(GetCurrentThreadId());
        logMessage("java_lang_Thread::sleep(): thread 0x%X suspending...", id);
        // An empty parked region: its exit waits until the collection ends.
        ApplicationImpl::parked([] {});
        logMessage("java_lang_Thread::sleep(): thread 0x%X is awake", id);
        // Unsigned subtraction stays right when the tick count wraps during the park.
        parkedFor = GetTickCount() - start;
        parked = true;
    }
    // Tested after the park, so even a negative sleep lets a pending collection go ahead.
    if (ms < 0) return;
    // A period of 2^32 ms or more sleeps its low 32 bits.
    const uint32_t period = static_cast<uint32_t>(static_cast<uint64_t>(ms));
    if (parked && ms <= 0xFFFFFFFFll) {
        // A park that outlasted the period ends the sleep; a shorter one is
        // followed by the whole period.
        const uint32_t remaining = period - parkedFor;
        // The subtraction wraps when the park was longer: 100 - 130 gives 4294967266, above 100,
        // and ends the sleep; 100 - 30 gives 70, and the full 100 follow.
        if (remaining > period) return;
    }
    // Parked while asleep, so that a collection starting now need not wait.
    ApplicationImpl::parked([period] { Sleep(period); });
}

// The text holds the hash code and the stored priority between three literals; it is null when no
// buffer could be made.
String* java_lang_Thread::toString() {
    StringBuffer* text = ObjectRuntime::make<StringBuffer>();
    if (text == nullptr) return nullptr;
    text->append(ObjectRuntime::stringLiteral(199))
        ->append(hashCode())
        ->append(ObjectRuntime::stringLiteral(200))
        ->append(priority)
        ->append(ObjectRuntime::stringLiteral(201));
    return text->toString();
}
