#include "game/promo/IMarquee.h"

#include "game/shell/LiteralIds.h"
#include "game/shell/Unbuilt.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/storage/javax_microedition_rms_RecordStore.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_System.h"

void* IMarquee::getInterface(int32_t interfaceId) {
    if (interfaceId == ObjectRuntime::kRunnableId) return static_cast<java_lang_Runnable*>(this);
    // The CommandListener table comes with the module's input.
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
    s.lineBreaks = ObjectRuntime::newShortArray(50);
    s.newIconVisible = 1;
}

int32_t IMarquee::hitTestTouch(int32_t x, int32_t y) {
    const IMarquee_Statics& s = IMarqueeStatics();
    if (x <= 0 || y <= 0 || s.state == 0 || !s.active) return 0;
    UNBUILT("IMarquee::hitTestTouch areas");
    return 0;
}

bool IMarquee::wasVisited() {
    IMarquee_Statics& s = IMarqueeStatics();
    if (s.available && !s.visitedLookedUp) {
        // Opening without creating fails (an Exception pending) when the
        // record store does not exist: the module was never opened.
        auto* store = javax_microedition_rms_RecordStore::openRecordStore(
            ObjectRuntime::stringLiteral(LiteralId::kPromoVisitedStore), false);
        if (ObjectRuntime::pendingException() == nullptr && store != nullptr) {
            store->closeRecordStore();
            if (ObjectRuntime::pendingException() == nullptr) s.visited = true;
        }
        ObjectRuntime::clearPendingException();
        s.visitedLookedUp = true;
    }
    return s.visited;
}

bool IMarquee::drawNewIcon(javax_microedition_lcdui_Graphics* g, javax_microedition_lcdui_Image* icon,
                           int32_t x, int32_t y, int32_t anchor) {
    IMarquee_Statics& s = IMarqueeStatics();
    if (wasVisited() || !s.available || icon == nullptr || g == nullptr) return false;
    const int64_t now = java_lang_System::currentTimeMillis();
    if (now - s.newIconToggleTime > kNewIconBlinkMs) {
        s.newIconVisible = s.newIconVisible ? 0 : 1;
        s.newIconToggleTime = now;
    }
    if (s.newIconVisible) g->drawImage(icon, x, y, anchor);
    return true;
}

// The module's start, its screen's entry and the lookups the main menu's
// items depend on come with the module's pages: no entries and no link
// until then.
void IMarquee::init(Object*, Object*, int32_t, int32_t, Object*) { UNBUILT("IMarquee::init"); }
void IMarquee::enter(int32_t, int32_t) { UNBUILT("IMarquee::enter"); }
bool IMarquee::isEnabled() {
    UNBUILT("IMarquee::isEnabled");
    return false;
}
int32_t IMarquee::countFlaggedEntries() {
    UNBUILT("IMarquee::countFlaggedEntries");
    return 0;
}
bool IMarquee::readLinkProperty() {
    UNBUILT("IMarquee::readLinkProperty");
    return false;
}
