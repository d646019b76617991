/*
 * Registers the font class's group of statics with StaticClass.
 */
#include "platform/lcdui/LcduiLayer.h"

#include "platform/lcdui/javax_microedition_lcdui_Font.h"
#include "runtime/StaticClass.h"

void registerLcduiLayer() {
    StaticClass::registerGroup(javax_microedition_lcdui_Font::kStaticGroup);
}
