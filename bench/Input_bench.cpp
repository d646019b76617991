// The input path's per-frame costs against one uncontended lock and unlock
// of the input lock itself, measured in the same run: each benchmark reports
// its time as ratio_to_lock.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/GameFolder.h"
#include "bench/RatioToBaseline.h"
#include "game/shell/GameLayer.h"
#include "game/shell/TivroKOVA.h"
#include "game/shell/cGame.h"
#include "platform/host/PlatformLayer.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/TempDeviceRoot.h"
#include "tools/builders/LiteralPoolBuilder.h"

namespace {

// A device folder with an empty literal pool, a running runtime with the
// game layer, and one constructed game.
class InputDevice {
public:
    InputDevice() {
        writeGameFolder(m_root, LiteralPoolBuilder());
        registerPlatformLayer();
        registerGameLayer();
        m_impl.startRuntime();
        m_game = ObjectRuntime::make<cGame>(nullptr, nullptr);
        TivroKOVAStatics().game = m_game;
    }
    ~InputDevice() {
        TivroKOVAStatics().game = nullptr;
        m_impl.shutdownRuntime();
    }
    cGame* game() { return m_game; }

    // Seconds of one lock and unlock of the game's input lock.
    double lockSeconds() {
        return secondsEach(200000, [this] {
            m_game->lockInput();
            m_game->unlockInput();
        });
    }

private:
    TempDeviceRoot m_root;
    ApplicationImpl m_impl;
    cGame* m_game = nullptr;
};

template <class Body>
void runAsRatio(benchmark::State& state, InputDevice& device, Body body) {
    ::runAsRatio(state, device.lockSeconds(), "ratio_to_lock", body);
}

void BM_Input_LockUnlock(benchmark::State& state) {
    InputDevice device;
    cGame* game = device.game();
    runAsRatio(state, device, [game] {
        game->lockInput();
        game->unlockInput();
    });
}
BENCHMARK(BM_Input_LockUnlock);

// One frame's keys: a press, the snapshot, and ten tests.
void BM_Input_FrameKeys(benchmark::State& state) {
    InputDevice device;
    cGame* game = device.game();
    static constexpr int32_t kTests[] = {
        cGame::KEYS_UP,   cGame::KEYS_DOWN,     cGame::KEYS_LEFT,      cGame::KEYS_RIGHT,
        cGame::KEYS_FIRE, cGame::KEY_SOFT_LEFT, cGame::KEY_SOFT_RIGHT, cGame::KEY_NUM0,
        cGame::KEY_STAR,  cGame::KEY_POUND};
    runAsRatio(state, device, [game] {
        game->keyPressed('5');
        game->rollKeyStates();
        int32_t hits = 0;
        for (int32_t code : kTests) hits += game->testKey(code) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    });
}
BENCHMARK(BM_Input_FrameKeys);

// A pointer over 20 zones, inside only the first registered: the test
// walks them all.
void BM_Input_HitTest20Zones(benchmark::State& state) {
    InputDevice device;
    cGame* game = device.game();
    for (int32_t i = 0; i < 20; ++i) cGame::addTouchZone(i * 20, 100 + i * 30, 10, 10, i);
    runAsRatio(state, device, [game] {
        game->updatePointer(5, 105);
        benchmark::DoNotOptimize(cGameStatics().touchedZone);
    });
}
BENCHMARK(BM_Input_HitTest20Zones);

}  // namespace
