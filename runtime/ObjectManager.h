// The registry of every managed object and its stop-the-world mark-and-sweep
// collector.
#pragma once

#include <cstdint>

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

    // One level of the iterative mark: the object being walked and the index
    // of its next child.
    struct MarkFrame {
        Object* m_object;
        int32_t m_next;
    };

    // Makes both locks and installs the collector as the heaps' hook for an
    // allocation that finds no block.
    explicit ObjectManager(Application* application);
    ~ObjectManager();
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // The running application's object manager.
    static ObjectManager* instance();

    void registerObject(Object* object);
    // True when object is a registered object's address.
    bool isRegistered(const void* object);
    void gc(int flags);
    // Marks root and everything reachable from it.
    void mark(Object* root);
    // Conservative scan of the words in [from, to) (either order): a word that
    // points at or into a registered object marks it.
    void scanStackRange(const void* from, const void* to);
    // Scans the calling thread's registers and stack (from where its request
    // entered gc) and every other registered thread's published stack range.
    void scanThreadStacks();

    Object** m_objects;
    int32_t m_capacity;
    int32_t m_count;
    Application* m_application;
    // Grows (C heap, doubling) while the world is stopped; when it may grow no
    // further, marking goes on by rescanning the registry instead.
    MarkFrame* m_markStack;
    int32_t m_markStackCapacity;
    int32_t m_markStackLimit;
    int32_t m_markDepth;
    CRITICAL_SECTION m_registryLock;
    CRITICAL_SECTION m_gcLock;

private:
    struct Extent {
        const unsigned char* m_start;
        const unsigned char* m_end;
    };

    void clearMarks();
    void markRoots(int flags, Object* newest);
    void collect(int flags);
    void traverse(Object* object);
    bool push(Object* object);
    void setMarked(Object* object);
    void rescanOverflow();
    void sweep();
    void sortRegistry();
    Object* findContaining(uintptr_t address) const;
    static void collectForAllocation(int flags);

    // Prefix of m_objects kept sorted by address; entries beyond it were
    // registered since the last collection.
    int32_t m_sortedCount;
    // Set when a child was marked but could not be walked for want of stack.
    bool m_markOverflow;
    // Marked objects outside the object heap; their marks are cleared when the
    // collection ends, since the registry pass never sees them.
    Object** m_outsideMarks;
    int32_t m_outsideCount;
    int32_t m_outsideCapacity;
    Extent m_objectHeap;
    // Where the calling thread's stack is scanned from during its collection.
    const void* m_callerStack;
};
