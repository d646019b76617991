// The in-game HUD: the health gauge, the aiming reticles, the touch
// controls with their zones, and the item icon and dial other screens draw.
#include "game/render/ITouch.h"
#include "game/render/QXLibPlayer.h"
#include "game/render/ScreenDraw.h"
#include "game/shell/LiteralIds.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

using namespace screen;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {
// The icon number of the item in a slot: its definition's extra 1; -1 for
// a slot without an item.
int32_t iconNumberOf(cGame_Players* player, int32_t slot) {
    auto* item = player != nullptr ? Array::elementOr<cGame_Item>(player->items, slot) : nullptr;
    return item != nullptr ? item->extra1 : -1;
}
}  // namespace

void cGame::paintInventoryIcon(Graphics* g, int32_t slot, int32_t x, int32_t y) {
    ASprite* icons = Array::elementOr<ASprite>(cGameStatics().hudSprites, 1);
    const int32_t icon = iconNumberOf(activePlayer, slot);
    const int32_t frames = icons != nullptr ? icons->getFrameCount() : 0;
    // Frame 0 is drawn first as a backing, so icon n is frame n + 1 and needs at least n + 2
    // frames. An icon outside that range is reported and nothing is drawn, not even the backing.
    if (icon < 0 || icon + 1 >= frames) {
        static std::atomic<bool> once{false};
        reportOutside(once, "item icon frame", icon + 1, frames);
        return;
    }
    paintFrame(icons, g, 0, x + 2, y + 1);
    paintFrame(icons, g, icon + 1, x + 2, y + 1);
}

void cGame::paintDial(Graphics* g) {
    cGame_Statics& s = cGameStatics();
    ASprite* dial = Array::elementOr<ASprite>(s.spriteBankF, 2);
    const int32_t x = s.screenCentreX, y = IDefinesStatics().dialCenterY;
    paintFrame(dial, g, 0, x, y);
    paintFrame(dial, g, 1, x, y);
    paintFrame(dial, g, storyState[kDialSetting] + 2, x, y);
}

int32_t cGame::gaugeFill(cGame_Unit* u) {
    // A unit without hit points to have shows an empty gauge.
    if (u->maxHp <= 0) return 0;
    // The gauge has 26 steps, and multiplying before dividing keeps the precision in integers: 50
    // of 100 hit points give 1300 / 100 = 13. The remainder r is used only in the low range below.
    const int32_t q = (u->hp * 26) / u->maxHp, r = (u->hp * 26) % u->maxHp;
    // This is the only branch here that can raise gaugeValue, so a unit recovering from the low
    // range shows a higher value once q reaches 5 again.
    if (q >= 5) {
        gaugeValue = q;
        return q;
    }
    // In the low range the shown value never rises.
    const int32_t v = q + r / 3;
    // With 12 of 100 hit points, q is 3 and r is 12, so v is 7. It is stored if gaugeValue is 7 or
    // more; otherwise the old value stays on show.
    if (v > gaugeValue) return gaugeValue;
    gaugeValue = v;
    return v;
}

void cGame::paintHealthGauge(Graphics* g) {
    cGame_Statics& s = cGameStatics();
    cGame_Unit* u = activePlayer != nullptr ? activePlayer->unit : nullptr;
    if (u == nullptr) return;
    const int32_t v = gaugeFill(u);
    ASprite* gauge = Array::elementOr<ASprite>(s.hudSprites, 0);
    const int32_t x = ITouchStatics().gaugeX;
    paintFrame(gauge, g, 1, x, 5);
    if (g != nullptr) {
        // Frame 0 is painted over frame 1 through a clip that opens v pixels above y = 31, so the
        // fill grows upwards: v = 26 opens it at y = 5, v = 13 at y = 18. The clip must go back to
        // the whole screen afterwards, or later drawing on g would be cut to this box.
        g->setClip(x, 31 - v, 26, 26);
        paintFrame(gauge, g, 0, x, 5);
        g->setClip(0, 0, s.screenWidth, s.screenHeight);
    }
    s.redrawHud = false;
}

bool cGame::aimingAtLargeTarget() {
    auto* target = Array::elementOr<cGame_Unit>(units, aimTarget);
    return target != nullptr && (target->type == 8 || target->type == 11);
}

// reticleSize is a fixed-point number whose 8 fraction bits paintReticle shifts off: 512 is two
// pixels a call and 128 half a pixel. An open overlay menu holds it still.
void cGame::closeReticle(bool large) {
    // A large target closes at a quarter of the speed.
    if (!cGameStatics().overlayMenuOpen) reticleSize += large ? 128 : 512;
}

void cGame::paintClosingReticle(Graphics* g) {
    setupAimReticle();
    if (!reticleVisible) return;
    const bool large = aimingAtLargeTarget();
    closeReticle(large);
    // A small target uses the single frame 9 + result, a large one a run of four, so result 2
    // starts at 22. The frame is chosen before paintReticle calls rateAimShot, so it reflects the
    // result as it stood before that call.
    paintReticle(g, large, large ? shotResult * 4 + 14 : shotResult + 9);
}

void cGame::paintLockedReticle(Graphics* g) {
    if (shotResult != 0) return;
    // The second layer blinks in the latter half of every 200 ms.
    const bool blink = (currentTime.load() - splashTime) % 200 > 100;
    if (!aimingAtLargeTarget()) {
        paintReticle(g, false, 9);
        if (blink && !cGameStatics().overlayMenuOpen) paintReticle(g, false, 13);
    } else {
        paintReticle(g, true, 14);
        if (blink) paintReticle(g, true, 30);
    }
}

void cGame::paintReticle(Graphics* g, bool large, int32_t baseFrame) {
    const int32_t b = reticleSize >> 8;
    rateAimShot();
    ASprite* pieces = Array::elementOr<ASprite>(cGameStatics().hudSprites, 0);
    if (!large) {
        paintFrame(pieces, g, baseFrame, aimCursorX, aimCursorY - b);
        return;
    }
    IntArray* c = reticleCorners;
    if (c == nullptr || c->m_length < 8) {
        static std::atomic<bool> once{false};
        reportOutside(once, "reticle corners", 8, c != nullptr ? c->m_length : 0);
        return;
    }
    // A copy: drawing may allocate, and the collector may move the elements.
    int32_t p[8];
    for (int32_t i = 0; i < 8; ++i) p[i] = c->data()[i];
    auto* target = Array::elementOr<cGame_Unit>(units, aimTarget);
    // The corners are four x, y pairs, one for each frame from baseFrame to baseFrame + 3. For
    // directions from 5 up the first two pairs change places. As b grows, the first two pieces
    // move in opposite directions along x and the last two along y.
    if (target != nullptr && target->direction >= 5) {
        paintFrame(pieces, g, baseFrame, p[2] + b, p[3]);
        paintFrame(pieces, g, baseFrame + 1, p[0] - b, p[1]);
    } else {
        paintFrame(pieces, g, baseFrame, p[0] + b, p[1]);
        paintFrame(pieces, g, baseFrame + 1, p[2] - b, p[3]);
    }
    paintFrame(pieces, g, baseFrame + 2, p[4], p[5] + b);
    paintFrame(pieces, g, baseFrame + 3, p[6], p[7] - b);
}

void cGame::paintHud(Graphics* g) {
    cGame_Statics& s = cGameStatics();
    // Cleared first and set again only past the checks, so touch movement stays off whenever this
    // method returns without painting the controls.
    s.touchMoveEnabled = false;
    if (s.overlayMenuOpen || s.scriptPhase == 0 || s.scriptPhase == 1 ||
        s.subState == SUBSTATE_DIALOG || isScriptActive() || s.hintFlag != 0) {
        return;
    }
    s.touchMoveEnabled = true;
    const ITouch_Statics& t = ITouchStatics();
    ASprite* controls = Array::elementOr<ASprite>(s.uiSprites, 1);
    const int32_t H = s.canvasHeight;

    measureButton(controls, 1, 2);
    int32_t w = s.buttonWidth, h = s.buttonHeight;
    const int32_t px = t.padCenterX, py = t.padCenterY;
    struct PadPart {
        int32_t zone, frame, x, y, w, h;
    };
    // The four zones meet at the pad centre: 10 upper left, 11 upper right, 12 lower right, 13
    // lower left. The upper ones reach 15 pixels further up and the right ones 15 further right
    // than the measured button. The frame after each one listed is its touched state.
    const PadPart pad[] = {
        {10, 7, px - w, py - h - 15, w, h + 15},
        {11, 1, px, py - h - 15, w + 15, h + 15},
        {12, 3, px, py, w + 15, h},
        {13, 5, px - w, py, w, h},
    };
    for (const PadPart& part : pad) {
        paintFrame(controls, g, touching(part.zone) ? part.frame + 1 : part.frame, px, py);
        addTouchZone(part.x, part.y, part.w, part.h, part.zone);
    }

    measureButton(controls, 9, 2);
    w = s.buttonWidth;
    h = s.buttonHeight;
    const int32_t sub = s.subState;
    const bool aiming = sub == SUBSTATE_AIM || sub == SUBSTATE_AIM_SELECT ||
                        sub == SUBSTATE_AIM_CLOSING || sub == SUBSTATE_SHOT;
    paintFrame(controls, g, (touching(14) ? 10 : 9) + (aiming ? 0 : 2), t.actionButtonX,
               H - (h >> 1) - 5);
    addTouchZone(t.actionButtonX - (w >> 1), H - h - 5, w, h, 14);

    cGame_Players* p = activePlayer;
    auto* slots = static_cast<Array*>(s.equipmentSlots);
    // The count appears only while the selected item is the one in the current weapon's equipment
    // slot, so selecting another item hides it. The range check must come before the array read.
    if (p != nullptr && p->weapon != 0 && p->selectedItem != 0 && slots != nullptr &&
        p->weapon >= 0 && p->weapon < slots->m_length &&
        p->selectedItem == Array::loadIntOrReference(slots, p->weapon)) {
        StringBuffer* text = ObjectRuntime::make<StringBuffer>(8);
        if (text != nullptr) {
            text->append(ObjectRuntime::stringLiteral(LiteralId::kEmpty));
            text->append(String::valueOf(Array::loadByte(p->ammo, p->weapon)));
            auto* metrics = Array::elementOr<ByteArray>(IDefinesStatics().bytePairs, 2);
            const int32_t correction =
                metrics != nullptr && metrics->m_length > 0 ? metrics->data()[0] : 0;
            drawText(g, text->toString(), t.itemButtonX - 3, H - h + 62 - correction, 0, 0x44);
        }
    }

    measureButton(controls, 13, 2);
    w = s.buttonWidth;
    h = s.buttonHeight;
    paintFrame(controls, g, touching(15) ? 14 : 13, t.itemButtonX + (w >> 1), H - (h >> 1) - 2);
    ASprite* icons = Array::elementOr<ASprite>(s.hudSprites, 1);
    const int32_t icon = p != nullptr ? iconNumberOf(p, p->selectedItem) : -1;
    if (icon >= 0) {
        const int32_t iw = frameWidth(icons, 1), ih = frameHeight(icons, 1);
        paintFrame(icons, g, 1 + icon, t.itemButtonX + ((w - iw) >> 1),
                   H - h + ((h - ih) >> 1) - 2);
    }
    addTouchZone(t.itemButtonX, H - h - 2, w, h, 15);

    s.touchZonesLocked = true;
    auto* feedback = static_cast<QXLibPlayer*>(s.touchFeedbackPlayer);
    if (feedback != nullptr && feedback->animation == 2 && !feedback->ended &&
        sub != SUBSTATE_AIM_CLOSING && sub != SUBSTATE_SHOT) {
        feedback->posX = s.pointerX;
        feedback->posY = s.pointerY;
        feedback->update(s.frameTime);
    }
}
