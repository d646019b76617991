// The pictures of the level scripts' sequences, by their step counter: the
// hero's special frames, the scripted animation at fixed places, the
// curtain, the camera jump, the end statistics and the final text.
#include <algorithm>
#include <atomic>

#include "game/render/IDefines.h"
#include "game/render/WorldDraw.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

// The scripted places, in map pixels from isoOriginX and from the top.
constexpr int32_t kPlaceA[2] = {1404, 1971};
// Curtain steps 30 to 33 draw at this place. Steps 35 to 42, apart from the pause in each group
// while no frame is due, use kPlaceC.
constexpr int32_t kPlaceB[2] = {1188, 2241};
constexpr int32_t kPlaceC[2] = {972, 1431};
// Amount the curtain height changes per call of growCurtain: from 0 it takes four calls to reach
// kCurtainFull.
constexpr int32_t kCurtainStep = 100;
constexpr int32_t kCurtainFull = 400;

// getText returns null for an empty or unknown text, so such a part is left out and the rest of
// the line is still built.
void append(StringBuffer* b, String* s) {
    if (s != nullptr) b->append(s);
}

}  // namespace

// The limits are exclusive upper bounds in seconds, tested in rising order: 3599 gives 308, 3600
// gives 305, and exactly 7800 (2 h 10 min) already gives 306. The text ids do not rise with the
// time, so they cannot be computed from the band.
int32_t cGame::playTimeRatingText(int32_t seconds) {
    if (seconds < 3600) return 308;
    if (seconds < 7800) return 305;
    if (seconds < 10300) return 306;
    return 307;
}

// The multiplication comes before the integer division, which would otherwise cut a partial ratio
// to 0. The result is rounded down: 2 hits in 3 shots give 66.
int32_t cGame::hitRatio() {
    // Without shots fired the ratio counts as full.
    return statistics[0] <= 0 ? 100 : statistics[1] * 100 / statistics[0];
}

// Takes the percentage from hitRatio: 98 and above gives 308, 96 and 97 give 305, 86 to 95 give
// 306, and 85 or less gives 307.
int32_t cGame::hitRatingText(int32_t p) {
    if (p > 97) return 308;
    if (p > 95) return 305;
    if (p <= 85) return 307;
    return 306;
}

// Hours stay unpadded, while minutes and seconds below 10 get the pad literal in front. Negative
// parts are shown as 0. With playHours 1, playMinutes 5 and playMillis 7300 the parts are 1,
// padded 5 and padded 7, because the milliseconds are cut to whole seconds.
String* cGame::playTimeLine() {
    StringBuffer* b = ObjectRuntime::make<StringBuffer>(32);
    if (b == nullptr) return nullptr;
    String* separator = ObjectRuntime::stringLiteral(LiteralId::kTimeSeparator);
    String* pad = ObjectRuntime::stringLiteral(LiteralId::kLeadingZero);
    const int32_t seconds = playMillis / 1000;
    append(b, ObjectRuntime::stringLiteral(LiteralId::kEmpty));
    b->append(String::valueOf(playHours > 0 ? playHours : 0));
    append(b, separator);
    if (playMinutes < 10) append(b, pad);
    b->append(String::valueOf(playMinutes > 0 ? playMinutes : 0));
    append(b, separator);
    if (seconds < 10) append(b, pad);
    b->append(String::valueOf(seconds > 0 ? seconds : 0));
    return b->toString();
}

// Joins up to three texts: the rating of p, text 311 when fewer than 90 shots were fired, and text
// 312 when statistics[3] is more than 90 percent of the hits. Exactly 90 percent does not add it.
String* cGame::ratingLine(int32_t p) {
    StringBuffer* b = ObjectRuntime::make<StringBuffer>(32);
    if (b == nullptr) return nullptr;
    append(b, getText(hitRatingText(p)));
    if (statistics[0] < 90) append(b, getText(311));
    // Without hits there is no share of them to rate.
    if (statistics[1] > 0 && statistics[3] * 100 / statistics[1] > 90) append(b, getText(312));
    return b->toString();
}

// Repaints the whole page on each call and stops early according to c, so the lines appear one
// after another: 50 shows the heading and play time, 51 adds the time rating, 52 the hit ratio, 53
// the hit rating and the key prompt.
void cGame::paintEndStatistics(Graphics* g, int32_t c) {
    cGame_Statics& s = cGameStatics();
    if (g == nullptr) return;
    const int32_t W = s.screenWidth, H = s.screenHeight;
    setClip(g, 0, 0, W, H);
    fillBlackRect(g, 0, 0, W, H);
    g->setColor(255, 255, 255);
    auto text = [&](String* t, int32_t x, int32_t y, int32_t align) {
        drawTextBox(g, t, 0, x, y, 0, 0, W, H, fontPalette, align);
    };
    text(getText(304), 240, 100, 36);
    text(getText(314), 60, 180, 20);

    text(playTimeLine(), 420, 180, 68);
    if (c < 51) return;

    // The three play time fields are folded into seconds for the rating: 2 h 15 min 30 s become
    // 8130, which selects text 306.
    text(getText(playTimeRatingText(playHours * 3600 + playMinutes * 60 + playMillis / 1000)), 420,
         220, 68);
    if (c < 52) return;

    const int32_t p = hitRatio();
    text(getText(309), 60, 260, 20);
    StringBuffer* b = ObjectRuntime::make<StringBuffer>(16);
    if (b == nullptr) return;
    append(b, ObjectRuntime::stringLiteral(LiteralId::kEmpty));
    b->append(String::valueOf(p));
    append(b, getText(310));
    text(b->toString(), 420, 260, 68);
    if (c < 53) return;

    text(ratingLine(p), 420, 300, 68);
    paintPressKeyPrompt(g, 720);
}

// Returns true while the curtain closes and false while it opens. Starting at 0 with curtainFull
// clear, the heights are 100, 200, 300, 400 with true, then 300, 200, 100, 0 with false. The call
// that reaches 400 still returns true. The flag stays set after opening, so another run needs it
// cleared by the caller.
bool cGame::growCurtain() {
    cGame_Statics& s = cGameStatics();
    if (s.curtainFull != 0) {
        s.letterboxHeight = std::max(0, s.letterboxHeight - kCurtainStep);
        return false;
    }
    s.letterboxHeight = std::min(kCurtainFull, s.letterboxHeight + kCurtainStep);
    if (s.letterboxHeight >= kCurtainFull) s.curtainFull = 1;
    return true;
}

// Uses the same cell projection as paintScriptSequence and subtracts half of each screen centre,
// so the hero is then drawn at screenCentreX / 2, screenCentreY / 2. Without a hero the camera
// stays where it is.
void cGame::jumpCameraToHero() {
    const cGame_Statics& s = cGameStatics();
    cGame_Unit* hero = activePlayer != nullptr ? activePlayer->unit : nullptr;
    if (hero == nullptr) return;
    cameraX = (hero->cellX - hero->cellY - 1) * 54 + isoOriginX - s.screenCentreX / 2;
    cameraY = (hero->cellX + hero->cellY) * 27 - s.screenCentreY / 2;
}

// Picks the picture from scriptCounter; steps without a branch, such as 26 to 29 or 43, paint
// nothing. Painting also changes state here: each call in a curtain step moves letterboxHeight,
// and step 45 moves the camera. Calling it twice for one frame would therefore run the curtain at
// double speed.
void cGame::paintScriptSequence(Graphics* g) {
    cGame_Statics& s = cGameStatics();
    const int32_t c = scriptCounter;
    if (c <= 0 || c > 54) return;
    cGame_Unit* hero = activePlayer != nullptr ? activePlayer->unit : nullptr;
    // One cell along cellX moves 54 pixels right and 27 down, one along cellY 54 left and 27 down.
    // Cell (10, 4) lies at 270 + isoOriginX, 378 on the map before the camera is subtracted.
    const int32_t heroX =
        hero != nullptr ? (hero->cellX - hero->cellY - 1) * 54 + isoOriginX - cameraX : 0;
    const int32_t heroY = hero != nullptr ? (hero->cellX + hero->cellY) * 27 - cameraY : 0;
    auto place = [&](const int32_t(&at)[2], int32_t& x, int32_t& y) {
        x = isoOriginX + at[0] - cameraX;
        y = at[1] - cameraY + shakeOffset;
    };
    ASprite* curtain = Array::elementOr<ASprite>(s.spriteBankA, 3);

    if (c <= 19) {
        if (hero == nullptr) return;
        ASprite* body = Array::elementOr<ASprite>(s.spriteBankA, hero->type);
        // Directions from 5 up share the frames of the others: they are drawn with flag 1 and 108
        // pixels further right, twice the horizontal step of a cell.
        const bool mirrored = hero->direction >= 5;
        static std::atomic<bool> once{false};
        world_draw::drawFrame(once, "hero sprite missing, frame", body, g, c + 50,
                              mirrored ? heroX + 108 : heroX, heroY + shakeOffset,
                              mirrored ? 1 : 0);
        cGame_Unit* partner = partnerPlayer != nullptr ? partnerPlayer->unit : nullptr;
        // Both cells must pass onMap before their zoneMap bytes are read. The partner is painted
        // over the hero only on the same level, in the same zone and at a larger cellX, and no
        // longer after step 12.
        if (c <= 12 && partner != nullptr && partnerPlayer->level == activePlayer->level &&
            onMap(partner->cellX, partner->cellY) && onMap(hero->cellX, hero->cellY) &&
            world_draw::layerByte(zoneMap, partner->cellX, partner->cellY) ==
                world_draw::layerByte(zoneMap, hero->cellX, hero->cellY) &&
            partner->cellX > hero->cellX) {
            // The partner stays in front of the hero's frame.
            paintUnit(g, partner, (partner->cellX - partner->cellY - 1) * 54 + isoOriginX - cameraX,
                      (partner->cellX + partner->cellY) * 27 - cameraY);
        }
        return;
    }
    // Steps 20 to 25 show frames 0 to 5 of the scene. Object 162 is painted afterwards and so lies
    // on top of it.
    if (c <= 25) {
        int32_t x, y;
        place(kPlaceA, x, y);
        ASprite* scene = Array::elementOr<ASprite>(s.spriteBankF, 0);
        static std::atomic<bool> once{false};
        world_draw::drawFrame(once, "scripted scene sprite missing, frame", scene, g, c - 20, x, y,
                              0);
        if (cGame_GameObject* o = world_draw::gameObject(this, 162)) {
            paintGameObject(g, 162, o->screenX - cameraX, o->screenY - cameraY + shakeOffset);
        } else {
            static std::atomic<bool> once{false};
            world_draw::reportSkipped(once, "scripted object missing:", 162);
        }
        return;
    }
    // The first step of each curtain group rearms growCurtain. The flag is cleared on every call
    // in that step, so a curtain that is already full stays closed until the counter moves on. The
    // height itself is not reset.
    if (c == 30 || c == 39 || c == 35) s.curtainFull = 0;
    if ((c >= 30 && c <= 34) || (c >= 39 && c <= 42)) {
        // The frame is shown while the curtain closes and is gone once it opens again. Steps 35 to
        // 38 do the reverse and show theirs during the opening.
        if (!growCurtain()) return;
        // Step 34 has no place of its own: its frame lands at the origin.
        int32_t x = 0, y = 0;
        if (c <= 33) place(kPlaceB, x, y);
        if (c >= 39) place(kPlaceC, x, y);
        static std::atomic<bool> once{false};
        world_draw::drawFrame(once, "curtain sprite missing, frame", curtain, g, 18, x, y, 0);
        return;
    }
    if (c >= 35 && c <= 38) {
        if (growCurtain()) return;
        int32_t x, y;
        place(kPlaceC, x, y);
        static std::atomic<bool> once{false};
        world_draw::drawFrame(once, "curtain sprite missing, frame", curtain, g, 18, x, y, 0);
        return;
    }
    if (c == 45) {
        jumpCameraToHero();
        return;
    }
    if (c >= 50 && c <= 53) {
        paintEndStatistics(g, c);
        return;
    }
    if (c == 54 && g != nullptr) {
        fillBlackRect(g, 0, 0, s.screenWidth, s.screenHeight);
        g->setColor(255, 255, 255);
        // The entry for the current palette serves as the line height: a value of 20 moves the
        // text up by 10 to centre it. An index outside the array counts as height 0.
        auto* heights = Array::elementOr<ByteArray>(IDefinesStatics().bytePairs, 1);
        const int32_t line =
            heights != nullptr && fontPalette >= 0 && fontPalette < heights->m_length
                ? heights->data()[fontPalette]
                : 0;
        drawTextBox(g, getText(313), 0, s.screenCentreX, s.screenCentreY - line / 2, 0, 0,
                    s.screenWidth, s.screenHeight, fontPalette, 36);
    }
}
