// The game's shared constants: layout values, per-font metrics, per-unit-type
// tables, unit frame tables, direction steps and the level-state store names.
// An interface of cGame without operations; its content is static fields,
// set once at start-up and never changed (callers never write an element).
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/ClassTable.h"
#include "runtime/Object.h"
#include "runtime/StaticClass.h"

struct IDefines_Statics {
    int32_t scriptBarHeight;
    Object* bytePairs;              // byte[4][2]: per-font metrics
    Object* shortPair;              // short[2]
    Object* bytePairZero;           // byte[2]
    Object* stepTimesA;             // int[9]: ms per step of a scripted sequence
    Object* stepTimesB;             // int[8]
    Object* unitExtents;            // int[12][2]: element 1 = body length in cells
    Object* unitTargetInfo;         // int[12][2]
    Object* effectSprites;          // int[41]: sprite bank index per effect animation
    Object* directionSteps;         // int[4][2]: (dx, dy) of the walkable directions
    Object* levelSaveNames;         // String[4]
    Object* levelTempSaveNames;     // String[4]
    Object* bodyFramesByType;       // int[type][set][facing][]
    Object* overlayFramesByFacing;  // int[set][facing][]
    Object* framesByDirection;      // int[set][direction][]
    int32_t dialCenterY;
};

class IDefines {
public:
    static constexpr uint16_t kClassId = ClassId::IDefines;
    static constexpr uint32_t kStaticReferences[] = {
        offsetof(IDefines_Statics, bytePairs),
        offsetof(IDefines_Statics, shortPair),
        offsetof(IDefines_Statics, bytePairZero),
        offsetof(IDefines_Statics, stepTimesA),
        offsetof(IDefines_Statics, stepTimesB),
        offsetof(IDefines_Statics, unitExtents),
        offsetof(IDefines_Statics, unitTargetInfo),
        offsetof(IDefines_Statics, effectSprites),
        offsetof(IDefines_Statics, directionSteps),
        offsetof(IDefines_Statics, levelSaveNames),
        offsetof(IDefines_Statics, levelTempSaveNames),
        offsetof(IDefines_Statics, bodyFramesByType),
        offsetof(IDefines_Statics, overlayFramesByFacing),
        offsetof(IDefines_Statics, framesByDirection),
    };
    static constexpr StaticGroupInfo kStaticGroup =
        staticGroupInfo<IDefines_Statics>(StaticGroup::IDefines, kStaticReferences);

    // The class initialiser, for the canvas width cGame has set.
    static void staticInit(StaticClass* block);
    // The group and its initialiser's step, for the game layer's registration.
    static void registerStatics();
    // The tables for a canvas of width w; false when the heap ran out.
    static bool fill(IDefines_Statics& statics, int32_t w);
};

inline IDefines_Statics& IDefinesStatics() {
    return staticFields<IDefines_Statics>(StaticGroup::IDefines);
}
