/*
 * Creates and caches font objects whose measurements come from the one system font through
 * SystemText. The default font and the cache sit in the class's statics and are made on first use,
 * provided StaticClass::instance() is not null. A failed font allocation returns null and caches
 * no font, so a later call tries again.
 */
#include "platform/lcdui/javax_microedition_lcdui_Font.h"

#include "platform/lcdui/SystemText.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_Integer.h"
#include "runtime/util/java_util_Hashtable.h"

using Font = javax_microedition_lcdui_Font;

namespace {
constexpr int32_t kCacheBuckets = 4;
}  // namespace

void Font::initMetrics(Font* font, int32_t face, int32_t style, int32_t size) {
    // Accepts the null of a failed allocation, which getDefaultFont passes on unchecked.
    if (font == nullptr) return;
    font->face = face;
    font->style = style;
    font->size = size;
    SystemText::metrics(font->ascent, font->height);
}

Font* Font::getDefaultFont() {
    if (StaticClass::instance() == nullptr) return nullptr;
    javax_microedition_lcdui_Font_Statics& statics = javax_microedition_lcdui_FontStatics();
    if (statics.defaultFont == nullptr) {
        // Kept apart from fontCache, so getFont(0, 0, 0) yields a different object from this one.
        Font* font = ObjectRuntime::make<Font>();
        initMetrics(font, 0, 0, 0);
        statics.defaultFont = font;
    }
    return static_cast<Font*>(statics.defaultFont);
}

Font* Font::getFont(int32_t face, int32_t style, int32_t size) {
    if (StaticClass::instance() == nullptr) return nullptr;
    javax_microedition_lcdui_Font_Statics& statics = javax_microedition_lcdui_FontStatics();
    if (statics.fontCache == nullptr) {
        statics.fontCache = ObjectRuntime::make<java_util_Hashtable>(kCacheBuckets);
        if (statics.fontCache == nullptr) return nullptr;
    }
    // The MIDP values occupy distinct bits, so their union names the font.
    auto* key = ObjectRuntime::make<java_lang_Integer>(face | style | size);
    if (key == nullptr) return nullptr;
    auto* cache = static_cast<java_util_Hashtable*>(statics.fontCache);
    if (Object* hit = cache->get(key)) return static_cast<Font*>(hit);
    Font* font = ObjectRuntime::make<Font>();
    if (font == nullptr) return nullptr;
    initMetrics(font, face, style, size);
    cache->put(key, font);
    return font;
}

int32_t Font::textWidth(Font*, String* string, int32_t from, int32_t to) {
    // A from equal to the length passes this test; zero characters are then measured and the width
    // is 0.
    if (string == nullptr || to < from || from < 0 || from > string->length()) return 0;
    return SystemText::textWidth(string->chars() + from, string->length() - from);
}
