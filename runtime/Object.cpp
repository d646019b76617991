/*
 * Default behaviour for managed objects: the address serves as identity for equality, hash and
 * text, and the class id leads to the class record.
 */
#include "runtime/Object.h"

#include <cstdio>

#include "runtime/Class.h"
#include "runtime/Log.h"
#include "runtime/Monitor.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"

void Object::finalize() {
    // The sweep calls this before it overwrites the class id and frees the block.
    ObjectRuntime::releaseMonitor(this);
}

bool Object::equals(Object* other) {
    return other == this;
}

Object* Object::clone() {
    ObjectRuntime::report("clone");
    return nullptr;
}

String* Object::toString() {
    char text[64];
    // The whole address: on a 64-bit build it no longer fits the device's %x.
    snprintf(text, sizeof text, "Object_id=%d @0x%llx", m_classId,
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
    return String::fromCString(text);
}

int32_t Object::hashCode() {
    // Keeps the low 32 bits: 0x100000010 gives 16, so distinct 64-bit addresses may share a hash.
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(this));
}

void* Object::getInterface(int32_t) {
    return nullptr;
}

Class* Object::getClass(Object* object) {
    if (object == nullptr) return nullptr;
    return ObjectRuntime::classById(object->m_classId);
}
