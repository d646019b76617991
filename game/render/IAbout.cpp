/*
 * Derives a centred box and the text area inside it from cGame's canvas width, which has to be set
 * before the registered initialiser runs.
 */
#include "game/render/IAbout.h"

#include "game/render/ITouch.h"
#include "game/shell/cGame.h"
#include "platform/host/HostGlobals.h"

namespace {
constexpr int kStaticInitStep = 13;
}

void IAbout::registerStatics() {
    StaticClass::registerGroup(kStaticGroup);
    StaticClass::registerInitializer(kStaticInitStep, staticInit);
}

void IAbout::staticInit(StaticClass*) { fill(IAboutStatics(), cGameStatics().canvasWidth); }

void IAbout::fill(IAbout_Statics& s, int32_t w) {
    s.boxWidth = scaleDesignUnits(224, w);
    s.boxHeight = scaleDesignUnits(340, w);
    s.boxX = (kVirtualScreenWidth - s.boxWidth) >> 1;
    s.boxY = (kVirtualScreenHeight - s.boxHeight) >> 1;
    // The text starts lower by the same amount its height shrinks, so text and box share one
    // bottom edge.
    s.textTop = s.boxY + scaleDesignUnits(5, w);
    s.textHeight = s.boxHeight - scaleDesignUnits(5, w);
}
