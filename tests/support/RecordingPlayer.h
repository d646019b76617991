// A Player for the sound-channel tests: it keeps the MIDP states, records
// every call that changes it with the clock's tick, falls back from STARTED
// to PREFETCHED once its duration has passed (as a wave-out player does when
// its buffer ends), and can be told to fail a call with an Exception.
// SoundFixture runs the game's sound channels over a bank of them.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/javax_microedition_media_Player.h"
#include "platform/media/javax_microedition_media_control_VolumeControl.h"
#include "runtime/Object.h"
#include "tests/support/GameFixture.h"

class IntArray;

class RecordingPlayer : public Object,
                        public javax_microedition_media_Player,
                        public javax_microedition_media_control_VolumeControl {
public:
    static constexpr uint16_t kClassId = ClassId::javax_microedition_media_Player;
    enum Call : int32_t { Realize, Prefetch, SetLoopCount, SetLevel, Start, Stop, Close, Calls };
    struct Event {
        int32_t player;
        Call call;
        int32_t argument;  // loop count or level, else 0
        uint32_t tick;
        bool operator==(const Event&) const = default;
    };

    // durationMs < 0 plays until stopped.
    RecordingPlayer(int32_t id, int32_t durationMs);
    static RecordingPlayer* make(int32_t id, int32_t durationMs);

    void* getInterface(int32_t interfaceId) override;
    Object* getControl(String* name) override;
    ObjectArray* getControls() override { return nullptr; }
    void realize() override;
    void prefetch() override;
    void start() override;
    void stop() override;
    void deallocate() override {}
    void close() override;
    int64_t setMediaTime(int64_t time) override { return time; }
    int64_t getMediaTime() override { return 0; }
    int32_t getState() override;
    int64_t getDuration() override { return durationMs < 0 ? -1 : int64_t{durationMs} * 1000; }
    String* getContentType() override { return nullptr; }
    void setLoopCount(int32_t count) override;
    int32_t getLevel() override { return level; }
    bool isMuted() override { return false; }
    int32_t setLevel(int32_t newLevel) override;
    void setMute(bool) override {}

    // The next call of this kind throws java_lang_IllegalStateException.
    void failNext(Call call) { failing |= 1u << call; }

    // Every recorded call, in order, and the test's view of it.
    static std::vector<Event> events();
    static std::vector<Event> eventsOf(int32_t player);
    static void clearEvents();
    // True when two calls that change a player ever ran at the same time.
    static bool overlapped();

    int32_t id;
    int32_t durationMs;
    std::atomic<int32_t> state;
    uint32_t startTick;
    int32_t loopCount;
    int32_t level;
    uint32_t failing;

private:
    // False (the exception pending) when the call is to fail.
    bool record(Call call, int32_t argument);
    void leave();
};

// The game's sound channels on the game tests' clock.
class SoundFixture : public GameFixture {
protected:
    // The literals the channels and the bank read (81 the volume control,
    // 112 and 113 the bank's packages "pk112" and "pk113") besides the
    // package reader's and the game's.
    static LiteralPoolBuilder soundPool();

    void SetUp() override {}
    // Registers the game and starts the runtime over archive (plus the pool).
    void startSound(ArchiveBuilder archive = ArchiveBuilder());
    // sndInit(n) with a prefetched RecordingPlayer in every bank slot; then
    // waits until the sound thread sleeps, so that the test runs the queues
    // itself while the clock stands still. Events are cleared.
    void makeBank(int32_t n, int32_t durationMs = -1);
    static RecordingPlayer* bankPlayer(int32_t id);
    // startSound, then a direct game (the start-up's complaints about its
    // missing packages kept off the output) over a bank of n players.
    cGame* startSoundGame(int32_t n);
    // Empties the queue of channel c, or of both channels.
    static void drainQueue(int32_t c);
    static void drainQueues();
    // The queued commands of channel c, oldest first, five ints each.
    static std::vector<int32_t> ring(int32_t c);
    static int32_t channelState(int32_t c);
    static int32_t channelSound(int32_t c);
    static Object* channelPlayerObject(int32_t c);
    // Managed threads alive, the test's own included.
    static int threadCount();
};
