// The game's sound requests: the filter of requestSound and the operations
// built on it, as the commands they queue and the statics they leave.
#include <gtest/gtest.h>

#include <vector>

#include "game/render/QXLibPlayer.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "runtime/Array.h"
#include "tests/support/RecordingPlayer.h"

namespace {

using Q = QXLibPlayer;

// Each test sets the statics that gate sound, calls one game operation and compares the commands
// it left on ring 0 (music) and ring 1 (effects) with the expected numbers. Commands stay on the
// rings until they are drained or run, so a check that follows another must call drainQueues
// first, or it would see the old commands too. The music ids in the statics decide between
// resuming and requesting anew, so the tests set them before each call. The last test runs the
// queues itself and looks at the recording players.
class SoundRequests : public SoundFixture {
protected:
    void SetUp() override {
        game = startSoundGame(41);
        // A fatal failure in SetUp keeps the test body from running, so the tests use game without
        // a null check.
        ASSERT_NE(game, nullptr);
    }
    cGame* game = nullptr;
};

// One play is five numbers: command, sound id, 0, level 100 and loop count. Music is queued with
// loops 0 and effects with 1, so effect 7 is {CMD_PLAY, 7, 0, 100, 1}.
std::vector<int32_t> playCommand(int32_t id, int32_t loops) { return {Q::CMD_PLAY, id, 0, 100, loops}; }

TEST_F(SoundRequests, TheRequestFilter) {
    enum Kind { Music, Effect };
    struct Case {
        const char* what;
        int32_t state;
        int8_t soundOn;
        bool fastForward;
        bool overlay;
        // 10 in the row where a return to the menu holds music back, 127 in the others.
        int32_t pendingState;
        Kind kind;
        int32_t id;
        std::vector<int32_t> music;   // queued on channel 0
        std::vector<int32_t> effect;  // queued on channel 1
        // Kept even when a music request is refused: id 3 in state 9 queues nothing but leaves 3
        // here. Effects leave it at -1.
        int32_t resumeMusic;
        // Takes the id only when the play is really queued; a refused request leaves -1.
        int32_t currentMusic;
        // Set only by music asked for while a script is skipped; an effect in the same situation
        // is dropped.
        int32_t pendingSound;
    };
    const std::vector<int32_t> none;
    // Neighbouring rows differ in little, to show where the filter draws its line: in state 8
    // music 3 is held back but 1 plays, and under the overlay 5 is held back but 6 plays.
    const Case cases[] = {
        {"music in the menu", 1, 1, false, false, 127, Music, 0, playCommand(0, 0), none, 0, 0, -1},
        {"effect in the menu", 1, 1, false, false, 127, Effect, 7, none, playCommand(7, 1), -1, -1, -1},
        {"sound off", 1, 0, false, false, 127, Music, 0, none, none, 0, -1, -1},
        {"sound off, effect", 1, 0, false, false, 127, Effect, 8, none, none, -1, -1, -1},
        {"level loading, music", 9, 1, false, false, 127, Music, 3, none, none, 3, -1, -1},
        {"level loading, effect", 9, 1, false, false, 127, Effect, 9, none, none, -1, -1, -1},
        {"saved game loading, level music", 8, 1, false, false, 127, Music, 3, none, none, 3, -1, -1},
        {"saved game loading, script music", 8, 1, false, false, 127, Music, 1, playCommand(1, 0), none, 1, 1, -1},
        {"pause overlay, level music", 2, 1, false, true, 127, Music, 3, none, none, 3, -1, -1},
        {"pause overlay, music 5", 2, 1, false, true, 127, Music, 5, none, none, 5, -1, -1},
        {"pause overlay, music 6", 2, 1, false, true, 127, Music, 6, playCommand(6, 0), none, 6, 6, -1},
        {"return to the menu pending", 2, 1, false, false, 10, Music, 4, none, none, 4, -1, -1},
        {"script skipped, music", 2, 1, true, false, 127, Music, 6, none, none, 6, -1, 6},
        {"script skipped, effect", 2, 1, true, false, 127, Effect, 7, none, none, -1, -1, -1},
        {"negative id", 2, 1, false, false, 127, Music, -1, none, none, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cGame_Statics& s = cGameStatics();
        s.currentState = c.state;
        s.soundEnabled = c.soundOn;
        s.fastForward = c.fastForward;
        s.overlayMenuOpen = c.overlay;
        game->pendingState = c.pendingState;
        // Start the three results at -1, so that a value left by the row before cannot pass for
        // one written by this request.
        s.currentMusic = -1;
        s.resumeMusic = -1;
        s.pendingSound = -1;
        if (c.kind == Music) {
            game->requestSound(c.id);
        } else {
            game->playSoundEffect(c.id);
        }
        EXPECT_EQ(ring(0), c.music);
        EXPECT_EQ(ring(1), c.effect);
        EXPECT_EQ(s.resumeMusic, c.resumeMusic);
        EXPECT_EQ(s.currentMusic, c.currentMusic);
        EXPECT_EQ(s.pendingSound, c.pendingSound);
        // Holds after effects as well, so a request for channel 1 does not leave that channel
        // selected.
        EXPECT_EQ(s.soundChannel, 0);
        // The next row expects its own command alone.
        drainQueues();
    }
}

TEST_F(SoundRequests, SwitchingTheSoundOption) {
    cGame_Statics& s = cGameStatics();
    const std::vector<int32_t> stop = {Q::CMD_STOP, -1, -1, -1, -1};
    // Off: everything stops, the music to resume is kept.
    s.currentState = cGame::STATE_GAME;
    s.currentMusic = 3;
    s.resumeMusic = 3;
    s.soundEnabled = 0;
    game->applySoundOption();
    EXPECT_EQ(ring(0), stop);
    EXPECT_EQ(ring(1), stop);
    // With currentMusic at -1, a later continueMusic asks for resumeMusic again instead of sending
    // a resume.
    EXPECT_EQ(s.currentMusic, -1);
    EXPECT_EQ(s.resumeMusic, 3);
    drainQueues();
    // On in the main menu: the menu music and the select effect.
    s.soundEnabled = 1;
    s.currentState = cGame::STATE_MAIN_MENU;
    game->applySoundOption();
    EXPECT_EQ(ring(0), playCommand(cGame::MUSIC_MENU, 0));
    EXPECT_EQ(ring(1), playCommand(cGame::SOUND_MENU_SELECT, 1));
    drainQueues();
    // On in the game: the effect only.
    s.currentState = cGame::STATE_GAME;
    game->applySoundOption();
    EXPECT_TRUE(ring(0).empty());
    EXPECT_EQ(ring(1), playCommand(cGame::SOUND_MENU_SELECT, 1));
}

// The two ids decide: a set currentMusic gives a resume command, otherwise a set resumeMusic gives
// a fresh play, and with both at -1 nothing is queued.
TEST_F(SoundRequests, ContinueMusicResumesOrRequestsAgain) {
    cGame_Statics& s = cGameStatics();
    s.soundEnabled = 1;
    s.currentState = cGame::STATE_GAME;
    s.currentMusic = 3;
    game->continueMusic();
    EXPECT_EQ(ring(0), (std::vector<int32_t>{Q::CMD_RESUME, -1, -1, -1, -1}));
    drainQueues();
    s.currentMusic = -1;
    s.resumeMusic = 2;
    game->continueMusic();
    EXPECT_EQ(ring(0), playCommand(2, 0));
    EXPECT_EQ(s.currentMusic, 2);
    drainQueues();
    s.currentMusic = -1;
    s.resumeMusic = -1;
    game->continueMusic();
    EXPECT_TRUE(ring(0).empty());
}

TEST_F(SoundRequests, LeavingThePauseMenuResumesOrRequestsTheMusic) {
    cGame_Statics& s = cGameStatics();
    s.soundEnabled = 1;
    s.currentState = cGame::STATE_GAME;
    // Drains before the call, so that the returned ring holds only what resumeFromPause queued.
    // The filter refuses level music while overlayMenuOpen is set, so the order of clearing that
    // flag and asking for music matters.
    auto leave = [&](int32_t current, int32_t resume) {
        drainQueues();
        s.paused = 1;
        s.overlayMenuOpen = 1;
        s.currentMusic = current;
        s.resumeMusic = resume;
        game->resumeFromPause();
        EXPECT_FALSE(s.overlayMenuOpen);
        return ring(0);
    };
    // Music still set: the resume command alone.
    const std::vector<int32_t> resumed = leave(3, 2);
    // An assertion, because resumed[0] must not be read from an empty vector. Five numbers are
    // exactly one command.
    ASSERT_EQ(resumed.size(), 5u);
    EXPECT_EQ(resumed[0], Q::CMD_RESUME);
    // Stopped: the music to resume is asked for; without one, nothing.
    EXPECT_EQ(leave(-1, 2), playCommand(2, 0));
    EXPECT_EQ(s.currentMusic, 2);
    EXPECT_TRUE(leave(-1, -1).empty());
}

TEST_F(SoundRequests, TheItemMessagePlaysItsEffectAndEndsASkip) {
    cGame_Statics& s = cGameStatics();
    s.soundEnabled = 1;
    s.currentState = cGame::STATE_GAME;
    s.subState = cGame::SUBSTATE_PLAY;
    s.fastForward = true;
    // A first argument of 0 opens the box without an effect; 2 below brings one.
    game->openMessageBox(0, 0, nullptr, 0);
    EXPECT_TRUE(ring(1).empty());
    game->openMessageBox(2, 7, nullptr, 0);
    EXPECT_FALSE(s.fastForward);
    // The filter drops effects during a skip, so this play also shows that fastForward was cleared
    // before the sound was requested.
    EXPECT_EQ(ring(1), playCommand(cGame::SOUND_MESSAGE, 1));
    // The check above follows the constant wherever it goes; this one pins its value.
    EXPECT_EQ(cGame::SOUND_MESSAGE, 20);
}

TEST_F(SoundRequests, WeaponAndActionSounds) {
    cGameStatics().soundEnabled = 1;
    cGameStatics().currentState = cGame::STATE_GAME;
    game->activePlayer = game->player1;
    // Indexed by weapon, with -1 for no sound: weapons 1 and 2 share 25, and weapon 5 is silent.
    const int32_t expected[] = {24, 25, 25, 26, 27, -1};
    for (int32_t weapon = 0; weapon <= 5; ++weapon) {
        SCOPED_TRACE(weapon);
        game->activePlayer->weapon = static_cast<int8_t>(weapon);
        game->playWeaponSound();
        EXPECT_EQ(ring(1), expected[weapon] < 0 ? std::vector<int32_t>{}
                                                : playCommand(expected[weapon], 1));
        drainQueues();
    }
    game->playActionSound();
    EXPECT_EQ(ring(1), playCommand(cGame::SOUND_ACTION, 1));
}

TEST_F(SoundRequests, MusicPlaysWhileItsPlayerIsStarted) {
    cGame_Statics& s = cGameStatics();
    s.soundEnabled = 1;
    s.currentState = cGame::STATE_GAME;
    game->requestSound(cGame::MUSIC_LEVEL);
    EXPECT_FALSE(cGame::isMusicPlaying(cGame::MUSIC_LEVEL));  // queued, not yet run
    // isMusicPlaying follows the player and not the request, so the answer changes only once the
    // queue has run.
    Q::processCommands();
    EXPECT_TRUE(cGame::isMusicPlaying(cGame::MUSIC_LEVEL));
    EXPECT_FALSE(cGame::isMusicPlaying(5));
    // Music loops for ever at full volume.
    RecordingPlayer* music = bankPlayer(cGame::MUSIC_LEVEL);
    // The command carried loop count 0, which reaches the player as -1.
    EXPECT_EQ(music->loopCount, -1);
    EXPECT_EQ(music->level, 100);
    cGame::stopAllSounds();
    Q::processCommands();
    EXPECT_FALSE(cGame::isMusicPlaying(cGame::MUSIC_LEVEL));
}

}  // namespace
