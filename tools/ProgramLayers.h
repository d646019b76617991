// What the program registers before it starts: every layer above the
// runtime. The program and the headless runner share it.
#pragma once

void registerProgramLayers();
