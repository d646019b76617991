// Interfaces carry no data and do not derive from Object; the object's
// interface-table field is this class's virtual table pointer.
#pragma once

#include <cstdint>

#include "runtime/ClassTable.h"

class Object;
class ObjectArray;
class String;

class javax_microedition_media_Controllable {
public:
    static constexpr uint16_t kClassId = ClassId::javax_microedition_media_Controllable;
    virtual Object* getControl(String* name) = 0;
    virtual ObjectArray* getControls() = 0;
};
