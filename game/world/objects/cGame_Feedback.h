// An effect played once at a cell, or the flying sprite of a projectile.
// Every field is zero on construction; the owning game is kept last.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class cGame;

class cGame_Feedback : public Object {
    MANAGED_CLASS(Object, ClassId::cGame_Feedback)
    static ReferenceFieldTable referenceFields();

    explicit cGame_Feedback(cGame* owner);

    bool active;
    bool started;
    int8_t animation;
    int8_t cellX;
    int8_t cellY;
    int16_t screenX;
    int16_t screenY;
    int16_t height;
    int8_t frame;
    int32_t time;
    cGame* game;
};
