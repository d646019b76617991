// Operations the saves call at their place whose behaviour other concerns
// build. Each body logs once that it is missing and does nothing; whoever
// builds one removes it from here.
//  - loadItemDefinitions: the world reads the item definitions; until then
//    nothing is read and the state-2 entry goes on.
//  - enterLevel: the world enters a level (its map, units and script).
//  - IMarquee::init, enter, isEnabled, countFlaggedEntries,
//    readLinkProperty: the cross-promotion module's start, its screen's
//    entry and the lookups the main menu's items depend on (no entries, no
//    link until then).
//  - resetEventRing: the world's event queue sets the read and write
//    indexes of its ring to 0.
#include <atomic>

#include "game/promo/IMarquee.h"
#include "game/shell/cGame.h"
#include "game/shell/Unbuilt.h"
#include "runtime/Log.h"

namespace {

void notBuilt(std::atomic<bool>& logged, const char* what) {
    if (!logged.exchange(true)) logMessage("not built yet: %s", what);
}

std::atomic<bool> loadItemDefinitionsLogged{false};
std::atomic<bool> enterLevelLogged{false};
std::atomic<bool> marqueeInitLogged{false};
std::atomic<bool> marqueeEnterLogged{false};
std::atomic<bool> resetEventRingLogged{false};

}  // namespace

bool cGame::loadItemDefinitions() {
    notBuilt(loadItemDefinitionsLogged, "cGame::loadItemDefinitions");
    return true;
}
void cGame::enterLevel(int32_t, bool) { notBuilt(enterLevelLogged, "cGame::enterLevel"); }
void IMarquee::init(Object*, Object*, int32_t, int32_t, Object*) {
    notBuilt(marqueeInitLogged, "IMarquee::init");
}
void IMarquee::enter(int32_t, int32_t) { notBuilt(marqueeEnterLogged, "IMarquee::enter"); }
bool IMarquee::isEnabled() { return false; }
int32_t IMarquee::countFlaggedEntries() { return 0; }
bool IMarquee::readLinkProperty() { return false; }
void cGame::resetEventRing() { notBuilt(resetEventRingLogged, "cGame::resetEventRing"); }

// The screens call these at their place:
//  - loadLevelSprites: the world loads the current level's sprites after a
//    saved game was entered from the pause menu.
//  - openCrossPromotionLink: the cross-promotion module's link mode (its
//    enterLinkMode, update(0) and paint on the frame's Graphics).
void cGame::loadLevelSprites() { UNBUILT("cGame::loadLevelSprites"); }
void cGame::openCrossPromotionLink() { UNBUILT("IMarquee link mode"); }
