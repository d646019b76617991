// Entry points of the runtime used by every managed class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "runtime/ClassTable.h"
#include "runtime/Object.h"

class Class;
class String;

namespace ObjectRuntime {

// movable 0: a zeroed, registered block of the object heap (null when the heap
// is exhausted after a collection and a retry, or the registry cannot grow). movable 1: a zeroed
// raw block of the movable heap, or of the C heap when that fails, not registered.
void* newObject(size_t size, int movable);

// The construction stamp: class id, collectable, marked. Thread objects are
// not collectable while their thread runs.
void stampHeader(void* block, uint16_t classId);

// Installs a class's reference-field table on the first instance; later calls
// for the same class change nothing.
void registerReferenceFields(uint16_t classId, const ReferenceFieldTable& table);

// The record of a class id, or null.
Class* classById(int32_t classId);
// The class table, indexed by class id (valid while the application runs).
Class* classTable();

bool instanceOf(Object* object, int32_t classId);

// String literal n of the pool; null (after a report) when the pool is
// missing or n lies outside it.
String* stringLiteral(int32_t n);

// A zeroed block of n bytes from the movable heap, or the C heap when that
// heap has none. When owner is given, *owner receives the block and, for a
// movable block, is recorded as the pointer that compaction rewrites.
void* allocateRaw(size_t n, void** owner = nullptr);
// Returns a block from allocateRaw (or any heap block) to where it came from.
void freeRaw(void* pointer);

template <class T>
constexpr bool hasCheckedBase() {
    if constexpr (std::is_same_v<T, Object>) {
        return true;
    } else {
        return std::is_base_of_v<typename T::Super, T> &&
               kSuperClassIds[T::kClassId] == T::Super::kClassId;
    }
}

// Allocates, stamps and constructs a managed object; null when the object
// heap is exhausted.
template <class T, class... Args>
T* make(Args&&... args) {
    static_assert(hasCheckedBase<T>(), "C++ base differs from the superclass table");
    void* block = newObject(sizeof(T), 0);
    if (block == nullptr) return nullptr;
    stampHeader(block, T::kClassId);
    registerReferenceFields(T::kClassId, T::referenceFields());
    // Default-initialisation without arguments: "T()" would value-initialise
    // and wipe the stamped header.
    if constexpr (sizeof...(Args) == 0) {
        return ::new (block) T;
    } else {
        return ::new (block) T(std::forward<Args>(args)...);
    }
}

}  // namespace ObjectRuntime
