// Level scripts of the second kind, with the two rows of game objects its
// scripts move together.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class cGame;
class ShortArray;

class KVXCode_03 : public Object {
    MANAGED_CLASS(Object, ClassId::KVXCode_03)
    static ReferenceFieldTable referenceFields();
    static constexpr int32_t kRowLength = 7;

    // Stores the game and fills the two rows.
    explicit KVXCode_03(cGame* game);

    static cGame* game();

    ShortArray* rowObjectsA;
    ShortArray* rowObjectsB;
};
