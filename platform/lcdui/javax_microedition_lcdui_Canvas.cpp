/*
 * Answers size queries from the application's screen image and forwards repaint to one handler
 * shared by all canvases. Until setRepaintHandler has installed a handler, repaint does nothing.
 * Both sizes are 0 while there is no application or screen image.
 */
#include "platform/lcdui/javax_microedition_lcdui_Canvas.h"

#include <atomic>

#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Application.h"

namespace {

std::atomic<javax_microedition_lcdui_Canvas::RepaintHandler> g_repaintHandler{nullptr};

javax_microedition_lcdui_Image* screenImage() {
    Application* app = Application::instance();
    return app ? static_cast<javax_microedition_lcdui_Image*>(app->m_screenImage) : nullptr;
}

}  // namespace

int32_t javax_microedition_lcdui_Canvas::getWidth() {
    javax_microedition_lcdui_Image* screen = screenImage();
    return screen ? screen->width : 0;
}

int32_t javax_microedition_lcdui_Canvas::getHeight() {
    javax_microedition_lcdui_Image* screen = screenImage();
    return screen ? screen->height : 0;
}

void javax_microedition_lcdui_Canvas::repaint() {
    // A single load ensures that the pointer tested is the one called, even if another thread
    // replaces it.
    if (RepaintHandler handler = g_repaintHandler.load()) handler();
}

void javax_microedition_lcdui_Canvas::setRepaintHandler(RepaintHandler handler) {
    g_repaintHandler.store(handler);
}
