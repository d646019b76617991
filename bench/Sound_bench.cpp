// One frame's sound requests (two plays and a stop, queued on the rings and
// run), as a ratio to one uncontended lock and unlock measured in the same
// run: the rings' own lock is one of those per command queued or taken.
#include <benchmark/benchmark.h>

#include <mutex>

#include "bench/GameFolder.h"
#include "bench/RatioToBaseline.h"
#include "game/render/QXLibPlayer.h"
#include "game/shell/GameLayer.h"
#include "game/shell/cGame.h"
#include "platform/host/PlatformLayer.h"
#include "platform/media/MakePlayer.h"
#include "platform/media/SoundPlayerNull.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "tests/support/TempDeviceRoot.h"
#include "tools/builders/LiteralPoolBuilder.h"

namespace {

using Q = QXLibPlayer;

// A running game layer whose channels hold a bank of prefetched null
// players. The sound thread is ended, so that the benchmark's thread is the
// only runner.
class SoundDevice {
public:
    SoundDevice() {
        LiteralPoolBuilder pool;
        pool.set(9, u"").set(81, u"VolumeControl").set(203, u"");
        writeGameFolder(m_root, pool);
        registerPlatformLayer();
        registerGameLayer();
        m_impl.startRuntime();
        Q::sndInit(cGame::kSoundBankSize);
        Q::stopSoundThread();
        for (int32_t id = 0; id < cGame::kSoundBankSize; ++id) {
            SoundPlayerNull* player = media::makePlayer<SoundPlayerNull>();
            Array::storeReference(QXLibPlayerStatics().soundPlayer, id, player);
            player->realize();
            player->prefetch();
        }
    }
    ~SoundDevice() { m_impl.shutdownRuntime(); }

private:
    TempDeviceRoot m_root;
    ApplicationImpl m_impl;
};

double lockUnlockSeconds() {
    static std::mutex lock;
    double best = 1.0;
    for (int round = 0; round < 5; ++round) {
        best = std::min(best, secondsEach(200000, [] {
                            lock.lock();
                            lock.unlock();
                            benchmark::ClobberMemory();
                        }));
    }
    return best;
}

void frameRequests() {
    Q::queueCommand(1, Q::CMD_PLAY, cGame::SOUND_MENU_MOVE, 0, 100, 1);
    Q::queueCommand(0, Q::CMD_PLAY, cGame::MUSIC_LEVEL, 0, 100, 0);
    Q::queueCommand(1, Q::CMD_STOP, -1, -1, -1, -1);
    Q::processCommands();
}

void BM_Sound_FrameRequests(benchmark::State& state) {
    SoundDevice device;
    frameRequests();  // the channels hold their Players from here on
    runAsRatio(state, lockUnlockSeconds(), "ratio_to_lock_unlock", frameRequests);
}
BENCHMARK(BM_Sound_FrameRequests);

}  // namespace
