/*
 * Gives the promotion module its shared helpers, its static defaults and its one-time start. The
 * array readers turn a null array, the wrong kind of array or an index out of range into null, 0
 * or false, so callers need not test first. staticInit fills the static block with defaults; init
 * then stores the screen layout, the MIDlet and the display there and hands over to loadData.
 * State lives in that block and not in the instance.
 */
#include "game/promo/IMarquee.h"

#include <cstdarg>
#include <cstdio>

#include "game/promo/IMarquee_helpers.h"
#include "game/shell/LiteralIds.h"
#include "platform/host/javax_microedition_midlet_MIDlet.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"
#include "runtime/lang/java_lang_Throwable.h"

namespace marquee {

String* join(std::initializer_list<String*> parts) {
    auto* buffer = ObjectRuntime::make<StringBuffer>();
    if (buffer == nullptr) return nullptr;
    for (String* part : parts) {
        if (part != nullptr) buffer->append(part);
    }
    return buffer->toString();
}

String* appProperty(String* key) {
    auto* midlet = static_cast<javax_microedition_midlet_MIDlet*>(IMarqueeStatics().midlet);
    if (midlet == nullptr || key == nullptr) return nullptr;
    return midlet->getAppProperty(key);
}

bool sameText(String* a, String* b) { return a != nullptr && b != nullptr && a->equals(b); }

bool isEmpty(String* s) { return s == nullptr || s->length() == 0; }

bool upperEquals(String* s, int32_t literalNumber) {
    return s != nullptr && sameText(s->toUpperCase(), literal(literalNumber));
}

// The cast from Object proves nothing about the kind of array, so the class id is checked before
// the length and data are used. A null result can mean a null element as well as a bad index.
Object* elementAt(Object* array, int32_t i) {
    auto* a = static_cast<ObjectArray*>(array);
    if (a == nullptr || a->m_classId != ClassId::ObjectArray || i < 0 || i >= a->m_length) {
        return nullptr;
    }
    return a->data()[i];
}

int32_t intAt(Object* array, int32_t i) {
    auto* a = static_cast<IntArray*>(array);
    if (a == nullptr || a->m_classId != ClassId::IntArray || i < 0 || i >= a->m_length) return 0;
    return a->data()[i];
}

bool boolAt(Object* array, int32_t i) {
    auto* a = static_cast<BoolArray*>(array);
    if (a == nullptr || a->m_classId != ClassId::BoolArray || i < 0 || i >= a->m_length) {
        return false;
    }
    return a->data()[i] != 0;
}

int32_t lengthOf(Object* array) {
    return array != nullptr ? static_cast<Array*>(array)->m_length : 0;
}

int32_t widthOf(Object* image) {
    return image != nullptr ? static_cast<javax_microedition_lcdui_Image*>(image)->getWidth() : 0;
}

int32_t heightOf(Object* image) {
    return image != nullptr ? static_cast<javax_microedition_lcdui_Image*>(image)->getHeight() : 0;
}

// True means nothing is pending any more, either because nothing was thrown or because an
// Exception was cleared. Another Throwable, such as an Error, stays pending and gives false, so
// the caller must let it travel on.
bool catchException() {
    java_lang_Throwable* thrown = ObjectRuntime::pendingException();
    if (thrown == nullptr) return true;
    if (!ObjectRuntime::instanceOf(reinterpret_cast<Object*>(thrown), ClassId::java_lang_Exception)) {
        return false;
    }
    ObjectRuntime::clearPendingException();
    return true;
}

// Only the first damage is logged, as the flag stays set afterwards; text beyond 255 characters is
// cut.
void reportPackDamage(const char* format, ...) {
    IMarquee_Statics& s = IMarqueeStatics();
    if (s.packDamageLogged) return;
    s.packDamageLogged = true;
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    logMessage("IMarquee: damaged pack: %s; the rest of it reads as absent", text);
}

}  // namespace marquee

// Each cast may shift the pointer to that base's part of the object, so the caller must treat the
// result as exactly the interface it asked for.
void* IMarquee::getInterface(int32_t interfaceId) {
    if (interfaceId == ObjectRuntime::kRunnableId) return static_cast<java_lang_Runnable*>(this);
    if (interfaceId == ObjectRuntime::kCommandListenerId) {
        return static_cast<javax_microedition_lcdui_CommandListener*>(this);
    }
    return nullptr;
}

void IMarquee::run() {}

void IMarquee::staticInit(StaticClass*) {
    IMarquee_Statics& s = IMarqueeStatics();
    s.expectedVersion = ObjectRuntime::stringLiteral(LiteralId::kPromoVersion);
    s.packVersion = ObjectRuntime::stringLiteral(LiteralId::kEmpty);
    s.accentColour = 0xCF0900;
    s.softKeyMarginX = 2;
    s.softKeyMarginY = 2;
    s.packOptions = ObjectRuntime::newBooleanArray(1);
    s.optionalStep = ObjectRuntime::newIntArray(1);
    s.absentStepCounter = -1;
    s.lastFixedStep = 8;
    s.uiImageCount = 14;
    s.glyphFieldX = 0;
    s.glyphFieldY = 1;
    s.glyphFieldWidth = 2;
    s.glyphFieldHeight = 3;
    ObjectArray* names = ObjectRuntime::newObjectArray(nullptr, 3);
    s.listPropertyNames = names;
    for (int32_t i = 0; i < 3; ++i) Array::storeReference(names, i, ObjectRuntime::stringLiteral(LiteralId::kPromoListProperties + i));
    s.languageCodes = ObjectRuntime::newObjectArray(nullptr, 0);
    s.presentCount = -1;
    s.linkBase = ObjectRuntime::stringLiteral(LiteralId::kEmpty);
    // A count plus two shorts for each of the kMaxWrappedLines lines takes 1 + 2 * 24 = 49, which
    // fits in 50.
    s.lineBreaks = ObjectRuntime::newShortArray(50);
    s.newIconVisible = 1;
}

void IMarquee::init(javax_microedition_midlet_MIDlet* midlet, Object* display, int32_t width,
                    int32_t height, Object* listener) {
    IMarquee_Statics& s = IMarqueeStatics();
    s.screenWidth = width;
    s.screenHeight = height;
    s.halfWidth = width >> 1;
    s.halfHeight = height >> 1;
    // The divisions round down: a height of 320 gives 16, 160 and 297.
    s.topMargin = height * 5 / 100;
    s.middleY = height / 2;
    s.bottomY = height * 93 / 100;
    // The layout above is renewed on each call, but the rest runs once, with a set midlet marking
    // it as done. A call without a display leaves midlet as it was, so a later call can still
    // finish the start.
    if (s.midlet != nullptr || display == nullptr) return;
    if (listener != nullptr) {
        s.hasCommandListener = true;
        if (s.instance == nullptr) s.instance = ObjectRuntime::make<IMarquee>();
        s.commandListener = listener;
    }
    s.midlet = midlet;
    s.display = display;
    loadData();
}
