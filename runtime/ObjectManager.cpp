#include "runtime/ObjectManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "runtime/Class.h"
#include "runtime/ClassTable.h"
#include "runtime/Log.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object.h"
#include "runtime/StaticClass.h"
#include "runtime/WordSize.h"
#include "runtime/lang/java_lang_Thread.h"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer would move address-taken locals into frames on the C heap,
// where the stack scan cannot see them; the collector needs them on the stack.
extern "C" const char* __asan_default_options() {
    return "detect_stack_use_after_return=0";
}
#endif

namespace {

constexpr int32_t kDefaultMarkStackLimit = 1 << 22;
constexpr uint16_t kObjectArrayId = ObjectArray::kClassId;

// Set while the thread runs a collection, so that a request from inside it (a
// finalizer's allocation) returns instead of collecting again.
thread_local bool t_collecting = false;

class CollectingScope {
public:
    CollectingScope() { t_collecting = true; }
    ~CollectingScope() { t_collecting = false; }
    CollectingScope(const CollectingScope&) = delete;
    CollectingScope& operator=(const CollectingScope&) = delete;
};

// The world stays stopped, and the movable heap may compact, for the lifetime
// of this object.
class StoppedWorld {
public:
    explicit StoppedWorld(ApplicationImpl* impl) : m_impl(impl) {
        if (m_impl) m_impl->suspendOtherThreads();
        MemoryManager::setWorldStopped(true);
    }
    ~StoppedWorld() {
        MemoryManager::setWorldStopped(false);
        if (m_impl) m_impl->resumeOtherThreads();
    }
    StoppedWorld(const StoppedWorld&) = delete;
    StoppedWorld& operator=(const StoppedWorld&) = delete;

private:
    ApplicationImpl* m_impl;
};

// Holds the collector lock. A thread waits for it parked, so that the
// collection that holds it can stop the world meanwhile.
class CollectorLock {
public:
    explicit CollectorLock(CRITICAL_SECTION& lock) : m_lock(lock) {
        ApplicationImpl::parked([this] { EnterCriticalSection(&m_lock); });
    }
    ~CollectorLock() { LeaveCriticalSection(&m_lock); }
    CollectorLock(const CollectorLock&) = delete;
    CollectorLock& operator=(const CollectorLock&) = delete;

private:
    CRITICAL_SECTION& m_lock;
};

uint32_t lastCollectionTick(ApplicationImpl* impl) {
    return __atomic_load_n(&impl->m_lastCollectionTick, __ATOMIC_RELAXED);
}

void setLastCollectionTick(ApplicationImpl* impl) {
    if (impl) __atomic_store_n(&impl->m_lastCollectionTick, GetTickCount(), __ATOMIC_RELAXED);
}

bool isMarked(const Object* object) {
    return (object->m_marked & kMarkBits) != 0;
}

Object* loadReference(const void* at) {
    Object* value;
    memcpy(&value, at, sizeof value);
    return value;
}

// The class record of a class id; the table is indexed by id.
const Class* classOf(const Application* app, const Object* object) {
    if (app->m_statics == nullptr || object->m_classId >= ObjectRuntime::kClassCount)
        return nullptr;
    return &app->m_statics->m_classes[object->m_classId];
}

// Number of children the mark walks: elements of an ObjectArray, reference
// fields otherwise.
int32_t childCount(const Application* app, Object* object) {
    if (object->m_classId == kObjectArrayId) {
        auto* array = static_cast<ObjectArray*>(object);
        return array->m_elements != nullptr ? array->m_length : 0;
    }
    const Class* record = classOf(app, object);
    return record != nullptr && record->m_referenceOffsets != nullptr ? record->m_referenceCount
                                                                      : 0;
}

Object* childAt(const Application* app, Object* object, int32_t index) {
    if (object->m_classId == kObjectArrayId)
        return static_cast<ObjectArray*>(object)->data()[index];
    const Class* record = classOf(app, object);
    return loadReference(reinterpret_cast<const unsigned char*>(object) +
                         record->m_referenceOffsets[index]);
}

void release(Application* app, Object* object) {
    if (app->m_movableHeap != nullptr && app->m_movableHeap->free(object)) return;
    if (app->m_objectHeap != nullptr && app->m_objectHeap->free(object)) return;
    ::free(object);
}

}  // namespace

ObjectManager::ObjectManager(Application* application)
    : m_objects(nullptr),
      m_capacity(0),
      m_count(0),
      m_application(application),
      m_markStack(nullptr),
      m_markStackCapacity(0),
      m_markStackLimit(kDefaultMarkStackLimit),
      m_markDepth(0),
      m_sortedCount(0),
      m_markOverflow(false),
      m_outsideMarks(nullptr),
      m_outsideCount(0),
      m_outsideCapacity(0),
      m_objectHeap{nullptr, nullptr},
      m_callerStack(nullptr) {
    m_markStack = static_cast<MarkFrame*>(malloc(sizeof(MarkFrame) * kMarkStackDepth));
    if (m_markStack == nullptr) throw std::bad_alloc();
    m_markStackCapacity = kMarkStackDepth;
    InitializeCriticalSection(&m_registryLock);
    InitializeCriticalSection(&m_gcLock);
    MemoryManager::setCollectHook(&ObjectManager::collectForAllocation);
}

ObjectManager::~ObjectManager() {
    MemoryManager::setCollectHook(nullptr);
    ::free(m_objects);
    ::free(m_markStack);
    ::free(m_outsideMarks);
    DeleteCriticalSection(&m_registryLock);
    DeleteCriticalSection(&m_gcLock);
}

ObjectManager* ObjectManager::instance() {
    Application* app = Application::instance();
    return app ? app->m_objectManager : nullptr;
}

void ObjectManager::collectForAllocation(int flags) {
    if (ObjectManager* manager = instance()) manager->gc(flags);
}

void ObjectManager::registerObject(Object* object) {
    CriticalSectionLock lock(m_registryLock);
    if (m_count + 1 > m_capacity) {
        const int32_t capacity = m_capacity == 0 ? kFirstCapacity : m_capacity * 2;
        auto* objects =
            static_cast<Object**>(calloc(static_cast<size_t>(capacity), sizeof(Object*)));
        if (objects == nullptr) throw std::bad_alloc();
        if (m_count > 0) memcpy(objects, m_objects, sizeof(Object*) * static_cast<size_t>(m_count));
        ::free(m_objects);
        m_objects = objects;
        m_capacity = capacity;
    }
    m_objects[m_count++] = object;
}

bool ObjectManager::isRegistered(const void* object) {
    CriticalSectionLock lock(m_registryLock);
    if (std::binary_search(m_objects, m_objects + m_sortedCount, object)) return true;
    return std::find(m_objects + m_sortedCount, m_objects + m_count, object) != m_objects + m_count;
}

// Spills the callee-saved registers into this frame before anything else
// runs, so that a reference the callers hold only in a register lies on the
// stack the scan reads. The collection's own frames, below, are not scanned:
// they hold registry entries the collector itself was walking.
__attribute__((noinline)) void ObjectManager::gc(int flags) {
    __builtin_unwind_init();
    collect(flags);
    // Keeps the call above from becoming a jump that drops this frame.
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) void ObjectManager::collect(int flags) {
    StackTraceEntry trace("ObjectManager::gc()");
    if (t_collecting) return;
    ApplicationImpl* impl = ApplicationImpl::instance();
    if (impl != nullptr) {
        if (flags == kPeriodic && GetTickCount() - lastCollectionTick(impl) < kPeriodicIntervalMs)
            return;
        setLastCollectionTick(impl);
    }
    CollectorLock collector(m_gcLock);
    CollectingScope collecting;
    // This frame lies below gc's, and so below the registers it spilled.
    m_callerStack = __builtin_frame_address(0);
    {
        StoppedWorld stopped(impl);
        // Threads park only at safe points (sleeps, monitor and lock waits),
        // never inside registerObject or a heap's alloc or free, so no stopped
        // thread holds this lock or a heap lock that the sweep needs.
        CriticalSectionLock registry(m_registryLock);
        Object* newest = m_count > 0 ? m_objects[m_count - 1] : nullptr;
        MemoryManager* heap = m_application->m_objectHeap;
        m_objectHeap = heap ? Extent{static_cast<const unsigned char*>(heap->regionStart()),
                                     static_cast<const unsigned char*>(heap->regionEnd())}
                            : Extent{nullptr, nullptr};
        sortRegistry();
        clearMarks();
        markRoots(flags, newest);
        sweep();
        for (int32_t i = 0; i < m_outsideCount; ++i) m_outsideMarks[i]->m_marked &= ~kMarkBits;
        m_outsideCount = 0;
        // An allocation that asked for this collection may still find no
        // block; the movable heap can only move blocks now.
        MemoryManager::compactForPendingAllocation();
        setLastCollectionTick(impl);
    }
}

void ObjectManager::sortRegistry() {
    if (m_sortedCount >= m_count) return;
    Object** tail = m_objects + m_sortedCount;
    std::sort(tail, m_objects + m_count);
    std::inplace_merge(m_objects, tail, m_objects + m_count);
    m_sortedCount = m_count;
}

void ObjectManager::clearMarks() {
    for (int32_t i = 0; i < m_count; ++i) m_objects[i]->m_marked &= ~kMarkBits;
}

void ObjectManager::markRoots(int flags, Object* newest) {
    if (flags & kShutdown) {
        for (int32_t i = 0; i < m_count; ++i) m_objects[i]->m_collectable = 1;
        return;
    }
    Application* app = m_application;
    if (StaticClass* statics = app->m_statics) {
        for (int32_t i = 0; i < statics->m_staticRootCount; ++i) {
            if (Object** slot = statics->m_staticRoots[i]) mark(*slot);
        }
        mark(statics->m_stringLiterals);
    }
    mark(app->m_midlet);
    mark(app->m_currentDisplayable);
    mark(app->m_screenImage);
    mark(app->m_screenGraphics);
    mark(app->m_sharedStringBuffer);
    mark(app->m_pendingException);
    if (ApplicationImpl* impl = ApplicationImpl::instance()) {
        for (ThreadSlot& slot : impl->m_threadTable) {
            mark(slot.m_thread);
            mark(slot.m_pendingException);
        }
    }
    // What the sweep may never free (threads, pool strings) must not lose
    // what it references either.
    for (int32_t i = 0; i < m_count; ++i) {
        if (m_objects[i]->m_collectable == 0) mark(m_objects[i]);
    }
    scanThreadStacks();
    if (flags & kKeepNewest) mark(newest);
    rescanOverflow();
}

void ObjectManager::setMarked(Object* object) {
    object->m_marked = static_cast<uint8_t>((object->m_marked & ~kMarkBits) | 1);
    const auto* at = reinterpret_cast<const unsigned char*>(object);
    if (at >= m_objectHeap.m_start && at < m_objectHeap.m_end) return;
    // Outside the object heap (objects made on the C heap): remember it so
    // that its mark is cleared when the collection ends.
    if (m_outsideCount == m_outsideCapacity) {
        const int32_t capacity = m_outsideCapacity == 0 ? 16 : m_outsideCapacity * 2;
        auto* grown = static_cast<Object**>(
            realloc(m_outsideMarks, sizeof(Object*) * static_cast<size_t>(capacity)));
        if (grown == nullptr) {
            logMessage("ObjectManager: no room to note a mark outside the heap");
            return;
        }
        m_outsideMarks = grown;
        m_outsideCapacity = capacity;
    }
    m_outsideMarks[m_outsideCount++] = object;
}

void ObjectManager::mark(Object* root) {
    if (root == nullptr || isMarked(root)) return;
    setMarked(root);
    traverse(root);
}

bool ObjectManager::push(Object* object) {
    if (m_markDepth + 1 >= m_markStackCapacity) {
        const int32_t capacity = std::min(m_markStackCapacity * 2, m_markStackLimit);
        if (capacity <= m_markDepth + 1) return false;
        auto* grown = static_cast<MarkFrame*>(
            realloc(m_markStack, sizeof(MarkFrame) * static_cast<size_t>(capacity)));
        if (grown == nullptr) return false;
        m_markStack = grown;
        m_markStackCapacity = capacity;
    }
    m_markStack[++m_markDepth] = MarkFrame{object, 0};
    return true;
}

// Depth-first walk of the children of a marked object, without recursion.
void ObjectManager::traverse(Object* object) {
    const Application* app = m_application;
    if (childCount(app, object) == 0) return;
    m_markDepth = 0;
    m_markStack[0] = MarkFrame{object, 0};
    while (m_markDepth >= 0) {
        MarkFrame& frame = m_markStack[m_markDepth];
        if (frame.m_next >= childCount(app, frame.m_object)) {
            --m_markDepth;
            continue;
        }
        Object* child = childAt(app, frame.m_object, frame.m_next++);
        if (child == nullptr || isMarked(child)) continue;
        setMarked(child);
        // A child that could not be walked now is walked by the rescan.
        if (childCount(app, child) > 0 && !push(child)) m_markOverflow = true;
    }
    m_markDepth = 0;
}

void ObjectManager::rescanOverflow() {
    while (m_markOverflow) {
        m_markOverflow = false;
        for (int32_t i = 0; i < m_count; ++i) {
            if (isMarked(m_objects[i])) traverse(m_objects[i]);
        }
        for (int32_t i = 0; i < m_outsideCount; ++i) traverse(m_outsideMarks[i]);
    }
}

Object* ObjectManager::findContaining(uintptr_t address) const {
    // The last registered object at or below the address.
    Object** end = m_objects + m_count;
    Object** above = std::upper_bound(m_objects, end, address, [](uintptr_t value, Object* object) {
        return value < reinterpret_cast<uintptr_t>(object);
    });
    if (above == m_objects) return nullptr;
    Object* object = above[-1];
    const uintptr_t start = reinterpret_cast<uintptr_t>(object);
    if (address == start) return object;
    const auto* at = reinterpret_cast<const unsigned char*>(object);
    if (at < m_objectHeap.m_start || at >= m_objectHeap.m_end) return nullptr;
    // Interior pointer: the used block's size word lies just before the data.
    const intptr_t header = m_application->m_objectHeap->headerSize();
    intptr_t sizeWord;
    memcpy(&sizeWord, at - header, sizeof sizeWord);
    const uintptr_t dataSize = sizeWord < 0 ? static_cast<uintptr_t>(-sizeWord - header) : 0;
    return address - start < dataSize ? object : nullptr;
}

// Reads other threads' stacks word by word, redzones between locals included.
__attribute__((no_sanitize("address"))) void ObjectManager::scanStackRange(const void* from,
                                                                           const void* to) {
    constexpr uintptr_t kWord = ObjectRuntime::kWordSize;
    uintptr_t low = reinterpret_cast<uintptr_t>(from);
    uintptr_t high = reinterpret_cast<uintptr_t>(to);
    if (low > high) std::swap(low, high);
    low = (low + kWord - 1) & ~(kWord - 1);
    const auto heapStart = reinterpret_cast<uintptr_t>(m_objectHeap.m_start);
    const auto heapEnd = reinterpret_cast<uintptr_t>(m_objectHeap.m_end);
    for (uintptr_t at = low; at + kWord <= high; at += kWord) {
        const uintptr_t value = *reinterpret_cast<const volatile uintptr_t*>(at);
        if (value < heapStart || value >= heapEnd) continue;
        Object* object = findContaining(value);
        if (object != nullptr && !isMarked(object)) mark(object);
    }
}

void ObjectManager::scanThreadStacks() {
    ApplicationImpl* impl = ApplicationImpl::instance();
    if (impl == nullptr) return;
    ThreadSlot* self = ApplicationImpl::currentSlot();
    for (ThreadSlot& slot : impl->m_threadTable) {
        if (&slot == self) {
            if (slot.m_stackTop != nullptr && m_callerStack != nullptr)
                scanStackRange(m_callerStack, slot.m_stackTop);
        } else if (slot.m_stackTop != nullptr && slot.m_savedStackPointer != nullptr) {
            // A parked thread spilled its registers below the published
            // stack pointer before parking.
            scanStackRange(slot.m_savedStackPointer, slot.m_stackTop);
        }
    }
}

void ObjectManager::sweep() {
    Application* app = m_application;
    const int32_t swept = m_count;
    int32_t kept = 0;
    for (int32_t i = 0; i < swept; ++i) {
        Object* object = m_objects[i];
        if (isMarked(object) || object->m_collectable == 0) {
            m_objects[kept++] = object;
            continue;
        }
        object->finalize();
        object->m_classId = Object::kFreedClassId;
        release(app, object);
    }
    // Kept in address order, so the prefix stays sorted; objects a finalizer
    // registered follow it unsorted.
    m_sortedCount = kept;
    for (int32_t i = swept; i < m_count; ++i) m_objects[kept++] = m_objects[i];
    m_count = kept;
}
