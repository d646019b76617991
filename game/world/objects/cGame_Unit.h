// Everything that moves in a level: the characters, enemies and scripted figures.
// Every field is zero on construction; the owning game is kept last.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class cGame;

class cGame_Unit : public Object {
    MANAGED_CLASS(Object, ClassId::cGame_Unit)
    static ReferenceFieldTable referenceFields();

    explicit cGame_Unit(cGame* owner);

    bool active;
    int8_t cellX;
    int8_t cellY;
    int8_t frame;
    int8_t previousFrame;
    int8_t action;
    int8_t queuedAction;
    int32_t animTime;
    int8_t direction;
    int8_t type;
    int8_t weaponOverlay;
    int8_t hp;
    int8_t maxHp;
    int8_t targetX;
    int8_t targetY;
    bool animRestarted;
    bool actionChanged;
    bool keepCorpse;
    int64_t actionTime;
    int64_t attackTime;
    bool scripted;
    int32_t corpseTimer;
    cGame* game;
};
