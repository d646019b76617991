// The sample set's demo level 0 loaded into a direct-mode game: the table
// package's item file and order read, the world frame's units and pools
// built, the level's map installed and the two characters on their start
// cells (29, 47) and (30, 47). Tests that use it link the sample data.
#pragma once

#include <gtest/gtest.h>

#include "game/shell/GameLayer.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "tests/support/FrameWorld.h"
#include "tests/support/GameFixture.h"
#include "tools/builders/ArchiveBuilder.h"
#include "tools/builders/PackageBuilder.h"
#include "tools/make_sample_levels.h"

class cGame_Unit;

class DemoLevelGame : public GameFixture {
protected:
    void SetUp() override {
        registerGameLayer();
        LiteralPoolBuilder pool = gamePool();
        pool.set(LiteralId::kLevelPackages[0], u"level0").set(LiteralId::kTablesPackage, u"tables");
        ArchiveBuilder archive;
        archive.add(u"constants.bin", pool.build());
        PackageBuilder tables;
        tables.addEmpty().add(0, sample::itemFile()).addEmpty().add(0, sample::itemOrder());
        tables.addTo(archive, u"tables", u"_");
        sample::demoLevelPackage().addTo(archive, u"level0", u"_");
        start(archive);
        game = makeDirectGame();
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(game->loadItemDefinitions());
        // Units, animations and pools first; the level then replaces the map.
        frame_world::build(game, cGame::kMapColumns, cGame::kMapRows);
        game->level = 0;
        ASSERT_TRUE(game->loadLevelData());
        game->currentTime = 100000;
        hero = game->spawnUnit(0, 29, 47, 3);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(game->spawnUnit(1, 30, 47, 3), nullptr);
    }

    cGame* game = nullptr;
    cGame_Unit* hero = nullptr;
};
