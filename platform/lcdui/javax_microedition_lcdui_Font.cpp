#include "platform/lcdui/javax_microedition_lcdui_Font.h"

#include "platform/lcdui/SystemText.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

using Font = javax_microedition_lcdui_Font;

void Font::initMetrics(Font* font, int32_t face, int32_t style, int32_t size) {
    if (font == nullptr) return;
    font->face = face;
    font->style = style;
    font->size = size;
    SystemText::metrics(font->ascent, font->height);
}

Font* Font::getDefaultFont() {
    StaticClass* statics = StaticClass::instance();
    if (statics == nullptr) return nullptr;
    if (statics->javax_microedition_lcdui_Font_defaultFont == nullptr) {
        Font* font = ObjectRuntime::make<Font>();
        initMetrics(font, 0, 0, 0);
        statics->javax_microedition_lcdui_Font_defaultFont = font;
    }
    return static_cast<Font*>(statics->javax_microedition_lcdui_Font_defaultFont);
}

int32_t Font::textWidth(Font*, String* string, int32_t from, int32_t to) {
    if (string == nullptr || to < from || from < 0 || from > string->length()) return 0;
    return SystemText::textWidth(string->chars() + from, string->length() - from);
}
