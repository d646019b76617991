// Levels: the stepped level load, entering a level and its sprites.
#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"

// Until level entry is built, entering a level loads its data and nothing
// else; a refused level stays pending for the caller.
void cGame::enterLevel(int32_t newLevel, bool) {
    level = static_cast<int8_t>(newLevel);
    if (!loadLevelData()) return;
    UNBUILT("cGame::enterLevel: enemies, kept state, fix-ups, zone entry, progress, camera");
}
void cGame::loadLevelStep() {
    UNBUILT("cGame::loadLevelStep");
}
// Called after a saved game was entered from the pause menu.
void cGame::loadLevelSprites() {
    UNBUILT("cGame::loadLevelSprites");
}
