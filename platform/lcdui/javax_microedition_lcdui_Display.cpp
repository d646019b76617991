/*
 * Hands out Display objects and records the chosen displayable in the application, so separate
 * Display objects share one current screen. Without an application, setCurrent does nothing.
 */
#include "platform/lcdui/javax_microedition_lcdui_Display.h"

#include "platform/lcdui/javax_microedition_lcdui_Displayable.h"
#include "runtime/Application.h"
#include "runtime/ObjectRuntime.h"

javax_microedition_lcdui_Display* javax_microedition_lcdui_Display::getDisplay(Object*) {
    return ObjectRuntime::make<javax_microedition_lcdui_Display>();
}

void javax_microedition_lcdui_Display::setCurrent(javax_microedition_lcdui_Displayable* displayable) {
    if (Application* app = Application::instance()) app->m_currentDisplayable = displayable;
}
