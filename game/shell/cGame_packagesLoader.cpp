// The stepped loaders ask through the game object, which holds the sprite
// package being loaded and the saved level. (Apart from the static forms, so
// that those need no game object.)
#include "game/shell/cGame.h"

bool cGame::isSpriteEntryNeeded(int32_t index) {
    return isSpriteEntryNeeded(spritePackageName, savedLevel, index);
}

bool cGame::shouldCacheSpriteImages(int32_t index) {
    return shouldCacheSpriteImages(spritePackageName, index);
}
