// The game's one registration: its statics groups and class initialisers go
// into the statics block, its MIDlet becomes the host's. The program's entry
// and the game's test fixtures call it before start-up; calling it again is
// harmless.
#pragma once

void registerGameLayer();
