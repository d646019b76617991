// The resources the game needs before its first frame: the texts, then the
// boot splash state and the splash sprite and body font.
#include "game/shell/cGame.h"
#include "runtime/ObjectRuntime.h"

void cGame::loadStartupResources() {
    loadTextPackage(ObjectRuntime::stringLiteral(117), 0);
    cGameStatics().currentState = STATE_BOOT_SPLASH;
    // Still to come with the sprites: sprite 1 of the package of literal 97
    // into splashSprites[1] (loadSprite(1, true, true)), then sprite 0 of the
    // package of literal 118 into fonts[0] with its character map from
    // typed-array entry 2 and palette 0; each package closed after.
}
