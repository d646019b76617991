// The platform's one registration: its statics groups, initialisers and the
// string-literal pool loader go into the statics block. The program's entry
// and the platform's test fixtures call it before the runtime starts;
// calling it again is harmless.
#pragma once

void registerPlatformLayer();
