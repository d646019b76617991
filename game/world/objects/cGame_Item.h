// One item definition in a character's item list.
// Every field is zero on construction; the owning game is kept last.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class ObjectArray;
class cGame;

class cGame_Item : public Object {
    MANAGED_CLASS(Object, ClassId::cGame_Item)
    static ReferenceFieldTable referenceFields();

    explicit cGame_Item(cGame* owner);

    bool owned;
    int8_t category;
    int32_t nameTextId;
    int8_t extra1;
    int16_t extra2;
    int16_t eventCount;
    ObjectArray* events;
    cGame* game;
};
