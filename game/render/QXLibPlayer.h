// An animation player: plays one animation of a sprite, AFrame by AFrame at
// the AFrames' times. The class's statics also hold the sound channels, and
// one instance's run is the sound thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "runtime/Object.h"
#include "runtime/StaticClass.h"
#include "runtime/lang/java_lang_Runnable.h"

class ASprite;
class ByteArray;
class IntArray;
class ObjectArray;

// The class's static fields, in block order.
struct QXLibPlayer_Statics {
    int32_t frameUnit;  // ms per AFrame time tick; also the sound thread's period
    // ---- sound channels (game/render/QXLibPlayer_sound.cpp) --------------
    int32_t channelCount;
    int32_t masterVolume;
    int32_t soundCount;
    // Set once by sndInit, read by every thread that queues.
    std::atomic<uint8_t> soundReady;
    ObjectArray* soundData;      // byte[] per sound until its Player is made
    IntArray* soundTypes;        // content-type code per sound
    ObjectArray* channelPlayer;  // the Player assigned to each channel
    ObjectArray* soundPlayer;    // the Player made for each sound at load
    IntArray* channelSound;
    IntArray* channelPriority;
    IntArray* channelState;
    IntArray* channelVolume;
    IntArray* channelLoops;
    // Read by the sound thread's loop, cleared by shut-down on another
    // thread: accessed through std::atomic_ref.
    Object* soundThread;    // java_lang_Thread
    Object* soundRunnable;  // QXLibPlayer
    IntArray* commandRing;  // per channel 7 entries of 5 ints
    IntArray* commandHead;
    IntArray* commandCount;
    // 1 while a runner empties the queues: a second runner returns at once.
    std::atomic<uint8_t> processing;
    IntArray* commandScratch;  // the entry being run, then the count before it
    // ---- end of the sound channels -------------------------------------
    int32_t defaultAnimation;
};

// ---- sound channels: the reference statics, in block order -------------
inline constexpr uint32_t kQXLibPlayerStaticReferences[] = {
    offsetof(QXLibPlayer_Statics, soundData),       offsetof(QXLibPlayer_Statics, soundTypes),
    offsetof(QXLibPlayer_Statics, channelPlayer),   offsetof(QXLibPlayer_Statics, soundPlayer),
    offsetof(QXLibPlayer_Statics, channelSound),    offsetof(QXLibPlayer_Statics, channelPriority),
    offsetof(QXLibPlayer_Statics, channelState),    offsetof(QXLibPlayer_Statics, channelVolume),
    offsetof(QXLibPlayer_Statics, channelLoops),    offsetof(QXLibPlayer_Statics, soundThread),
    offsetof(QXLibPlayer_Statics, soundRunnable),   offsetof(QXLibPlayer_Statics, commandRing),
    offsetof(QXLibPlayer_Statics, commandHead),     offsetof(QXLibPlayer_Statics, commandCount),
    offsetof(QXLibPlayer_Statics, commandScratch),
};

inline QXLibPlayer_Statics& QXLibPlayerStatics() {
    return *static_cast<QXLibPlayer_Statics*>(
        StaticClass::instance()->groupFields(StaticGroup::QXLibPlayer));
}

class QXLibPlayer : public Object, public java_lang_Runnable {
    MANAGED_CLASS(Object, ClassId::QXLibPlayer)
    static ReferenceFieldTable referenceFields();

    // The field values of an idle player.
    QXLibPlayer();

    // The class initialiser.
    static void staticInit(StaticClass* block);

    void* getInterface(int32_t interfaceId) override;
    // The sound thread (game/render/QXLibPlayer_sound.cpp).
    void run() override;

    // ---- sound channels (game/render/QXLibPlayer_sound.cpp) ----------------
    // Commands of the rings; arguments a command does not take are -1.
    static constexpr int32_t CMD_CANCELLED = 0;
    static constexpr int32_t CMD_PREPARE = 1;  // sound id, priority
    static constexpr int32_t CMD_RELEASE = 2;
    static constexpr int32_t CMD_PLAY = 3;  // sound id, priority, volume, loop count (0 endless)
    static constexpr int32_t CMD_STOP = 4;
    static constexpr int32_t CMD_PAUSE = 5;
    static constexpr int32_t CMD_RESUME = 6;
    // Channel states.
    static constexpr int32_t CHANNEL_FREE = 0;
    static constexpr int32_t CHANNEL_READY = 1;
    static constexpr int32_t CHANNEL_PLAYING = 2;
    static constexpr int32_t CHANNEL_PAUSED = 3;
    // A ring of SoundCommand {command, a1, a2, a3, a4} per channel: entry k
    // of channel c at c * kRingInts + k * kCommandInts.
    static constexpr int32_t kRingEntries = 7;
    static constexpr int32_t kCommandInts = 5;
    static constexpr int32_t kRingInts = kRingEntries * kCommandInts;

    // The sound side of the class initialiser (step 6) and the two statics
    // of step 12.
    static void initSoundStatics(QXLibPlayer_Statics& s);
    static void soundStaticInit(StaticClass* block);

    // Once per run: the channel and bank arrays for n sounds, then the sound
    // thread. A second call is logged and ignored.
    static void sndInit(int32_t n);
    static void sndLoad(ByteArray* data, int32_t typeCode, int32_t id, bool createNow);
    // Appends a command (a full ring first drops its cancelled entries;
    // still full, the command is dropped and logged).
    static void queueCommand(int32_t channel, int32_t command, int32_t a1, int32_t a2, int32_t a3,
                             int32_t a4);
    // Takes the oldest entry into scratch[0..4]; scratch[5] = the count
    // before. True when one was taken.
    static bool dequeueCommand(int32_t channel, IntArray* scratch);
    static void stopAllSounds();
    static void processCommands();
    static int32_t sndGetChannel(int32_t channel);
    static int32_t sndGetState(int32_t id);
    static void sndPrepare(int32_t channel, int32_t id, int32_t priority);
    static void sndPlay(int32_t channel, int32_t id, int32_t priority, int32_t loops,
                        int32_t volume);
    static void sndStopChannel(int32_t channel);
    static void sndPause(int32_t channel);
    static void sndResume(int32_t channel);
    static void sndRelease(int32_t channel);
    // Shut-down: clears soundThread, wakes its sleep and waits for it to end.
    static void stopSoundThread();
    // ---- end of the sound channels ---------------------------------------

    // Constructor body for a player on a sprite.
    void initWithSprite(ASprite* sprite, int32_t x, int32_t y);
    void setAnim(int32_t a, int32_t loops);
    int32_t setFrame(int32_t f);
    void update(int32_t dt);
    // Draws the current AFrame on cGame::graphics.
    void paint();

    // Sets the fields of an idle player.
    void reset();
    // AFrames of the current animation (0 when there is none).
    int32_t aframeCount();

    int32_t posX;
    int32_t posY;
    int32_t transformFlags;
    ASprite* sprite;
    int32_t animation;
    int32_t frame;
    int32_t frameTime;
    int32_t repeatCount;
    bool ended;
    int32_t palette;
};
