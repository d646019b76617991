// A process killed at random points of saveProgress, alternating between two
// games, leaves every progress and level record whole and parsing as one of
// the two games'.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>

#include "game/render/IDefines.h"
#include "game/shell/GameLayer.h"
#include "platform/host/PlatformLayer.h"
#include "platform/storage/ManagedText.h"
#include "runtime/ApplicationImpl.h"
#include "tests/support/KillAtRandom.h"
#include "tests/support/SaveRecordWorld.h"
#include "tests/support/StorageFixture.h"
#include "tests/support/TempDeviceRoot.h"
#include "tools/builders/SaveRecord.h"

namespace {

using namespace SaveRecordWorld;

constexpr const char* kFolder = "Program Files/Pebblark/Dread Harbour(R) Ironfall";
constexpr int32_t kCurrentLevel = 2;
const std::vector<int32_t> kDoodads = {2, 0, 1};
constexpr int32_t kEvents = 4;

// What game g (0 or 1) holds: its progress and the state of each level.
SaveRecord::Progress progressOfGame(int g) {
    SaveRecord::Progress p = sampleProgress(3, 2, static_cast<int8_t>(g));
    p.level = kCurrentLevel;
    return p;
}

SaveRecord::LevelState levelOfGame(int g, int level) {
    SaveRecord::LevelState st;
    st.units[static_cast<size_t>(level)] = {true, 6, static_cast<int8_t>(1 + g), 2, 0, 0, 0, 20};
    st.units[10] = {g == 1, 8, 3, 3, 0, 0, 0, static_cast<int8_t>(5 + level)};
    for (size_t o = 0; o < kDoodads.size(); ++o) {
        st.objectOn.push_back((o + g + level) % 2 == 0);
        st.doodadVisible.push_back(std::vector<bool>(static_cast<size_t>(kDoodads[o]), g == 1));
    }
    for (int e = 0; e < kEvents; ++e) st.eventUsed.push_back((e + g) % 3 == 0);
    return st;
}

// Sets the game's world to game g's current level.
void enterLevelOfGame(cGame* game, int g) {
    const SaveRecord::LevelState st = levelOfGame(g, kCurrentLevel);
    for (int32_t slot = 2; slot < cGame::kUnitSlots; ++slot) {
        const SaveRecord::UnitRecord& r = st.units[slot - 2];
        cGame_Unit* u = putUnit(game, slot, r.type, r.cellX, r.cellY, r.hp);
        applyUnitBytes(u, r);
        u->active = r.inPlay;
    }
    for (int32_t i = 0; i < game->gameObjectCount; ++i) {
        objectAt(game, i)->isOn = st.objectOn[i];
        for (int32_t d = 0; d < objectAt(game, i)->doodadCount; ++d) {
            doodadAt(game, i, d)->visible = st.doodadVisible[i][d];
        }
    }
    for (int32_t i = 0; i < game->eventCount; ++i) eventAt(game, i)->used = st.eventUsed[i];
}

// Makes game g the running one: its progress, its current level and, in
// the temporary records, the kept states of its other levels.
bool becomeGame(cGame* game, int g) {
    applyProgress(game, progressOfGame(g));
    for (int l = 0; l < 4; ++l) {
        if (l == kCurrentLevel) continue;
        const SaveRecord::Bytes bytes = SaveRecord::buildLevelState(levelOfGame(g, l));
        ByteArray* data = ObjectRuntime::newByteArray(2048);
        for (size_t i = 0; i < bytes.size(); ++i) data->data()[i] = static_cast<int8_t>(bytes[i]);
        const std::string name = "tmp" + std::to_string(l);
        if (!game->writeSaveRecord(g_NewString(std::u16string(name.begin(), name.end())), data, 0,
                                   2048)) {
            return false;
        }
    }
    enterLevelOfGame(game, g);
    return true;
}

// A process of its own that saves game g, then the other, and so on, so
// that every record changes with every save. It tells the parent when it
// starts and when the first game is saved.
[[noreturn]] void saver(int notify, int g) {
    ApplicationImpl impl;
    registerPlatformLayer();
    registerGameLayer();
    IDefines::registerStatics();  // the level store names
    impl.startRuntime();
    cGame* game = makeGame(3, 2, kDoodads, kEvents);
    if (game == nullptr || write(notify, "s", 1) != 1) _exit(2);
    for (int n = 0;; ++n) {
        if (!becomeGame(game, (g + n) % 2)) _exit(3);
        if (game->saveProgress() != 1) _exit(4);
        if (n == 0 && write(notify, "w", 1) != 1) _exit(2);
    }
}

// Only the process dies, never the machine, so the files' syncs add time
// and nothing else: the device lives in memory when it can.
void makeMemoryDevice(std::optional<TempDeviceRoot>& device) {
    const char* kept = getenv("TMPDIR");
    const std::string previous = kept != nullptr ? kept : "";
    if (access("/dev/shm", W_OK) == 0) setenv("TMPDIR", "/dev/shm", 1);
    device.emplace();
    if (kept != nullptr) {
        setenv("TMPDIR", previous.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

class SaveKill : public ::testing::Test {
protected:
    void SetUp() override {
        makeMemoryDevice(m_device);
        m_device->makeFolder(kFolder);
        LiteralPoolBuilder pool = StorageFixture::storePool();
        addSaveLiterals(pool);
        ArchiveBuilder archive;
        archive.add(u"constants.bin", pool.build());
        ASSERT_TRUE(archive.writeTo(m_device->path() + "/" + kFolder + "/data.bar"));
    }
    std::optional<SaveRecord::Bytes> record(const std::string& store) {
        const std::string path = m_device->path() + "/" + kFolder + "/rms_" + store + ".dat_1.dat";
        if (!std::filesystem::exists(path)) return std::nullopt;
        std::ifstream in(path, std::ios::binary);
        return SaveRecord::Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Which game's the record is (0 or 1); -1 when neither's, whole.
    int progressGame(const SaveRecord::Bytes& r) {
        const auto p = SaveRecord::parseProgress(r, 3, 2);
        for (int g = 0; g < 2; ++g) {
            if (p && *p == progressOfGame(g)) return g;
        }
        return -1;
    }
    int levelGame(const SaveRecord::Bytes& r, int level) {
        const auto st = SaveRecord::parseLevelState(r, SaveRecord::shapeOf(levelOfGame(0, level)));
        for (int g = 0; g < 2; ++g) {
            if (st && *st == levelOfGame(g, level)) return g;
        }
        return -1;
    }
    std::optional<TempDeviceRoot> m_device;
};

TEST_F(SaveKill, KilledSavesLeaveEveryRecordWholeAndOneGames) {
    std::mt19937 random(4242);
    int killedMidWrite = 0;
    int mixedSaves = 0;
    for (int kill = 0; kill < 200; ++kill) {
        const int g = kill % 2;
        ASSERT_TRUE(KillAtRandom::killWithinTwoUnits(random, [g](int notify) { saver(notify, g); }))
            << "kill " << kill;
        for (const auto& entry : std::filesystem::directory_iterator(m_device->path() + "/" + kFolder)) {
            if (entry.path().extension() == ".tmp") {
                ++killedMidWrite;
                break;
            }
        }

        const auto progress = record("prog");
        ASSERT_TRUE(progress.has_value()) << "after kill " << kill;
        ASSERT_EQ(progress->size(), SaveRecord::kRecordSize) << "after kill " << kill;
        const int saved = progressGame(*progress);
        ASSERT_GE(saved, 0) << "a progress record of neither game after kill " << kill;
        for (int l = 0; l < 4; ++l) {
            for (const char* set : {"lvl", "tmp"}) {
                const auto r = record(set + std::to_string(l));
                if (!r) continue;
                ASSERT_EQ(r->size(), SaveRecord::kRecordSize) << set << l << " after kill " << kill;
                const int owner = levelGame(*r, l);
                ASSERT_GE(owner, 0) << set << l << " of neither game after kill " << kill;
                if (owner != saved) ++mixedSaves;
            }
        }
    }
    RecordProperty("killedMidWrite", killedMidWrite);
    RecordProperty("mixedSaves", mixedSaves);
    // The kills did land inside writes, and inside saves, not only between
    // them.
    EXPECT_GT(killedMidWrite, 0);
    EXPECT_GT(mixedSaves, 0);
}

}  // namespace
