// The resources the game needs before its first frame: the texts, then the
// boot splash state and the splash sprite and body font.
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "runtime/ObjectRuntime.h"

void cGame::loadStartupResources() {
    loadTextPackage(ObjectRuntime::stringLiteral(LiteralId::kTextPackage), 0);
    cGameStatics().currentState = STATE_BOOT_SPLASH;
    loadStartupSprites();
}
