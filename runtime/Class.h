// A class record of the class table: name, id, superclass and the offsets of
// the reference fields the collector follows. Records are never registered,
// collected or dispatched on, so the header-shaped first two fields stay zero.
#pragma once

#include <cstdint>

#include "runtime/ClassTable.h"

class String;
class java_io_InputStream;

class Class {
public:
    static constexpr uint16_t kClassId = ClassId::Class;

    // True when record or one of its superclasses has target's class id.
    static bool isSubclassOf(Class* record, Class* target);

    // A stream on the named resource: a file of that path for a name ending
    // in ".bar", else the archive entry; null when there is none. Defined
    // with the resource archive (platform/storage).
    static java_io_InputStream* getResourceAsStream(String* name);

    const void* m_virtualTable;
    uint32_t m_header;
    const char* m_name;
    int32_t m_classId;
    int32_t m_superClassId;
    const uint32_t* m_referenceOffsets;
    int32_t m_referenceCount;
};
