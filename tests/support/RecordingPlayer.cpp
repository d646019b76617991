/*
 * Replaces real sound players with ones that log each call and imitate the player states, and sets
 * up a sound bank made of them. Each logged method enters through record(), changes its state and
 * ends with leave(); the log and the overlap flag are shared by all players. The fixture part
 * starts a game, fills the bank, and reads the command queues and channels straight from the sound
 * statics.
 */
#include "tests/support/RecordingPlayer.h"

#include <mutex>

#include "game/render/QXLibPlayer.h"
#include "game/shell/GameLayer.h"
#include "platform/media/MakePlayer.h"
#include "runtime/Array.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_IllegalStateException.h"
#include "tests/support/PackageFixture.h"
#include "wince/WinCE.h"

namespace {

using Player = javax_microedition_media_Player;

std::mutex g_eventsLock;
std::vector<RecordingPlayer::Event> g_events;
// Counts calls in progress over all players together, so calls on two different players at the
// same time also count as an overlap.
std::atomic<int> g_inside{0};
std::atomic<bool> g_overlapped{false};

}  // namespace

RecordingPlayer::RecordingPlayer(int32_t playerId, int32_t duration)
    : id(playerId), durationMs(duration), startTick(0), loopCount(0), level(100), failing(0) {
    state.store(Player::UNREALIZED);
}

RecordingPlayer* RecordingPlayer::make(int32_t playerId, int32_t duration) {
    return media::makePlayer<RecordingPlayer>(playerId, duration);
}

// Each interface is a separate base with its own address, so the pointer must be cast to the one
// asked for.
void* RecordingPlayer::getInterface(int32_t interfaceId) {
    switch (interfaceId) {
        case ClassId::javax_microedition_media_Player:
        case ClassId::javax_microedition_media_Controllable:
            return static_cast<Player*>(this);
        case ClassId::javax_microedition_media_control_VolumeControl:
            return static_cast<javax_microedition_media_control_VolumeControl*>(this);
        default:
            return Object::getInterface(interfaceId);
    }
}

// The player is its own volume control; other names, and null, give null.
Object* RecordingPlayer::getControl(String* name) {
    return name != nullptr && name->equalsIgnoreCaseCString("VolumeControl") ? this : nullptr;
}

// On true the caller is counted as inside and must call leave(). On false record() has already
// left and an exception is pending, so the caller must return at once without calling leave().
bool RecordingPlayer::record(Call call, int32_t argument) {
    // fetch_add returns the count before this call, so anything but 0 means that another call had
    // not left yet.
    if (g_inside.fetch_add(1) != 0) g_overlapped = true;
    {
        std::lock_guard lock(g_eventsLock);
        g_events.push_back({id, call, argument, static_cast<uint32_t>(GetTickCount())});
    }
    if ((failing & (1u << call)) != 0) {
        // The bit is cleared before throwing, so a failure set by a test strikes once and the next
        // call of that kind succeeds.
        failing &= ~(1u << call);
        leave();
        ObjectRuntime::throwNew<java_lang_IllegalStateException>();
        return false;
    }
    return true;
}

void RecordingPlayer::leave() { g_inside.fetch_sub(1); }

void RecordingPlayer::realize() {
    if (!record(Realize, 0)) return;
    if (state == Player::UNREALIZED) state = Player::REALIZED;
    leave();
}

void RecordingPlayer::prefetch() {
    if (!record(Prefetch, 0)) return;
    if (state == Player::REALIZED) state = Player::PREFETCHED;
    leave();
}

// Starting a player that already runs sets startTick anew, so its duration counts from the
// beginning. From UNREALIZED, REALIZED or CLOSED the call is logged but changes nothing.
void RecordingPlayer::start() {
    if (!record(Start, 0)) return;
    if (state == Player::PREFETCHED || state == Player::STARTED) {
        state = Player::STARTED;
        startTick = GetTickCount();
    }
    leave();
}

void RecordingPlayer::stop() {
    if (!record(Stop, 0)) return;
    if (getState() == Player::STARTED) state = Player::PREFETCHED;
    leave();
}

void RecordingPlayer::close() {
    if (!record(Close, 0)) return;
    state = Player::CLOSED;
    leave();
}

// The end of a sound is noticed only when someone asks: a started player whose duration has passed
// drops to PREFETCHED here. A negative duration never ends. This call is not logged.
int32_t RecordingPlayer::getState() {
    if (state == Player::STARTED && durationMs >= 0 &&
        static_cast<uint32_t>(GetTickCount()) - startTick >= static_cast<uint32_t>(durationMs)) {
        state = Player::PREFETCHED;
    }
    return state;
}

void RecordingPlayer::setLoopCount(int32_t count) {
    if (!record(SetLoopCount, count)) return;
    loopCount = count;
    leave();
}

int32_t RecordingPlayer::setLevel(int32_t newLevel) {
    // A failed call reports the current level and leaves it unchanged.
    if (!record(SetLevel, newLevel)) return level;
    const int32_t previous = level;
    level = newLevel;
    leave();
    return previous;
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on logging.
std::vector<RecordingPlayer::Event> RecordingPlayer::events() {
    std::lock_guard lock(g_eventsLock);
    return g_events;
}

std::vector<RecordingPlayer::Event> RecordingPlayer::eventsOf(int32_t player) {
    std::vector<Event> out;
    for (const Event& e : events()) {
        if (e.player == player) out.push_back(e);
    }
    return out;
}

void RecordingPlayer::clearEvents() {
    std::lock_guard lock(g_eventsLock);
    g_events.clear();
    g_overlapped = false;
}

bool RecordingPlayer::overlapped() { return g_overlapped.load(); }

LiteralPoolBuilder SoundFixture::soundPool() {
    LiteralPoolBuilder pool = PackageFixture::packagePool();
    pool.set(60, u"promo_visited")
        .set(76, u"1.")
        .set(78, u"list0")
        .set(79, u"list1")
        .set(80, u"list2")
        .set(81, u"VolumeControl");
    return pool;
}

void SoundFixture::startSound(ArchiveBuilder archive) {
    registerGameLayer();
    start(archive.add(u"constants.bin", soundPool().build()));
}

// Puts player i in slot i and brings it to PREFETCHED, the state start() needs. Realize must come
// before prefetch, which acts only on a realized player.
void SoundFixture::makeBank(int32_t n, int32_t durationMs) {
    QXLibPlayer::sndInit(n);
    for (int32_t i = 0; i < n; ++i) {
        RecordingPlayer* player = RecordingPlayer::make(i, durationMs);
        Array::storeReference(QXLibPlayerStatics().soundPlayer, i, player);
        player->realize();
        player->prefetch();
    }
    // The log is cleared only once the game thread sleeps, so that the set-up calls, two for each
    // player, do not show up in a test's events.
    ASSERT_TRUE(waitForGameThreadSleeping());
    RecordingPlayer::clearEvents();
}

cGame* SoundFixture::startSoundGame(int32_t n) {
    startSound();
    // Keeps what the game prints while it is made out of the test's output.
    testing::internal::CaptureStdout();
    cGame* game = makeDirectGame();
    testing::internal::GetCapturedStdout();
    if (game != nullptr) makeBank(n);
    return game;
}

void SoundFixture::drainQueue(int32_t c) {
    while (QXLibPlayer::dequeueCommand(c, QXLibPlayerStatics().commandScratch)) {
    }
}

void SoundFixture::drainQueues() {
    drainQueue(0);
    drainQueue(1);
}

RecordingPlayer* SoundFixture::bankPlayer(int32_t id) {
    return static_cast<RecordingPlayer*>(Array::loadReference(QXLibPlayerStatics().soundPlayer, id));
}

// Copies the waiting commands of queue c, oldest first, as one flat list of kCommandInts values
// each, and removes none of them.
std::vector<int32_t> SoundFixture::ring(int32_t c) {
    QXLibPlayer_Statics& s = QXLibPlayerStatics();
    std::vector<int32_t> out;
    const int32_t head = s.commandHead->data()[c];
    const int32_t count = s.commandCount->data()[c];
    for (int32_t k = 0; k < count; ++k) {
        const int32_t* entry = s.commandRing->data() + c * QXLibPlayer::kRingInts +
                               ((head + k) % QXLibPlayer::kRingEntries) * QXLibPlayer::kCommandInts;
        out.insert(out.end(), entry, entry + QXLibPlayer::kCommandInts);
    }
    return out;
}

int32_t SoundFixture::channelState(int32_t c) { return QXLibPlayerStatics().channelState->data()[c]; }
int32_t SoundFixture::channelSound(int32_t c) { return QXLibPlayerStatics().channelSound->data()[c]; }
Object* SoundFixture::channelPlayerObject(int32_t c) {
    return Array::loadReference(QXLibPlayerStatics().channelPlayer, c);
}

int SoundFixture::threadCount() {
    ApplicationImpl* impl = ApplicationImpl::instance();
    int n = 0;
    // A slot counts as in use while it holds a thread.
    for (const ThreadSlot& slot : impl->m_threadTable) n += slot.m_thread != nullptr ? 1 : 0;
    return n;
}
