// Layout of the touch controls, in screen pixels, scaled from the 240-pixel
// design width. A constant holder: the fields are set once at start-up.
#pragma once

#include <cstdint>

#include "runtime/ClassTable.h"
#include "runtime/StaticClass.h"

struct ITouch_Statics {
    int32_t padOffsetX;
    int32_t padOffsetY;
    int32_t padCenterX;
    int32_t padCenterY;
    int32_t buttonAWidth;
    int32_t buttonAHeight;
    int32_t actionButtonX;
    int32_t buttonBWidth;
    int32_t buttonBHeight;
    int32_t itemButtonX;
    int32_t buttonRowY;
    int32_t softKeyZoneSize;
    int32_t gaugeX;
    int32_t messageIndicatorOffsetY;
    int32_t dialInnerRadius;
    int32_t dialOuterRadius;
};

class ITouch {
public:
    static constexpr uint16_t kClassId = ClassId::ITouch;
    static constexpr StaticGroupInfo kStaticGroup =
        staticGroupInfo<ITouch_Statics>(StaticGroup::ITouch);

    // The class initialiser: the layout for the canvas size cGame has set.
    static void staticInit(StaticClass* block);
    // The group and its initialiser's step, for the game layer's registration.
    static void registerStatics();
    // The layout for a canvas of width w and height h.
    static void fill(ITouch_Statics& statics, int32_t w, int32_t h);
};

// d design units at width w: d x w / 240, truncating toward zero in 32 bits.
inline int32_t scaleDesignUnits(int32_t d, int32_t w) {
    return static_cast<int32_t>(static_cast<uint32_t>(d) * static_cast<uint32_t>(w)) / 240;
}

inline ITouch_Statics& ITouchStatics() { return staticFields<ITouch_Statics>(StaticGroup::ITouch); }
