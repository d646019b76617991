/*
 * Runs the whole program from a freshly written archive and measures progress by the game's
 * painted frame count. startGame puts the archive in the device folder, registers the game and
 * starts the program, then runs the session until a first frame appears. stepFrame uses the same
 * count to wait for more.
 */
#include "tests/support/GameSessionFixture.h"

#include "game/shell/GameLayer.h"
#include "game/shell/TivroKOVA.h"
#include "game/shell/cGame.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "tests/support/GameFixture.h"

bool GameSessionFixture::startGame(ArchiveBuilder archive, bool captureLog) {
    const std::string folder = "Program Files/Pebblark/Dread Harbour(R) Ironfall";
    m_device.makeFolder(folder);
    // The archive has to be in place before the program starts; if it cannot be written, nothing
    // is started.
    if (!archive.writeTo(m_device.path() + "/" + folder + "/data.bar")) return false;
    registerGameLayer();
    startProgram(TivroKOVA::create, {}, captureLog);
    return session().runUntil([] { return game() != nullptr && frameCount() > 0; }, 1000);
}

bool GameSessionFixture::startGame(bool captureLog) {
    return startGame(GameFixture::startableArchive(), captureLog);
}

bool GameSessionFixture::stepFrame(int n) {
    const int32_t target = frameCount() + n;
    // The limit grows with the request: 3 frames get 3 * 40 + 1000 = 1120.
    return session().runUntil([target] { return frameCount() >= target; },
                              static_cast<uint32_t>(n) * 40 + 1000);
}

cGame* GameSessionFixture::game() {
    // Without an application the statics are not touched, so the start-up condition can ask at any
    // time.
    if (Application::instance() == nullptr) return nullptr;
    return static_cast<cGame*>(TivroKOVAStatics().game);
}

TivroKOVA* GameSessionFixture::midlet() {
    Application* application = Application::instance();
    return application ? static_cast<TivroKOVA*>(application->m_midlet) : nullptr;
}

int32_t GameSessionFixture::frameCount() {
    if (Application::instance() == nullptr) return 0;
    return cGameStatics().frameCount;
}

int GameSessionFixture::threadCount() { return liveManagedThreads(); }

int GameSessionFixture::gameThreadCount() { return managedThreadsRunning(game()); }
