// Level events: the event ring and the commands the events run.
#include "game/shell/Unbuilt.h"
#include "game/shell/cGame.h"

void cGame::resetEventRing() { UNBUILT("cGame::resetEventRing"); }
void cGame::runEventCommands() { UNBUILT("cGame::runEventCommands"); }
