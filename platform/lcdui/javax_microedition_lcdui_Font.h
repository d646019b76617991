// A MIDP font description. Every font has the metrics of the one system font,
// whatever its face, style and size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/Object.h"
#include "runtime/StaticClass.h"

struct javax_microedition_lcdui_Font_Statics {
    Object* defaultFont;
    Object* fontCache;  // a java_util_Hashtable
};

class javax_microedition_lcdui_Font : public Object {
    MANAGED_CLASS(Object, ClassId::javax_microedition_lcdui_Font)

    virtual int32_t getSize() { return size; }
    virtual int32_t getHeight() { return height; }
    int32_t getBaselinePosition() { return ascent; }

    // Face, style and size 0, made on first use.
    static javax_microedition_lcdui_Font* getDefaultFont();
    // One font object per combination, kept in the statics' font cache.
    static javax_microedition_lcdui_Font* getFont(int32_t face, int32_t style, int32_t size);
    // The values and the system font's metrics (both 0 when the window system
    // gives none).
    static void initMetrics(javax_microedition_lcdui_Font* font, int32_t face, int32_t style,
                            int32_t size);
    // Width of the string's characters from `from` to its end; 0 when to <
    // from or from lies outside the string.
    static int32_t textWidth(javax_microedition_lcdui_Font* font, String* string, int32_t from,
                             int32_t to);
    static constexpr uint32_t kStaticReferences[] = {
        offsetof(javax_microedition_lcdui_Font_Statics, defaultFont),
        offsetof(javax_microedition_lcdui_Font_Statics, fontCache),
    };
    static constexpr StaticGroupInfo kStaticGroup =
        staticGroupInfo<javax_microedition_lcdui_Font_Statics>(
            StaticGroup::javax_microedition_lcdui_Font, kStaticReferences);

    int32_t face;
    int32_t style;
    int32_t size;
    int32_t ascent;  // tmAscent, the baseline position
    int32_t height;  // tmHeight
};

inline javax_microedition_lcdui_Font_Statics& javax_microedition_lcdui_FontStatics() {
    return staticFields<javax_microedition_lcdui_Font_Statics>(
        StaticGroup::javax_microedition_lcdui_Font);
}
