#pragma once

#include <cstdint>

#include "runtime/ClassTable.h"

class Object;

// Interfaces carry no data and do not derive from Object; the implementing
// object's interface-table field is this class's virtual table pointer.
class java_util_Enumeration {
public:
    static constexpr uint16_t kClassId = ClassId::java_util_Enumeration;
    virtual bool hasMoreElements() = 0;
    virtual Object* nextElement() = 0;
};
