/*
 * Passes the host's lifecycle calls on to a single game object. The static that holds it also
 * tells a first start from a later one, and while it is null, pause and destroy do nothing.
 */
#include "game/shell/TivroKOVA.h"

#include "game/shell/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Display.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"

namespace {

cGame* theGame() { return static_cast<cGame*>(TivroKOVAStatics().game); }

}  // namespace

javax_microedition_midlet_MIDlet* TivroKOVA::create() { return ObjectRuntime::make<TivroKOVA>(); }

void TivroKOVA::startApp() {
    if (theGame() == nullptr) {
        // After quitApplication(true) the game thread may still be on its
        // way out; a second game must not start beside it.
        if (cGameStatics().midlet != nullptr) return;
        javax_microedition_lcdui_Display* display = javax_microedition_lcdui_Display::getDisplay(this);
        cGame* game = ObjectRuntime::make<cGame>(this, display);
        // Nothing has been stored yet, so a later startApp tries again.
        if (game == nullptr) return;
        // Set before start(), so that code start() runs can already reach the game through the
        // static.
        TivroKOVAStatics().game = game;
        game->start();
        if (ObjectRuntime::pendingException() != nullptr) return;
    }
    // Reached on the first start and on each later one, which skips the block above.
    theGame()->onShow();
}

void TivroKOVA::pauseApp() {
    if (cGame* game = theGame()) game->onHide();
}

void TivroKOVA::destroyApp(bool) {
    // Only sets the state: it neither waits for the game thread nor clears the game static.
    if (theGame() != nullptr) cGameStatics().runState = -1;
}
