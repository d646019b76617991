// The item tests' game: a 12 x 10 frame world with sound on, both characters
// with 40 items (item_world), character 1 controlled at (5, 5) and its
// partner at (8, 8), both with 10 of 20 hit points, in free play; the sounds
// asked for are read back from the effect channel.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "game/render/QXLibPlayer.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Unit.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/ItemWorld.h"
#include "tests/support/RecordingPlayer.h"

class ItemFixture : public SoundFixture {
public:
    static constexpr int32_t kEffects = 1;
    static constexpr int32_t kItems = 40;

protected:

    void SetUp() override {
        game = startSoundGame(41);
        ASSERT_NE(game, nullptr);
        // The tests read the queues themselves; the sound thread would run
        // them whenever a pass moves the clock past its sleep.
        QXLibPlayer::stopSoundThread();
        frame_world::build(game, 12, 10);
        item_world::build(game, kItems);
        cGame_Statics& s = cGameStatics();
        s.currentState = cGame::STATE_GAME;
        s.soundEnabled = 1;
        s.touchPending = s.longPressed = s.longPressArmed = false;
        s.longPressStart = 0;
        game->playerDisabled = false;
        game->level = 0;
        hero = game->spawnUnit(0, 5, 5, 1);
        partner = game->spawnUnit(1, 8, 8, 1);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(partner, nullptr);
        for (cGame_Unit* u : {hero, partner}) {
            u->maxHp = 20;
            u->hp = 10;
        }
        for (cGame_Players* p : {game->player1, game->player2}) p->level = 0;
        sounds();
    }

    // The effects asked for since the last look.
    std::vector<int32_t> sounds() {
        std::vector<int32_t> ids;
        const std::vector<int32_t> r = ring(kEffects);
        for (size_t i = 0; i + 4 < r.size(); i += 5) {
            if (r[i] == QXLibPlayer::CMD_PLAY) ids.push_back(r[i + 1]);
        }
        drainQueues();
        return ids;
    }

    cGame* game = nullptr;
    cGame_Unit* hero = nullptr;
    cGame_Unit* partner = nullptr;
};
