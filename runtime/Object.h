// The managed object model: the header every managed object starts with and
// the six common virtual operations, in their fixed order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>  // std::size, for the reference-field tables

#include "runtime/ClassTable.h"

class String;
class Class;

// Offsets of a class's reference fields, its base classes' included. Each
// managed class lists them once in a static table; the collector follows them.
struct ReferenceFieldTable {
    const uint32_t* offsets;
    uint32_t count;
};

class Object {
public:
    static constexpr uint16_t kClassId = ClassId::Object;
    static constexpr uint16_t kFreedClassId = 0xFEEE;
    // Classes with reference fields declare their own; the rest inherit this.
    static ReferenceFieldTable referenceFields() { return {nullptr, 0}; }

    // Fields are written by the allocation stamp before construction, so the
    // constructor leaves them alone.
    Object() {}

    virtual void finalize();
    virtual bool equals(Object* other);
    virtual Object* clone();
    virtual String* toString();
    virtual int32_t hashCode();
    virtual void* getInterface(int32_t interfaceId);

    // The object's class record, or null.
    static Class* getClass(Object* object);

    uint16_t m_classId;
    uint8_t m_collectable;
    uint8_t m_marked;
};

// Object::m_marked: any of the low four bits set means marked.
inline constexpr uint8_t kMarkBits = 0x0F;
// Object::m_marked: set once a monitor entry has been bound to the object, so
// that sweeping the many objects that never had one skips the table search.
inline constexpr uint8_t kHadMonitorBit = 0x10;

// Offset of a field in a managed class, for reference-field tables.
#define MANAGED_FIELD_OFFSET(Type, field) static_cast<uint32_t>(offsetof(Type, field))

// Declares a managed class's id and C++ base; the base is checked against the
// superclass table wherever the class is allocated.
#define MANAGED_CLASS(Base, Id) \
public:                         \
    using Super = Base;         \
    static constexpr uint16_t kClassId = Id;
