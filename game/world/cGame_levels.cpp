// Levels: the stepped level load, entering a level and its sprites.
#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"

void cGame::enterLevel(int32_t, bool) { UNBUILT("cGame::enterLevel"); }
void cGame::loadLevelStep() { UNBUILT("cGame::loadLevelStep"); }
// Called after a saved game was entered from the pause menu.
void cGame::loadLevelSprites() { UNBUILT("cGame::loadLevelSprites"); }
