// Three threads allocate, link and drop objects and strings while
// collections run, and a checker inspects the stopped world after each one.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "runtime/Class.h"
#include "runtime/MemoryManager.h"
#include "runtime/ObjectManager.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_Thread.h"
#include "tests/support/ManagedThreads.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestClassIds.h"
#include "tests/support/TestNode.h"
#include "tests/support/WorldChecker.h"

namespace {

// The text a node holds in m_other spells its tag.
using StressNode = TestNode;

// Its table leaves out one of its two references.
class UnlistedFieldNode : public Object {
    MANAGED_CLASS(Object, TestClassId::kUnlistedFieldNode)
    static ReferenceFieldTable referenceFields() {
        static constexpr uint32_t offsets[] = {MANAGED_FIELD_OFFSET(UnlistedFieldNode, m_listed)};
        return {offsets, std::size(offsets)};
    }

    Object* m_listed;
    Object* m_unlisted;
};

std::string spell(int32_t tag) {
    // Inline strings (up to 14 characters), and movable-heap ones, some large
    // enough to run that heap dry and make it compact.
    const size_t padding = tag % 5 == 0 ? 1000 : static_cast<size_t>(tag % 37);
    return "n" + std::to_string(tag) + std::string(padding, '.');
}

bool spells(const String* text, int32_t tag) {
    const std::string expected = spell(tag);
    if (text == nullptr || text->m_classId != String::kClassId ||
        text->length() != static_cast<int32_t>(expected.size()))
        return false;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (text->chars()[i] != static_cast<unsigned char>(expected[i])) return false;
    }
    return true;
}

// Allocations that found no block and called the collector's hook.
std::atomic<int> g_allocationFailures{0};

struct StressState {
    std::atomic<bool> stop{false};
    std::atomic<long> operations{0};
    std::atomic<int> brokenNodes{0};
};

// One mutator: its only roots are the locals of this frame. Elements are read
// through the array each time, since compaction may move them at any sleep or
// allocation.
void mutate(StressState& state, unsigned seed) {
    constexpr int32_t kSlots = 96;
    std::mt19937 random(seed);
    ObjectArray* slots = ObjectRuntime::newObjectArray(nullptr, kSlots);
    ASSERT_NE(slots, nullptr);
    long operations = 0;
    int failuresAtCollection = 0;
    while (!state.stop) {
        const int32_t i = static_cast<int32_t>(random() % kSlots);
        const int32_t j = static_cast<int32_t>(random() % kSlots);
        switch (random() % 10) {
            case 0:
            case 1:
            case 2:
            case 3: {
                StressNode* node = ObjectRuntime::make<StressNode>();
                if (node == nullptr) break;
                node->m_tag = static_cast<int32_t>(random() % 100000);
                node->m_other = String::fromCString(spell(node->m_tag).c_str());
                node->m_next = slots->data()[j];
                slots->data()[i] = node;
                break;
            }
            case 4:
                // Garbage at once, so that allocations run the heaps dry.
                for (int k = 0; k < 16; ++k) {
                    if (StressNode* node = ObjectRuntime::make<StressNode>()) {
                        node->m_tag = k;
                        node->m_other = String::fromCString(spell(100 + k).c_str());
                    }
                }
                break;
            case 5:
                slots->data()[i] = nullptr;
                break;
            case 6:
                // Links back into the graph, making cycles.
                if (auto* node = static_cast<StressNode*>(slots->data()[i]))
                    node->m_next = slots->data()[j];
                break;
            case 7: {
                // A fresh slot array that keeps half of the old one's nodes.
                ObjectArray* fresh = ObjectRuntime::newObjectArray(nullptr, kSlots);
                if (fresh == nullptr) break;
                for (int32_t k = 0; k < kSlots; k += 2) fresh->data()[k] = slots->data()[k];
                slots = fresh;
                break;
            }
            default: {
                int steps = 0;
                for (auto* at = static_cast<StressNode*>(slots->data()[i]); at && steps < 40;
                     at = static_cast<StressNode*>(at->m_next), ++steps) {
                    if (at->m_classId != StressNode::kClassId ||
                        !spells(static_cast<String*>(at->m_other), at->m_tag)) {
                        ++state.brokenNodes;
                        break;
                    }
                }
                break;
            }
        }
        if (++operations % 32 == 0) {
            state.operations += 32;
            java_lang_Thread::sleep(0);
        }
        // A collection of the mutator's own, but only once the heaps have
        // run dry since its last one: collections that come by time alone
        // would keep a slow run's heaps from ever running dry.
        if (operations % 4096 == 0 && g_allocationFailures != failuresAtCollection) {
            failuresAtCollection = g_allocationFailures;
            ObjectManager::instance()->gc(ObjectManager::kPeriodic);
        }
    }
}

// Waits in sleeps, where the thread is parked: a mutator may be collecting.
bool joinWhileParked(java_lang_Thread* thread) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (thread->isAlive()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        java_lang_Thread::sleep(1);
    }
    return true;
}

std::mutex g_problemsLock;
std::vector<std::string> g_problems;

// Checks the world with it stopped, and keeps what is wrong.
void checkNow() {
    std::vector<std::string> problems = checkWorldNow();
    std::lock_guard lock(g_problemsLock);
    g_problems.insert(g_problems.end(), problems.begin(), problems.end());
}

bool anyProblem() {
    std::lock_guard lock(g_problemsLock);
    return !g_problems.empty();
}

class ObjectManagerStressTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        g_allocationFailures = 0;
        g_problems.clear();
        // The collector's own hook, counted and checked after.
        MemoryManager::setCollectHook([](int flags) {
            ++g_allocationFailures;
            ObjectManager::instance()->gc(flags);
            checkNow();
        });
    }
};

TEST_F(ObjectManagerStressTest, CheckerFindsAnUnlistedReferenceField) {
    auto* node = ObjectRuntime::make<UnlistedFieldNode>();
    node->m_listed = String::fromCString("listed");
    node->m_unlisted = String::fromCString("unlisted");
    app()->m_midlet = node;
    const std::vector<std::string> problems = checkStoppedWorld(app());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("at unlisted offset " +
                               std::to_string(offsetof(UnlistedFieldNode, m_unlisted))),
              std::string::npos)
        << problems[0];
    app()->m_midlet = nullptr;
}

TEST_F(ObjectManagerStressTest, ThreeMutatorsAndCollectionsKeepTheHeapSound) {
    StressState state;
    std::function<void()> bodies[3];
    java_lang_Thread* threads[3];
    for (int t = 0; t < 3; ++t) {
        bodies[t] = [&state, t] { mutate(state, 1234u + static_cast<unsigned>(t)); };
        threads[t] = startManagedThread(bodies[t]);
        ASSERT_NE(threads[t], nullptr);
    }
    int checks = 0;
    // Parking threads log each park; keep that out of the test's output.
    testing::internal::CaptureStdout();
    // Until the heaps have run dry a few times, so that collections from
    // inside allocations are among those checked. Every collection that is
    // not an allocation's waits for the heaps to have run dry since the last
    // one, so they run dry whatever the speed. A run whose mutators stop
    // moving ends as a failure.
    auto enough = [&] {
        return checks >= 120 && g_allocationFailures >= 3 && state.operations >= 10000;
    };
    int forcedAtFailures = 0;
    long lastOperations = -1;
    int checksWithoutProgress = 0;
    while (!enough() && !anyProblem() && checksWithoutProgress < 2000) {
        java_lang_Thread::sleep(25);
        ++checks;
        if (g_allocationFailures > forcedAtFailures) {
            forcedAtFailures = g_allocationFailures;
            app()->m_objectManager->gc(ObjectManager::kCollectNow);
        }
        checkNow();
        const long operations = state.operations;
        checksWithoutProgress = operations == lastOperations ? checksWithoutProgress + 1 : 0;
        lastOperations = operations;
    }
    EXPECT_LT(checksWithoutProgress, 2000) << "the mutators stopped";
    state.stop = true;
    for (java_lang_Thread* thread : threads) EXPECT_TRUE(joinWhileParked(thread));
    testing::internal::GetCapturedStdout();

    for (const std::string& problem : g_problems) ADD_FAILURE() << problem;
    EXPECT_EQ(state.brokenNodes, 0);
    EXPECT_GT(checks, 10);
    EXPECT_GT(state.operations, 10000);
    EXPECT_GT(g_allocationFailures, 0);
    RecordProperty("checks", checks);
    RecordProperty("allocationFailures", g_allocationFailures);
    RecordProperty("operations", static_cast<int>(state.operations));
}

}  // namespace
