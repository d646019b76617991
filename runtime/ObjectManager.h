// The registry of every managed object and its stop-the-world mark-and-sweep
// collector.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/CollectorCheck.h"
#include "wince/WinCE.h"

class Application;
class Object;

class ObjectManager {
public:
    // Levels of the mark stack before it first grows.
    static constexpr int kMarkStackDepth = 500;
    static constexpr int32_t kFirstCapacity = 512;
    // Periodic collections are at least this far apart.
    static constexpr uint32_t kPeriodicIntervalMs = 2000;

    // Collection flags.
    static constexpr int kPeriodic = 0;
    // Any bit set skips the time test; this one means only that.
    static constexpr int kCollectNow = 1;
    static constexpr int kShutdown = 2;
    // Also keeps the most recently registered object, which may be held only
    // in a register of the thread that is constructing it.
    static constexpr int kKeepNewest = 8;
    static constexpr int kAllocationFailure = kCollectNow | kKeepNewest;

    // One level of the iterative mark: the children of one object (reference
    // fields at m_offsets from m_base, or with m_offsets null the elements at
    // m_base) not walked yet, the first m_count; they are walked from the
    // last, so that the first one takes the level over from its parent.
    struct MarkFrame {
        const unsigned char* m_base;
        const uint32_t* m_offsets;
        int32_t m_count;
    };

    // Makes both locks and installs the collector as the heaps' hook for an
    // allocation that finds no block.
    explicit ObjectManager(Application* application);
    ~ObjectManager();
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // The running application's object manager.
    static ObjectManager* instance();
    // In place of deleting it at shut-down: frees what the manager holds but
    // its collector lock, which the calling thread holds and keeps for good,
    // since a thread stopped for good may be waiting for it. The manager's
    // record stays until the process ends.
    static void retire(ObjectManager* manager);

    // size: the bytes the object was made with, kept beside it in the registry
    // (a block may be larger), so that checks can read exactly its words.
    // False (nothing registered) when the registry cannot grow.
    bool registerObject(Object* object, size_t size);
    // The size registry entry index was made with.
    size_t objectSize(int32_t index) const { return m_sizes[index]; }
    // True when the calling thread may touch managed objects: it is registered
    // (its stack is scanned), or no thread table exists yet. Otherwise reports
    // what was refused and gives false.
    static bool mayTouchObjects(const char* what);
    // True when object is a registered object's address.
    bool isRegistered(const void* object);
    // One collection on the calling thread with the other registered threads
    // stopped; flags as above. Also the heaps' allocation-failure hook. A
    // request from inside a collection (a finalizer's allocation) returns; one
    // from a thread that is not registered, whose stack could not be scanned,
    // is reported and refused.
    void gc(int flags);
    // The three below work only inside a collection, with the world stopped.
    // Marks root and everything reachable from it.
    void mark(Object* root);
    // Conservative scan of the words in [from, to) (either order): a word that
    // points at or into a registered object marks it.
    void scanStackRange(const void* from, const void* to);
    // Scans the calling thread's registers and stack (from where its request
    // entered gc) and every other registered thread's published stack range.
    void scanThreadStacks();

    Object** m_objects;
    // Parallel to m_objects.
    uint32_t* m_sizes;
    int32_t m_capacity;
    int32_t m_count;
    // The entries before this one have their marks clear: the sweep clears
    // what it keeps, so a collection clears only what was registered since.
    int32_t m_cleanCount = 0;
    Application* m_application;
    // Grows (C heap, doubling) while the world is stopped; when it may grow no
    // further (m_markStackLimit levels, or no memory), marking goes on by
    // rescanning the registry for marked objects with unmarked children.
    MarkFrame* m_markStack;
    int32_t m_markStackCapacity;
    int32_t m_markStackLimit;
    int32_t m_markDepth;
    TrackedSection m_registryLock;
    CRITICAL_SECTION m_gcLock;

private:
    void releaseAllButCollectorLock();

    struct Extent {
        const unsigned char* m_start;
        const unsigned char* m_end;
    };

    void clearMarks();
    // unswept: the first registry entry that no sweep has seen yet.
    void markRoots(int flags, Object* newest, int32_t unswept);
    void markUncollectable(int32_t unswept);
    void noteUncollectable(Object* object);
    void markOutsideRoot(Object* root);
    void collect(int flags);
    void traverse(Object* object);
    bool push(const MarkFrame& frame);
    bool isMarked(const Object* object) const;
    void setMarked(Object* object);
    void noteOutsideMark(Object* object);
    void rescanOverflow();
    void sweep();
    // True when every registered object of the object heap is marked.
    bool everyObjectMarked() const;
    void clearMarkBits();
    // Debug and sanitizer builds: both heaps sound after every collection.
    void checkHeaps() const;
    bool inObjectHeap(const void* pointer) const;
    size_t wordIndex(const void* pointer) const;
    bool startsObject(size_t word) const;
    size_t dataSize(const Object* object) const;
    // The registered object of the object heap at or around address.
    Object* findContaining(uintptr_t address) const;
    static void collectForAllocation(int flags);

    // Set when a child was marked but could not be walked for want of stack.
    bool m_markOverflow;
    // Marked objects outside the object heap; their marks are cleared when the
    // collection ends, since the registry pass never sees them.
    Object** m_outsideMarks;
    int32_t m_outsideCount;
    int32_t m_outsideCapacity;
    // The objects found not collectable by the last collection's marking,
    // which brings the list up to date, so that marking finds them without a
    // pass over the registry; objects registered since are looked at where
    // they are. An object is made uncollectable only before the first
    // collection after it was made (the allocation stamp of a thread, a pool
    // string as it is read). When the list could not grow,
    // m_uncollectableComplete is false and the registry is searched as a
    // whole.
    Object** m_uncollectable;
    int32_t m_uncollectableCount;
    int32_t m_uncollectableCapacity;
    bool m_uncollectableComplete;
    Extent m_objectHeap;
    // One bit per word of the object heap, set where a registered object
    // starts, so that the stack scan finds the object around an address
    // without searching the registry.
    uint64_t* m_objectStarts;
    // One bit per word of the object heap, set where a marked object starts;
    // clear between collections.
    uint64_t* m_markBits;
    // One past the last word of the bitmaps that has held an object's start.
    size_t m_startsEnd = 0;
    // Registered objects outside the object heap, whose marks the bitmaps
    // do not hold.
    int32_t m_outsideCountRegistered = 0;
    // Data bytes of the largest registered object.
    size_t m_largestObject;
    // Where the calling thread's stack is scanned from during its collection.
    const void* m_callerStack;
};
