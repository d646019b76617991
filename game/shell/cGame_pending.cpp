// Operations the saves call at their place whose behaviour other concerns
// build. Each body logs once that it is missing and does nothing; whoever
// builds one removes it from here.
//  - newGame: the state machine's new game (its fields reset, level 0).
//  - resetEventRing: the world's event queue sets the read and write
//    indexes of its ring to 0.
#include <atomic>

#include "game/shell/cGame.h"
#include "runtime/Log.h"

namespace {

void notBuilt(std::atomic<bool>& logged, const char* what) {
    if (!logged.exchange(true)) logMessage("not built yet: %s", what);
}

std::atomic<bool> newGameLogged{false};
std::atomic<bool> resetEventRingLogged{false};

}  // namespace

void cGame::newGame() { notBuilt(newGameLogged, "cGame::newGame"); }
void cGame::resetEventRing() { notBuilt(resetEventRingLogged, "cGame::resetEventRing"); }
