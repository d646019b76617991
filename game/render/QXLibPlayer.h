// An animation player: plays one animation of a sprite, AFrame by AFrame at
// the AFrames' times. The class's statics also hold the sound channels, and
// one instance's run is the sound thread.
#pragma once

#include <cstdint>

#include "runtime/Object.h"
#include "runtime/StaticClass.h"
#include "runtime/lang/java_lang_Runnable.h"

class ASprite;

// The class's static fields, in block order.
struct QXLibPlayer_Statics {
    int32_t frameUnit;  // ms per AFrame time tick; also the sound thread's period
    // --- sound channels: the sound statics go here, in their order ---
    int32_t defaultAnimation;
};

inline QXLibPlayer_Statics& QXLibPlayerStatics() {
    return *static_cast<QXLibPlayer_Statics*>(
        StaticClass::instance()->groupFields(StaticGroup::QXLibPlayer));
}

class QXLibPlayer : public Object, public java_lang_Runnable {
    MANAGED_CLASS(Object, ClassId::QXLibPlayer)
    static ReferenceFieldTable referenceFields();

    // The field values of an idle player.
    QXLibPlayer();

    // The class initialiser.
    static void staticInit(StaticClass* block);

    void* getInterface(int32_t interfaceId) override;
    // The sound thread.
    void run() override;

    // Constructor body for a player on a sprite.
    void initWithSprite(ASprite* sprite, int32_t x, int32_t y);
    void setAnim(int32_t a, int32_t loops);
    int32_t setFrame(int32_t f);
    void update(int32_t dt);
    // Draws the current AFrame on cGame::graphics.
    void paint();

    // Sets the fields of an idle player.
    void reset();
    // AFrames of the current animation (0 when there is none).
    int32_t aframeCount();

    int32_t posX;
    int32_t posY;
    int32_t transformFlags;
    ASprite* sprite;
    int32_t animation;
    int32_t frame;
    int32_t frameTime;
    int32_t repeatCount;
    bool ended;
    int32_t palette;
};
