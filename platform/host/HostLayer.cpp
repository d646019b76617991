/*
 * Hands the lower layers two function pointers, so that repaint and the MIDlet's end reach the
 * host without those layers calling it by name.
 */
#include "platform/host/HostLayer.h"

#include "platform/host/Host.h"
#include "platform/host/javax_microedition_midlet_MIDlet.h"
#include "platform/lcdui/javax_microedition_lcdui_Canvas.h"
#include "runtime/Application.h"
#include "runtime/TopLevel.h"

namespace {

// The cast is unchecked: the object must be a MIDlet and not null.
void destroyMIDlet(Object* midlet) {
    static_cast<javax_microedition_midlet_MIDlet*>(midlet)->destroyApp(true);
    ObjectRuntime::clearAtTopLevel("Application::destoryMIDlet");
}

}  // namespace

void registerHostLayer() {
    javax_microedition_lcdui_Canvas::setRepaintHandler(g_RepaintCurrent);
    Application::setMIDletDestroyer(destroyMIDlet);
}
