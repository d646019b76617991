// The visited record, the "new" badge of the game's menu, the shortcut link
// from the properties and the opening of a pending link.
#include "game/promo/IMarquee.h"
#include "game/promo/IMarquee_helpers.h"
#include "game/shell/LiteralIds.h"
#include "platform/host/javax_microedition_midlet_MIDlet.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/storage/javax_microedition_rms_RecordStore.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_System.h"
#include "runtime/lang/java_lang_Thread.h"

using marquee::catchException;
using marquee::elementAt;
using marquee::join;
using marquee::lengthOf;
using marquee::literal;
using marquee::sameText;

namespace {

using RecordStore = javax_microedition_rms_RecordStore;

// Opens the visited store; null (the exception caught) when that fails.
RecordStore* openVisitedStore(bool create) {
    RecordStore* store =
        RecordStore::openRecordStore(literal(LiteralId::kPromoVisitedStore), create);
    if (ObjectRuntime::pendingException() != nullptr) {
        // The answer is not needed here: whichever kind of exception is pending, the caller gets
        // null and treats the store as not opened.
        catchException();
        return nullptr;
    }
    return store;
}

// Closes the store; false when the close failed (the exception caught).
bool closeVisitedStore(RecordStore* store) {
    store->closeRecordStore();
    if (ObjectRuntime::pendingException() == nullptr) return true;
    catchException();
    return false;
}

}  // namespace

// The existence of the store is the whole record, so nothing is written into it. Both flags are
// set before storage is touched, so the badge disappears for this run even when the store can be
// neither opened nor created.
void IMarquee::recordVisit() {
    IMarquee_Statics& s = IMarqueeStatics();
    s.visited = true;
    s.visitedLookedUp = true;
    RecordStore* store = openVisitedStore(false);
    // An existing store is tried first, and one is created only after that fails.
    if (store == nullptr) store = openVisitedStore(true);
    if (store != nullptr) closeVisitedStore(store);
}

// Looks in storage at most once and answers from the flag afterwards. While the module is
// unavailable nothing is looked up or marked as looked up, so a later call can still do it.
bool IMarquee::wasVisited() {
    IMarquee_Statics& s = IMarqueeStatics();
    if (s.available && !s.visitedLookedUp) {
        // Opening without creating fails when the store does not exist: the
        // module was never opened.
        RecordStore* store = openVisitedStore(false);
        if (store != nullptr && closeVisitedStore(store)) s.visited = true;
        // Set after a failed lookup too, otherwise each drawing of the badge would try the store
        // again.
        s.visitedLookedUp = true;
    }
    return s.visited;
}

// The result tells whether the badge applies, not whether it was drawn: it is also true during the
// hidden half of the blink.
bool IMarquee::drawNewIcon(javax_microedition_lcdui_Graphics* g, javax_microedition_lcdui_Image* icon,
                           int32_t x, int32_t y, int32_t anchor) {
    IMarquee_Statics& s = IMarqueeStatics();
    if (wasVisited() || !s.available || icon == nullptr || g == nullptr) return false;
    const int64_t now = java_lang_System::currentTimeMillis();
    // However long the pause since the last call, the icon flips once and the interval restarts
    // from now.
    if (now - s.newIconToggleTime > kNewIconBlinkMs) {
        s.newIconVisible = s.newIconVisible ? 0 : 1;
        s.newIconToggleTime = now;
    }
    if (s.newIconVisible) g->drawImage(icon, x, y, anchor);
    return true;
}

// Needs the language codes and the base link that loadData sets: without codes the loop finds
// nothing and the answer is false.
bool IMarquee::readLinkProperty() {
    IMarquee_Statics& s = IMarqueeStatics();
    bool listed = false;
    for (int32_t i = 0; i < lengthOf(s.languageCodes); ++i) {
        listed = listed || sameText(static_cast<String*>(elementAt(s.languageCodes, i)),
                                    literal(LiteralId::kPromoShortcutLanguage));
    }
    if (!listed) return false;
    String* p = marquee::appProperty(literal(LiteralId::kPromoSpecialParams));
    String* marker = literal(LiteralId::kPromoShortcutMarker);
    // A missing property counts like one without the marker, and the link then comes from a
    // property of its own.
    const int32_t d = p != nullptr ? p->indexOf(marker) : -1;
    if (d < 0) {
        s.linkUrl = marquee::appProperty(literal(LiteralId::kPromoShortcutLink));
        if (s.linkUrl == nullptr) return false;
        s.linkAvailable = 1;
        return true;
    }
    const int32_t markerLength = marker->length();
    // The second copy must end before the property does.
    if (d + 2 * markerLength + 1 >= p->length()) return false;
    String* second = p->substring(d + markerLength + 1, d + 2 * markerLength + 1);
    if (!sameText(second, marker)) return false;
    auto* base = static_cast<String*>(s.linkBase);
    s.linkUrl = base;
    if (!s.linkTemplateCounted) {
        s.linkAvailable = 1;
        return true;
    }
    String* url = join({base, literal(LiteralId::kPromoBaseSuffix)});
    String* placeholder = literal(LiteralId::kPromoPlaceholder);
    const int32_t v = url->indexOf(placeholder);
    // The marker takes the place of the first placeholder only; a link without a placeholder stays
    // as joined.
    if (v >= 0) {
        url = join({url->substring(0, v), marker, url->substring(v + placeholder->length())});
    }
    s.linkUrl = url;
    if (url->length() == 0) return false;
    s.linkAvailable = 1;
    return true;
}

void IMarquee::openPendingLink() {
    IMarquee_Statics& s = IMarqueeStatics();
    auto* link = static_cast<String*>(s.pendingLink);
    if (marquee::isEmpty(link)) return;
    // Cleared before the request, so a request that fails is not repeated by the next call.
    s.pendingLink = nullptr;
    auto* midlet = static_cast<javax_microedition_midlet_MIDlet*>(s.midlet);
    if (midlet != nullptr) {
        // The platform refuses anything but a plain web link before it asks.
        midlet->platformRequest(link);
        // A refused request ends as a cleared Exception and the method goes on. With anything else
        // pending it leaves at once, before the state changes.
        if (!catchException()) return;
        java_lang_Thread::sleep(200);
        if (!catchException()) return;
    }
    s.state = s.linkMode ? kExit : kBrowsing;
    if (midlet != nullptr) midlet->notifyDestroyed();
}
