// A new game on levels of the test's own, entered as the player enters it:
// level 0 (72 x 50, 546 objects, zone 1 in columns 0-9, object 545 on a
// wall piece, a doodad and three events), level 1 (72 x 50, 291 objects,
// zone 1 round cell (35, 27) with floor values and wall pieces inside and
// on its border), two small levels 2 and 3, the level sprite packages and
// the record stores, in a device folder of the test's own.
#pragma once

#include <cstdint>
#include <optional>

#include "tests/support/GameFixture.h"
#include "tools/builders/LevelBuilder.h"
#include "tools/builders/SaveRecord.h"

class cGame_GameObject;
class cGame_Unit;

class LevelWorld : public GameFixture {
protected:
    static constexpr int kItems = 4;
    // Level 0: the wall piece under object 545, and the zone-1 columns.
    static constexpr int kWallCellX = 20, kWallCellY = 30, kWallPiece = 0x0101;
    static constexpr int kZoneOneColumns = 10;
    // Level 1: the re-tiled zone's box.
    static constexpr int kRoomX0 = 30, kRoomY0 = 22, kRoomX1 = 40, kRoomY1 = 32;

    bool withWorldData() const override { return false; }
    void SetUp() override;

    static LevelBuilder levelZero();
    static LevelBuilder levelOne();

    // Paints frames until the game is back in state 2; the frames painted,
    // or -1 after 20.
    int framesUntilPlay();
    cGame_Unit* unit(int slot);
    cGame_GameObject* object(int i);
    int activeEnemies();
    static int cell(ObjectArray* layer, int x, int y);
    // Record 1 of a level's temporary store, parsed with the record layout.
    std::optional<SaveRecord::LevelState> keptState(int level, const SaveRecord::LevelShape& shape);
    static SaveRecord::LevelShape shapeOfLevel(int level);

    cGame* game = nullptr;
};
