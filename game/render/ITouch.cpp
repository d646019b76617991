/*
 * Places the touch controls from the canvas size, anchoring the pad and the button row to the
 * bottom edge.
 */
#include "game/render/ITouch.h"

#include "game/shell/cGame.h"

namespace {
constexpr int kStaticInitStep = 14;
}

void ITouch::registerStatics() {
    StaticClass::registerGroup(kStaticGroup);
    StaticClass::registerInitializer(kStaticInitStep, staticInit);
}

void ITouch::staticInit(StaticClass*) {
    fill(ITouchStatics(), cGameStatics().canvasWidth, cGameStatics().canvasHeight);
}

void ITouch::fill(ITouch_Statics& s, int32_t w, int32_t h) {
    // Vertical sizes scale by the width too, so controls keep their proportions whatever the
    // canvas height.
    s.padOffsetX = scaleDesignUnits(50, w);
    s.padOffsetY = scaleDesignUnits(50, w);
    s.padCenterX = s.padOffsetX + 3;
    // At width 320 the offset is 50 x 320 / 240 = 66, which puts the centre at h - 69.
    s.padCenterY = h - s.padOffsetY - 3;
    s.buttonAWidth = scaleDesignUnits(40, w);
    s.buttonAHeight = scaleDesignUnits(40, w);
    s.actionButtonX = w - scaleDesignUnits(30, w);
    s.buttonBWidth = scaleDesignUnits(40, w);
    s.buttonBHeight = scaleDesignUnits(40, w);
    s.itemButtonX = w / 2 + scaleDesignUnits(10, w);
    s.buttonRowY = h - s.buttonBHeight - 5;
    s.softKeyZoneSize = scaleDesignUnits(40, w);
    s.gaugeX = w - 26 - 10;
    // Negative units truncate toward zero as well: width 320 gives -29.
    s.messageIndicatorOffsetY = scaleDesignUnits(-22, w);
    s.dialInnerRadius = scaleDesignUnits(30, w);
    s.dialOuterRadius = scaleDesignUnits(80, w);
}
