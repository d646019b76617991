/*
 * Builds an archive for the game, starts the storage fixture on it and gives tests two ways to run
 * frames. In direct mode the test paints on the screen made by screen(). In threaded mode the test
 * moves the clock and waits, parked, while the game thread works. The thread counters at the end
 * read the runtime's thread table under its lock.
 */
#include "tests/support/GameFixture.h"

#include "game/shell/GameLayer.h"
#include "game/shell/LiteralIds.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/lang/java_lang_Thread.h"
#include "tests/support/WorldData.h"
#include "tools/builders/PackageBuilder.h"
#include "tools/builders/TextPackageBuilder.h"

#include <chrono>
#include <thread>

LiteralPoolBuilder GameFixture::gamePool(LiteralPoolBuilder pool) {
    pool.set(LiteralId::kTextEncoding, u"UTF-8")
        .set(LiteralId::kPromoVisitedStore, u"promo_visited")
        .set(LiteralId::kPromoVersion, u"1.")
        .set(LiteralId::kPromoListProperties, u"list0")
        .set(LiteralId::kPromoListProperties + 1, u"list1")
        .set(LiteralId::kPromoListProperties + 2, u"list2");
    return pool;
}

ArchiveBuilder GameFixture::startableArchive() {
    ArchiveBuilder archive;
    archive.add(u"constants.bin", gamePool().set(LiteralId::kTextPackage, u"texts").build());
    PackageBuilder()
        .add(0, TextPackageBuilder().add("Text").build())
        .addTo(archive, u"texts", u"_");
    return archive;
}

void GameFixture::SetUp() {
    registerGameLayer();
    LiteralPoolBuilder pool = gamePool();
    ArchiveBuilder archive;
    // World data adds literals as well as packages, so it must come before the pool is built into
    // constants.bin below.
    if (withWorldData()) {
        WorldData::addLiterals(pool);
        WorldData::addPackages(archive);
    }
    archive.add(u"constants.bin", pool.build());
    start(archive);
}

void GameFixture::TearDown() {
    // The game reference is dropped before the base class tears the rest down, and only if
    // start-up got far enough.
    if (m_started) TivroKOVAStatics().game = nullptr;
    StorageFixture::TearDown();
}

javax_microedition_lcdui_Graphics* GameFixture::screen() {
    Application* application = Application::instance();
    // Made once and reused by later calls. When no image can be made the Graphics stays null, and
    // the next call tries again.
    if (application->m_screenGraphics == nullptr) {
        javax_microedition_lcdui_Image* image = javax_microedition_lcdui_Image::createImage(480, 800);
        application->m_screenImage = image;
        application->m_screenGraphics = image != nullptr ? image->getGraphics() : nullptr;
    }
    return static_cast<javax_microedition_lcdui_Graphics*>(application->m_screenGraphics);
}

void GameFixture::paintFrame(cGame* game) { game->paint(screen()); }

void GameFixture::settleDirectGame(cGame* game) {
    // The paint must come first, since it runs the first load that the state set below leaves
    // behind.
    paintFrame(game);
    cGameStatics().currentState = 4;
}

bool GameFixture::stepFrame(int n) {
    bool stepped = true;
    GameClock& clock = *m_clock;
    // Stops at the first timeout, so a stuck thread costs one limit and not n of them.
    for (int i = 0; i < n && stepped; ++i) {
        ApplicationImpl::parked([&clock, &stepped] { stepped = clock.stepToNextWake(); });
    }
    return stepped;
}

bool GameFixture::waitForGameThreadSleeping() {
    bool asleep = false;
    GameClock& clock = *m_clock;
    ApplicationImpl::parked([&clock, &asleep] { asleep = clock.waitForSleeper(); });
    return asleep;
}

int liveManagedThreads() {
    ApplicationImpl* impl = ApplicationImpl::instance();
    CriticalSectionLock lock(impl->m_threadTableLock);
    int n = 0;
    for (const ThreadSlot& slot : impl->m_threadTable) n += slot.m_thread != nullptr ? 1 : 0;
    return n;
}

int managedThreadsRunning(Object* target) {
    ApplicationImpl* impl = ApplicationImpl::instance();
    CriticalSectionLock lock(impl->m_threadTableLock);
    int n = 0;
    for (const ThreadSlot& slot : impl->m_threadTable) {
        // Compares identity, so two threads sharing one Runnable count as two.
        n += slot.m_thread != nullptr && slot.m_thread->target == target ? 1 : 0;
    }
    return n;
}

bool waitForGameThreadEnd(GameClock& clock) {
    // The caller's own thread is in the table too, so one is taken off and zero means that the
    // others have ended.
    auto others = [] { return liveManagedThreads() - 1; };
    bool ended = false;
    ApplicationImpl::parked([&] {
        // At most 2000 rounds: the clock moves by up to 2000 ms while at least 0.4 s of real time
        // passes.
        for (int i = 0; i < 2000 && !ended; ++i) {
            if (others() == 0) {
                ended = true;
            } else {
                // A thread asleep on the manual clock would never wake to finish unless the time
                // moved.
                clock.advance(1);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
    });
    return ended;
}
