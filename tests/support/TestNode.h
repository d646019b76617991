// The managed object of the collector's tests and benchmarks: two listed
// references and a tag, its finalizations counted by tag. Header-only, so
// that the benchmarks use it too.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/Object.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/TestClassIds.h"

class TestNode : public Object {
    MANAGED_CLASS(Object, TestClassId::kNode)
    static ReferenceFieldTable referenceFields() {
        static constexpr uint32_t offsets[] = {MANAGED_FIELD_OFFSET(TestNode, m_next),
                                               MANAGED_FIELD_OFFSET(TestNode, m_other)};
        return {offsets, std::size(offsets)};
    }
    void finalize() override {
        ++finalizations()[static_cast<uint32_t>(m_tag) % kTags];
        Object::finalize();
    }

    static constexpr uint32_t kTags = 64;
    // Finalizations so far of nodes whose tag is tag (modulo kTags).
    static std::atomic<int>* finalizations() {
        static std::atomic<int> counts[kTags];
        return counts;
    }
    static int finalized(int32_t tag) {
        return finalizations()[static_cast<uint32_t>(tag) % kTags];
    }
    static void resetFinalized() {
        for (uint32_t i = 0; i < kTags; ++i) finalizations()[i] = 0;
    }

    Object* m_next;
    Object* m_other;
    int32_t m_tag;
};

// A node with that tag and next; null when the heap is exhausted.
inline TestNode* makeTestNode(int32_t tag, Object* next = nullptr) {
    TestNode* node = ObjectRuntime::make<TestNode>();
    if (node == nullptr) return nullptr;
    node->m_tag = tag;
    node->m_next = next;
    return node;
}
