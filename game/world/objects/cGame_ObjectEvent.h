// A pair of a key and an event index. In a zone's list the key is the
// prerequisite event (-1 none); in an item's list it is the game object the
// item is used on.
// Every field is zero on construction; the owning game is kept last.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class cGame;

class cGame_ObjectEvent : public Object {
    MANAGED_CLASS(Object, ClassId::cGame_ObjectEvent)
    static ReferenceFieldTable referenceFields();

    explicit cGame_ObjectEvent(cGame* owner);

    int16_t key;
    int16_t eventIndex;
    cGame* game;
};
