// A playable character: its unit, items, ammunition and weapon.
// Every field is zero on construction; the owning game is kept last.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class ByteArray;
class ObjectArray;
class cGame_Unit;
class cGame;

class cGame_Players : public Object {
    MANAGED_CLASS(Object, ClassId::cGame_Players)
    static ReferenceFieldTable referenceFields();

    explicit cGame_Players(cGame* owner);

    cGame_Unit* unit;
    int8_t itemCount;
    ObjectArray* items;
    int8_t selectedItem;
    int8_t ownedItemCount;
    ByteArray* ammo;
    int8_t weapon;
    bool turnLeftPending;
    bool turnRightPending;
    bool turnAroundPending;
    int8_t level;
    bool aimStance;
    cGame* game;
};
