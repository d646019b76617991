// A process killed at random points of a 2048-byte record write leaves the
// store holding the old record or the new one, whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
    std::uniform_int_distribution<int> delayMicros(0, 5000);
    int sawNewer = 0;
    for (int kill = 0; kill < 200; ++kill) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            const char go = 1;
            if (write(ready[1], &go, 1) != 1) _exit(2);
            // Writes newer generations until it is killed.
            for (uint32_t g = generation + 1;; ++g) {
                if (!setRecord(g)) _exit(3);
            }
        }
        close(ready[1]);
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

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
        ASSERT_GE(found, generation) << "after kill " << kill;
        ASSERT_EQ(*record, recordOf(found)) << "a mixed record after kill " << kill;
        if (found > generation) ++sawNewer;
        generation = found;
    }
    // The kills landed while records were being replaced, not before.
    EXPECT_GT(sawNewer, 100);
}

}  // namespace
