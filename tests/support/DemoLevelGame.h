// The sample set's levels loaded into a direct-mode game (SampleLevelGame),
// and its demo level 0 (or, where sampleLevel says so, its level 1) with the
// two characters on their start cells, (29, 47) and (30, 47) on level 0,
// (14, 5) and (13, 5) on level 1 (DemoLevelGame). Tests that use them link
// the sample data.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/GameLayer.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_Players.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameFixture.h"
#include "tools/builders/ArchiveBuilder.h"
#include "tools/builders/PackageBuilder.h"
#include "tools/make_sample_levels.h"
#include "tools/make_sample_levels_one.h"

class cGame_Unit;

// A level of the sample set loaded into a direct-mode game: the table
// package's item file and order read, the world frame's units and pools
// built, then the level's map installed; both characters on the level.
class SampleLevelGame : public GameFixture {
protected:
    // A level package of the archive and the level it stands for.
    struct LevelPackage {
        int32_t level;
        std::u16string name;
        PackageBuilder package;
    };
    void loadSampleLevel(int32_t level, const std::u16string& name, const PackageBuilder& package) {
        loadSampleLevels(level, {{level, name, package}});
    }
    // The archive holds every package given; the game enters level.
    void loadSampleLevels(int32_t level, const std::vector<LevelPackage>& packages) {
        registerGameLayer();
        LiteralPoolBuilder pool = gamePool();
        for (const LevelPackage& p : packages) pool.set(LiteralId::kLevelPackages[p.level], p.name);
        pool.set(LiteralId::kTablesPackage, u"tables");
        ArchiveBuilder archive;
        archive.add(u"constants.bin", pool.build());
        PackageBuilder tables;
        tables.addEmpty().add(0, sample::itemFile()).addEmpty().add(0, sample::itemOrder());
        tables.addTo(archive, u"tables", u"_");
        for (const LevelPackage& p : packages) p.package.addTo(archive, p.name, u"_");
        start(archive);
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(game->loadItemDefinitions());
        // Units, animations and pools first; the level then replaces the map.
        frame_world::build(game, cGame::kMapColumns, cGame::kMapRows);
        game->level = static_cast<int8_t>(level);
        ASSERT_TRUE(game->loadLevelData());
        game->currentTime = 100000;
        game->player1->level = game->player2->level = static_cast<int8_t>(level);
    }

    cGame* game = nullptr;
};

class DemoLevelGame : public SampleLevelGame {
protected:
    void SetUp() override {
        const int level = sampleLevel();
        loadSampleLevel(level, level == 1 ? u"level1" : u"level0",
                        level == 1 ? sample::levelOnePackage() : sample::demoLevelPackage());
        if (HasFatalFailure()) return;
        hero = level == 1 ? game->spawnUnit(0, 14, 5, 3) : game->spawnUnit(0, 29, 47, 3);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(level == 1 ? game->spawnUnit(1, 13, 5, 3) : game->spawnUnit(1, 30, 47, 3), nullptr);
    }
    virtual int sampleLevel() const { return 0; }

    // World frames, each message box closed as it opens, until no script
    // runs and no event waits; false when something still does after n.
    bool runToEnd(int n) {
        for (int i = 0; i < n; ++i) {
            frame_world::step(game, 40, false);
            if (cGameStatics().subState == cGame::SUBSTATE_DIALOG)
                cGameStatics().subState = cGame::SUBSTATE_PLAY;
            if (cGameStatics().scriptPhase == cGame::SCRIPT_PHASE_IDLE &&
                game->eventQueueState == cGame::QUEUE_EMPTY)
                return true;
        }
        return false;
    }

    cGame_Unit* hero = nullptr;
};
