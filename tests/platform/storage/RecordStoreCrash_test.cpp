// A process killed at random points of a 2048-byte record write leaves the
// store holding the old record or the new one, whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/RecordStoreIndex.h"
#include "tests/support/TempDeviceRoot.h"

namespace {

constexpr const char* kIndexPath = "\\store\\save.idx";
constexpr const char* kRecordPath = "\\store\\save_1.rec";
constexpr size_t kRecordSize = 2048;

// Generation g fills the record so that any mix of two generations shows.
std::vector<uint8_t> recordOf(uint32_t generation) {
    std::vector<uint8_t> bytes(kRecordSize);
    for (size_t i = 0; i < kRecordSize; ++i) {
        bytes[i] = static_cast<uint8_t>(generation * 131u + i * 7u + (i >> 8));
    }
    memcpy(bytes.data(), &generation, sizeof generation);
    return bytes;
}

// What setRecord does to the files: the record first, then the index.
bool setRecord(uint32_t generation) {
    const std::vector<uint8_t> record = recordOf(generation);
    const std::vector<uint8_t> index = RecordStoreIndex::encode(1, {1});
    return AtomicFile::write(kRecordPath, record.data(), record.size()) &&
           AtomicFile::write(kIndexPath, index.data(), index.size());
}

class RecordStoreCrash : public ::testing::Test {
protected:
    void SetUp() override { m_device.makeFolder("Store"); }
    TempDeviceRoot m_device;
};

TEST_F(RecordStoreCrash, KilledWritesLeaveTheOldOrTheNewRecordWhole) {
    ASSERT_TRUE(setRecord(0));
    uint32_t generation = 0;
    std::mt19937 random(12345);
    int killedMidWrite = 0;
    for (int kill = 0; kill < 200; ++kill) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            // Writes newer generations until it is killed; says when it
            // starts and when the first write is done.
            for (uint32_t g = generation + 1;; ++g) {
                if (g == generation + 1 && write(ready[1], "s", 1) != 1) _exit(2);
                if (!setRecord(g)) _exit(3);
                if (g == generation + 1 && write(ready[1], "w", 1) != 1) _exit(2);
            }
        }
        close(ready[1]);
        char signal[2] = {};
        ASSERT_EQ(read(ready[0], &signal[0], 1), 1);
        const auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(read(ready[0], &signal[1], 1), 1);
        const auto oneWrite = std::chrono::steady_clock::now() - started;
        close(ready[0]);
        // Somewhere within the next two writes.
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(oneWrite).count();
        std::uniform_int_distribution<long> delay(0, 2 * micros + 1);
        usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        if (std::filesystem::exists(m_device.path() + "/Store/save_1.rec.tmp") ||
            std::filesystem::exists(m_device.path() + "/Store/save.idx.tmp")) {
            ++killedMidWrite;
        }

        const auto index = AtomicFile::read(kIndexPath);
        ASSERT_TRUE(index.has_value());
        const RecordStoreIndex decoded = RecordStoreIndex::decode(index->data(), index->size());
        EXPECT_TRUE(decoded.m_problem.empty()) << "after kill " << kill;
        EXPECT_EQ(decoded.m_lastRecordId, 1);
        EXPECT_EQ(decoded.m_ids, std::vector<int32_t>{1});

        const auto record = AtomicFile::read(kRecordPath);
        ASSERT_TRUE(record.has_value()) << "after kill " << kill;
        ASSERT_EQ(record->size(), kRecordSize) << "after kill " << kill;
        uint32_t found;
        memcpy(&found, record->data(), sizeof found);
        ASSERT_GT(found, generation) << "after kill " << kill;
        ASSERT_EQ(*record, recordOf(found)) << "a mixed record after kill " << kill;
        generation = found;
        // A leftover temporary file must not disturb the next writer.
    }
    RecordProperty("killedMidWrite", killedMidWrite);
    // The kills did land inside writes, not only between them.
    EXPECT_GT(killedMidWrite, 0);
}

}  // namespace
