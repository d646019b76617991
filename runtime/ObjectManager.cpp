#include "runtime/ObjectManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "runtime/Class.h"
#include "runtime/ClassTable.h"
#include "runtime/Log.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object.h"
#include "runtime/PendingException.h"
#include "runtime/StaticClass.h"
#include "runtime/WordSize.h"
#include "runtime/lang/java_lang_Thread.h"
#include "runtime/lang/java_lang_Throwable.h"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer would move address-taken locals into frames on the C heap,
// where the stack scan cannot see them; the collector needs them on the stack.
extern "C" const char* __asan_default_options() {
    return "detect_stack_use_after_return=0";
}
#endif

namespace {

constexpr int32_t kDefaultMarkStackLimit = 1 << 22;
constexpr size_t kWord = ObjectRuntime::kWordSize;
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

Object* loadReference(const void* at) {
    Object* value;
    memcpy(&value, at, sizeof value);
    return value;
}

// An ObjectArray's fields, read as plain memory: the array may still be under
// construction (the newest object), with a base class's virtual table.
struct ArrayFields {
    int32_t length;
    Object* const* elements;
};

ArrayFields arrayFields(const Object* object) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(object);
    ArrayFields fields;
    memcpy(&fields.length, bytes + offsetof(Array, m_length), sizeof fields.length);
    memcpy(&fields.elements, bytes + offsetof(Array, m_elements), sizeof fields.elements);
    return fields;
}

// The class records (indexed by class id), or null before the statics exist.
const Class* classRecords(const Application* app) {
    return app->m_statics != nullptr ? app->m_statics->m_classes : nullptr;
}

// The reference fields of the class met last in a walk: a run of objects of
// one class (a list) then reads its next reference without waiting for the
// class record, which depends on the object just reached.
struct LastClass {
    uint16_t id = UINT16_MAX;
    const uint32_t* offsets = nullptr;
    int32_t count = 0;
};

// The walk over an object's children: the elements of an ObjectArray (at base,
// offsets null), the listed reference fields otherwise. False when it has
// none. Plain locals rather than a frame, so that the walk keeps them in
// registers.
inline bool childrenOf(const Class* classes, const Object* object, const unsigned char*& base,
                       const uint32_t*& offsets, int32_t& count, LastClass& last) {
    const uint16_t id = object->m_classId;
    if (id != last.id) {
        if (id == kObjectArrayId) {
            const ArrayFields array = arrayFields(object);
            if (array.elements == nullptr || array.length <= 0) return false;
            base = reinterpret_cast<const unsigned char*>(array.elements);
            offsets = nullptr;
            count = array.length;
            return true;
        }
        if (classes == nullptr || id >= ObjectRuntime::kClassCount) return false;
        const Class& record = classes[id];
        last.id = id;
        last.offsets = record.m_referenceOffsets;
        last.count = record.m_referenceOffsets != nullptr ? record.m_referenceCount : 0;
    }
    if (last.count <= 0) return false;
    base = reinterpret_cast<const unsigned char*>(object);
    offsets = last.offsets;
    count = last.count;
    return true;
}

// Appends object to a list on the C heap that doubles as it grows; false
// when it cannot grow.
bool appendObject(Object**& list, int32_t& count, int32_t& capacity, Object* object) {
    if (count == capacity) {
        const int32_t grownCapacity = capacity == 0 ? 16 : capacity * 2;
        auto* grown = static_cast<Object**>(
            realloc(list, sizeof(Object*) * static_cast<size_t>(grownCapacity)));
        if (grown == nullptr) return false;
        list = grown;
        capacity = grownCapacity;
    }
    list[count++] = object;
    return true;
}

}  // namespace

// --- Set-up ------------------------------------------------------------------

ObjectManager::ObjectManager(Application* application)
    : m_objects(nullptr),
      m_sizes(nullptr),
      m_capacity(0),
      m_count(0),
      m_application(application),
      m_markStack(nullptr),
      m_markStackCapacity(0),
      m_markStackLimit(kDefaultMarkStackLimit),
      m_markDepth(0),
      m_markOverflow(false),
      m_outsideMarks(nullptr),
      m_outsideCount(0),
      m_outsideCapacity(0),
      m_uncollectable(nullptr),
      m_uncollectableCount(0),
      m_uncollectableCapacity(0),
      m_uncollectableComplete(true),
      m_objectHeap{nullptr, nullptr},
      m_objectStarts(nullptr),
      m_markBits(nullptr),
      m_largestObject(0),
      m_callerStack(nullptr) {
    if (MemoryManager* heap = application->m_objectHeap) {
        m_objectHeap = Extent{static_cast<const unsigned char*>(heap->regionStart()),
                              static_cast<const unsigned char*>(heap->regionEnd())};
        const size_t words = static_cast<size_t>(heap->heapSize()) / kWord;
        // The object starts, then the marks, in one block.
        const size_t groups = (words + 63) / 64;
        m_objectStarts = static_cast<uint64_t*>(calloc(2 * groups, sizeof(uint64_t)));
        if (m_objectStarts == nullptr) throw std::bad_alloc();
        m_markBits = m_objectStarts + groups;
    }
    m_markStack = static_cast<MarkFrame*>(malloc(sizeof(MarkFrame) * kMarkStackDepth));
    if (m_markStack == nullptr) throw std::bad_alloc();
    m_markStackCapacity = kMarkStackDepth;
    InitializeCriticalSection(&m_gcLock);
    MemoryManager::setCollectHook(&ObjectManager::collectForAllocation);
}

ObjectManager::~ObjectManager() {
    releaseAllButCollectorLock();
    DeleteCriticalSection(&m_gcLock);
}

void ObjectManager::releaseAllButCollectorLock() {
    MemoryManager::setCollectHook(nullptr);
    ::free(m_objects);
    ::free(m_sizes);
    ::free(m_markStack);
    ::free(m_outsideMarks);
    ::free(m_uncollectable);
    ::free(m_objectStarts);
    m_uncollectable = nullptr;
    m_uncollectableCount = m_uncollectableCapacity = 0;
    m_uncollectableComplete = true;
    m_objects = nullptr;
    m_sizes = nullptr;
    m_markStack = nullptr;
    m_outsideMarks = nullptr;
    m_objectStarts = nullptr;
    m_markBits = nullptr;
    m_startsEnd = 0;
    m_outsideCountRegistered = 0;
    m_count = 0;
    m_cleanCount = 0;
}

void ObjectManager::retire(ObjectManager* manager) {
    // Reachable, so that leak checks see them as kept, not lost.
    static std::vector<ObjectManager*>* retired = new std::vector<ObjectManager*>;
    manager->releaseAllButCollectorLock();
    retired->push_back(manager);
}

ObjectManager* ObjectManager::instance() {
    Application* app = Application::instance();
    return app ? app->m_objectManager : nullptr;
}

void ObjectManager::collectForAllocation(int flags) {
    if (ObjectManager* manager = instance()) manager->gc(flags);
}

// --- Registry ----------------------------------------------------------------

bool ObjectManager::mayTouchObjects(const char* what) {
    if (ApplicationImpl::instance() == nullptr || ApplicationImpl::currentSlot() != nullptr)
        return true;
    ObjectRuntime::report("ObjectManager: %s refused on a thread that is not registered", what);
    return false;
}

bool ObjectManager::registerObject(Object* object, size_t size) {
    TrackedLock lock(m_registryLock);
    if (m_count + 1 > m_capacity) {
        const int32_t capacity = m_capacity == 0 ? kFirstCapacity : m_capacity * 2;
        auto* objects =
            static_cast<Object**>(calloc(static_cast<size_t>(capacity), sizeof(Object*)));
        auto* sizes =
            static_cast<uint32_t*>(calloc(static_cast<size_t>(capacity), sizeof(uint32_t)));
        if (objects == nullptr || sizes == nullptr) {
            ::free(objects);
            ::free(sizes);
            return false;
        }
        if (m_count > 0) {
            memcpy(objects, m_objects, sizeof(Object*) * static_cast<size_t>(m_count));
            memcpy(sizes, m_sizes, sizeof(uint32_t) * static_cast<size_t>(m_count));
        }
        ::free(m_objects);
        ::free(m_sizes);
        m_objects = objects;
        m_sizes = sizes;
        m_capacity = capacity;
    }
    m_sizes[m_count] = static_cast<uint32_t>(size);
    m_objects[m_count++] = object;
    if (inObjectHeap(object)) {
        const size_t word = wordIndex(object);
        m_objectStarts[word / 64] |= uint64_t{1} << (word % 64);
        m_startsEnd = std::max(m_startsEnd, word / 64 + 1);
        m_largestObject = std::max(m_largestObject, dataSize(object));
    } else {
        ++m_outsideCountRegistered;
    }
    return true;
}

bool ObjectManager::inObjectHeap(const void* pointer) const {
    const auto* at = static_cast<const unsigned char*>(pointer);
    return at >= m_objectHeap.m_start && at < m_objectHeap.m_end;
}

size_t ObjectManager::wordIndex(const void* pointer) const {
    return static_cast<size_t>(static_cast<const unsigned char*>(pointer) - m_objectHeap.m_start) /
           kWord;
}

bool ObjectManager::startsObject(size_t word) const {
    return (m_objectStarts[word / 64] >> (word % 64) & 1) != 0;
}

size_t ObjectManager::dataSize(const Object* object) const {
    // The used block's size word lies just before the data.
    const intptr_t header = m_application->m_objectHeap->headerSize();
    intptr_t sizeWord;
    memcpy(&sizeWord, reinterpret_cast<const unsigned char*>(object) - header, sizeof sizeWord);
    return sizeWord < 0 ? static_cast<size_t>(-sizeWord - header) : 0;
}

bool ObjectManager::isRegistered(const void* object) {
    TrackedLock lock(m_registryLock);
    if (inObjectHeap(object))
        return reinterpret_cast<uintptr_t>(object) % kWord == 0 && startsObject(wordIndex(object));
    return std::find(m_objects, m_objects + m_count, object) != m_objects + m_count;
}

// --- Collection --------------------------------------------------------------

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
    if (!mayTouchObjects("collection")) return;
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
        // Every other registered thread is parked now, and a thread parks only
        // at a safe point: a sleep, a monitor or native wait, or the wait for
        // the collector lock (which an allocation reaches only after its heap
        // has released its lock). None lies inside registerObject or a heap's
        // alloc or free, so no stopped thread holds the registry lock or a
        // heap lock that the sweep and the compaction take.
        TrackedLock registry(m_registryLock);
        Object* newest = m_count > 0 ? m_objects[m_count - 1] : nullptr;
        const int32_t unswept = m_cleanCount;
        clearMarks();
        markRoots(flags, newest, unswept);
        sweep();
        for (int32_t i = 0; i < m_outsideCount; ++i) m_outsideMarks[i]->m_marked &= ~kMarkBits;
        m_outsideCount = 0;
        // An allocation that asked for this collection may still find no
        // block; the movable heap can only move blocks now.
        MemoryManager::compactForPendingAllocation();
        COLLECTOR_CHECK(m_markDepth == 0, "mark depth 0");
        checkHeaps();
        setLastCollectionTick(impl);
    }
}

// --- Mark --------------------------------------------------------------------

void ObjectManager::clearMarks() {
    COLLECTOR_CHECK(m_registryLock.isHeldHere(), "registry lock held");
    // Objects are made marked; the older ones lost their marks in the sweep.
    // Those of the object heap are marked in the bitmap, which the sweep left
    // clear.
    for (int32_t i = m_cleanCount; i < m_count; ++i) {
        if (!inObjectHeap(m_objects[i])) m_objects[i]->m_marked &= ~kMarkBits;
    }
    m_cleanCount = m_count;
}

void ObjectManager::markRoots(int flags, Object* newest, int32_t unswept) {
    COLLECTOR_CHECK(t_collecting, "inside a collection");
    COLLECTOR_CHECK(MemoryManager::isWorldStopped(), "world stopped");
    COLLECTOR_CHECK(m_registryLock.isHeldHere(), "registry lock held");
    if (flags & kShutdown) {
        for (int32_t i = 0; i < m_count; ++i) m_objects[i]->m_collectable = 1;
        m_uncollectableCount = 0;
        m_uncollectableComplete = true;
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
            markOutsideRoot(slot.m_thread);
            mark(slot.m_pendingException);
        }
        // Traced whether pending or not: what it refers to lives as long as it.
        markOutsideRoot(impl->preallocatedOutOfMemoryError());
    }
    markUncollectable(unswept);
    scanThreadStacks();
    if (flags & kKeepNewest) mark(newest);
    rescanOverflow();
}

void ObjectManager::markUncollectable(int32_t unswept) {
    // What the sweep may never free (threads, pool strings) must not lose
    // what it references either. Every one is marked, so the sweep keeps it
    // by its mark alone; the list is brought up to date here.
    int32_t kept = 0;
    if (!m_uncollectableComplete) {
        unswept = 0;
    } else {
        for (int32_t i = 0; i < m_uncollectableCount; ++i) {
            Object* object = m_uncollectable[i];
            if (object->m_collectable != 0) continue;
            m_uncollectable[kept++] = object;
            mark(object);
        }
    }
    m_uncollectableCount = kept;
    m_uncollectableComplete = true;
    for (int32_t i = unswept; i < m_count; ++i) {
        if (m_objects[i]->m_collectable != 0) continue;
        noteUncollectable(m_objects[i]);
        mark(m_objects[i]);
    }
}

void ObjectManager::noteUncollectable(Object* object) {
    if (!appendObject(m_uncollectable, m_uncollectableCount, m_uncollectableCapacity, object))
        m_uncollectableComplete = false;
}

inline bool ObjectManager::isMarked(const Object* object) const {
    if (!inObjectHeap(object)) return (object->m_marked & kMarkBits) != 0;
    const size_t word = wordIndex(object);
    return (m_markBits[word / 64] >> (word % 64) & 1) != 0;
}

// Objects of the object heap are marked in a bitmap, so that marking writes
// no object and the sweep reads none it keeps.
inline void ObjectManager::setMarked(Object* object) {
    if (inObjectHeap(object)) {
        const size_t word = wordIndex(object);
        m_markBits[word / 64] |= uint64_t{1} << (word % 64);
        return;
    }
    object->m_marked = static_cast<uint8_t>((object->m_marked & ~kMarkBits) | 1);
    noteOutsideMark(object);
}

void ObjectManager::noteOutsideMark(Object* object) {
    // Outside the object heap (objects made on the C heap): remember it so
    // that its mark is cleared when the collection ends.
    if (!appendObject(m_outsideMarks, m_outsideCount, m_outsideCapacity, object))
        logMessage("ObjectManager: no room to note a mark outside the heap");
}

void ObjectManager::markOutsideRoot(Object* root) {
    // Made outside the heaps (the main thread's Thread, the preallocated
    // error), it keeps the mark it was made with, since the registry pass
    // never clears it; cleared here it is traced like any other root.
    if (root != nullptr && !inObjectHeap(root)) root->m_marked &= ~kMarkBits;
    mark(root);
}

void ObjectManager::mark(Object* root) {
    COLLECTOR_CHECK(t_collecting, "inside a collection");
    COLLECTOR_CHECK(MemoryManager::isWorldStopped(), "world stopped");
    if (root == nullptr || isMarked(root)) return;
    setMarked(root);
    traverse(root);
}

bool ObjectManager::push(const MarkFrame& frame) {
    if (m_markDepth + 1 >= m_markStackCapacity) {
        const int32_t capacity = std::min(m_markStackCapacity * 2, m_markStackLimit);
        if (capacity <= m_markDepth + 1) return false;
        auto* grown = static_cast<MarkFrame*>(
            realloc(m_markStack, sizeof(MarkFrame) * static_cast<size_t>(capacity)));
        if (grown == nullptr) return false;
        m_markStack = grown;
        m_markStackCapacity = capacity;
    }
    m_markStack[++m_markDepth] = frame;
    return true;
}

// Depth-first walk of the children of a marked object, without recursion.
// The level being walked is kept in locals; the stack holds the rest of the
// levels above it.
void ObjectManager::traverse(Object* object) {
    COLLECTOR_CHECK(m_markDepth == 0, "mark depth 0");
    const Class* const classes = classRecords(m_application);
    const unsigned char* const heapStart = m_objectHeap.m_start;
    const unsigned char* const heapEnd = m_objectHeap.m_end;
    uint64_t* const marks = m_markBits;
    LastClass last;
    const unsigned char* base;
    const uint32_t* offsets;
    int32_t count;
    if (!childrenOf(classes, object, base, offsets, count, last)) return;
    int32_t depth = -1;
    for (;;) {
        if (count == 0) {
            if (depth < 0) break;
            const MarkFrame& above = m_markStack[depth--];
            base = above.m_base;
            offsets = above.m_offsets;
            count = above.m_count;
            continue;
        }
        --count;
        const size_t offset =
            offsets != nullptr ? offsets[count] : static_cast<size_t>(count) * sizeof(Object*);
        Object* child = loadReference(base + offset);
        if (child == nullptr) continue;
        const auto* at = reinterpret_cast<const unsigned char*>(child);
        if (at >= heapStart && at < heapEnd) {
            const size_t word = static_cast<size_t>(at - heapStart) / kWord;
            uint64_t& bits = marks[word / 64];
            const uint64_t bit = uint64_t{1} << (word % 64);
            if ((bits & bit) != 0) continue;
            bits |= bit;
        } else {
            if ((child->m_marked & kMarkBits) != 0) continue;
            setMarked(child);
        }
        const unsigned char* childBase;
        const uint32_t* childOffsets;
        int32_t childCount;
        if (!childrenOf(classes, child, childBase, childOffsets, childCount, last)) continue;
        // The parent's last child takes its level over: a list walks flat.
        if (count != 0) {
            if (depth + 1 < m_markStackCapacity) {
                MarkFrame& rest = m_markStack[++depth];
                rest.m_base = base;
                rest.m_offsets = offsets;
                rest.m_count = count;
            } else {
                m_markDepth = depth;
                const bool pushed = push({base, offsets, count});
                depth = m_markDepth;
                if (!pushed) {
                    // The child's children are walked by the rescan instead.
                    m_markOverflow = true;
                    continue;
                }
            }
        }
        base = childBase;
        offsets = childOffsets;
        count = childCount;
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

// --- Stack scan --------------------------------------------------------------

Object* ObjectManager::findContaining(uintptr_t address) const {
    const size_t word = wordIndex(reinterpret_cast<const void*>(address));
    // No object starts further below the address than the largest one spans.
    const size_t reach = m_largestObject / kWord + 1;
    const size_t lowest = word > reach ? word - reach : 0;
    size_t group = word / 64;
    const unsigned bit = word % 64;
    uint64_t bits = m_objectStarts[group] & (bit == 63 ? ~uint64_t{0} : (uint64_t{2} << bit) - 1);
    while (bits == 0) {
        if (group == 0 || group * 64 <= lowest) return nullptr;
        bits = m_objectStarts[--group];
    }
    const size_t start = group * 64 + 63 - static_cast<size_t>(__builtin_clzll(bits));
    if (start < lowest) return nullptr;
    auto* object =
        reinterpret_cast<Object*>(const_cast<unsigned char*>(m_objectHeap.m_start) + start * kWord);
    return address - reinterpret_cast<uintptr_t>(object) < std::max<size_t>(dataSize(object), 1)
               ? object
               : nullptr;
}

// Reads other threads' stacks word by word, redzones between locals included.
__attribute__((no_sanitize("address"))) void ObjectManager::scanStackRange(const void* from,
                                                                           const void* to) {
    COLLECTOR_CHECK(t_collecting, "inside a collection");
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
    COLLECTOR_CHECK(t_collecting, "inside a collection");
    COLLECTOR_CHECK(MemoryManager::isWorldStopped(), "world stopped");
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

// --- Sweep -------------------------------------------------------------------

void ObjectManager::sweep() {
    COLLECTOR_CHECK(t_collecting, "inside a collection");
    COLLECTOR_CHECK(MemoryManager::isWorldStopped(), "world stopped");
    COLLECTOR_CHECK(m_registryLock.isHeldHere(), "registry lock held");
    if (m_outsideCountRegistered == 0 && everyObjectMarked()) {
        // Nothing to free: the registry stays as it is.
        clearMarkBits();
        m_cleanCount = m_count;
        return;
    }
    const int32_t swept = m_count;
    int32_t kept = 0;
    const unsigned char* const heapStart = m_objectHeap.m_start;
    const unsigned char* const heapEnd = m_objectHeap.m_end;
    const uint64_t* const marks = m_markBits;
    for (int32_t i = 0; i < swept; ++i) {
        Object* object = m_objects[i];
        const auto* at = reinterpret_cast<const unsigned char*>(object);
        bool marked;
        if (at >= heapStart && at < heapEnd) {
            const size_t word = static_cast<size_t>(at - heapStart) / kWord;
            marked = (marks[word / 64] >> (word % 64) & 1) != 0;
        } else {
            // Cleared here for the next collection, which then need not.
            marked = (object->m_marked & kMarkBits) != 0;
            object->m_marked &= ~kMarkBits;
        }
        // Uncollectable objects were marked as such; one made so later than
        // its first collection is kept all the same.
        if (!marked && object->m_collectable == 0) {
            noteUncollectable(object);
            marked = true;
        }
        if (marked) {
            // Until the first freed object the entries stay where they are.
            if (kept != i) {
                m_sizes[kept] = m_sizes[i];
                m_objects[kept] = object;
            }
            ++kept;
            continue;
        }
        object->finalize();
        object->m_classId = Object::kFreedClassId;
        if (inObjectHeap(object)) {
            const size_t word = wordIndex(object);
            m_objectStarts[word / 64] &= ~(uint64_t{1} << (word % 64));
        } else {
            --m_outsideCountRegistered;
        }
        // Whichever heap owns the block takes it back.
        ObjectRuntime::freeRaw(object);
    }
    clearMarkBits();
    // Registration order is kept, so the last entry stays the newest object;
    // objects a finalizer registered follow, their marks still to clear.
    m_cleanCount = kept;
    for (int32_t i = swept; i < m_count; ++i) {
        m_sizes[kept] = m_sizes[i];
        m_objects[kept++] = m_objects[i];
    }
    m_count = kept;
}

bool ObjectManager::everyObjectMarked() const {
    if (m_markBits == nullptr) return true;
    uint64_t unmarked = 0;
    for (size_t group = 0; group < m_startsEnd; ++group)
        unmarked |= m_objectStarts[group] & ~m_markBits[group];
    return unmarked == 0;
}

void ObjectManager::clearMarkBits() {
    // Marks lie only where objects start.
    if (m_markBits != nullptr) memset(m_markBits, 0, m_startsEnd * sizeof(uint64_t));
}

// --- Checks ------------------------------------------------------------------

void ObjectManager::checkHeaps() const {
#if IRONFALL_COLLECTOR_CHECKS
    std::string why;
    for (const MemoryManager* heap : {m_application->m_objectHeap, m_application->m_movableHeap}) {
        if (heap != nullptr && !heap->checkInvariants(&why)) {
            const std::string what = "heap sound after a collection: " + why;
            ObjectRuntime::collectorCheckFailed(what.c_str(), __FILE__, __LINE__);
        }
    }
#endif
}
