#pragma once

#include <cstdint>

#include "runtime/ClassTable.h"

// Interfaces carry no data and do not derive from Object; the implementing
// object's interface-table field is this class's virtual table pointer.
class java_lang_Runnable {
public:
    static constexpr uint16_t kClassId = ClassId::java_lang_Runnable;
    virtual void run() = 0;
};
