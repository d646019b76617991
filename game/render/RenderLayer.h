// Registration of the rendering classes' statics groups and initialisers;
// called by the game layer's registration.
#pragma once

void registerRenderStatics();
