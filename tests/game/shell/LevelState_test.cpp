// Level-state records: the units of slots 2-24, the object, doodad and event
// flags, checked against the test's own record builder and parser.
#include "game/world/objects/cGame_Unit.h"
#include "tests/game/shell/SaveGameFixture.h"

namespace {

using SaveRecord::LevelState;
using SaveRecord::UnitRecord;
using namespace SaveRecordWorld;

class LevelStateRecord : public SaveGameFixture {
protected:
    void SetUp() override {
        SaveGameFixture::SetUp();
        game()->level = 1;
    }
    SaveRecord::LevelShape shape() { return SaveRecord::shapeOf(levelStateOf(game())); }
    // A record with the given units in play, and every flag set.
    SaveRecord::Bytes recordWith(const std::vector<UnitRecord>& inPlay) {
        LevelState st = levelStateOf(game());
        for (size_t i = 0; i < inPlay.size(); ++i) st.units[i] = inPlay[i];
        st.objectOn.assign(st.objectOn.size(), true);
        for (auto& v : st.doodadVisible) v.assign(v.size(), true);
        st.eventUsed.assign(st.eventUsed.size(), true);
        return SaveRecord::buildLevelState(st);
    }
    std::vector<cGame_Unit*> activeFrom(int32_t slot) {
        std::vector<cGame_Unit*> out;
        for (int32_t s = slot; s < cGame::kUnitSlots; ++s) {
            if (unitAt(game(), s)->active) out.push_back(unitAt(game(), s));
        }
        return out;
    }
};

TEST_F(LevelStateRecord, TheLayoutOfALevelOfTenObjects) {
    setLevel(game(), std::vector<int32_t>(10, 2), 5);
    setLevelFlags(game(), 7);
    putUnit(game(), 2, 3, 4, 5, 100);
    putUnit(game(), 6, 6, 7, 8, 30);
    cGame_Unit* fading = putUnit(game(), 7, 8, 1, 1, 0);
    fading->corpseTimer = 1500;  // died 1000 ms before the save
    cGame_Unit* justDied = putUnit(game(), 8, 8, 2, 2, 0);  // timer not yet running
    cGame_Unit* gone = putUnit(game(), 24, 9, 3, 3, 50);
    gone->active = false;
    fillBuffer(pattern());
    EXPECT_EQ(game()->saveLevelState(true), 1);
    EXPECT_TRUE(settled());
    const SaveRecord::Bytes r = record("tmp1");
    EXPECT_EQ(r, SaveRecord::buildLevelState(levelStateOf(game()), pattern()));
    EXPECT_EQ(shape().bytes(), 184 + 30 + 5);
    const SaveRecord::Bytes old = pattern();
    EXPECT_EQ(SaveRecord::Bytes(r.begin() + 219, r.end()), SaveRecord::Bytes(old.begin() + 219, old.end()));
    // Slot s at 8 x (s - 2); +1..+7 written for units out of play too.
    EXPECT_EQ((SaveRecord::Bytes(r.begin(), r.begin() + 8)), (SaveRecord::Bytes{1, 3, 4, 5, 5, 0, 0xFF, 100}));
    EXPECT_EQ(r[8 * 5], 0);
    EXPECT_EQ(r[8 * 5 + 7], 0);
    EXPECT_EQ(r[8 * 6], 1);
    EXPECT_EQ(r[8 * 22], 0);
    EXPECT_EQ(r[8 * 22 + 1], 9);
    (void)justDied;

    // The permanent store of the level is another one.
    EXPECT_EQ(game()->saveLevelState(false), 1);
    EXPECT_EQ(record("lvl1"), r);
}

TEST_F(LevelStateRecord, KeptUnitsAndFlagsComeBackInFreeSlots) {
    const std::vector<UnitRecord> kept = {
        {true, 6, 7, 8, 2, 0, static_cast<int8_t>(-1), 25},  // type 6: pooled, max 60
        {false, 2, 1, 1, 0, 0, 0, 10},                      // out of play
        {true, 3, 4, 4, 1, 0, 2, 100},                      // fixed slot 2
        {true, 7, 5, 6, 0, 0, 0, 90},
        {true, 10, 9, 9, 7, 0, 0, 50},
        {true, 5, 2, 3, 4, 0, 0, 0x70},
        {true, 2, 3, 3, 3, 0, 0, 4},
    };
    putRecord("tmp1", recordWith(kept));
    // The controlled character stands: while it is down a type-5 unit takes
    // no change of hit points.
    game()->player1->unit->hp = 16;
    EXPECT_EQ(game()->loadLevelState(true), 1);
    EXPECT_TRUE(settled());

    // The pooled ones from slot 5 up, in record order.
    const std::vector<cGame_Unit*> pooled = activeFrom(5);
    ASSERT_EQ(pooled.size(), 3u);
    EXPECT_EQ(pooled[0], unitAt(game(), 5));
    EXPECT_EQ(pooled[0]->type, 6);
    EXPECT_EQ(pooled[0]->cellX, 7);
    EXPECT_EQ(pooled[0]->cellY, 8);
    EXPECT_EQ(pooled[0]->direction, 2);
    EXPECT_EQ(pooled[0]->queuedAction, -1);
    EXPECT_EQ(pooled[0]->hp, 25);
    EXPECT_EQ(pooled[1]->type, 7);
    EXPECT_EQ(pooled[2]->type, 2);
    EXPECT_EQ(pooled[2]->hp, 4);
    // The fixed ones and the special references by type.
    EXPECT_EQ(unitAt(game(), 2)->type, 3);
    EXPECT_EQ(unitAt(game(), 2)->queuedAction, 2);
    EXPECT_EQ(unitAt(game(), 3)->type, 5);
    EXPECT_EQ(unitAt(game(), 3)->hp, 0x70);
    EXPECT_EQ(unitAt(game(), 4)->type, 10);
    EXPECT_EQ(game()->type3Unit, unitAt(game(), 2));
    EXPECT_EQ(game()->type7Unit, pooled[1]);
    EXPECT_EQ(game()->type5Unit, unitAt(game(), 3));
    EXPECT_EQ(game()->type10Unit, unitAt(game(), 4));

    const LevelState now = levelStateOf(game());
    for (bool on : now.objectOn) EXPECT_TRUE(on);
    for (const auto& v : now.doodadVisible) for (bool on : v) EXPECT_TRUE(on);
    for (bool used : now.eventUsed) EXPECT_TRUE(used);
}

TEST_F(LevelStateRecord, WithoutARecordTheLevelIsWrittenAsItIs) {
    setLevelFlags(game(), 3);
    putUnit(game(), 9, 6, 1, 2, 60);
    const LevelState before = levelStateOf(game());
    fillBuffer(pattern());
    EXPECT_EQ(game()->loadLevelState(false), 1);
    EXPECT_EQ(levelStateOf(game()), before);
    EXPECT_EQ(record("lvl1"), SaveRecord::buildLevelState(before, pattern()));
    EXPECT_TRUE(settled());
}

// A damaged kept state is left out and left as it is: the level keeps its
// own state, and the record waits to be written anew by the next save.
TEST_F(LevelStateRecord, ADamagedRecordIsSkippedNotWrittenOver) {
    const UnitRecord good = {true, 6, 7, 8, 2, 0, 0, 25};
    // Each of these, in play after a good one, makes the whole record unusable.
    const std::vector<UnitRecord> damaged = {
        {true, 0, 1, 1, 0, 0, 0, 10},   {true, 1, 1, 1, 0, 0, 0, 10},
        {true, 12, 1, 1, 0, 0, 0, 10},  {true, -1, 1, 1, 0, 0, 0, 10},
        {true, 6, kMapColumns, 1, 0, 0, 0, 10}, {true, 6, 1, kMapRows, 0, 0, 0, 10},
        {true, 6, -1, 1, 0, 0, 0, 10},  {true, 6, 1, -3, 0, 0, 0, 10},
        {true, 6, 1, 1, 0, kActionsPerType, 0, 10}, {true, 6, 1, 1, 0, -1, 0, 10},
    };
    setLevelFlags(game(), 11);
    const LevelState before = levelStateOf(game());
    for (const UnitRecord& bad : damaged) {
        const SaveRecord::Bytes kept = recordWith({good, bad});
        putRecord("tmp1", kept);
        const std::string log = logOf([&] { EXPECT_EQ(game()->loadLevelState(true), 1); });
        EXPECT_NE(log.find("damaged unit record at byte 8"), std::string::npos) << log;
        EXPECT_EQ(levelStateOf(game()), before) << int(bad.type);
        EXPECT_EQ(record("tmp1"), kept);
        EXPECT_TRUE(settled());
    }
    // A record cut short is skipped too.
    putRecord("tmp1", std::vector<uint8_t>(200, 1));
    EXPECT_EQ(game()->loadLevelState(true), 1);
    EXPECT_EQ(levelStateOf(game()), before);
    EXPECT_EQ(record("tmp1"), std::vector<uint8_t>(200, 1));
    // Saving the level writes it anew.
    EXPECT_EQ(game()->saveLevelState(true), 1);
    EXPECT_EQ(SaveRecord::parseLevelState(record("tmp1"), shape()), before);
}

TEST_F(LevelStateRecord, AUnitWithoutAFreeSlotIsLeftOut) {
    for (int32_t s = 5; s < cGame::kUnitSlots; ++s) putUnit(game(), s, 8, 1, 1, 30);
    putRecord("tmp1", recordWith({{true, 9, 2, 2, 0, 0, 0, 20}, {true, 3, 3, 3, 0, 0, 0, 20}}));
    const std::string log = logOf([&] { EXPECT_EQ(game()->loadLevelState(true), 1); });
    EXPECT_NE(log.find("no free slot for the kept unit of type 9"), std::string::npos) << log;
    EXPECT_NE(log.find("no free slot for the kept unit of type 3"), std::string::npos) << log;
    EXPECT_FALSE(unitAt(game(), 2)->active);
    for (int32_t s = 5; s < cGame::kUnitSlots; ++s) EXPECT_EQ(unitAt(game(), s)->type, 8);
    // The flags are still taken.
    EXPECT_TRUE(objectAt(game(), 0)->isOn);
}

TEST_F(LevelStateRecord, ALevelTooLargeForARecordIsRefused) {
    // 184 + 93 objects of 20 doodads = 2137 bytes.
    setLevel(game(), std::vector<int32_t>(93, 20), 0);
    EXPECT_GT(shape().bytes(), 2048);
    putRecord("tmp1", pattern(1));
    fillBuffer(pattern(2));
    std::string log = logOf([&] { EXPECT_EQ(game()->saveLevelState(true), 0); });
    EXPECT_NE(log.find("level 1: its state needs 2137 bytes, more than the 2048 of a record; not saved"),
              std::string::npos)
        << log;
    EXPECT_EQ(record("tmp1"), pattern(1));
    EXPECT_EQ(buffer(), pattern(2));
    log = logOf([&] { EXPECT_EQ(game()->loadLevelState(true), 0); });
    EXPECT_NE(log.find("not restored"), std::string::npos) << log;
    EXPECT_FALSE(objectAt(game(), 0)->isOn);
    EXPECT_TRUE(settled());

    // Exactly full fits: 184 + 1864.
    setLevel(game(), std::vector<int32_t>(1, 1), 1862);
    EXPECT_EQ(shape().bytes(), 2048);
    EXPECT_EQ(game()->saveLevelState(true), 1);
    EXPECT_EQ(SaveRecord::parseLevelState(record("tmp1"), shape()), levelStateOf(game()));
}

}  // namespace
