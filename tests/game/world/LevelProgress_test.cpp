// Level progress on a freshly loaded level: objects moved and switched by the
// story bytes, level 1's zone re-tiled by stage, the wall test, and the
// three-switch puzzle.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/shell/cGame.h"
#include "game/world/objects/cGame_GameObject.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "tests/support/LevelWorld.h"
#include "tests/support/RuntimeChecks.h"

namespace {

// Loads a level's data afresh, sets the bytes that stand for progress in the story, applies the
// progress rules and checks which objects and map cells changed. The order matters: loading comes
// first, then the bytes, then applyLevelProgress, retileZone or the puzzle, so that a case starts
// from the level's own data and not from the results of the case before. The snapshot flattens the
// changeable state into one list of numbers, which lets a second application be compared with the
// first in a single step.
class LevelProgress : public LevelWorld {
protected:
    void load(int level) {
        game->level = static_cast<int8_t>(level);
        logOf([&] { ASSERT_TRUE(game->loadLevelData()); });
    }
    // The values end up in signed bytes, so 255 is read back as -1 and 254 as -2.
    void setStoryFlags(int first, int second) {
        Array::storeByte(game->storyFlags, 0, first);
        Array::storeByte(game->storyFlags, 1, second);
    }
    // Everything progress may change: the layers, each object's flag and cell.
    std::vector<int> snapshot() {
        // The order of the values is fixed by the loops, so two snapshots of the same level can be
        // compared element by element.
        std::vector<int> v;
        for (ObjectArray* layer :
             {game->floorLayer, game->wallLayerA, game->wallLayerB, game->zoneMap})
            for (int x = 0; x < game->mapWidth; ++x)
                for (int y = 0; y < game->mapHeight; ++y) v.push_back(cell(layer, x, y));
        for (int i = 0; i < game->gameObjectCount; ++i) {
            cGame_GameObject* o = object(i);
            v.insert(v.end(), {o->isOn, o->cellX, o->cellY, o->screenX, o->screenY});
        }
        v.push_back(game->tileAnimPeriod);
        return v;
    }
};

// The first byte moves object 508 when it is 23 or -2 (written as 254), the second moves object
// 507 when it is 24, and object 545 is on for side 1. In the last case the two numbers are
// swapped, 24 and 23, and neither object moves, so the bytes cannot be mixed up.
TEST_F(LevelProgress, LevelZeroMovesAndSwitchesItsFixedObjects) {
    struct Case {
        int first, second, side;
        bool moved508, moved507, on545;
    };
    for (const Case& c :
         {Case{255, 255, -1, false, false, false}, Case{23, 0, 0, true, false, false},
          Case{254, 24, 1, true, true, true}, Case{24, 23, 1, false, false, true}}) {
        load(0);
        setStoryFlags(c.first, c.second);
        game->areaSide() = static_cast<int8_t>(c.side);
        logOf([&] { game->applyLevelProgress(); });
        EXPECT_EQ(object(508)->cellX == 2 && object(508)->cellY == 23, c.moved508) << c.first;
        EXPECT_EQ(object(507)->cellX == 2 && object(507)->cellY == 20, c.moved507) << c.second;
        EXPECT_EQ(object(545)->isOn, c.on545) << c.side;
        if (c.moved508) {
            // The cell is (2, 23): (2 - 23 - 1) * 54 = -1188 from the origin across, and (2 + 23)
            // * 27 = 675 down. A move has to update the screen position together with the cell.
            EXPECT_EQ(object(508)->screenX, game->isoOriginX - 1188);
            EXPECT_EQ(object(508)->screenY, 675);
        }
    }
}

TEST_F(LevelProgress, LevelOneByItsStage) {
    const std::vector<int> stage0 = {274, 275, 276, 271, 272, 273, 278, 277, 280};
    const std::vector<int> stage1Off = {274, 275, 276, 271, 272, 273};
    const std::vector<int> stage2 = {278, 277, 280, 271, 272, 273, 282, 283,
                                     284, 287, 286, 285, 288, 289, 290};
    struct Case {
        int stage;
        bool staged;
        std::vector<int> on, off;
        int period;
    };
    // Stages 0, 1 and 2 re-tile the zone and set a tile period of 6, 10 or 3. The stages 5 and -1
    // match no rule, so the period keeps the 4 given below and the listed objects are off.
    for (const Case& c :
         {Case{0, true, stage0, {}, 6}, Case{1, true, {278, 277, 280}, stage1Off, 10},
          Case{2, true, stage2, {}, 3}, Case{5, false, {}, stage2, 4},
          Case{-1, false, {}, stage0, 4}}) {
        load(1);
        game->levelOneStage() = static_cast<int8_t>(c.stage);
        game->areaSide() = 0;
        game->tileAnimPeriod = 4;
        // Every object the table names starts the other way.
        for (int i : c.on) object(i)->isOn = false;
        // Object 20 is expected to end as the opposite of staged, so it starts equal to it and the
        // rule has to flip it in all cases.
        object(20)->isOn = c.staged;
        game->sceneDirty = false;
        logOf([&] { game->applyLevelProgress(); });
        EXPECT_TRUE(object(3)->isOn);
        EXPECT_EQ(object(20)->isOn, !c.staged) << c.stage;
        // Both ends of the range are included, which makes 45 objects switched as one block.
        for (int i = 226; i <= 270; ++i)
            EXPECT_EQ(object(i)->isOn, c.staged) << c.stage << " " << i;
        for (int i : c.on) EXPECT_TRUE(object(i)->isOn) << c.stage << " " << i;
        for (int i : c.off) EXPECT_FALSE(object(i)->isOn) << c.stage << " " << i;
        EXPECT_EQ(game->tileAnimPeriod, c.period) << c.stage;
        // Floor cell (35, 27) tells whether the zone was re-tiled: 10 afterwards, and 2 as loaded.
        EXPECT_EQ(cell(game->floorLayer, 35, 27), c.staged ? 10 : 2) << c.stage;
        if (!c.staged) {
            EXPECT_TRUE(game->sceneDirty);
        }
    }
}

TEST_F(LevelProgress, TheRetiledZoneKeepsItsBordersAndThreeFloors) {
    load(1);
    logOf([&] { game->retileZone(); });
    // Along row 23 the floors 5, 6 and 16 are kept, while the cell next to them becomes 10.
    EXPECT_EQ(cell(game->floorLayer, 31, 23), 5);
    EXPECT_EQ(cell(game->floorLayer, 32, 23), 6);
    EXPECT_EQ(cell(game->floorLayer, 33, 23), 16);
    EXPECT_EQ(cell(game->floorLayer, 34, 23), 10);
    // The room's far corner is still re-tiled and the column just beyond it is not, which pins the
    // edge of the zone exactly.
    EXPECT_EQ(cell(game->floorLayer, kRoomX1, kRoomY1), 10);
    EXPECT_EQ(cell(game->floorLayer, kRoomX1 + 1, kRoomY1), 1);  // another zone
    // Inner walls in both layers get the piece 2827, which is 0x0B0B. The pieces on the room's
    // first column and first row below keep their own values.
    EXPECT_EQ(cell(game->wallLayerA, 35, 27), 2827);
    EXPECT_EQ(cell(game->wallLayerB, 33, 24), 2827);
    EXPECT_EQ(cell(game->wallLayerA, kRoomX0, 25), 0x0405);
    EXPECT_EQ(cell(game->wallLayerB, 33, kRoomY0), 0x0506);

    // The wall test: no piece, column 0 and row 0 are never inner walls.
    struct Case {
        bool layerA;
        int x, y, piece;
        bool inner;
    };
    // The same cell (36, 28) is tried with -1 and with 7, so the piece alone decides there. Layer
    // A is tried at column 0 and layer B at row 0, where there is no neighbour before the cell;
    // layer B at row 1 already counts as inner. The last case has a piece but lies on the room's
    // first column, so it is a border.
    for (const Case& c : {Case{true, 36, 28, -1, false}, Case{true, 36, 28, 7, true},
                          Case{true, 0, 5, 7, false}, Case{false, 5, 0, 7, false},
                          Case{false, 5, 1, 7, true}, Case{true, kRoomX0, 26, 7, false}}) {
        Array::storeShort(
            Array::elementOr<Array>(c.layerA ? game->wallLayerA : game->wallLayerB, c.x), c.y,
            c.piece);
        EXPECT_EQ(game->isInnerWall(c.layerA, c.x, c.y), c.inner) << c.x << "," << c.y;
    }

    // A map without cell (35, 27): nothing is re-tiled, said once.
    game->mapWidth = 30;
    // A known floor value is put inside the narrowed map, so that any re-tiling there would show.
    Array::storeByte(Array::elementOr<Array>(game->floorLayer, 3), 3, 1);
    const std::string log = logOf([&] {
        game->retileZone();
        game->retileZone();
    });
    EXPECT_EQ(occurrences(log, "nothing re-tiled"), 1u) << log;
    EXPECT_EQ(cell(game->floorLayer, 3, 3), 1);
}

TEST_F(LevelProgress, ApplyingTwiceIsApplyingOnce) {
    // The fixed seed makes the rounds the same in each run, so a failing round number can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(-128, 127);
    for (int round = 0; round < 200; ++round) {
        // Even rounds load level 0 and odd rounds level 1, so both sets of rules are exercised a
        // hundred times.
        load(round % 2);
        // Values near the ones the rules test come often.
        auto pick = [&](std::vector<int> near) {
            // About half of the picks come from the listed values; uniform bytes alone would hit a
            // given one about once in 256 tries and seldom reach the rules.
            return random() % 2 ? near[random() % near.size()] : byte(random);
        };
        setStoryFlags(pick({23, -2, -1}), pick({24, -2, -1}));
        game->areaSide() = static_cast<int8_t>(pick({-1, 0, 1}));
        game->levelOneStage() = static_cast<int8_t>(pick({0, 1, 2, -1}));
        logOf([&] { game->applyLevelProgress(); });
        const std::vector<int> once = snapshot();
        // Nothing is loaded or set in between, so a rule that toggled a flag or moved an object
        // relative to its current cell would change the snapshot here.
        logOf([&] { game->applyLevelProgress(); });
        ASSERT_EQ(snapshot(), once) << "round " << round;
    }
}

TEST_F(LevelProgress, ObjectMovesAndThePuzzle) {
    load(1);
    logOf([&] { game->setGameObjectCell(5, 10, 4); });
    EXPECT_EQ(object(5)->cellX, 10);
    EXPECT_EQ(object(5)->cellY, 4);
    EXPECT_EQ(object(5)->screenX, (10 - 4 - 1) * 54 + game->isoOriginX);
    EXPECT_EQ(object(5)->screenY, 14 * 27);
    const std::string log = logOf([&] {
        // Index 291 lies just above 290, the highest one used in the stage table, -1 lies below
        // the range and 30000 far above it. All three are refused, with one message between them
        // and no pending exception.
        for (int i : {291, -1, 30000}) game->setGameObjectCell(i, 1, 1);
    });
    EXPECT_EQ(occurrences(log, "no game object"), 1u) << log;
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);

    struct Case {
        int bits;
        bool solved;
    };
    // The puzzle is solved when the low three bits are all set. 7 is binary 111, 15 adds a higher
    // bit that is ignored, and -1 has all bits set; 3, 5 and 6 each lack one of the three.
    for (const Case& c : {Case{7, true}, Case{15, true}, Case{-1, true}, Case{3, false},
                          Case{5, false}, Case{6, false}}) {
        load(1);
        // Object 174 is switched off first, so finding it on shows that the solution did it.
        // Objects 21 and 7 go the other way and stay on while the puzzle is unsolved.
        object(174)->isOn = false;
        game->switchBits() = static_cast<int8_t>(c.bits);
        cGameStatics().subState = cGame::SUBSTATE_PLAY;
        logOf([&] { game->resolveThreeBitPuzzle(); });
        EXPECT_EQ(object(174)->isOn, c.solved) << c.bits;
        EXPECT_EQ(object(21)->isOn, !c.solved) << c.bits;
        EXPECT_EQ(object(7)->isOn, !c.solved) << c.bits;
        // The dialog opens whether or not the puzzle is solved, with the same message parameter
        // and kind, so the objects are what tells the two outcomes apart.
        EXPECT_EQ(cGameStatics().subState, cGame::SUBSTATE_DIALOG);
        EXPECT_EQ(game->messageParam, 2);
        EXPECT_EQ(cGameStatics().dialogKind, 0);
    }
}

}  // namespace
