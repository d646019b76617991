/*
 * Computes the help screen's box, text area and arrow position from the canvas width, and sets two
 * cGame fields that depend on the same width.
 */
#include "game/render/IHelp.h"

#include "game/render/ITouch.h"
#include "game/shell/cGame.h"
#include "platform/host/HostGlobals.h"

namespace {
constexpr int kStaticInitStep = 10;
}

void IHelp::registerStatics() {
    StaticClass::registerGroup(kStaticGroup);
    StaticClass::registerInitializer(kStaticInitStep, staticInit);
}

void IHelp::staticInit(StaticClass*) {
    cGame_Statics& s = cGameStatics();
    fill(IHelpStatics(), s.canvasWidth);
    // The menus' corner zones and the message arrows' margin scale the same way.
    s.cornerZoneSize = scaleDesignUnits(40, s.canvasWidth);
    s.messageArrowMargin = scaleDesignUnits(40, s.canvasWidth);
}

void IHelp::fill(IHelp_Statics& s, int32_t w) {
    s.boxWidth = scaleDesignUnits(224, w);
    s.boxHeight = scaleDesignUnits(340, w);
    s.boxX = (kVirtualScreenWidth - s.boxWidth) >> 1;
    // The 20 pixels that lift the box above centre do not scale with the width.
    s.boxY = ((kVirtualScreenHeight - s.boxHeight) >> 1) - 20;
    s.titleY = scaleDesignUnits(12, w);
    s.margin = scaleDesignUnits(15, w);
    s.textX = s.margin + 5;
    s.textTop = s.margin + s.boxY;
    // The margin comes off both sides: at width 240 the text is 224 - 30 = 194 wide and 340 - 30 =
    // 310 high.
    s.textWidth = s.boxWidth - 2 * s.margin;
    s.textHeight = s.boxHeight - 2 * s.margin;
    s.arrowY = scaleDesignUnits(320, w);
}
