// The game's side of the cross-promotion module: its screen and its link.
#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"

void cGame::updateCrossPromotionScreen() { UNBUILT("cGame::updateCrossPromotionScreen"); }
// The module's link mode: its enterLinkMode, update(0) and paint on the
// frame's Graphics.
void cGame::openCrossPromotionLink() { UNBUILT("IMarquee link mode"); }
