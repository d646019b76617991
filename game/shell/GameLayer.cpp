/*
 * Hands the runtime the game's statics groups, two class initialisers and two callbacks, so that
 * start-up can reach the game through what was registered here.
 */
#include "game/shell/GameLayer.h"

#include "game/promo/IMarquee.h"
#include "game/render/IDefines.h"
#include "game/render/IAbout.h"
#include "game/render/IHelp.h"
#include "game/render/ITouch.h"
#include "game/render/QXLibPlayer.h"
#include "game/render/RenderLayer.h"
#include "game/scripts/KVXCode_Statics.h"
#include "game/shell/TivroKOVA.h"
#include "game/shell/cGame.h"
#include "runtime/Application.h"
#include "runtime/StaticClass.h"

void registerGameLayer() {
    IDefines::registerStatics();
    ITouch::registerStatics();
    IHelp::registerStatics();
    IAbout::registerStatics();
    StaticClass::registerGroup(kKVXCodeStaticGroup);
    StaticClass::registerGroup(IMarquee::kStaticGroup);
    StaticClass::registerGroup(TivroKOVA::kStaticGroup);
    StaticClass::registerGroup(cGame::kStaticGroup);
    registerRenderStatics();
    // The initialisers are passed as functions and not run at this point, so nothing here may rely
    // on the statics they set.
    StaticClass::registerInitializer(7, cGame::staticInit);
    StaticClass::registerInitializer(15, IMarquee::staticInit);
    Application::setMIDletFactory(TivroKOVA::create);
    Application::setThreadStopper(QXLibPlayer::stopSoundThread);
}
