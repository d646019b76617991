// The game's saves against the cost of the one store write they are made of:
// each benchmark reports its time as a ratio to one 2048-byte setRecord plus
// close, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/GameFolder.h"
#include "bench/RatioToBaseline.h"
#include "game/render/IDefines.h"
#include "game/shell/GameLayer.h"
#include "platform/host/PlatformLayer.h"
#include "platform/storage/ManagedText.h"
#include "platform/storage/javax_microedition_rms_RecordStore.h"
#include "runtime/ApplicationImpl.h"
#include "tests/support/SaveRecordWorld.h"
#include "tests/support/TempDeviceRoot.h"
#include "tools/builders/LiteralPoolBuilder.h"

namespace {

using Store = javax_microedition_rms_RecordStore;

// A device folder with the store literals, a running runtime with the game
// layer, and the small world of the save tests.
class SaveDevice {
public:
    SaveDevice() {
        LiteralPoolBuilder pool;
        pool.set(9, u"").set(91, u"full").set(92, u"\\").set(93, u"rms_").set(94, u".dat");
        pool.set(95, u"store").set(96, u"_");
        SaveRecordWorld::addSaveLiterals(pool);
        writeGameFolder(m_root, pool);
        registerPlatformLayer();
        registerGameLayer();
        IDefines::registerStatics();  // the level store names
        m_impl.startRuntime();
        m_game = SaveRecordWorld::makeGame(3, 2, std::vector<int32_t>(40, 2), 60);
        for (int32_t slot = 5; slot < 15; ++slot)
            SaveRecordWorld::putUnit(m_game, slot, 6, slot, 3, 40);
    }
    ~SaveDevice() { m_impl.shutdownRuntime(); }
    cGame* game() { return m_game; }

    // Seconds of one 2048-byte setRecord plus close, over a few rounds.
    static double setRecordSeconds() {
        Store* store = Store::openRecordStore(g_NewString(u"base"), true);
        ByteArray* data = ObjectRuntime::newByteArray(2048);
        if (store->getNumRecords() == 0) store->addRecord(data, 0, 2048);
        return secondsEach(50, [store, data] {
            store->setRecord(1, data, 0, 2048);
            store->closeRecordStore();
        });
    }

private:
    TempDeviceRoot m_root;
    ApplicationImpl m_impl;
    cGame* m_game = nullptr;
};

// Runs body per iteration and reports its time over the baseline's.
template <class Body>
void runAsRatio(benchmark::State& state, Body body) {
    ::runAsRatio(state, SaveDevice::setRecordSeconds(), "ratio_to_setRecord", body);
}

void BM_Save_SetRecord2048AndClose(benchmark::State& state) {
    SaveDevice device;
    Store* store = Store::openRecordStore(g_NewString(u"base"), true);
    ByteArray* data = ObjectRuntime::newByteArray(2048);
    if (store->getNumRecords() == 0) store->addRecord(data, 0, 2048);
    runAsRatio(state, [store, data] {
        store->setRecord(1, data, 0, 2048);
        store->closeRecordStore();
    });
}
BENCHMARK(BM_Save_SetRecord2048AndClose)->Unit(benchmark::kMicrosecond);

void BM_SaveProgress(benchmark::State& state) {
    SaveDevice device;
    cGame* game = device.game();
    SaveRecordWorld::applyProgress(game, SaveRecordWorld::sampleProgress(3, 2));
    game->level = 0;
    for (int32_t l = 1; l < 4; ++l) {
        game->level = static_cast<int8_t>(l);
        game->saveLevelState(true);  // kept states of the levels left
    }
    game->level = 0;
    runAsRatio(state, [game] { benchmark::DoNotOptimize(game->saveProgress()); });
}
BENCHMARK(BM_SaveProgress)->Unit(benchmark::kMicrosecond);

void BM_SaveLevelStateThenLoad(benchmark::State& state) {
    SaveDevice device;
    cGame* game = device.game();
    game->level = 1;
    runAsRatio(state, [game] {
        game->saveLevelState(true);
        // The load finds the level as its file left it: slots 2-24 free.
        for (int32_t slot = 2; slot < cGame::kUnitSlots; ++slot) {
            SaveRecordWorld::unitAt(game, slot)->active = false;
        }
        benchmark::DoNotOptimize(game->loadLevelState(true));
    });
}
BENCHMARK(BM_SaveLevelStateThenLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
