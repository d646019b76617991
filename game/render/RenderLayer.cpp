/*
 * Hands the static fields of QXLibPlayer and ASprite to StaticClass, together with the functions
 * that initialise them. Each group is registered with the offsets of its reference fields, and
 * each initialiser with a step number. QXLibPlayer has two initialisers, at steps 6 and 12, with
 * that of ASprite at 11 between them.
 */
#include "game/render/RenderLayer.h"

#include "game/render/ASprite.h"
#include "game/render/QXLibPlayer.h"
#include "runtime/StaticClass.h"

namespace {

constexpr int kQXLibPlayerInitStep = 6;
constexpr int kASpriteInitStep = 11;
constexpr int kQXLibPlayerSoundInitStep = 12;

// Offsets follow by themselves when a field moves, but a new reference field has to be added here
// by hand.
constexpr uint32_t kASpriteReferences[] = {
    offsetof(ASprite_Statics, wrapLines),           offsetof(ASprite_Statics, scratchPixels),
    offsetof(ASprite_Statics, scratchPixels2),      offsetof(ASprite_Statics, transformToGraphics),
    offsetof(ASprite_Statics, composeFlipX),        offsetof(ASprite_Statics, composeFlipY),
    offsetof(ASprite_Statics, composeRotate),       offsetof(ASprite_Statics, frameRectScratch),
};

}  // namespace

void registerRenderStatics() {
    StaticClass::registerGroup(
        staticGroupInfo<QXLibPlayer_Statics>(StaticGroup::QXLibPlayer, kQXLibPlayerStaticReferences));
    StaticClass::registerGroup(
        staticGroupInfo<ASprite_Statics>(StaticGroup::ASprite, kASpriteReferences));
    StaticClass::registerInitializer(kQXLibPlayerInitStep, QXLibPlayer::staticInit);
    StaticClass::registerInitializer(kASpriteInitStep, ASprite::staticInit);
    StaticClass::registerInitializer(kQXLibPlayerSoundInitStep, QXLibPlayer::soundStaticInit);
}
