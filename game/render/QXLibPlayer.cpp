/*
 * Plays a sprite's animation by accumulating elapsed time and stepping through its AFrames. A
 * player starts idle; initWithSprite attaches the sprite, setAnim picks the animation and its
 * number of loops, and then update advances the frame that paint draws. Once ended is set, both
 * update and paint do nothing until setAnim starts an animation again.
 */
#include "game/render/QXLibPlayer.h"

#include "game/render/ASprite.h"
#include "game/shell/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"

ReferenceFieldTable QXLibPlayer::referenceFields() {
    static const uint32_t offsets[] = {MANAGED_FIELD_OFFSET(QXLibPlayer, sprite)};
    return {offsets, 1};
}

QXLibPlayer::QXLibPlayer() {
    reset();
}

void QXLibPlayer::staticInit(StaticClass* block) {
    auto& s = *static_cast<QXLibPlayer_Statics*>(block->groupFields(StaticGroup::QXLibPlayer));
    s.frameUnit = 40;
    initSoundStatics(s);
    s.defaultAnimation = -1;
}

void* QXLibPlayer::getInterface(int32_t interfaceId) {
    // The cast matters because the result is a void pointer: the Runnable base has its own address
    // within the object.
    if (interfaceId == ObjectRuntime::kRunnableId) return static_cast<java_lang_Runnable*>(this);
    return Object::getInterface(interfaceId);
}

void QXLibPlayer::reset() {
    posX = 0;
    posY = 0;
    transformFlags = 0;
    sprite = nullptr;
    // Read from the statics, so staticInit has to run before the first player is constructed.
    animation = QXLibPlayerStatics().defaultAnimation;
    frame = 0;
    frameTime = 0;
    repeatCount = 1;
    ended = true;
    palette = -1;
}

void QXLibPlayer::initWithSprite(ASprite* s, int32_t x, int32_t y) {
    reset();
    posX = x;
    posY = y;
    sprite = s;
    animation = QXLibPlayerStatics().defaultAnimation;
    setFrame(0);
    // A negative count is never decremented and never reaches 0, so it repeats endlessly.
    repeatCount = -2;
    ended = false;
}

int32_t QXLibPlayer::aframeCount() {
    if (animation < 0 || sprite == nullptr) return 0;
    return sprite->getAnimAFrameCount(animation);
}

void QXLibPlayer::setAnim(int32_t a, int32_t loops) {
    // A running animation is not restarted.
    if (!ended && a == animation) return;
    animation = a;
    setFrame(0);
    // Counts the repeats after the first pass: 3 loops store 2, and 0 loops store -1, which is
    // endless.
    repeatCount = loops - 1;
    // An animation without AFrames (or one the sprite lacks) has nothing to
    // play.
    ended = a >= 0 && aframeCount() == 0;
}

int32_t QXLibPlayer::setFrame(int32_t f) {
    if (animation < 0) return -1;
    const int32_t n = aframeCount();
    // Reduced into 0..n-1, so that the frame always exists.
    if (n > 0) f = (f % n + n) % n;
    if (n == 0) f = 0;
    frameTime = 0;
    frame = f;
    return f;
}

void QXLibPlayer::update(int32_t dt) {
    if (ended || animation < 0 || sprite == nullptr) return;
    const int32_t unit = QXLibPlayerStatics().frameUnit;
    const int32_t count = aframeCount();
    if (count == 0) {
        ended = true;
        return;
    }
    int32_t d = sprite->getAFrameTime(animation, frame) * unit;
    // An AFrame of time 0 holds for ever.
    if (d == 0) return;
    // One call can pass several AFrames. With time 2 and unit 40 a frame lasts 80 ms; a frameTime
    // of 100 steps once and leaves 20.
    while (frameTime >= d) {
        frameTime -= d;
        if (frame < count - 1) {
            ++frame;
        } else {
            if (repeatCount == 0) {
                ended = true;
                break;
            }
            if (repeatCount > 0) --repeatCount;
            frame = 0;
        }
        d = sprite->getAFrameTime(animation, frame) * unit;
        // Without this exit a zero duration would keep the loop condition true for ever.
        if (d == 0) break;
    }
    // The time is added after stepping: this frame's time moves the
    // animation on the next update.
    frameTime = static_cast<int32_t>(static_cast<uint32_t>(frameTime) + static_cast<uint32_t>(dt));
}

void QXLibPlayer::paint() {
    if (animation < 0 || ended) return;
    if (ObjectRuntime::isNullReported(sprite)) return;
    auto* g = static_cast<javax_microedition_lcdui_Graphics*>(cGameStatics().graphics);
    if (palette == -1) {
        sprite->paintAFrame(g, animation, frame, posX, posY, transformFlags);
        return;
    }
    // The palette is a property of the sprite, so it is put back for whoever draws the sprite
    // next.
    const int32_t saved = sprite->currentPalette;
    sprite->setCurrentPalette(palette);
    sprite->paintAFrame(g, animation, frame, posX, posY, transformFlags);
    sprite->setCurrentPalette(saved);
}
