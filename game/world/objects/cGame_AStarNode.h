// The node of the path search; the pool of 150 is reused by every search.
// Every field is zero on construction; the owning game is kept last.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

class cGame;

class cGame_AStarNode : public Object {
    MANAGED_CLASS(Object, ClassId::cGame_AStarNode)
    static ReferenceFieldTable referenceFields();

    explicit cGame_AStarNode(cGame* owner);

    cGame_AStarNode* next;
    cGame_AStarNode* parent;
    int8_t cellX;
    int8_t cellY;
    int32_t g;  // steps from the start: wide, so that a long chain does not wrap
    int8_t h;
    cGame* game;
};
