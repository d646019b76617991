// The host's registration: the calls the layers below make up into it
// (Canvas repaint, the MIDlet's destroyApp at close). Calling it again is
// harmless.
#pragma once

void registerHostLayer();
