// A small picture attached to a game object.
// Every field is zero on construction; the owning game is kept last.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class cGame;

class cGame_Doodad : public Object {
    MANAGED_CLASS(Object, ClassId::cGame_Doodad)
    static ReferenceFieldTable referenceFields();

    explicit cGame_Doodad(cGame* owner);

    int8_t frame;
    int8_t offsetX;
    int8_t offsetY;
    bool visible;
    bool mirrored;
    cGame* game;
};
