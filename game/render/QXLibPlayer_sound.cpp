// The sound channels: per-channel command rings that the game and main
// threads append to, and the runner (the sound thread, or the thread that
// stops every sound while the application is paused) that carries the
// commands out on the bank's Players.
//
// The rings are shared between threads, so queueing and taking happen under
// one short lock that covers only the ring arithmetic: no allocation, Player
// call or park happens while it is held, so a collection never waits on its
// holder. Only one runner at a time: processing is a test-and-set, and a
// second runner returns at once.
#include <atomic>
#include <cstring>
#include <mutex>

#include "game/render/QXLibPlayer.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "platform/media/javax_microedition_media_Manager.h"
#include "platform/media/javax_microedition_media_Player.h"
#include "platform/media/javax_microedition_media_control_VolumeControl.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/TopLevel.h"
#include "runtime/io/java_io_ByteArrayInputStream.h"
#include "runtime/lang/java_lang_System.h"
#include "runtime/lang/java_lang_Thread.h"

namespace {

using Player = javax_microedition_media_Player;
using VolumeControl = javax_microedition_media_control_VolumeControl;

// One mutex serves the rings of all channels and guards commandRing, commandHead and commandCount.
// The other channel fields are not under it; they rely on atomic element access.
std::mutex g_ringLock;

QXLibPlayer_Statics& statics() { return QXLibPlayerStatics(); }

// The acquire load pairs with the release store at the end of the set-up in sndInit: a thread that
// reads 1 here also sees the arrays and counts written before it. The functions that touch those
// arrays test this first.
bool ready() { return statics().soundReady.load(std::memory_order_acquire) != 0; }

// Runtime and Player calls report an error by leaving an exception pending, not by a C++ throw.
// Code that goes on after such a call has to ask here first, or it would work with a meaningless
// result.
bool failed() { return ObjectRuntime::pendingException() != nullptr; }

// Channel fields are written by the runner and read by the game thread
// (isMusicPlaying), hence atomic element access.
int32_t loadInt(IntArray* array, int32_t i) {
    return std::atomic_ref<int32_t>(array->data()[i]).load(std::memory_order_acquire);
}
void storeInt(IntArray* array, int32_t i, int32_t value) {
    std::atomic_ref<int32_t>(array->data()[i]).store(value, std::memory_order_release);
}
Object* loadObject(ObjectArray* array, int32_t i) {
    return std::atomic_ref<Object*>(array->data()[i]).load(std::memory_order_acquire);
}
void storeObject(ObjectArray* array, int32_t i, Object* value) {
    std::atomic_ref<Object*>(array->data()[i]).store(value, std::memory_order_release);
}

// A null result is also the stop signal: run() loops only while this is set, and stopSoundThread
// clears it.
java_lang_Thread* soundThread() {
    return static_cast<java_lang_Thread*>(
        std::atomic_ref<Object*>(statics().soundThread).load(std::memory_order_acquire));
}

bool validChannel(int32_t channel, const char* where) {
    const int32_t count = statics().channelCount;
    if (channel >= 0 && channel < count) return true;
    logMessage("%s: channel %d is not one of the %d channels; dropped", where,
               static_cast<int>(channel), static_cast<int>(count));
    return false;
}

bool validSound(int32_t id, const char* where) {
    const int32_t count = statics().soundCount;
    if (id >= 0 && id < count) return true;
    logMessage("%s: sound %d is not in the bank of %d; dropped", where, static_cast<int>(id),
               static_cast<int>(count));
    return false;
}

// The Player view of a player object; null (reported) for an object
// without one.
Player* playerOf(Object* object) {
    if (object == nullptr) return nullptr;
    auto* player = static_cast<Player*>(object->getInterface(ClassId::javax_microedition_media_Player));
    if (player == nullptr) ObjectRuntime::reportNull();
    return player;
}

Player* channelPlayer(int32_t channel) {
    return playerOf(loadObject(statics().channelPlayer, channel));
}

int32_t channelState(int32_t channel) { return loadInt(statics().channelState, channel); }
void setChannelState(int32_t channel, int32_t state) {
    storeInt(statics().channelState, channel, state);
}

// A Player over data with the content type of typeCode, not yet realized.
Object* makePlayer(ByteArray* data, int32_t typeCode) {
    auto* stream = ObjectRuntime::make<java_io_ByteArrayInputStream>(data);
    // Null comes back in two ways, with an exception pending or without one, so callers test
    // failed() and the pointer separately.
    if (stream == nullptr) return nullptr;
    String* type = cGame::getPackageEntryString(typeCode);
    if (failed()) return nullptr;
    return javax_microedition_media_Manager::createPlayer(stream, type);
}

// Compacts a full ring: the cancelled entries go, the others keep their
// order from index 0. Under the ring lock.
void dropCancelled(int32_t* ring, int32_t& head, int32_t& count) {
    // The survivors pass through a local copy because source and target are the same ring and the
    // live part may wrap past its end. With A, cancelled, B waiting from the head, A lands at
    // index 0 and B at 1, then head becomes 0 and count 2.
    int32_t kept[QXLibPlayer::kRingInts];
    int32_t n = 0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t* entry =
            ring + ((head + k) % QXLibPlayer::kRingEntries) * QXLibPlayer::kCommandInts;
        if (entry[0] == QXLibPlayer::CMD_CANCELLED) continue;
        std::memcpy(kept + n * QXLibPlayer::kCommandInts, entry,
                    sizeof(int32_t) * QXLibPlayer::kCommandInts);
        ++n;
    }
    std::memcpy(ring, kept, sizeof(int32_t) * QXLibPlayer::kCommandInts * n);
    head = 0;
    count = n;
}

void runCommand(int32_t channel, const int32_t (&entry)[QXLibPlayer::kCommandInts]) {
    switch (entry[0]) {
        // A cancelled entry keeps its slot in the ring and is still taken in turn; it is skipped
        // here.
        case QXLibPlayer::CMD_CANCELLED:
            break;
        case QXLibPlayer::CMD_PREPARE:
            QXLibPlayer::sndPrepare(channel, entry[1], entry[2]);
            break;
        case QXLibPlayer::CMD_RELEASE:
            QXLibPlayer::sndRelease(channel);
            break;
        case QXLibPlayer::CMD_PLAY:
            // The ring holds the volume in a3 and the loop count in a4.
            QXLibPlayer::sndPlay(channel, entry[1], entry[2], entry[4], entry[3]);
            break;
        case QXLibPlayer::CMD_STOP:
            QXLibPlayer::sndStopChannel(channel);
            break;
        case QXLibPlayer::CMD_PAUSE:
            QXLibPlayer::sndPause(channel);
            break;
        case QXLibPlayer::CMD_RESUME:
            QXLibPlayer::sndResume(channel);
            break;
        default:
            logMessage("QXLibPlayer::processCommands: unknown command %d on channel %d",
                       static_cast<int>(entry[0]), static_cast<int>(channel));
            break;
    }
}

// An Exception pending after a command is dropped (logged); true when
// something else (an Error) is left pending for the thread's top level.
bool leftPending(const char* where) {
    java_lang_Throwable* thrown = ObjectRuntime::pendingException();
    if (thrown == nullptr) return false;
    // Only instances of Exception are cleared, so one bad sound does not hold up the commands
    // behind it. Anything else stays pending and makes processCommands end its pass.
    if (!ObjectRuntime::instanceOf(reinterpret_cast<Object*>(thrown), ClassId::java_lang_Exception)) {
        return true;
    }
    ObjectRuntime::clearAtTopLevel(where);
    return false;
}

// Pause (playing to paused: stop) and resume (paused to playing: start).
void moveChannel(int32_t channel, int32_t from, int32_t to, const char* where) {
    if (!ready() || !validChannel(channel, where)) return;
    // A channel in another state than from is left alone, so a resume after a stop starts nothing
    // and a second pause has no effect.
    if (channelState(channel) != from) return;
    Player* player = channelPlayer(channel);
    if (player == nullptr) return;
    if (to == QXLibPlayer::CHANNEL_PLAYING) {
        player->start();
    } else {
        // Stopping a Player keeps its media time, which is why a later start carries on from the
        // same place.
        player->stop();
    }
    if (failed()) return;
    // The state follows the Player: it changes only after the call has succeeded, so a failed
    // start leaves the channel paused.
    setChannelState(channel, to);
}

}  // namespace

void QXLibPlayer::initSoundStatics(QXLibPlayer_Statics& s) {
    s.channelCount = 2;
    // At 100 the master volume leaves the volume given to sndPlay unchanged: 80 x 100 x 100 /
    // 10000 is 80.
    s.masterVolume = 100;
}

void QXLibPlayer::soundStaticInit(StaticClass* block) {
    auto& s = *static_cast<QXLibPlayer_Statics*>(block->groupFields(StaticGroup::QXLibPlayer));
    s.soundCount = 0;
    // Until sndInit sets this to 1, the sound calls return without touching the arrays, which do
    // not exist yet.
    s.soundReady.store(0);
}

// Sets up a bank of n empty sounds and starts the sound thread, once. The order matters: arrays
// first, then the counts, then soundReady, and the thread last. If an array cannot be made,
// soundReady stays 0 and the sound calls remain without effect.
void QXLibPlayer::sndInit(int32_t n) {
    QXLibPlayer_Statics& s = statics();
    if (ready()) {
        logMessage("QXLibPlayer::sndInit: the sound channels are already set up; ignored");
        return;
    }
    if (n < 0) {
        logMessage("QXLibPlayer::sndInit: a bank of %d sounds; ignored", static_cast<int>(n));
        return;
    }
    const int32_t channels = s.channelCount;
    // Each array goes into its static at once, so that it is a root while
    // the next one is made.
    s.soundData = ObjectRuntime::newObjectArray(nullptr, n);
    s.soundTypes = ObjectRuntime::newIntArray(n);
    s.soundPlayer = ObjectRuntime::newObjectArray(nullptr, n);
    s.channelPlayer = ObjectRuntime::newObjectArray(nullptr, channels);
    s.channelSound = ObjectRuntime::newIntArray(channels);
    s.channelPriority = ObjectRuntime::newIntArray(channels);
    s.channelState = ObjectRuntime::newIntArray(channels);
    s.channelVolume = ObjectRuntime::newIntArray(channels);
    s.channelLoops = ObjectRuntime::newIntArray(channels);
    s.commandRing = ObjectRuntime::newIntArray(channels * kRingInts);
    s.commandHead = ObjectRuntime::newIntArray(channels);
    s.commandCount = ObjectRuntime::newIntArray(channels);
    // The extra int receives the number of waiting commands that dequeueCommand reports behind the
    // command itself.
    s.commandScratch = ObjectRuntime::newIntArray(kCommandInts + 1);
    const bool made = s.soundData && s.soundTypes && s.soundPlayer && s.channelPlayer &&
                      s.channelSound && s.channelPriority && s.channelState && s.channelVolume &&
                      s.channelLoops && s.commandRing && s.commandHead && s.commandCount &&
                      s.commandScratch;
    if (!made) {
        logMessage("QXLibPlayer::sndInit: no room for the channels of %d sounds", static_cast<int>(n));
        return;
    }
    // -1 stands for no sound. A 0 would name the first sound of the bank, and sndPlay would then
    // take it for the one played before.
    for (int32_t c = 0; c < channels; ++c) s.channelSound->data()[c] = -1;
    s.soundCount = n;
    s.masterVolume = 100;
    s.soundReady.store(1, std::memory_order_release);

    QXLibPlayer* runnable = ObjectRuntime::make<QXLibPlayer>();
    // The runnable is put into its static before the thread object is made, so that it is a root
    // during that allocation.
    s.soundRunnable = runnable;
    java_lang_Thread* thread =
        runnable != nullptr ? ObjectRuntime::make<java_lang_Thread>(static_cast<Object*>(runnable))
                            : nullptr;
    if (thread == nullptr) {
        logMessage("QXLibPlayer::sndInit: no sound thread");
        return;
    }
    // This has to come before start(): run() ends as soon as it reads a null soundThread, so a
    // thread started first could finish at once.
    std::atomic_ref<Object*>(s.soundThread).store(thread, std::memory_order_release);
    thread->start();
}

// Fills slot id of the bank. With createNow the Player is built and prefetched here and shared by
// later plays; without it only the bytes and the type are kept, and sndPrepare makes a Player from
// them when a channel needs one. Empty data and calls before sndInit are ignored.
void QXLibPlayer::sndLoad(ByteArray* data, int32_t typeCode, int32_t id, bool createNow) {
    if (!ready() || data == nullptr || data->m_length <= 0) return;
    if (!validSound(id, "QXLibPlayer::sndLoad")) return;
    QXLibPlayer_Statics& s = statics();
    Array::storeReference(s.soundData, id, data);
    s.soundTypes->data()[id] = typeCode;
    if (!createNow) return;
    Object* made = makePlayer(data, typeCode);
    if (failed()) return;
    // The Player enters the bank before realize and prefetch, so it is reachable from a static
    // while those calls run.
    storeObject(statics().soundPlayer, id, made);
    Player* player = playerOf(made);
    if (player == nullptr) return;
    player->realize();
    if (failed()) return;
    player->prefetch();
    if (failed()) return;
    // Once the Player has been prefetched the bank no longer keeps the bytes. If the state check
    // below then empties the Player slot too, sndPrepare finds neither and leaves the channel
    // free.
    Array::storeReference(statics().soundData, id, nullptr);
    // A sound whose Player cannot be made ready (damaged data) is left out
    // rather than failing again at every play.
    const int32_t state = player->getState();
    if (failed()) return;
    if (state != Player::PREFETCHED) {
        logMessage("QXLibPlayer::sndLoad: sound %d (type %d) could not be prepared (state %d); left out",
                   static_cast<int>(id), static_cast<int>(typeCode), static_cast<int>(state));
        // The slot is emptied before the close, so a later lookup in the bank cannot return the
        // closed Player.
        storeObject(statics().soundPlayer, id, nullptr);
        player->close();
    }
}

// Appends a command to the channel's ring and returns without waiting for it to be carried out.
// For prepare and play, a1 is the sound and a2 the priority; play also has the volume in a3 and
// the loop count in a4. Older entries with the same command are cancelled first, so repeated
// requests do not pile up.
void QXLibPlayer::queueCommand(int32_t channel, int32_t command, int32_t a1, int32_t a2, int32_t a3,
                               int32_t a4) {
    if (!ready()) return;
    if (!validChannel(channel, "QXLibPlayer::queueCommand")) return;
    QXLibPlayer_Statics& s = statics();
    bool full = false;
    {
        std::lock_guard lock(g_ringLock);
        int32_t* ring = s.commandRing->data() + channel * kRingInts;
        int32_t& head = s.commandHead->data()[channel];
        int32_t& count = s.commandCount->data()[channel];
        // Newest to oldest: the same command is cancelled, except a prepare
        // or play of lower priority (a lower number wins).
        for (int32_t k = count - 1; k >= 0; --k) {
            int32_t* entry = ring + ((head + k) % kRingEntries) * kCommandInts;
            if (entry[0] != command) continue;
            // With a play of priority 1 waiting, a new play of priority 3 leaves it in place and
            // queues behind it. With 3 waiting and 1 arriving, the old one is cancelled; equal
            // priorities cancel as well, so the newest wins.
            if ((command == CMD_PREPARE || command == CMD_PLAY) && entry[2] < a2) continue;
            entry[0] = CMD_CANCELLED;
        }
        // Cancelled entries still count towards the size, so they are squeezed out only when the
        // ring is full. If none was cancelled it remains full, and the second test drops the new
        // command.
        if (count >= kRingEntries) dropCancelled(ring, head, count);
        if (count >= kRingEntries) {
            full = true;
        } else {
            int32_t* entry = ring + ((head + count) % kRingEntries) * kCommandInts;
            entry[0] = command;
            entry[1] = a1;
            entry[2] = a2;
            entry[3] = a3;
            entry[4] = a4;
            ++count;
        }
    }
    // The message waits until the lock is released, which keeps logging out of the locked part.
    if (full) {
        logMessage("QXLibPlayer::queueCommand: the ring of channel %d is full; command %d dropped",
                   static_cast<int>(channel), static_cast<int>(command));
    }
}

// Moves the oldest command of the channel into scratch and returns true, or returns false when
// there is none. The scratch array must hold one int more than a command.
bool QXLibPlayer::dequeueCommand(int32_t channel, IntArray* scratch) {
    if (scratch == nullptr || scratch->m_length < kCommandInts + 1) return false;
    if (!ready() || !validChannel(channel, "QXLibPlayer::dequeueCommand")) return false;
    QXLibPlayer_Statics& s = statics();
    std::lock_guard lock(g_ringLock);
    int32_t& head = s.commandHead->data()[channel];
    int32_t& count = s.commandCount->data()[channel];
    int32_t* out = scratch->data();
    // This is the count before the command is taken, and it is written for an empty ring too: 3
    // waiting gives 3 here and leaves 2 in the ring.
    out[kCommandInts] = count;
    if (count <= 0) return false;
    // head counts whole entries, so a command never straddles the end of the ring and one copy is
    // enough.
    std::memcpy(out, s.commandRing->data() + channel * kRingInts + head * kCommandInts,
                sizeof(int32_t) * kCommandInts);
    head = (head + 1) % kRingEntries;
    --count;
    return true;
}

void QXLibPlayer::stopAllSounds() {
    if (!ready()) return;
    const int32_t channels = statics().channelCount;
    // A stop takes no arguments, so the four -1 values are only fillers.
    for (int32_t c = 0; c < channels; ++c) queueCommand(c, CMD_STOP, -1, -1, -1, -1);
    // While the application is paused the calling thread carries the stops out itself. If another
    // runner is active, this call returns at once and the stops stay in the rings for that runner
    // or a later pass.
    if (cGameStatics().appPaused) processCommands();
}

// One pass over the channels, emptying each ring before going on to the next. A channel without a
// command is skipped completely, so its state may still say playing after its sound has ended,
// until the next command arrives.
void QXLibPlayer::processCommands() {
    if (!ready()) return;
    QXLibPlayer_Statics& s = statics();
    if (s.processing.exchange(1, std::memory_order_acq_rel) != 0) return;
    const int32_t channels = s.channelCount;
    for (int32_t c = 0; c < channels; ++c) {
        if (!dequeueCommand(c, statics().commandScratch)) continue;
        // The state is brought up to date before the command runs. Otherwise a sound that has
        // already ended would still count as playing, and sndPrepare would refuse a new one of
        // lower priority because of it.
        if (channelState(c) == CHANNEL_PLAYING) {
            int32_t playing = sndGetChannel(c);
            if (failed()) {
                if (leftPending("QXLibPlayer::processCommands")) break;
                // A Player that threw an Exception when asked for its state is treated as ended,
                // which makes the channel usable again.
                playing = 0;
            }
            // The sound has ended.
            if (playing == 0) setChannelState(c, CHANNEL_READY);
        }
        bool stop = false;
        do {
            // Read again each time: a Player call may move the elements.
            int32_t entry[kCommandInts];
            std::memcpy(entry, statics().commandScratch->data(), sizeof entry);
            runCommand(c, entry);
            if (leftPending("QXLibPlayer::processCommands")) {
                stop = true;
                break;
            }
        } while (dequeueCommand(c, statics().commandScratch));
        // Leaves the loop instead of returning, so that the processing flag is still cleared
        // below; left at 1 it would turn away later runners. Commands not yet taken stay in their
        // rings.
        if (stop) break;
    }
    statics().processing.store(0, std::memory_order_release);
}

// Body of the sound thread: a pass over the rings, then a sleep of frameUnit, until soundThread is
// null.
void QXLibPlayer::run() {
    while (soundThread() != nullptr) {
        processCommands();
        // Clears what processCommands left pending, so that an Error in one pass does not carry
        // over into the sleep and the next pass.
        ObjectRuntime::clearAtTopLevel("QXLibPlayer::run");
        java_lang_Thread::sleep(statics().frameUnit);
    }
}

void QXLibPlayer::stopSoundThread() {
    // Makes the call harmless when the statics do not exist, since statics() could not be used
    // then.
    if (StaticClass::instance() == nullptr ||
        StaticClass::instance()->groupFields(StaticGroup::QXLibPlayer) == nullptr) {
        return;
    }
    // The exchange both tells run() to stop and hands the thread to one caller only; a second call
    // gets null and returns. It has to come before the join, because the loop would otherwise not
    // end.
    auto* thread = static_cast<java_lang_Thread*>(
        std::atomic_ref<Object*>(statics().soundThread).exchange(nullptr, std::memory_order_acq_rel));
    if (thread == nullptr) return;
    thread->wakeAndJoin();
}

// Asks the Player itself, not channelState, and gives 1 only for a started one. A failed query
// also gives 0; the caller can tell it apart by the pending exception.
int32_t QXLibPlayer::sndGetChannel(int32_t channel) {
    if (!ready() || !validChannel(channel, "QXLibPlayer::sndGetChannel")) return 0;
    Player* player = channelPlayer(channel);
    if (player == nullptr) return 0;
    const int32_t state = player->getState();
    if (failed()) return 0;
    return state == Player::STARTED ? 1 : 0;
}

// Gives the state of the bank's own Player. A sound kept only as bytes has none and gives -1, as
// does an id outside the bank, here without a log message.
int32_t QXLibPlayer::sndGetState(int32_t id) {
    if (!ready()) return -1;
    QXLibPlayer_Statics& s = statics();
    if (id < 0 || id >= s.soundCount) return -1;
    Player* player = playerOf(loadObject(s.soundPlayer, id));
    if (player == nullptr) return -1;
    return player->getState();
}

void QXLibPlayer::sndPrepare(int32_t channel, int32_t id, int32_t priority) {
    if (!ready() || !validChannel(channel, "QXLibPlayer::sndPrepare")) return;
    if (!validSound(id, "QXLibPlayer::sndPrepare")) return;
    QXLibPlayer_Statics& s = statics();
    const int32_t state = channelState(channel);
    // A lower number wins; equal priorities replace.
    if (state == CHANNEL_PLAYING && loadInt(s.channelPriority, channel) < priority) return;
    // The sound is already on the channel, so its Player and state stay as they are. If it is
    // playing or paused, sndPlay then finds the channel not ready and does not restart it.
    if (loadInt(s.channelSound, channel) == id && state != CHANNEL_FREE) return;
    sndRelease(channel);
    if (failed()) return;
    Object* player = loadObject(statics().soundPlayer, id);
    // A Player from the bank is shared, while one made here from the kept bytes belongs to this
    // channel alone and is closed by sndRelease.
    if (player == nullptr) {
        auto* data = static_cast<ByteArray*>(Array::loadReference(statics().soundData, id));
        if (data != nullptr) {
            player = makePlayer(data, statics().soundTypes->data()[id]);
            if (failed()) return;
        }
    }
    storeObject(statics().channelPlayer, channel, player);
    // Without a Player the channel stays as sndRelease left it: free, with sound -1.
    if (player != nullptr) {
        setChannelState(channel, CHANNEL_READY);
        storeInt(statics().channelSound, channel, id);
    }
}

// Puts the sound on the channel through sndPrepare, then sets loops and volume and starts it. A
// refused request is not reported; it shows only in the channel not being ready afterwards.
void QXLibPlayer::sndPlay(int32_t channel, int32_t id, int32_t priority, int32_t loops,
                          int32_t volume) {
    if (!ready() || cGameStatics().appPaused) return;
    if (!validChannel(channel, "QXLibPlayer::sndPlay") || !validSound(id, "QXLibPlayer::sndPlay")) {
        return;
    }
    // Read before sndPrepare, which may release the channel and reset this to -1.
    const int32_t previous = loadInt(statics().channelSound, channel);
    sndPrepare(channel, id, priority);
    // The pause is tested again because it can begin while sndPrepare is making a Player.
    if (failed() || cGameStatics().appPaused) return;
    if (channelState(channel) != CHANNEL_READY) return;
    Player* player = channelPlayer(channel);
    if (player == nullptr) return;
    QXLibPlayer_Statics& s = statics();
    // Stops the bank Player of the channel's previous sound if it is still running. When that is
    // the same Player as the new one, this also matters for the next call, as a started Player
    // rejects setLoopCount.
    if (previous >= 0 && previous < s.soundCount) {
        if (Player* before = playerOf(loadObject(s.soundPlayer, previous))) {
            const int32_t state = before->getState();
            if (failed()) return;
            if (state == Player::STARTED) before->stop();
            if (failed()) return;
        }
    }
    // A loop count of 0 means endless here, which a Player expects as -1; 1 plays the sound once.
    player->setLoopCount(loops == 0 ? -1 : loops);
    if (failed()) return;
    Object* control = player->getControl(ObjectRuntime::stringLiteral(LiteralId::kVolumeControl));
    if (failed()) return;
    // A Player without a volume control is still started, at its own level.
    if (control != nullptr) {
        if (auto* volumeControl = static_cast<VolumeControl*>(
                control->getInterface(ClassId::javax_microedition_media_control_VolumeControl))) {
            // volume x masterVolume x 100 / 10000 in the device's int arithmetic.
            const uint32_t product = static_cast<uint32_t>(volume) *
                                     static_cast<uint32_t>(statics().masterVolume) * 100u;
            // Volume 80 with master volume 50 gives 400000, and divided by 10000 the level 40. The
            // product is formed unsigned because signed overflow is undefined in C++, and turned
            // back into a signed int before the division.
            volumeControl->setLevel(static_cast<int32_t>(product) / 10000);
            if (failed()) return;
        }
    }
    player->start();
    if (failed()) return;
    QXLibPlayer_Statics& after = statics();
    // The channel fields are written only after a successful start, so a failed one does not leave
    // a priority that blocks later sounds. The loop count is stored as requested, with 0 for
    // endless.
    setChannelState(channel, CHANNEL_PLAYING);
    storeInt(after.channelVolume, channel, volume);
    storeInt(after.channelLoops, channel, loops);
    storeInt(after.channelPriority, channel, priority);
    storeInt(after.channelSound, channel, id);
}

// Stops the sound but keeps the Player and its sound id on the channel, so the same sound can be
// played again without preparing a new Player. It applies to a paused channel as well.
void QXLibPlayer::sndStopChannel(int32_t channel) {
    if (!ready() || !validChannel(channel, "QXLibPlayer::sndStopChannel")) return;
    Player* player = channelPlayer(channel);
    if (player == nullptr) return;
    player->stop();
    if (failed()) return;
    setChannelState(channel, CHANNEL_READY);
}

void QXLibPlayer::sndPause(int32_t channel) {
    moveChannel(channel, CHANNEL_PLAYING, CHANNEL_PAUSED, "QXLibPlayer::sndPause");
}

void QXLibPlayer::sndResume(int32_t channel) {
    moveChannel(channel, CHANNEL_PAUSED, CHANNEL_PLAYING, "QXLibPlayer::sndResume");
}

// Stops and detaches the channel's Player, then marks the channel free with no sound. If stopping
// or closing fails, it returns early and the Player stays assigned.
void QXLibPlayer::sndRelease(int32_t channel) {
    if (!ready() || !validChannel(channel, "QXLibPlayer::sndRelease")) return;
    Object* assigned = loadObject(statics().channelPlayer, channel);
    if (assigned != nullptr) {
        if (Player* player = playerOf(assigned)) {
            player->stop();
            if (failed()) return;
            // A Player of the bank stays open for the next play.
            QXLibPlayer_Statics& s = statics();
            const int32_t id = loadInt(s.channelSound, channel);
            // Compares the objects, not just the id: a sound kept as bytes has a valid id but an
            // empty Player slot, so its Player counts as the channel's own and is closed.
            const bool ofBank = id >= 0 && id < s.soundCount && loadObject(s.soundPlayer, id) == assigned;
            if (!ofBank) {
                player->close();
                if (failed()) return;
            }
        }
        storeObject(statics().channelPlayer, channel, nullptr);
        // The collection is requested after the reference is dropped, so that a Player held only
        // by this channel can be reclaimed.
        java_lang_System::gc();
    }
    setChannelState(channel, CHANNEL_FREE);
    storeInt(statics().channelSound, channel, -1);
}
