// One level event; `used` is kept in the level-state record.
// Every field is zero on construction; the owning game is kept last.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class cGame;

class cGame_Event : public Object {
    MANAGED_CLASS(Object, ClassId::cGame_Event)
    static ReferenceFieldTable referenceFields();

    explicit cGame_Event(cGame* owner);

    int8_t kind;
    int8_t subject;
    bool repeatable;
    bool used;
    int16_t param1;
    int16_t param2;
    cGame* game;
};
