// Layout of the scrolling-text screen, scaled from the 240-pixel design width.
#pragma once

#include <cstdint>

#include "runtime/ClassTable.h"
#include "runtime/StaticClass.h"

struct IAbout_Statics {
    int32_t boxWidth;
    int32_t boxHeight;
    int32_t boxX;  // also the text clip's x
    int32_t boxY;
    int32_t textTop;
    int32_t textHeight;
};

class IAbout {
public:
    static constexpr uint16_t kClassId = ClassId::IAbout;
    static constexpr StaticGroupInfo kStaticGroup = staticGroupInfo<IAbout_Statics>(StaticGroup::IAbout);

    static void staticInit(StaticClass* block);
    static void registerStatics();
    static void fill(IAbout_Statics& statics, int32_t w);
};

inline IAbout_Statics& IAboutStatics() { return staticFields<IAbout_Statics>(StaticGroup::IAbout); }
