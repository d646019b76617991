// The level loader against the package read it is made of: loadLevelData of
// the sample set's demo level (its item order, kinds, sprite and level file)
// as a ratio to one readPackageEntryFrom of the level file, in the same run.
#include <benchmark/benchmark.h>

#include "bench/RatioToBaseline.h"
#include "game/shell/GameLayer.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/TivroKOVA.h"
#include "game/shell/cGame.h"
#include "platform/host/PlatformLayer.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/TempDeviceRoot.h"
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
    const double read = secondsEach(20, [name] { benchmark::DoNotOptimize(cGame::readPackageEntryFrom(name, 0)); });
    runAsRatio(state, read, "ratio_to_entry_read", [game] { benchmark::DoNotOptimize(game->loadLevelData()); });
}
BENCHMARK(BM_Level_LoadDemoLevel)->Unit(benchmark::kMillisecond);

}  // namespace
