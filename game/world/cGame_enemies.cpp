// The enemies' decisions.
#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"

void cGame::updateEnemyAI() { UNBUILT("cGame::updateEnemyAI"); }
