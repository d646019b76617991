// Players carry the class id of the interface they stand for (the null
// player Object's), so the superclass table cannot vouch for their C++ base
// as it does in ObjectRuntime::make; otherwise this is the same allocation.
#pragma once

#include <new>
#include <utility>

#include "runtime/ObjectRuntime.h"

namespace media {

template <class T, class... Args>
T* makePlayer(Args&&... args) {
    void* block = ObjectRuntime::newObject(sizeof(T), 0);
    if (block == nullptr) return nullptr;
    ObjectRuntime::stampHeader(block, T::kClassId);
    if constexpr (sizeof...(Args) == 0) {
        return ::new (block) T;  // "T()" would wipe the stamped header
    } else {
        return ::new (block) T(std::forward<Args>(args)...);
    }
}

}  // namespace media
