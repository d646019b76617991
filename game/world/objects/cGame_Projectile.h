// A thrown or launched object in flight, with its own sprite.
// Every field is zero on construction; the owning game is kept last.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class cGame_Feedback;
class cGame;

class cGame_Projectile : public Object {
    MANAGED_CLASS(Object, ClassId::cGame_Projectile)
    static ReferenceFieldTable referenceFields();

    explicit cGame_Projectile(cGame* owner);

    bool active;
    cGame_Feedback* sprite;
    int64_t launchTime;
    int8_t kind;
    int16_t startX;
    int16_t startY;
    int16_t endX;
    int16_t endY;
    int16_t distance;
    int8_t launcherValue;
    int32_t targetCellX;
    int32_t targetCellY;
    cGame* game;
};
