// The level loader against the package read it is made of: loadLevelData of
// the sample set's demo level (its item order, kinds, sprite and level file)
// as a ratio to one readPackageEntryFrom of the level file, in the same run.
// Level entry against that loader: the five-step load and enterLevel of the
// demo level as ratios to one loadLevelData, and the progress of level 1 at
// stage 2 as a ratio to one collision-grid build.
#include <benchmark/benchmark.h>

#include "bench/RatioToBaseline.h"
#include "game/shell/GameLayer.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/TivroKOVA.h"
#include "game/shell/cGame.h"
#include "platform/host/PlatformLayer.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/ObjectRuntime.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "runtime/Array.h"
#include "tests/support/TempDeviceRoot.h"
#include "tools/builders/LevelBuilder.h"
#include "tools/make_sample_data.h"

namespace {

class LevelDevice {
public:
    LevelDevice() {
        SampleDataOptions options;
        options.toneMilliseconds = 0;
        buildSampleArchive(options).writeTo(sampleArchivePath(m_root.path()));
        registerPlatformLayer();
        registerGameLayer();
        m_impl.startRuntime();
        m_game = ObjectRuntime::make<cGame>(nullptr, nullptr);
        TivroKOVAStatics().game = m_game;
        m_game->level = 0;
        m_ready = m_game != nullptr && m_game->loadItemDefinitions();
        if (!m_ready) return;
        // The unit slots and the save buffer that entering a level uses.
        m_game->units = ObjectRuntime::newObjectArray(nullptr, cGame::kUnitSlots);
        Array::storeReference(m_game->units, 0, m_game->player1->unit);
        Array::storeReference(m_game->units, 1, m_game->player2->unit);
        for (int32_t i = 2; i < cGame::kUnitSlots; ++i)
            Array::storeReference(m_game->units, i, ObjectRuntime::make<cGame_Unit>(m_game));
        m_game->saveBuffer = ObjectRuntime::newByteArray(cGame::kSaveBufferSize);
        m_game->activePlayer = m_game->player1;
        m_game->partnerPlayer = m_game->player2;
    }
    ~LevelDevice() {
        TivroKOVAStatics().game = nullptr;
        m_impl.shutdownRuntime();
    }
    cGame* game() { return m_game; }
    bool ready() const { return m_ready; }

private:
    TempDeviceRoot m_root;
    ApplicationImpl m_impl;
    cGame* m_game = nullptr;
    bool m_ready = false;
};

void BM_Level_LoadDemoLevel(benchmark::State& state) {
    LevelDevice device;
    cGame* game = device.game();
    if (!device.ready() || !game->loadLevelData()) {
        state.SkipWithError("the demo level does not load");
        return;
    }
    String* name = ObjectRuntime::stringLiteral(LiteralId::kLevelPackages[0]);
    const double read =
        secondsEach(20, [name] { benchmark::DoNotOptimize(cGame::readPackageEntryFrom(name, 0)); });
    runAsRatio(state, read, "ratio_to_entry_read",
               [game] { benchmark::DoNotOptimize(game->loadLevelData()); });
}
BENCHMARK(BM_Level_LoadDemoLevel)->Unit(benchmark::kMillisecond);

// Body against one loadLevelData of the demo level, in the same run.
template <class Body>
void runAgainstLevelData(benchmark::State& state, Body body) {
    LevelDevice device;
    cGame* game = device.game();
    if (!device.ready() || !game->loadLevelData()) {
        state.SkipWithError("the demo level does not load");
        return;
    }
    const double baseline =
        secondsEach(40, [game] { benchmark::DoNotOptimize(game->loadLevelData()); });
    runAsRatio(state, baseline, "ratio_to_level_data", [game, &body] { body(game); });
}

void BM_LevelLoad_FiveSteps(benchmark::State& state) {
    runAgainstLevelData(state, [](cGame* game) {
        game->nextLevel = 0;
        game->saveLevelOnLeave = false;
        for (int32_t step = 0; step < 5; ++step) {
            game->loadStep = step;
            game->loadLevelStep();
        }
    });
}
BENCHMARK(BM_LevelLoad_FiveSteps)->Unit(benchmark::kMillisecond);

void BM_LevelLoad_EnterLevel(benchmark::State& state) {
    runAgainstLevelData(state, [](cGame* game) { game->enterLevel(0, false); });
}
BENCHMARK(BM_LevelLoad_EnterLevel)->Unit(benchmark::kMillisecond);

// Level 1 at stage 2: its zone round (35, 27) re-tiled and 63 objects switched.
void BM_LevelLoad_LevelOneProgress(benchmark::State& state) {
    LevelDevice device;
    cGame* game = device.game();
    LevelBuilder level(cGame::kMapColumns, cGame::kMapRows);
    level.room(0, 0, cGame::kMapColumns - 1, cGame::kMapRows - 1, 1, 0);
    level.room(20, 15, 50, 40, 2, 1);
    for (int x = 21; x <= 50; x += 3) level.wallA(x, 27, 0x0102).wallB(x, 20, 0x0102);
    while (level.addObject({0, 1, 1, false, true, false, false, {}, {}}) < 290) {
    }
    level.addZone({});
    level.addZone({});
    const auto bytes = [](const std::vector<uint8_t>& b) {
        ByteArray* a = ObjectRuntime::newByteArray(static_cast<int32_t>(b.size()));
        for (size_t i = 0; i < b.size(); ++i) a->data()[i] = static_cast<int8_t>(b[i]);
        return a;
    };
    game->level = 1;
    if (!device.ready() || !game->readObjectKinds(bytes(ObjectKindWriter().add({}).build())) ||
        !game->readLevelFile(bytes(level.build()))) {
        state.SkipWithError("level 1 does not load");
        return;
    }
    game->levelOneStage() = 2;
    const double grid = secondsEach(50, [game] { game->buildCollisionGrid(); });
    runAsRatio(state, grid, "ratio_to_collision_grid", [game] { game->applyLevelProgress(); });
}
BENCHMARK(BM_LevelLoad_LevelOneProgress)->Unit(benchmark::kMicrosecond);

}  // namespace
