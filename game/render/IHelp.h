// Layout of the help screen, scaled from the 240-pixel design width.
#pragma once

#include <cstdint>

#include "runtime/ClassTable.h"
#include "runtime/StaticClass.h"

struct IHelp_Statics {
    int32_t boxWidth;
    int32_t boxHeight;
    int32_t boxX;
    int32_t boxY;
    int32_t titleY;
    int32_t margin;
    int32_t textX;
    int32_t textTop;
    int32_t textWidth;
    int32_t textHeight;
    int32_t arrowY;
};

class IHelp {
public:
    static constexpr uint16_t kClassId = ClassId::IHelp;
    static constexpr StaticGroupInfo kStaticGroup = staticGroupInfo<IHelp_Statics>(StaticGroup::IHelp);

    // The class initialiser: the layout for cGame's canvas width.
    static void staticInit(StaticClass* block);
    static void registerStatics();
    static void fill(IHelp_Statics& statics, int32_t w);
};

inline IHelp_Statics& IHelpStatics() { return staticFields<IHelp_Statics>(StaticGroup::IHelp); }
