// The host's side of Application: the MIDlet's lifecycle, key forwarding,
// the screen graphics and the paint of a frame.
#include <atomic>

#include "platform/host/Host.h"
#include "platform/host/HostGlobals.h"
#include "platform/host/javax_microedition_midlet_MIDlet.h"
#include "platform/lcdui/javax_microedition_lcdui_Canvas.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "platform/display/DisplayDevice.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Log.h"
#include "runtime/ObjectManager.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/TopLevel.h"

namespace {

javax_microedition_midlet_MIDlet* midletOf(Application* app) {
    return static_cast<javax_microedition_midlet_MIDlet*>(app->m_midlet);
}

// Null stays null through the cast, and callers test for it. The type is not checked, so the
// current displayable has to be a Canvas.
javax_microedition_lcdui_Canvas* displayableOf(Application* app) {
    return static_cast<javax_microedition_lcdui_Canvas*>(app->m_currentDisplayable);
}

}  // namespace

void Application::startApp() {
    MIDletFactory factory = midletFactory();
    if (factory == nullptr) {
        logMessage("Application::startApp: no MIDlet registered");
        return;
    }
    javax_microedition_midlet_MIDlet* midlet = factory();
    ObjectRuntime::clearAtTopLevel("Application::startApp MIDlet");
    // Stored even when the factory returned null; pauseApp and resumeApp then do nothing.
    m_midlet = midlet;
    logMessage("Application::startApp");
    if (midlet == nullptr) return;
    midlet->startApp();
    ObjectRuntime::clearAtTopLevel("Application::startApp");
}

// The flag is set last and tested first, so a second pause does not reach the MIDlet or canvas
// again. Without a current displayable the call does nothing and m_paused keeps its value.
void Application::pauseApp() {
    if (m_paused == 1 || m_midlet == nullptr || m_currentDisplayable == nullptr) return;
    midletOf(this)->pauseApp();
    ObjectRuntime::clearAtTopLevel("Application::pauseApp");
    displayableOf(this)->hideNotify();
    ObjectRuntime::clearAtTopLevel("Application::pauseApp hideNotify");
    m_paused = 1;
}

void Application::resumeApp() {
    if (!m_paused || m_midlet == nullptr || m_currentDisplayable == nullptr) return;
    // MIDP has no separate resume callback: the same MIDlet gets startApp again, so its startApp
    // must cope with repeated calls.
    midletOf(this)->startApp();
    ObjectRuntime::clearAtTopLevel("Application::resumeApp");
    displayableOf(this)->showNotify();
    ObjectRuntime::clearAtTopLevel("Application::resumeApp showNotify");
    m_paused = 0;
}

void Application::setScreenImage(Object* image) {
    m_screenImage = image;
    logMessage("m_screenGraphics");
    // A new Graphics is made for each image, so drawing never goes to an earlier one. A null image
    // gives a null Graphics, on which paintCurrent returns at once.
    m_screenGraphics = image != nullptr
                           ? ObjectRuntime::make<javax_microedition_lcdui_Graphics>(
                                 static_cast<javax_microedition_lcdui_Image*>(image))
                           : nullptr;
}

void Application::paintCurrent() {
    auto* g = static_cast<javax_microedition_lcdui_Graphics*>(m_screenGraphics);
    auto* screen = static_cast<javax_microedition_lcdui_Image*>(m_screenImage);
    if (g == nullptr || screen == nullptr) return;
    if (javax_microedition_lcdui_Canvas* displayable = displayableOf(this)) {
        // translate adds to the current offset, so moving by its negative brings the origin back
        // to 0, 0: an offset of 10, 20 is undone by -10, -20. It comes before setClip because clip
        // coordinates count from the origin.
        g->translate(-g->getTranslateX(), -g->getTranslateY());
        g->setClip(0, 0, screen->width, screen->height);
        g->setColor(0xFFFFFF);
        displayable->paint(g);
        ObjectRuntime::clearAtTopLevel("Application::paintCurrent");
        // The periodic collection is requested once per painted frame, after the canvas has
        // returned; with no displayable there is no request.
        if (m_objectManager != nullptr) m_objectManager->gc(ObjectManager::kPeriodic);
    }
    g->setClip(0, 0, screen->width, screen->height);
}

// A key that arrives with no current displayable is dropped, not queued.
void Application::keyPressed(int32_t keyCode) {
    if (javax_microedition_lcdui_Canvas* displayable = displayableOf(this)) {
        displayable->keyPressed(keyCode);
        ObjectRuntime::clearAtTopLevel("Application::keyPressed");
    }
}

void Application::keyReleased(int32_t keyCode) {
    if (javax_microedition_lcdui_Canvas* displayable = displayableOf(this)) {
        displayable->keyReleased(keyCode);
        ObjectRuntime::clearAtTopLevel("Application::keyReleased");
    }
}

namespace {
std::atomic<bool> g_painting{false};
}  // namespace

// Paints and presents one frame, but only with focus, the right orientation and the window in
// front. Otherwise the request is dropped and not remembered, so a later call has to ask again.
void g_RepaintCurrent() {
    ApplicationImpl* impl = ApplicationImpl::instance();
    if (impl == nullptr || impl->m_application == nullptr) return;
    if (!impl->m_focused.load(std::memory_order_relaxed) ||
        impl->m_wrongOrientation.load(std::memory_order_relaxed) == 1 || !g_IsForegroundWindow())
        return;
    // One painter at a time on the one screen Graphics, from its reset to
    // the present: a repaint that comes while another thread paints (the
    // main thread's on show beside the game thread's) leaves the frame to
    // that paint rather than present it half drawn.
    if (g_painting.exchange(true, std::memory_order_acquire)) return;
    impl->m_application->paintCurrent();
    if (impl->m_display != nullptr) impl->m_display->present();
    // Each path past the exchange must reach this store, or every later repaint would return
    // early. The release pairs with the acquire above, so the next painter sees all that this one
    // wrote.
    g_painting.store(false, std::memory_order_release);
}
