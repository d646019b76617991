/*
 * Walks an application's object registry against its two heaps and lists what doesn't fit as text.
 * A first pass marks where registered objects start; a second holds their words, listed fields and
 * array elements against those marks, and the heaps' own invariants come last. checkWorldNow runs
 * this between suspending and resuming the other threads. fieldsTheCheckerMisses tests the check
 * itself by shortening a class's offset table in place and restoring it after each try.
 */
#include "tests/support/WorldChecker.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "runtime/Class.h"
#include "runtime/MemoryManager.h"
#include "runtime/ObjectManager.h"
#include "runtime/StaticClass.h"

namespace {

std::string hex(const void* p) {
    char text[32];
    snprintf(text, sizeof text, "%p", p);
    return text;
}

}  // namespace

std::vector<std::string> checkStoppedWorld(Application* app) {
    std::vector<std::string> problems;
    // Past 20 lines the text is dropped but the walk goes on. Heap failures come last, so 20
    // object problems leave no room for them.
    auto report = [&](const std::string& text) {
        if (problems.size() < 20) problems.push_back(text);
    };
    ObjectManager* manager = app->m_objectManager;
    MemoryManager* heap = app->m_objectHeap;
    // One byte per heap word: set where a registered object starts. Every
    // registered object lies in the object heap.
    const auto heapStart = reinterpret_cast<uintptr_t>(heap->regionStart());
    // With 8-byte words, an object 64 bytes into the heap sets starts[8]. The map must be complete
    // before the second loop, since a field may refer to an object registered later.
    std::vector<uint8_t> starts(static_cast<size_t>(heap->heapSize()) / sizeof(uintptr_t));
    for (int32_t i = 0; i < manager->m_count; ++i) {
        const auto at = reinterpret_cast<uintptr_t>(manager->m_objects[i]);
        if (heap->contains(manager->m_objects[i]))
            starts[(at - heapStart) / sizeof(uintptr_t)] = 1;
    }
    // The heap test comes first because it keeps the index inside starts. The alignment test
    // matters too: with 8-byte words, offset 68 also divides to 8 and would pass for the object at
    // 64.
    auto isRegistered = [&](uintptr_t value) {
        return heap->contains(reinterpret_cast<const void*>(value)) &&
               value % sizeof(uintptr_t) == 0 && starts[(value - heapStart) / sizeof(uintptr_t)];
    };
    auto checkReference = [&](const Object* from, const char* where, const Object* to) {
        if (to != nullptr && heap->contains(to) && !isRegistered(reinterpret_cast<uintptr_t>(to)))
            report(std::string(where) + " of " + hex(from) + " leads to freed " + hex(to));
    };
    for (int32_t i = 0; i < manager->m_count; ++i) {
        const Object* object = manager->m_objects[i];
        const uint16_t id = object->m_classId;
        if (id >= ObjectRuntime::kClassCount) {
            report("registered object " + hex(object) + " has class id " + std::to_string(id));
            continue;
        }
        const Class* record = &app->m_statics->m_classes[id];
        const uint32_t* offsets = record->m_referenceOffsets;
        // Without a table both ends are null, so the search finds nothing and the field loop
        // doesn't run.
        const uint32_t* offsetsEnd = offsets ? offsets + record->m_referenceCount : nullptr;
        const size_t size = manager->objectSize(i);
        const auto* bytes = reinterpret_cast<const unsigned char*>(object);
        for (size_t at = 0; at + sizeof(uintptr_t) <= size; at += sizeof(uintptr_t)) {
            uintptr_t word;
            memcpy(&word, bytes + at, sizeof word);
            // A registered address at a listed offset is skipped; the same address anywhere else
            // in the object is a reference the class table doesn't name.
            if (!isRegistered(word) || std::find(offsets, offsetsEnd, at) != offsetsEnd) continue;
            report(std::string(record->m_name) + " " + hex(object) + " holds " +
                   hex(reinterpret_cast<void*>(word)) + " at unlisted offset " +
                   std::to_string(at));
        }
        for (const uint32_t* offset = offsets; offset != offsetsEnd; ++offset) {
            const Object* to;
            memcpy(&to, bytes + *offset, sizeof to);
            checkReference(object, "a field", to);
        }
        if (id == ObjectArray::kClassId) {
            // Read as memory: the array may be the one under construction on
            // the thread whose allocation asked for the collection.
            int32_t length;
            const Object* const* elements;
            memcpy(&length, bytes + offsetof(Array, m_length), sizeof length);
            memcpy(&elements, bytes + offsetof(Array, m_elements), sizeof elements);
            // An array whose elements pointer is still null is passed over, whatever its length.
            for (int32_t e = 0; e < length && elements != nullptr; ++e)
                checkReference(object, "an element", elements[e]);
        }
    }
    std::string why;
    if (!heap->checkInvariants(&why)) report("object heap: " + why);
    if (!app->m_movableHeap->checkInvariants(&why)) report("movable heap: " + why);
    return problems;
}

std::string joinedProblems(const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& line : problems) all += line + "\n";
    return all;
}

std::vector<std::string> checkWorldNow() {
    ApplicationImpl* impl = ApplicationImpl::instance();
    impl->suspendOtherThreads();
    std::vector<std::string> problems = checkStoppedWorld(Application::instance());
    impl->resumeOtherThreads();
    return problems;
}

std::string fieldsTheCheckerMisses(Application* app, uint16_t classId) {
    Class& record = app->m_statics->m_classes[classId];
    const uint32_t* offsets = record.m_referenceOffsets;
    const int32_t count = record.m_referenceCount;
    if (offsets == nullptr || count <= 0) return std::string(record.m_name) + " lists no field\n";
    std::string missed;
    for (int32_t cut = 0; cut < count; ++cut) {
        // For offsets {8, 16, 24} and cut 1 the class briefly lists {8, 24}, so an object with a
        // registered reference at 16 must bring a line about offset 16.
        std::vector<uint32_t> fewer(offsets, offsets + count);
        fewer.erase(fewer.begin() + cut);
        record.m_referenceOffsets = fewer.data();
        record.m_referenceCount = count - 1;
        const std::vector<std::string> problems = checkStoppedWorld(app);
        // The table is put back at once, because fewer is freed at the end of this turn and the
        // record would be left pointing into it.
        record.m_referenceOffsets = offsets;
        record.m_referenceCount = count;
        const std::string expected = "at unlisted offset " + std::to_string(offsets[cut]);
        // One line is enough. The space after the name keeps out a class whose name only begins
        // with this one.
        const bool found = std::any_of(problems.begin(), problems.end(), [&](const std::string& line) {
            return line.rfind(std::string(record.m_name) + " ", 0) == 0 &&
                   line.find(expected) != std::string::npos;
        });
        if (!found)
            missed += std::string(record.m_name) + ": offset " + std::to_string(offsets[cut]) +
                      " cut, not reported\n";
    }
    return missed;
}
