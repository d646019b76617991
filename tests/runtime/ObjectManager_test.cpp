// The collector's tests build their objects in helpers that return no
// reference, and wipe the dead stack before collecting, so that a stale copy
// of a pointer cannot keep an object alive that a test expects to be freed.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "runtime/MemoryManager.h"
#include "runtime/ObjectManager.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_Thread.h"
#include "runtime/lang/java_lang_Throwable.h"
#include "tests/support/ManagedThreads.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestClassIds.h"
#include "tests/support/TestNode.h"
#include "wince/VirtualDevice.h"

namespace {

using Node = TestNode;

Node* makeNode(int32_t tag, Object* next = nullptr) {
    return makeTestNode(tag, next);
}

std::string toStdString(const String* s) {
    std::string text;
    for (int i = 0; i < s->length(); ++i) text += static_cast<char>(s->chars()[i]);
    return text;
}

// Overwrites the dead stack below the caller.
__attribute__((noinline)) void clobberStack() {
    volatile char area[32 * 1024];
    for (size_t i = 0; i < sizeof area; ++i) area[i] = 0;
}

// Addresses the tests keep without keeping the object alive.
constexpr uintptr_t kHide = 0x5A5A5A5A5A5A5A5Aull;
uintptr_t hide(const void* object) {
    return reinterpret_cast<uintptr_t>(object) ^ kHide;
}
const void* unhide(uintptr_t hidden) {
    return reinterpret_cast<const void*>(hidden ^ kHide);
}

class ObjectManagerTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        TestNode::resetFinalized();
    }

    ObjectManager* manager() { return app()->m_objectManager; }

    // Inlined even without optimisation: a frame of its own would sit
    // between the wiped stack and the scan, with stale words in it.
    __attribute__((always_inline)) void collect(int flags = ObjectManager::kCollectNow) {
        clobberStack();
        manager()->gc(flags);
    }
};

__attribute__((noinline)) void makeGarbageNode(int32_t tag) {
    makeNode(tag);
}

__attribute__((noinline)) void makeGarbageCycle(int32_t tag, int length) {
    Node* first = makeNode(tag);
    Node* last = first;
    for (int i = 1; i < length; ++i) last = makeNode(tag, last);
    first->m_next = last;
    first->m_other = last;
}

TEST_F(ObjectManagerTest, RegistryStartsAt512AndDoubles) {
    const int32_t before = manager()->m_count;
    EXPECT_EQ(manager()->m_capacity, before == 0 ? 0 : 512);
    std::vector<uintptr_t> made;
    std::vector<int32_t> capacities;
    for (int i = 0; i < 1100; ++i) {
        made.push_back(hide(makeNode(0)));
        if (capacities.empty() || capacities.back() != manager()->m_capacity)
            capacities.push_back(manager()->m_capacity);
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{512, 1024, 2048}));
    EXPECT_EQ(manager()->m_count, before + 1100);
    for (uintptr_t object : made) EXPECT_TRUE(manager()->isRegistered(unhide(object)));
    int notAnObject = 0;
    EXPECT_FALSE(manager()->isRegistered(&notAnObject));
}

TEST_F(ObjectManagerTest, PeriodicRequestsRunAtMostEvery2000Ms) {
    wince::ScopedManualClock clock(100000);
    collect();  // the last collection now ran at 100000
    makeGarbageNode(1);
    makeGarbageNode(2);  // the newest object, kept by a request with flags 9

    struct Step {
        uint32_t advance;
        int flags;
        int firstFinalized;
        int secondFinalized;
    } steps[] = {
        {0, ObjectManager::kPeriodic, 0, 0},          {1999, ObjectManager::kPeriodic, 0, 0},
        {0, ObjectManager::kAllocationFailure, 1, 0}, {1999, ObjectManager::kPeriodic, 1, 0},
        {1, ObjectManager::kPeriodic, 1, 1},
    };
    for (const Step& step : steps) {
        clock->advance(step.advance);
        collect(step.flags);
        EXPECT_EQ(TestNode::finalized(1), step.firstFinalized) << "flags " << step.flags;
        EXPECT_EQ(TestNode::finalized(2), step.secondFinalized) << "flags " << step.flags;
    }
    EXPECT_EQ(ApplicationImpl::instance()->m_lastCollectionTick, 100000u + 3999u);
}

TEST_F(ObjectManagerTest, UnreferencedCycleIsFinalizedOnceAndFreed) {
    MemoryManager* heap = app()->m_objectHeap;
    collect();
    const intptr_t usedBefore = heap->heapUsed();
    const int32_t countBefore = manager()->m_count;
    makeGarbageCycle(3, 3);
    EXPECT_EQ(manager()->m_count, countBefore + 3);
    collect();
    EXPECT_EQ(TestNode::finalized(3), 3);
    EXPECT_EQ(manager()->m_count, countBefore);
    EXPECT_EQ(heap->heapUsed(), usedBefore);
    collect();
    EXPECT_EQ(TestNode::finalized(3), 3);
    expectHeapSound(heap);
}

// Every kind of root holds a node whose m_next holds a second node with its
// own tag; returns the tag after the last one used.
__attribute__((noinline)) int fillEveryRoot(Application* app, int tag) {
    StaticClass* statics = app->m_statics;
    ThreadSlot& mainSlot = ApplicationImpl::instance()->m_threadTable[0];
    Object** slots[] = {
        statics->m_staticRoots[0],
        statics->m_staticRoots[statics->m_staticRootCount - 1],
        &app->m_midlet,
        &app->m_currentDisplayable,
        &app->m_screenImage,
        &app->m_screenGraphics,
        &app->m_sharedStringBuffer,
        &app->m_pendingException,
        &mainSlot.m_pendingException,
        // Fields of the two objects made outside the heaps; the collector
        // reads the error's fields as references whatever their type.
        &mainSlot.m_thread->target,
        reinterpret_cast<Object**>(
            &ApplicationImpl::instance()->preallocatedOutOfMemoryError()->stackTrace),
    };
    for (Object** slot : slots) *slot = makeNode(0, makeNode(tag++));
    ObjectArray* pool = ObjectRuntime::newObjectArray(nullptr, 1);
    pool->data()[0] = makeNode(tag++);
    statics->m_stringLiterals = pool;
    // What an object the sweep never frees references stays too.
    makeNode(0, makeNode(tag++))->m_collectable = 0;
    return tag;
}

__attribute__((noinline)) void clearEveryRoot(Application* app) {
    StaticClass* statics = app->m_statics;
    for (int i = 0; i < statics->m_staticRootCount; ++i) *statics->m_staticRoots[i] = nullptr;
    statics->m_stringLiterals = nullptr;
    app->m_midlet = app->m_currentDisplayable = app->m_screenImage = nullptr;
    app->m_screenGraphics = app->m_sharedStringBuffer = app->m_pendingException = nullptr;
    ApplicationImpl* impl = ApplicationImpl::instance();
    impl->m_threadTable[0].m_pendingException = nullptr;
    impl->m_threadTable[0].m_thread->target = nullptr;
    impl->preallocatedOutOfMemoryError()->stackTrace = nullptr;
}

TEST_F(ObjectManagerTest, EveryRootKindKeepsItsObjects) {
    ASSERT_GT(app()->m_statics->m_staticRootCount, 0);
    const int first = 10;
    const int end = fillEveryRoot(app(), first);
    collect();
    for (int tag = first; tag < end; ++tag) EXPECT_EQ(TestNode::finalized(tag), 0) << "tag " << tag;
    clearEveryRoot(app());
    collect();
    for (int tag = first; tag < end - 1; ++tag)
        EXPECT_EQ(TestNode::finalized(tag), 1) << "tag " << tag;
    EXPECT_EQ(TestNode::finalized(end - 1), 0) << "referenced by an object that is never swept";
}

std::string numbered(int i) {
    return "string number " + std::to_string(i);
}

__attribute__((noinline)) uintptr_t rootStringArray(Application* app, int count) {
    ObjectArray* array = ObjectRuntime::newObjectArray(nullptr, count);
    app->m_midlet = array;
    for (int i = 0; i < count; ++i) array->data()[i] = String::fromCString(numbered(i).c_str());
    return hide(array);
}

// The index of the first string that is not intact, or -1.
__attribute__((noinline)) int firstBrokenString(Application* app, int count) {
    ObjectManager* manager = app->m_objectManager;
    auto* array = static_cast<ObjectArray*>(app->m_midlet);
    for (int i = 0; i < count; ++i) {
        auto* s = static_cast<String*>(array->data()[i]);
        if (!manager->isRegistered(s) || s->m_classId != String::kClassId ||
            toStdString(s) != numbered(i))
            return i;
    }
    return -1;
}

TEST_F(ObjectManagerTest, ObjectArrayOf10000StringsSurvivesIntact) {
    constexpr int kStrings = 10000;
    const uintptr_t array = rootStringArray(app(), kStrings);
    collect();
    EXPECT_EQ(firstBrokenString(app(), kStrings), -1);
    // Strings hold no references, so the walk never went below the array.
    EXPECT_EQ(manager()->m_markStackCapacity, ObjectManager::kMarkStackDepth);
    app()->m_midlet = nullptr;
    const int32_t count = manager()->m_count;
    collect();
    EXPECT_FALSE(manager()->isRegistered(unhide(array)));
    EXPECT_EQ(manager()->m_count, count - kStrings - 1);
}

// A list linked through m_next, or through m_other (the field the mark walks
// first, so that the list deepens its stack).
__attribute__((noinline)) void rootChain(Application* app, int tag, int length, bool throughOther) {
    Node* head = nullptr;
    for (int i = 0; i < length; ++i) {
        if (!throughOther) {
            head = makeNode(tag, head);
            continue;
        }
        Node* node = makeNode(tag);
        node->m_other = head;
        head = node;
    }
    app->m_midlet = head;
}

__attribute__((noinline)) int chainLength(Application* app, bool throughOther) {
    int length = 0;
    for (Object* at = app->m_midlet; at != nullptr && at->m_classId == Node::kClassId;
         at = throughOther ? static_cast<Node*>(at)->m_other : static_cast<Node*>(at)->m_next)
        ++length;
    return length;
}

// Deeper than the first mark stack, both when the stack may grow and when it
// must fall back to rescanning the registry.
class DeepChain : public ObjectManagerTest,
                  public ::testing::WithParamInterface<std::tuple<int32_t, bool>> {};

TEST_P(DeepChain, IsMarkedToTheEnd) {
    constexpr int kLength = 5000;
    const auto [limit, throughOther] = GetParam();
    manager()->m_markStackLimit = limit;
    rootChain(app(), 20, kLength, throughOther);
    collect();
    EXPECT_EQ(TestNode::finalized(20), 0);
    EXPECT_EQ(chainLength(app(), throughOther), kLength);
    app()->m_midlet = nullptr;
    collect();
    EXPECT_EQ(TestNode::finalized(20), kLength);
}

INSTANTIATE_TEST_SUITE_P(MarkStack, DeepChain,
                         ::testing::Combine(::testing::Values(1 << 22,
                                                              ObjectManager::kMarkStackDepth),
                                            ::testing::Bool()));

TEST_F(ObjectManagerTest, ShutdownFinalizesAndFreesEveryObject) {
    app()->m_midlet = makeNode(30, makeNode(30));
    makeNode(30)->m_collectable = 0;  // as thread objects and pool strings are
    ObjectArray* pool = ObjectRuntime::newObjectArray(nullptr, 2);
    pool->data()[0] = String::fromCString("a pool string longer than fourteen");
    pool->data()[0]->m_collectable = 0;
    app()->m_statics->m_stringLiterals = pool;
    manager()->gc(ObjectManager::kShutdown);
    EXPECT_EQ(TestNode::finalized(30), 3);
    EXPECT_EQ(manager()->m_count, 0);
    EXPECT_EQ(app()->m_objectHeap->heapUsed(), 0);
    EXPECT_EQ(app()->m_movableHeap->heapUsed(), 0);
    app()->m_midlet = nullptr;
    app()->m_statics->m_stringLiterals = nullptr;
}

// The only reference is a local of this frame while the thread sleeps.
__attribute__((noinline)) void holdWhileSleeping(const std::atomic<bool>& release,
                                                 std::atomic<bool>& holding) {
    Node* local = makeNode(40, makeNode(41));
    holding = true;
    while (!release) java_lang_Thread::sleep(2);
    // Used after the sleeps, so it lives in this frame or a callee-saved
    // register across them.
    EXPECT_EQ(static_cast<Node*>(local->m_next)->m_tag, 41);
}

TEST_F(ObjectManagerTest, LocalOfASleepingThreadKeepsItsObjectUntilItIsGone) {
    std::atomic<bool> release{false};
    std::atomic<bool> holding{false};
    std::atomic<bool> dropped{false};
    std::atomic<bool> finish{false};
    std::function<void()> body = [&] {
        holdWhileSleeping(release, holding);
        clobberStack();
        dropped = true;
        while (!finish) java_lang_Thread::sleep(2);
    };
    java_lang_Thread* thread = startManagedThread(body);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(waitUntil([&] { return holding.load(); }));
    for (int i = 0; i < 3; ++i) collect();
    EXPECT_EQ(TestNode::finalized(40), 0);
    EXPECT_EQ(TestNode::finalized(41), 0);
    release = true;
    ASSERT_TRUE(waitUntil([&] { return dropped.load(); }));
    collect();
    EXPECT_EQ(TestNode::finalized(40), 1);
    EXPECT_EQ(TestNode::finalized(41), 1);
    finish = true;
    ASSERT_TRUE(joinManagedThread(thread));
}

TEST_F(ObjectManagerTest, ACollectorWaitingForASleeperCountsAsSettledOnTheClock) {
    // This thread sleeps on a clock stepped by hand outside a parked region,
    // so a collection on another thread waits for it: a driver stepping the
    // clock must see the whole program settled, not wait for the collector.
    wince::ScopedManualClock clock(0);
    std::atomic<bool> collected{false};
    std::function<void()> body = [&] {
        manager()->gc(ObjectManager::kCollectNow);
        collected = true;
    };
    bool settled = false;
    std::thread driver([&] {
        settled = clock->settle(2, 10000);
        clock->advance(10);
    });
    java_lang_Thread* thread = startManagedThread(body);
    ASSERT_NE(thread, nullptr);
    Sleep(10);
    driver.join();
    EXPECT_TRUE(settled);
    ApplicationImpl::parked([&] { EXPECT_TRUE(waitUntil([&] { return collected.load(); })); });
    ASSERT_TRUE(joinManagedThread(thread));
}

#if defined(__x86_64__)
// The only reference lives in a callee-saved register across the request.
__attribute__((noinline)) int32_t collectHoldingOnlyARegister(ObjectManager* manager) {
    register Node* held asm("rbx") = makeNode(50);
    asm volatile("" : "+r"(held));
    clobberStack();
    manager->gc(ObjectManager::kCollectNow);
    asm volatile("" : "+r"(held));
    return held->m_tag;
}

TEST_F(ObjectManagerTest, CallersRegistersAreScanned) {
    EXPECT_EQ(collectHoldingOnlyARegister(manager()), 50);
    EXPECT_EQ(TestNode::finalized(50), 0);
    collect();
    EXPECT_EQ(TestNode::finalized(50), 1);
}
#endif

// Large enough to span several words of the collector's object-start map.
class LargeNode : public Object {
    MANAGED_CLASS(Object, TestClassId::kLargeNode)
    void finalize() override {
        ++TestNode::finalizations()[static_cast<uint32_t>(m_tag) % TestNode::kTags];
        Object::finalize();
    }
    int32_t m_tag;
    int32_t m_values[600];
};

// Makes a node (or a large node) and keeps only the address of its tag (or
// of its last value).
__attribute__((noinline)) uintptr_t makeKeepingInteriorAddress(bool large, int32_t tag) {
    if (!large) return reinterpret_cast<uintptr_t>(&makeNode(tag)->m_tag);
    LargeNode* node = ObjectRuntime::make<LargeNode>();
    node->m_tag = tag;
    node->m_values[599] = tag;
    return reinterpret_cast<uintptr_t>(&node->m_values[599]);
}

TEST_F(ObjectManagerTest, InteriorPointerKeepsItsObject) {
    for (const bool large : {false, true}) {
        const int32_t tag = large ? 61 : 60;
        volatile uintptr_t interior = makeKeepingInteriorAddress(large, tag);
        collect();
        EXPECT_EQ(TestNode::finalized(tag), 0) << "large " << large;
        EXPECT_EQ(*reinterpret_cast<const int32_t*>(interior), tag);
        interior = 0;
        collect();
        EXPECT_EQ(TestNode::finalized(tag), 1) << "large " << large;
    }
}

// Allocates while it is swept.
class AllocatingFinalizer : public Object {
    MANAGED_CLASS(Object, TestClassId::kAllocatingFinalizer)
    void finalize() override {
        makeNode(62);
        Object::finalize();
    }
};

__attribute__((noinline)) void makeAllocatingGarbage() {
    ObjectRuntime::make<AllocatingFinalizer>();
}

TEST_F(ObjectManagerTest, ObjectMadeByAFinalizerIsRegisteredAndCollectedLater) {
    collect();  // start-up leaves temporaries (the literal pool's name)
    makeAllocatingGarbage();
    const int32_t count = manager()->m_count;
    collect();
    EXPECT_EQ(manager()->m_count, count);  // one swept, one made
    EXPECT_EQ(TestNode::finalized(62), 0);
    collect();
    EXPECT_EQ(TestNode::finalized(62), 1);
    EXPECT_EQ(manager()->m_count, count - 1);
}

// Owns one raw movable block.
class BlockHolder : public Object {
    MANAGED_CLASS(Object, TestClassId::kBlockHolder)
    static ReferenceFieldTable referenceFields() {
        static constexpr uint32_t offsets[] = {MANAGED_FIELD_OFFSET(BlockHolder, m_next)};
        return {offsets, std::size(offsets)};
    }
    void finalize() override {
        ObjectRuntime::freeRaw(m_block);
        Object::finalize();
    }
    BlockHolder* m_next;
    void* m_block;
    int32_t m_fill;
};

// Fills the movable heap with blocks, then drops every other holder, so that
// the heap is left with holes no larger than one block.
__attribute__((noinline)) void fillMovableHeapWithHolders(Application* app, size_t blockSize) {
    BlockHolder* head = nullptr;
    int32_t fill = 0;
    for (;;) {
        BlockHolder* holder = ObjectRuntime::make<BlockHolder>();
        holder->m_next = head;
        holder->m_fill = ++fill;
        ObjectRuntime::allocateRaw(blockSize, &holder->m_block);
        memset(holder->m_block, holder->m_fill & 0xFF, blockSize);
        head = holder;
        if (!app->m_movableHeap->contains(holder->m_block)) break;
    }
    for (BlockHolder* at = head; at != nullptr && at->m_next != nullptr; at = at->m_next)
        at->m_next = at->m_next->m_next;
    app->m_midlet = head;
}

TEST_F(ObjectManagerTest, AllocationThatOnlyHolesCouldServeCompactsWhileTheWorldIsStopped) {
    constexpr size_t kBlock = 16 * 1024;
    MemoryManager* movable = app()->m_movableHeap;
    fillMovableHeapWithHolders(app(), kBlock);
    collect();
    void* big = nullptr;
    ObjectRuntime::allocateRaw(3 * kBlock, &big);
    EXPECT_TRUE(movable->contains(big)) << "served from the C heap: nothing was compacted";
    EXPECT_FALSE(MemoryManager::isWorldStopped());
    expectHeapSound(movable);
    for (auto* at = static_cast<BlockHolder*>(app()->m_midlet); at != nullptr; at = at->m_next) {
        const auto* bytes = static_cast<const unsigned char*>(at->m_block);
        const auto expected = static_cast<unsigned char>(at->m_fill & 0xFF);
        ASSERT_TRUE(bytes[0] == expected && bytes[kBlock - 1] == expected) << at->m_fill;
    }
    ObjectRuntime::freeRaw(big);
    app()->m_midlet = nullptr;
}

}  // namespace

namespace {

TEST_F(ObjectManagerTest, ThreadsOutsideTheTableMayNeitherCollectNorAllocate) {
    collect();
    makeGarbageNode(5);
    const int32_t count = manager()->m_count;
    Node* made = reinterpret_cast<Node*>(1);
    // Its stack would not be scanned: a collection from it could free what
    // the stopped threads hold, and its objects could be freed at once.
    const std::string log = logOf([&] {
        std::thread([&] {
            manager()->gc(ObjectManager::kCollectNow);
            made = ObjectRuntime::make<Node>();
        }).join();
    });
    for (const char* line :
         {"ObjectManager: collection refused on a thread that is not registered\n",
          "ObjectManager: allocation refused on a thread that is not registered\n"})
        EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(TestNode::finalized(5), 0);
    EXPECT_EQ(manager()->m_count, count);
    collect();
    EXPECT_EQ(TestNode::finalized(5), 1);
}

}  // namespace

#if IRONFALL_COLLECTOR_CHECKS
namespace {

TEST_F(ObjectManagerTest, CallsForInsideACollectionAbortOutsideOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Node* node = makeNode(1);
    EXPECT_DEATH(manager()->mark(node), "collector check failed: inside a collection");
    EXPECT_DEATH(manager()->scanThreadStacks(), "collector check failed: inside a collection");
}

}  // namespace
#endif
