// The sample set's demo level 0 (or, where sampleLevel says so, its level 1)
// loaded into a direct-mode game: the table package's item file and order
// read, the world frame's units and pools built, the level's map installed
// and the two characters on their start cells, (29, 47) and (30, 47) on
// level 0, (14, 5) and (13, 5) on level 1. Tests that use it link the sample
// data.
#pragma once

#include <gtest/gtest.h>

#include <string>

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

class DemoLevelGame : public GameFixture {
protected:
    void SetUp() override {
        registerGameLayer();
        const int level = sampleLevel();
        const std::u16string name = level == 1 ? u"level1" : u"level0";
        LiteralPoolBuilder pool = gamePool();
        pool.set(LiteralId::kLevelPackages[level], name).set(LiteralId::kTablesPackage, u"tables");
        ArchiveBuilder archive;
        archive.add(u"constants.bin", pool.build());
        PackageBuilder tables;
        tables.addEmpty().add(0, sample::itemFile()).addEmpty().add(0, sample::itemOrder());
        tables.addTo(archive, u"tables", u"_");
        (level == 1 ? sample::levelOnePackage() : sample::demoLevelPackage()).addTo(archive, name, u"_");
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
        hero = level == 1 ? game->spawnUnit(0, 14, 5, 3) : game->spawnUnit(0, 29, 47, 3);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(level == 1 ? game->spawnUnit(1, 13, 5, 3) : game->spawnUnit(1, 30, 47, 3), nullptr);
    }
    virtual int sampleLevel() const { return 0; }

    cGame* game = nullptr;
    cGame_Unit* hero = nullptr;
};
