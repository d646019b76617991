// PROVISIONAL (branch pkg only).
#include "game/shell/GameLayer.h"

#include "game/shell/cGame.h"
#include "platform/host/PlatformLayer.h"

namespace {
cGame g_provisionalGame;
}

cGame* cGame::instance() {
    return &g_provisionalGame;
}

void registerGameLayer() {
    registerPlatformLayer();
    StaticClass::registerGroup(
        staticGroupInfo<cGame_Statics>(StaticGroup::cGame, kcGamePackageReferences));
}
