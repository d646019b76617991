// An object of the level map with its doodads.
// Every field is zero on construction; the owning game is kept last.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class ObjectArray;
class cGame;

class cGame_GameObject : public Object {
    MANAGED_CLASS(Object, ClassId::cGame_GameObject)
    static ReferenceFieldTable referenceFields();

    explicit cGame_GameObject(cGame* owner);

    int8_t kind;
    int8_t cellX;
    int8_t cellY;
    bool wallGroup;
    bool isOn;
    bool usable;
    bool mirrored;
    ObjectArray* doodads;
    int8_t doodadCount;
    int16_t screenX;
    int16_t screenY;
    cGame* game;
};
