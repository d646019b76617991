// The game's sound requests: music on channel 0 (looping, remembered so that
// it can be resumed), effects on channel 1 (once), filtered by the sound
// option, the loading states and a skipped script.
#include <atomic>

#include "game/render/QXLibPlayer.h"
#include "game/scripts/ScriptTrace.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/TopLevel.h"
#include "runtime/lang/java_lang_Thread.h"

namespace {
// The channel also decides how requestSound treats a request: on 0 the number is remembered in
// resumeMusic and currentMusic, on 1 it is not.
constexpr int32_t kMusicChannel = 0;
constexpr int32_t kEffectChannel = 1;
}  // namespace

// Takes its channel from soundChannel, not from an argument. Called directly it plays music;
// playSoundEffect switches the channel for the length of one call.
void cGame::requestSound(int32_t sound) {
    ScriptTrace::Call trace("requestSound", sound);
    cGame_Statics& s = cGameStatics();
    const int32_t channel = s.soundChannel;
    // A refused music is still the one to resume.
    if (channel == kMusicChannel) s.resumeMusic = sound;
    if (s.soundEnabled == 0 || s.currentState == STATE_LOAD_LEVEL) return;
    if (sound >= 3 && sound <= 5 &&
        (s.currentState == STATE_LOAD_GAME || s.overlayMenuOpen || pendingState == STATE_LOAD_MENU)) {
        return;
    }
    // Only one request is held, so a later one replaces it. Effects sent through playSoundEffect
    // never get this far, as that method returns first.
    if (s.fastForward) {
        s.pendingSound = sound;
        return;
    }
    if (sound >= 0) {
        QXLibPlayer::queueCommand(channel, QXLibPlayer::CMD_PLAY, sound, 0, 100,
                                  channel != kMusicChannel ? 1 : 0);
    }
    // A negative number queues no command but is still recorded here, so -1 marks that no music is
    // current.
    if (channel == kMusicChannel) s.currentMusic = sound;
}

void cGame::playSoundEffect(int32_t sound) {
    ScriptTrace::Call trace("playSoundEffect", sound);
    cGame_Statics& s = cGameStatics();
    if (s.fastForward) return;
    s.soundChannel = kEffectChannel;
    requestSound(sound);
    // Without this, the next music request would go out as an effect and not be remembered for
    // resuming.
    s.soundChannel = kMusicChannel;
}

void cGame::playWeaponSound() {
    if (ObjectRuntime::isNullReported(activePlayer)) return;
    switch (activePlayer->weapon) {
        case 0:
            playSoundEffect(24);
            break;
        case 1:
        case 2:
            playSoundEffect(25);
            break;
        case 3:
            playSoundEffect(26);
            break;
        case 4:
            playSoundEffect(27);
            break;
        default:
            break;
    }
}

void cGame::playActionSound() { playSoundEffect(SOUND_ACTION); }

// Being the last music recorded is not enough: the channel must also report 1. An exception from
// the query is consumed here and counts as not playing.
bool cGame::isMusicPlaying(int32_t sound) {
    if (sound != cGameStatics().currentMusic) return false;
    const int32_t playing = QXLibPlayer::sndGetChannel(kMusicChannel);
    if (ObjectRuntime::pendingException() != nullptr) {
        ObjectRuntime::clearAtTopLevel("cGame::isMusicPlaying");
        return false;
    }
    return playing == 1;
}

// Expects soundEnabled to hold the new value already. Switching off keeps resumeMusic, so
// continueMusic can still ask for that music later.
void cGame::applySoundOption() {
    cGame_Statics& s = cGameStatics();
    if (s.soundEnabled != 0) {
        if (s.currentState == STATE_MAIN_MENU) {
            requestSound(MUSIC_MENU);
            playSoundEffect(SOUND_MENU_SELECT);
        } else if (s.currentState == STATE_GAME) {
            playSoundEffect(SOUND_MENU_SELECT);
        }
        return;
    }
    stopMusic(false);
}

// After stopMusic, currentMusic is -1, so the music is requested afresh and passes the filters of
// requestSound; otherwise the channel is just told to resume.
void cGame::continueMusic() {
    cGame_Statics& s = cGameStatics();
    if (s.currentMusic != -1) {
        QXLibPlayer::queueCommand(kMusicChannel, QXLibPlayer::CMD_RESUME, -1, -1, -1, -1);
    } else if (s.resumeMusic != -1) {
        requestSound(s.resumeMusic);
    }
}

void cGame::stopAllSounds() { QXLibPlayer::stopAllSounds(); }

void cGame::stopMusic(bool forgetResumeMusic) {
    cGame_Statics& s = cGameStatics();
    stopAllSounds();
    s.currentMusic = -1;
    if (forgetResumeMusic) s.resumeMusic = -1;
}

// The pointer is loaded once, so the null check, isAlive and start all concern the same thread
// object.
void cGame::startSoundThreadIfStopped() {
    Object* thread = std::atomic_ref<Object*>(QXLibPlayerStatics().soundThread).load();
    auto* soundThread = static_cast<java_lang_Thread*>(thread);
    if (soundThread != nullptr && !soundThread->isAlive()) soundThread->start();
}
