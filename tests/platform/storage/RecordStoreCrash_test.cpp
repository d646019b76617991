// A process killed at random points of a 2048-byte setRecord leaves the store
// holding the old record or the new one, whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>

#include "platform/host/PlatformLayer.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/ManagedText.h"
#include "platform/storage/RecordStoreIndex.h"
#include "platform/storage/javax_microedition_rms_RecordStore.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "tests/support/KillAtRandom.h"
#include "tests/support/StorageFixture.h"
#include "tests/support/TempDeviceRoot.h"

namespace {

constexpr const char* kFolder = "Program Files/Pebblark/Dread Harbour(R) Ironfall";
constexpr const char* kIndexPath =
    "\\program files\\pebblark\\dread harbour(r) ironfall\\rms_save.dat";
constexpr const char* kRecordPath =
    "\\program files\\pebblark\\dread harbour(r) ironfall\\rms_save.dat_1.dat";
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

// A process of its own with a running runtime: stores generations from
// first on into record 1 of the store "Save", one setRecord each, telling
// the parent when it starts and when the first is written.
[[noreturn]] void writer(int notify, uint32_t first) {
    ApplicationImpl impl;
    registerPlatformLayer();
    impl.startRuntime();
    using Store = javax_microedition_rms_RecordStore;
    Store* store = Store::openRecordStore(g_NewString(u"Save"), true);
    ByteArray* data = ObjectRuntime::newByteArray(kRecordSize);
    if (store == nullptr || data == nullptr || write(notify, "s", 1) != 1) _exit(2);
    for (uint32_t g = first;; ++g) {
        const std::vector<uint8_t> bytes = recordOf(g);
        memcpy(data->data(), bytes.data(), bytes.size());
        if (store->getNumRecords() == 0) {
            store->addRecord(data, 0, kRecordSize);
        } else {
            store->setRecord(1, data, 0, kRecordSize);
        }
        if (ObjectRuntime::pendingException() != nullptr) _exit(3);
        if (g == first && write(notify, "w", 1) != 1) _exit(2);
    }
}

class RecordStoreCrash : public ::testing::Test {
protected:
    void SetUp() override {
        m_device.makeFolder(kFolder);
        ArchiveBuilder archive;
        archive.add(u"constants.bin", StorageFixture::storePool().build());
        ASSERT_TRUE(archive.writeTo(m_device.path() + "/" + kFolder + "/data.bar"));
    }
    TempDeviceRoot m_device;
};

TEST_F(RecordStoreCrash, KilledWritesLeaveTheOldOrTheNewRecordWhole) {
    uint32_t generation = 0;
    std::mt19937 random(12345);
    int killedMidWrite = 0;
    for (int kill = 0; kill < 200; ++kill) {
        const uint32_t first = generation + 1;
        ASSERT_TRUE(
            KillAtRandom::killWithinTwoUnits(random, [first](int notify) { writer(notify, first); }))
            << "kill " << kill;
        const std::string folder = m_device.path() + "/" + kFolder;
        if (std::filesystem::exists(folder + "/rms_save.dat_1.dat.tmp") ||
            std::filesystem::exists(folder + "/rms_save.dat.tmp")) {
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
