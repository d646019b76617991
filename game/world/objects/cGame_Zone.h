// A zone of the level map: the object events its entry fires, each waiting
// for its prerequisite event.
// Every field is zero on construction; the owning game is kept last.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class ObjectArray;
class cGame;

class cGame_Zone : public Object {
    MANAGED_CLASS(Object, ClassId::cGame_Zone)
    static ReferenceFieldTable referenceFields();

    explicit cGame_Zone(cGame* owner);

    int8_t entryCount;
    ObjectArray* entries;  // cGame_ObjectEvent
    cGame* game;
};
