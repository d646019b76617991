// Save-record access (one whole-buffer record per store) and the options
// record, checked against the record layout built by the test's own
// builder.
#include <filesystem>
#include <random>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/RecordStoreIndex.h"
#include "tests/game/shell/SaveGameFixture.h"

namespace {

using SaveRecord::Options;

class SaveRecords : public SaveGameFixture {
protected:
    void setFlags(const Options& o) {
        statics().option0 = o.option0;
        statics().savedGameExists = o.savedGameExists;
        statics().controlScheme = o.controlScheme;
        game()->option3 = o.option3;
    }
    Options flags() {
        return {statics().option0 != 0, statics().savedGameExists != 0, statics().controlScheme,
                game()->option3 != 0};
    }
    RecordStoreIndex index(const std::string& store) {
        const auto bytes = AtomicFile::read(
            ("\\program files\\pebblark\\dread harbour(r) ironfall\\rms_" + store + ".dat").c_str());
        if (!bytes) return {};
        return RecordStoreIndex::decode(bytes->data(), bytes->size());
    }
};

TEST_F(SaveRecords, FirstRunWritesTheOptionsFromTheFlags) {
    setFlags({true, false, true, true});  // the first load sets option3 first
    EXPECT_EQ(game()->loadOptions(), 1);
    EXPECT_TRUE(settled());
    // option0, 0, controlScheme, 1, then the buffer's zeros.
    EXPECT_EQ(record("opt"), SaveRecord::buildOptions({true, false, true, true}));
    EXPECT_EQ(record("opt")[3], 1);
}

TEST_F(SaveRecords, OptionBytesReadBackByTheirOwnRules) {
    const std::vector<std::vector<uint8_t>> cases = {
        {1, 1, 1, 1}, {0, 0, 0, 0}, {2, 2, 2, 2}, {1, 2, 0, 5}, {0xFF, 1, 1, 0}};
    for (const auto& bytes : cases) {
        SaveRecord::Bytes r = SaveRecord::zeros();
        std::copy(bytes.begin(), bytes.end(), r.begin());
        putRecord("opt", r);
        setFlags({true, true, true, false});
        EXPECT_EQ(game()->loadOptions(), 1);
        EXPECT_EQ(flags(), SaveRecord::parseOptions(r)) << int(bytes[0]) << int(bytes[1]);
        EXPECT_TRUE(settled());
    }
    // A byte 1 of 2 is no saved game; byte 3 of 2 is set.
    EXPECT_FALSE(SaveRecord::parseOptions({0, 2, 0, 2}).savedGameExists);
    EXPECT_TRUE(SaveRecord::parseOptions({0, 2, 0, 2}).option3);
}

TEST_F(SaveRecords, RefreshTakesOnlyTheSavedGameFlag) {
    putRecord("opt", SaveRecord::buildOptions({true, true, true, true}));
    setFlags({false, false, false, false});
    EXPECT_EQ(game()->refreshSavedGameFlag(), 1);
    EXPECT_EQ(flags(), (Options{false, true, false, false}));

    // With no record one is written from the flags.
    std::filesystem::remove(storageFolder() + "/rms_opt.dat_1.dat");
    std::filesystem::remove(storageFolder() + "/rms_opt.dat");
    setFlags({true, false, false, true});
    EXPECT_EQ(game()->refreshSavedGameFlag(), 1);
    EXPECT_EQ(SaveRecord::parseOptions(record("opt")), (Options{true, false, false, true}));
    EXPECT_TRUE(settled());
}

TEST_F(SaveRecords, AnEmptyStoreIsAddedToThenSet) {
    const std::vector<uint8_t> first = pattern(1), second = pattern(2);
    EXPECT_TRUE(game()->writeSaveRecord(name("slot"), byteArray(first), 0, 2048));
    EXPECT_EQ(record("slot"), first);
    EXPECT_TRUE(game()->writeSaveRecord(name("slot"), byteArray(second), 0, 2048));
    EXPECT_EQ(record("slot"), second);
    // Still the one record with id 1: the second write was a setRecord.
    const RecordStoreIndex i = index("slot");
    EXPECT_EQ(i.m_lastRecordId, 1);
    EXPECT_EQ(i.m_ids, std::vector<int32_t>{1});
    EXPECT_TRUE(settled());

    // A part of the data: offset and length are passed on.
    EXPECT_TRUE(game()->writeSaveRecord(name("part"), byteArray(first), 100, 10));
    EXPECT_EQ(record("part"), std::vector<uint8_t>(first.begin() + 100, first.begin() + 110));
}

TEST_F(SaveRecords, AStoreWithoutARecordReadsAsNullAndIsClosed) {
    EXPECT_EQ(game()->readSaveRecord(name("empty")), nullptr);
    EXPECT_TRUE(settled());
    EXPECT_TRUE(index("empty").m_ids.empty());  // created, and its index written on close
    fillBuffer(pattern());
    EXPECT_EQ(game()->loadSaveRecord(name("empty"), game()->saveBuffer, 2048), 0);
    EXPECT_EQ(buffer(), pattern());
}

// A short options record is no missing one: the options it holds are
// taken (a saved game it records stays), the others keep their values, and
// the record is not written over from the flags.
TEST_F(SaveRecords, AShortOptionsRecordKeepsItsBytes) {
    struct Case {
        std::vector<uint8_t> bytes;
        Options before, after;
    } cases[] = {
        {std::vector<uint8_t>(100, 1), {false, false, false, false}, {true, true, true, true}},
        {{0, 1}, {true, false, true, false}, {false, true, true, false}},
        {{}, {true, true, false, true}, {true, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        putRecord("opt", c.bytes);
        setFlags(c.before);
        const std::string log = logOf([&] { EXPECT_EQ(game()->loadOptions(), 1); });
        EXPECT_NE(log.find("save record opt: " + std::to_string(c.bytes.size()) +
                           " bytes, fewer than 2048; the options it lacks keep their values"),
                  std::string::npos)
            << log;
        EXPECT_EQ(flags(), c.after);
        EXPECT_EQ(record("opt"), c.bytes);
        setFlags(c.before);
        EXPECT_EQ(game()->refreshSavedGameFlag(), 1);
        EXPECT_EQ(flags().savedGameExists, c.after.savedGameExists);
        EXPECT_TRUE(settled());
    }
}

TEST_F(SaveRecords, AShortRecordIsMissingAndALongOneGivesItsFirstBytes) {
    // Short: the buffer is left alone and the loss is logged.
    putRecord("short", std::vector<uint8_t>(100, 1));
    fillBuffer(pattern());
    const std::string log = logOf(
        [&] { EXPECT_EQ(game()->loadSaveRecord(name("short"), game()->saveBuffer, 2048), 0); });
    EXPECT_NE(log.find("save record short: 100 bytes, fewer than 2048; taken as missing"),
              std::string::npos)
        << log;
    EXPECT_EQ(buffer(), pattern());
    EXPECT_TRUE(settled());

    // Long: its first 2048 bytes.
    std::vector<uint8_t> longer = pattern(7);
    longer.resize(3000, 9);
    putRecord("long", longer);
    EXPECT_EQ(game()->loadSaveRecord(name("long"), game()->saveBuffer, 2048), 1);
    EXPECT_EQ(buffer(), pattern(7));
    EXPECT_TRUE(settled());
}

// An index cut short (here to its 8-byte header) is rebuilt from the record
// files: the options, progress and level stores read and write record 1 as
// before, and no second record appears.
TEST_F(SaveRecords, ACutIndexStillSavesIntoRecordOne) {
    for (const char* store : {"opt", "prog", "tmp1"}) {
        SCOPED_TRACE(store);
        putRecord(store, pattern(1));
        std::filesystem::resize_file(storageFolder() + "/rms_" + std::string(store) + ".dat", 8);
        for (int start = 0; start < 2; ++start) {
            EXPECT_EQ(game()->loadSaveRecord(name(store), game()->saveBuffer, 2048), 1);
            EXPECT_EQ(buffer(), start == 0 ? pattern(1) : pattern(2));
            fillBuffer(pattern(2));
            EXPECT_TRUE(game()->writeSaveRecord(name(store), game()->saveBuffer, 0, 2048));
        }
        EXPECT_EQ(record(store), pattern(2));
        EXPECT_FALSE(
            std::filesystem::exists(storageFolder() + "/rms_" + std::string(store) + ".dat_2.dat"));
        EXPECT_EQ(index(store).m_ids, std::vector<int32_t>{1});
        EXPECT_TRUE(settled());
    }
}

TEST_F(SaveRecords, AFailedWriteIsLoggedWithTheStoreName) {
    // A folder where the record file goes: the record cannot be replaced.
    std::filesystem::create_directories(storageFolder() + "/rms_opt.dat_1.dat/x");
    std::string log = logOf([&] { EXPECT_EQ(game()->saveOptions(), 0); });
    EXPECT_NE(log.find("save record opt: not written"), std::string::npos) << log;
    EXPECT_TRUE(settled());

    // Reading it fails the same quiet way: no record.
    EXPECT_EQ(game()->readSaveRecord(name("opt")), nullptr);
    EXPECT_TRUE(settled());
}

TEST_F(SaveRecords, ADamagedRecordCorpusReadsAsMissing) {
    using namespace SaveRecordWorld;
    std::mt19937 random(2026);
    const size_t lengths[] = {0, 1, 3, 73, 183, 184, 1000, 2047, 2048, 2048, 2048, 4000};
    // No record is usable, so each continue starts a new game instead.
    auto sample = [this] {
        applyProgress(game(), sampleProgress(kItems, kItems));
        game()->level = 1;
        setLevelFlags(game(), 5);
    };
    sample();
    const SaveRecord::LevelState level = levelStateOf(game());
    for (int n = 0; n < 24; ++n) {
        sample();
        SaveRecord::Bytes r(lengths[n % std::size(lengths)]);
        for (uint8_t& b : r) b = static_cast<uint8_t>(random());
        putRecord("prog", r);
        putRecord("tmp1", r);
        putRecord("opt", r);
        game()->newGame();
        const SaveRecord::Progress progress = progressOf(game());
        sample();
        game()->setLoadKind(261);
        // The load kind takes a whole record's level byte alone.
        EXPECT_EQ(game()->savedLevel, r.size() >= 2048 && r[0] < 4 ? r[0] : 0) << n;
        EXPECT_EQ(game()->continueGame(), 0) << n;
        EXPECT_EQ(progressOf(game()), progress) << n;
        // The new game entered level 0 afresh with its enemies; level 1 is
        // the sample's, whose unit slots were never used.
        for (int32_t slot = 2; slot < cGame::kUnitSlots; ++slot)
            Array::storeReference(game()->units, slot, ObjectRuntime::make<cGame_Unit>(game()));
        game()->level = 1;
        setLevelFlags(game(), 5);
        EXPECT_EQ(game()->loadLevelState(true), 1) << n;
        EXPECT_EQ(levelStateOf(game()), level) << n;
        EXPECT_EQ(game()->loadOptions(), 1);
        EXPECT_EQ(record("opt"), r) << n;  // taken as it is, not written over
        EXPECT_TRUE(settled()) << n;
    }
}

}  // namespace
