// Touch input: the zone lists and their hit test, the three pointer
// handlers, the dial, touch steering, the keys touch presses on the game's
// behalf and the delayed touch activation.
#include "game/promo/IMarquee.h"
#include "game/render/IDefines.h"
#include "game/render/ITouch.h"
#include "game/render/QXLibPlayer.h"
#include "game/scripts/ScriptTrace.h"
#include "game/shell/SensibleRectangle.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/util/java_util_Vector.h"
#include "wince/WinCE.h"

namespace {

// Turns pointer events into key state for the game. Zones are registered in two lists; each press,
// drag or release sets one of three flags and calls updatePointer, which stores the position and
// the zone hit in each list. Later, updateTouchKeys and touchToDirectionKey read that shared state
// in cGameStatics and either set touchKey or send a real key press and release. A handler must set
// its flags before it calls updatePointer, because the dial is only read on a release.
constexpr int32_t kTapMs = 200;
constexpr int32_t kLongPressMs = 400;
constexpr int32_t kDialCentreX = 240;
// Bounds of r = ay * 65536 / ax between the dial's bands.
constexpr int32_t kFlatBand = 17040;      // below: level
// Ratios carry 16 fraction bits, so 65536 is a slope of 1, or 45 degrees.
constexpr int32_t kDiagonalBand = 65536;  // up to: the lower diagonal
// About 3.75, close to 75 degrees; kFlatBand is about 0.26, close to 15 degrees.
constexpr int32_t kSteepBand = 0x3BFFF;   // above: upright
// The steering dead zone around the character's cell centre.
constexpr int32_t kDeadZoneX = 27;
// Half a cell step, rounded down: neighbouring cells lie 54 pixels across and 27 down from each
// other.
constexpr int32_t kDeadZoneY = 13;

enum ZoneId : int32_t {
    kZonePadLeft = 10,
    kZonePadUp = 11,
    kZonePadRight = 12,
    kZonePadDown = 13,
    kZoneAction = 14,
    kZoneSecondAction = 15,
    kZoneStopsSteering = 999,
    kZoneLeftSoftKey = 1001,
};

int64_t tickNow() { return static_cast<int64_t>(GetTickCount()); }

SensibleRectangle* zoneIn(Object* zone) { return static_cast<SensibleRectangle*>(zone); }

// -1 matches no ZoneId, so a switch on a null zone falls to its default.
int32_t zoneId(Object* zone) { return zone != nullptr ? zoneIn(zone)->id : -1; }

// A locked list ignores the new zone. When memory runs out, the list and the touched zone stay as
// they were.
void addZone(java_util_Vector* zones, bool locked, Object*& touched, int32_t x, int32_t y,
             int32_t width, int32_t height, int32_t id) {
    if (locked) return;
    if (ObjectRuntime::isNullReported(zones)) return;
    auto* zone = ObjectRuntime::make<SensibleRectangle>(x, y, width, height, id);
    if (zone == nullptr) {
        ObjectRuntime::report("cGame: no memory for touch zone %d", id);
        return;
    }
    zones->addElement(zone);
    // The remembered hit was found without this zone, so it is dropped until the next pointer
    // event tests again.
    touched = nullptr;
}

// The last-registered zone of the list that holds (x, y), or null.
SensibleRectangle* hitTest(Object* list, int32_t x, int32_t y) {
    auto* zones = static_cast<java_util_Vector*>(list);
    if (zones == nullptr) return nullptr;
    // Runs backwards so that, where two zones overlap, the one added later wins.
    for (int32_t i = zones->size() - 1; i >= 0; --i) {
        auto* zone = static_cast<SensibleRectangle*>(zones->elementAt(i));
        if (zone != nullptr && zone->contains(x, y)) return zone;
    }
    return nullptr;
}

// A start of 0 makes updateLongPress take a fresh time stamp when it is next armed.
void clearLongPress(cGame_Statics& s) {
    s.longPressArmed = false;
    s.longPressStart = 0;
    s.longPressed = false;
}

void clearPointerFlags(cGame_Statics& s) {
    s.touchDragged = false;
    s.pointerDown = false;
    s.touchReleased = false;
    s.pointerPressTime = 0;
}

// The cross-promotion module's side of each pointer event.
void moduleOnPress(int32_t x, int32_t y) {
    const int32_t c = IMarquee::hitTestTouch(x, y);
    if (c != 0) IMarqueeStatics().pointerAction = c;
}

// Clears the old action first, so sliding off a target leaves none selected.
void moduleOnDrag(int32_t x, int32_t y) {
    IMarquee_Statics& m = IMarqueeStatics();
    m.touchAction = 0;
    m.pointerAction = 0;
    moduleOnPress(x, y);
}

// The action is handed over only when the finger lifts on a target; lifting elsewhere just drops
// the selection.
void moduleOnRelease(int32_t x, int32_t y) {
    IMarquee_Statics& m = IMarqueeStatics();
    const int32_t c = IMarquee::hitTestTouch(x, y);
    if (c != 0) {
        m.touchAction = c;
        m.touchActionPending = true;
    }
    m.pointerAction = 0;
}

}  // namespace

// ---- zone lists -------------------------------------------------------------

void cGame::addTouchZone(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id) {
    cGame_Statics& s = cGameStatics();
    addZone(static_cast<java_util_Vector*>(s.touchZones), s.touchZonesLocked, s.touchedZone, x, y,
            width, height, id);
}

// This list has its own lock flag and its own hit, so one point can touch a zone in each list.
void cGame::addSoftKeyTouchZone(int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t id) {
    cGame_Statics& s = cGameStatics();
    addZone(static_cast<java_util_Vector*>(s.touchZones2), s.touchZones2Locked, s.touchedZone2, x,
            y, width, height, id);
}

void cGame::clearTouchZones() {
    ScriptTrace::Call trace("clearTouchZones");
    // The pointer handlers take the same lock, so the list, the hit and the flags change together
    // for them.
    InputLock lock(this);
    cGame_Statics& s = cGameStatics();
    if (auto* zones = static_cast<java_util_Vector*>(s.touchZones)) zones->removeAllElements();
    s.touchedZone = nullptr;
    // addZone refuses zones while this is set, so clearing also opens the list for a new layout.
    s.touchZonesLocked = false;
    clearPointerFlags(s);
    clearLongPress(s);
    s.touchKey = 0;
    clearKeyMasks();
    s.controlScheme = true;
}

// Also ends touch steering and a pending touch activation. Unlike clearTouchZones it leaves
// touchKey and controlScheme alone.
void cGame::clearSoftKeyTouchZones() {
    ScriptTrace::Call trace("clearSoftKeyTouchZones");
    InputLock lock(this);
    cGame_Statics& s = cGameStatics();
    if (auto* zones = static_cast<java_util_Vector*>(s.touchZones2)) zones->removeAllElements();
    s.touchSelection = -1;
    s.touchedZone2 = nullptr;
    s.touchZones2Locked = false;
    clearPointerFlags(s);
    clearLongPress(s);
    s.touchMoveEnabled = false;
    s.dialTouched = false;
    s.touchPending = false;
    clearKeyMasks();
}

// ---- pointer handlers ---------------------------------------------------------

void cGame::pointerPressed(int32_t x, int32_t y) {
    InputLock lock(this);
    cGame_Statics& s = cGameStatics();
    moduleOnPress(x, y);
    // Starts the kTapMs window; drags do not restart it.
    s.pointerPressTime = tickNow();
    s.touchReleased = false;
    s.touchDragged = false;
    s.pointerDown = true;
    s.pointerPressY = y;
    updatePointer(x, y);
    // Comes after updatePointer, which sets both hits. The feedback plays for a press outside the
    // zones, once until the finger lifts.
    if (s.touchMoveEnabled && s.touchedZone == nullptr && s.touchedZone2 == nullptr &&
        s.pointerDown && !s.touchFeedbackShown) {
        if (auto* player = static_cast<QXLibPlayer*>(s.touchFeedbackPlayer)) player->setAnim(2, 1);
        s.touchFeedbackShown = true;
    }
}

void cGame::pointerDragged(int32_t x, int32_t y) {
    InputLock lock(this);
    cGame_Statics& s = cGameStatics();
    moduleOnDrag(x, y);
    // A moving finger counts as dragged, not down, so code asking whether the screen is touched
    // tests both flags.
    s.touchDragged = true;
    s.pointerDown = false;
    s.touchReleased = false;
    updatePointer(x, y);
}

void cGame::pointerReleased(int32_t x, int32_t y) {
    InputLock lock(this);
    cGame_Statics& s = cGameStatics();
    // Reads the zone of the last press or drag, so it must run before updatePointer replaces it.
    if (zoneId(s.touchedZone) == kZoneAction) s.touchKey = 0;
    s.touchFeedbackShown = false;
    moduleOnRelease(x, y);
    s.touchDragged = false;
    s.pointerDown = false;
    // Must be set before updatePointer, which turns the dial only on a release.
    s.touchReleased = true;
    updatePointer(x, y);
    s.controlScheme = true;
    // Lets the next touch of the action zone fire again while aiming.
    s.touchFireLatch = false;
}

// Maps an offset from the dial's centre to 0 to 11, laid out like clock hours with 0 at the top,
// or -1 outside the ring. Inside the ring, (30, -40) gives r = 87381, above the diagonal, so 1;
// (-40, 30) gives 49152, so 8.
int32_t cGame::dialPositionAt(int32_t dx, int32_t dy) {
    const ITouch_Statics& t = ITouchStatics();
    // Widened before negating, since the lowest int32 has no positive counterpart.
    const int64_t ax = dx < 0 ? -static_cast<int64_t>(dx) : dx;
    const int64_t ay = dy < 0 ? -static_cast<int64_t>(dy) : dy;
    const int64_t outer = t.dialOuterRadius;
    // The inner limit is a square, the outer one a circle.
    if (ax <= t.dialInnerRadius && ay <= t.dialInnerRadius) return -1;
    if (ax * ax + ay * ay > outer * outer) return -1;
    // Straight up or down; also keeps the division below from dividing by zero.
    if (ax == 0) return dy < 0 ? 0 : 6;
    const int64_t r = ay * 65536 / ax;
    if (r < kFlatBand) return dx < 0 ? 9 : 3;
    if (r > kSteepBand) return dy < 0 ? 0 : 6;
    if (dy == 0) return -1;
    if (r > kDiagonalBand) {
        if (dx < 0) return dy < 0 ? 11 : 7;
        return dy < 0 ? 1 : 5;
    }
    if (dx < 0) return dy < 0 ? 10 : 8;
    return dy < 0 ? 2 : 4;
}

void cGame::updatePointer(int32_t x, int32_t y) {
    cGame_Statics& s = cGameStatics();
    s.pointerX = x;
    s.pointerY = y;
    s.touchedZone = nullptr;
    s.touchedZone2 = nullptr;
    // Accepts a new position only while dialPosition is -1, so a turn in progress is not
    // overwritten.
    if (s.subState == SUBSTATE_DIAL && dialPosition == -1 &&
        !s.overlayMenuOpen && s.touchReleased) {
        const int32_t p = dialPositionAt(x - kDialCentreX, y - IDefinesStatics().dialCenterY);
        if (p >= 0) {
            const int32_t c = storyState[kDialSetting];
            s.dialStepTime = tickNow();
            // Stores the direction and the number of steps, not the target. From 9 to 2 it is
            // false and 7: the count does not wrap through 0.
            s.dialDirection = p > c;
            dialPosition = p > c ? p - c : c - p;
        }
    }
    if (SensibleRectangle* zone = hitTest(s.touchZones, x, y)) {
        s.touchedZone = zone;
        s.dialTouched = false;
    }
    s.touchedZone2 = hitTest(s.touchZones2, x, y);
}

// ---- the frame's side ---------------------------------------------------------

void cGame::updateLongPress() {
    cGame_Statics& s = cGameStatics();
    if (!s.longPressArmed) return;
    const int64_t now = tickNow();
    // The time runs from the first call that finds it armed, not from the press itself.
    if (s.longPressStart == 0) s.longPressStart = now;
    if (now - s.longPressStart > kLongPressMs) {
        // Disarms itself, so one arming yields one long press.
        s.longPressed = true;
        s.longPressArmed = false;
        s.longPressStart = 0;
    }
}

// Steers toward a finger held outside the zones and clears touchKey once the finger lifts or rests
// on an action zone.
void cGame::touchToDirectionKey() {
    cGame_Statics& s = cGameStatics();
    const bool steering = s.pointerDown || s.touchDragged;
    if (s.touchedZone != nullptr && !steering) {
        s.touchKey = 0;
        return;
    }
    if (s.touchedZone == nullptr && s.touchedZone2 == nullptr && steering) {
        // For the first 200 ms the touch counts as a tap; after that the two flags swap.
        const bool tap = s.touchMoveEnabled && tickNow() - s.pointerPressTime < kTapMs;
        s.dialTouched = tap;
        s.controlScheme = !tap;
        cGame_Unit* unit = activePlayer != nullptr ? activePlayer->unit : nullptr;
        if (ObjectRuntime::isNullReported(unit)) return;
        // The centre of the character's cell on screen. With origin and camera at 0, cell (5, 3)
        // gives (108, 243).
        const int32_t cx = isoOriginX + (unit->cellX - unit->cellY) * 54 - cameraX;
        const int32_t cy = (unit->cellX + unit->cellY + 1) * 27 - cameraY;
        const int32_t dx = s.pointerX - cx;
        const int32_t dy = s.pointerY - cy;
        // Too close to tell a direction: touchKey keeps its earlier value.
        if ((dx < 0 ? -dx : dx) <= kDeadZoneX && (dy < 0 ? -dy : dy) <= kDeadZoneY) return;
        const bool above = s.pointerY < cy;
        // Each screen quadrant picks one key. With the centre at (108, 243), a finger at (140,
        // 200) is right and above, so KEYS_UP.
        if (s.pointerX < cx) {
            s.touchKey = above ? KEYS_LEFT : KEYS_DOWN;
        } else {
            s.touchKey = above ? KEYS_UP : KEYS_RIGHT;
        }
        return;
    }
    if (s.touchReleased) {
        s.touchKey = 0;
        return;
    }
    // Pad zones fall to the default, so the key updateTouchKeys set for them survives.
    switch (zoneId(s.touchedZone)) {
        case kZoneAction:
        case kZoneSecondAction:
        case kZoneStopsSteering:
        case kZoneLeftSoftKey: s.touchKey = 0; break;
        default: break;
    }
}

void cGame::updateTouchKeys() {
    InputLock lock(this);
    cGame_Statics& s = cGameStatics();
    Object* z = s.touchedZone;
    if (z == nullptr || !(s.pointerDown || s.touchDragged || s.touchReleased)) return;
    const bool aiming = s.subState == SUBSTATE_AIM || s.subState == SUBSTATE_AIM_CLOSING;
    // -1 means no injected key is down, so a release is sent only for a key that was pressed here.
    auto releaseInjected = [&s, this] {
        if (s.touchInjectedKey == -1) return;
        keyReleased(s.touchInjectedKey);
        s.touchInjectedKey = -1;
    };
    if (s.touchInjectedKey == kTouchFireKeyCode && !aiming) {
        keyReleased(kTouchFireKeyCode);
        s.touchReleased = false;
        s.touchInjectedKey = -1;
    }
    if (!s.touchMoveEnabled) {
        releaseInjected();
        return;
    }
    // Target selection keeps its own controlScheme; elsewhere it turns true once the touch
    // outlasts a tap.
    if (s.subState != SUBSTATE_AIM_SELECT) {
        s.controlScheme = tickNow() - s.pointerPressTime >= kTapMs;
    }
    const int32_t id = zoneIn(z)->id;
    bool inject = false;
    const bool held = s.pointerDown || s.touchDragged;
    if (held) {
        switch (id) {
            case kZonePadLeft: s.touchKey = KEYS_LEFT; break;
            case kZonePadUp: s.touchKey = KEYS_UP; break;
            case kZonePadRight: s.touchKey = KEYS_RIGHT; break;
            case kZonePadDown: s.touchKey = KEYS_DOWN; break;
            case kZoneAction:
                // The latch gives one shot per touch, however long the finger stays.
                if (aiming && !s.touchFireLatch) {
                    s.touchFireLatch = true;
                    inject = true;
                }
                break;
            default: break;
        }
    } else if (id == kZoneAction && !aiming) {
        // Outside the aim the fire key goes down when the finger lifts; while aiming it goes down
        // as the finger lands.
        inject = true;
    } else if (id == kZoneSecondAction) {
        s.touchKey = KEY_SOFT_RIGHT;
    }
    // Without a zone the next call returns at once, so the same lift is not handled twice.
    auto consume = [&s] {
        s.touchedZone = nullptr;
        s.touchReleased = false;
    };
    if (inject) {
        // A fire key that is already down is not pressed again.
        if (s.touchInjectedKey != kTouchFireKeyCode) {
            releaseInjected();
            s.touchInjectedKey = kTouchFireKeyCode;
            keyPressed(kTouchFireKeyCode);
        }
    } else if (!held) {
        releaseInjected();
        // While touchKey is still set the zone stays, so touchToDirectionKey can see the lifted
        // finger and clear the key.
        if (s.touchKey == 0) consume();
    }
    if (id == kZoneAction && s.touchReleased) consume();
}
