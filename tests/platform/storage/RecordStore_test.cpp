/*
 * Exercises the record store against a temporary device folder, checking both what its calls
 * return and the files they leave on disk. The fixture starts the runtime before each test, and
 * its helpers turn C++ strings into runtime byte arrays and back, read raw files and take the
 * pending exception. A failing store call returns null or 0 and leaves an exception pending, so a
 * test has to take it before the next check of the pending state means anything. The later tests
 * plant damaged or missing files, or push the last id to its limit, and check which ids the store
 * then hands out.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/storage/javax_microedition_rms_InvalidRecordIDException.h"
#include "platform/storage/javax_microedition_rms_RecordStore.h"
#include "platform/storage/javax_microedition_rms_RecordStoreException.h"
#include "platform/storage/javax_microedition_rms_RecordStoreFullException.h"
#include "platform/storage/javax_microedition_rms_RecordStoreNotFoundException.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/lang/java_lang_Throwable.h"
#include "tests/support/StorageFixture.h"

namespace fs = std::filesystem;

namespace {

using Store = javax_microedition_rms_RecordStore;

// The fixture gives the suite its name, RecordStore, so the class under test is reached through
// the alias Store.
class RecordStore : public StorageFixture {
protected:
    void SetUp() override { start(); }

    // Creates the store by default; tests that must find an existing one pass false, so a lookup
    // that misses gives null instead of a new, empty store.
    Store* open(const std::u16string& name, bool create = true) {
        return Store::openRecordStore(string(name), create);
    }
    // Makes a runtime array of exactly the string's length, with no terminating zero, so the
    // offset and length passed to the store are measured against the text alone.
    ByteArray* bytes(const std::string& data) {
        ByteArray* array = ObjectRuntime::newByteArray(static_cast<int32_t>(data.size()));
        std::copy(data.begin(), data.end(), reinterpret_cast<char*>(array->data()));
        return array;
    }
    // A null array becomes "<null>", which keeps a record that could not be read apart from an
    // empty record, whose content is "".
    static std::string content(ByteArray* array) {
        if (array == nullptr) return "<null>";
        return std::string(reinterpret_cast<char*>(array->data()),
                           static_cast<size_t>(array->m_length));
    }
    // A file that cannot be opened gives an empty vector, just like an empty file, so tests that
    // care about existence ask fs::exists instead.
    std::vector<uint8_t> file(const std::string& name) {
        std::ifstream in(storageFolder() + "/" + name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // The pending exception's class id and message, then cleared.
    std::pair<int, std::u16string> taken() {
        java_lang_Throwable* pending = ObjectRuntime::pendingException();
        // Class id -1 stands for no pending exception, which lets a test assert that nothing was
        // raised.
        if (pending == nullptr) return {-1, u""};
        // Without the clear, the next call's check would see this exception again and could pass
        // or fail for the wrong reason.
        ObjectRuntime::clearPendingException();
        return {pending->m_classId, text(pending->message)};
    }
};

TEST_F(RecordStore, OpeningAMissingStore) {
    EXPECT_EQ(open(u"Save", false), nullptr);
    const auto [classId, message] = taken();
    EXPECT_EQ(classId, javax_microedition_rms_RecordStoreNotFoundException::kClassId);
    // The message is the device path of the index file, with the store name in the case the caller
    // gave, while the file on disk is named in lower case.
    EXPECT_EQ(message, u"\\Program Files\\Pebblark\\Dread Harbour(R) Ironfall\\rms_Save.dat");

    Store* store = open(u"Save");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getNumRecords(), 0);
    EXPECT_EQ(store->lastRecordId, 0);
    // Opening with create writes nothing yet; the index file first appears with the first record.
    EXPECT_FALSE(fs::exists(storageFolder() + "/rms_save.dat"));
}

TEST_F(RecordStore, FirstRecordWritesItsFileAndATwelveByteIndex) {
    Store* store = open(u"Save");
    EXPECT_EQ(store->addRecord(bytes("hello"), 0, 5), 1);
    // The index is a row of big-endian 32-bit values: last id, number of records, then the ids.
    // With one record, all three are 1.
    EXPECT_EQ(file("rms_save.dat"), (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(file("rms_save.dat_1.dat"), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(content(store->getRecord(1)), "hello");
    EXPECT_EQ(store->getRecordSize(1), 5);
    // A length of 0 is valid even at offset 1 of the array: it makes an empty record that takes id
    // 2 and adds nothing to the total size of 5.
    EXPECT_EQ(store->addRecord(bytes("ab"), 1, 0), 2);
    EXPECT_EQ(content(store->getRecord(2)), "");
    EXPECT_EQ(store->getSize(), 5);
    EXPECT_EQ(store->getNumRecords(), 2);
    // Offset 1 and length 3 of "xyz!" select "yz!". The new content is shorter than "hello", so a
    // leftover tail of the old record would show up here.
    store->setRecord(1, bytes("xyz!"), 1, 3);
    EXPECT_EQ(content(store->getRecord(1)), "yz!");
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
}

// An id that is not in the store raises an exception whose message is the id in decimal, for
// writing and reading alike. A refused setRecord must not create the record's file either.
TEST_F(RecordStore, UnknownIdsAreRefusedWithTheirNumber) {
    Store* store = open(u"Save");
    store->addRecord(bytes("a"), 0, 1);
    store->setRecord(7, bytes("a"), 0, 1);
    EXPECT_EQ(taken(),
              std::make_pair<int>(javax_microedition_rms_InvalidRecordIDException::kClassId,
                                  std::u16string(u"7")));
    EXPECT_EQ(store->getRecord(-3), nullptr);
    EXPECT_EQ(taken().second, u"-3");
    EXPECT_FALSE(fs::exists(storageFolder() + "/rms_save.dat_7.dat"));
}

TEST_F(RecordStore, NamesMapToOneFileName) {
    // Each character that cannot stand in a file name becomes one underscore: the colon and the
    // slash give a_b_c, and the five characters after c give five more.
    open(u"a:b/c*?<>|")->addRecord(bytes("1"), 0, 1);
    EXPECT_TRUE(fs::exists(storageFolder() + "/rms_a_b_c_____.dat"));
    open(u"Save")->addRecord(bytes("s"), 0, 1);
    // Names differing only in case share one lower-case file, so SAVE is found without create and
    // holds the record written through Save.
    Store* upper = open(u"SAVE", false);
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(content(upper->getRecord(1)), "s");
}

// The last id comes back from the index on reopening. Starting again at 1 would overwrite an
// existing record.
TEST_F(RecordStore, ReopeningContinuesTheNumbering) {
    Store* store = open(u"Save");
    store->addRecord(bytes("1"), 0, 1);
    store->addRecord(bytes("2"), 0, 1);
    Store* again = open(u"Save", false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->lastRecordId, 2);
    EXPECT_EQ(again->getNumRecords(), 2);
    EXPECT_EQ(again->addRecord(bytes("3"), 0, 1), 3);
}

TEST_F(RecordStore, AFailedWriteIsReportedAndTheIdNotUsed) {
    Store* store = open(u"Save");
    // With the folder gone no file can be written, so addRecord has to fail after the store was
    // opened normally.
    fs::remove_all(storageFolder());
    EXPECT_EQ(store->addRecord(bytes("x"), 0, 1), 0);
    EXPECT_EQ(taken(), std::make_pair<int>(javax_microedition_rms_RecordStoreException::kClassId,
                                           std::u16string(u"RecordStoreException")));
    // The count and last id must stay as they were, or memory would name a record that has no
    // file.
    EXPECT_EQ(store->getNumRecords(), 0);
    EXPECT_EQ(store->lastRecordId, 0);
    // Out-of-range bounds are a failed write too, never a read past the data.
    fs::create_directories(storageFolder());
    // Offset 0 with length 2 asks for one byte more than the array has.
    EXPECT_EQ(store->addRecord(bytes("x"), 0, 2), 0);
    EXPECT_EQ(taken().first, javax_microedition_rms_RecordStoreException::kClassId);
    // After two failed adds the first success still gets id 1, so failures leave no gap in the
    // numbering.
    EXPECT_EQ(store->addRecord(bytes("x"), 0, 1), 1);
    fs::remove_all(storageFolder());
    // Record 1 is still known in memory, so its id is accepted and the failure comes from writing
    // the file.
    store->setRecord(1, bytes("y"), 0, 1);
    EXPECT_EQ(taken().first, javax_microedition_rms_RecordStoreException::kClassId);
}

// The index still lists record 1 after its file is removed. Reads then give null or 0, in contrast
// to an unknown id, which raises an exception.
TEST_F(RecordStore, MissingRecordFilesReadAsNull) {
    Store* store = open(u"Save");
    store->addRecord(bytes("abc"), 0, 3);
    fs::remove(storageFolder() + "/rms_save.dat_1.dat");
    EXPECT_EQ(store->getRecord(1), nullptr);
    EXPECT_EQ(store->readRecordBytes(1), nullptr);
    EXPECT_EQ(store->getRecordSize(1), 0);
    ByteArray* buffer = ObjectRuntime::newByteArray(4);
    EXPECT_EQ(store->readRecord(1, buffer, 0), 0);
}

TEST_F(RecordStore, ReadRecordNeverOverrunsTheBuffer) {
    Store* store = open(u"Save");
    store->addRecord(bytes("abcd"), 0, 4);
    ByteArray* buffer = ObjectRuntime::newByteArray(6);
    // Four bytes at offset 2 end exactly at the buffer's length of 6, the last offset that fits.
    EXPECT_EQ(store->readRecord(1, buffer, 2), 4);
    EXPECT_EQ(content(buffer).substr(2), "abcd");
    // Offset 3 would need 7 bytes. The record is not copied in part: the call returns 0, as it
    // does for a negative offset.
    EXPECT_EQ(store->readRecord(1, buffer, 3), 0);
    EXPECT_EQ(store->readRecord(1, buffer, -1), 0);
}

// A damaged index is rebuilt from the record files that are there, so that
// no record is orphaned and no id below 1 or already on file is handed out.
TEST_F(RecordStore, ADamagedIndexIsRebuiltFromTheRecordFiles) {
    // Pairs the raw bytes of an index with the record ids whose files exist. The ids are in
    // ascending order, because the last one is taken as the highest and the store must list them
    // in that order.
    struct Case {
        const char* what;
        std::vector<uint8_t> index;
        std::vector<int32_t> files;
    } cases[] = {
        {"cut to 8 bytes", {0, 0, 0, 1, 0, 0, 0, 1}, {1}},
        {"random bytes",
         {0xD5, 0x88, 0x10, 0x15, 0x3C, 0x02, 0x9A, 0x71, 0x05, 0x11, 0xE0, 0x42},
         {1}},
        {"count too large", {0, 0, 0, 1, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1}, {1, 3}},
        {"id 0", {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1}, {1}},
        {"an id twice", {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2}, {1, 2}},
        {"last id behind the ids", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 9}, {}},
        {"bytes after the ids", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 12}},
        {"a record left out", {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}, {1, 2}},
        {"a last id past the records", {0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 1}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, otherwise record files of the case before would
        // be picked up by the rebuild.
        fs::remove_all(storageFolder());
        fs::create_directories(storageFolder());
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before the store opens the file.
        std::ofstream(storageFolder() + "/rms_save.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(c.index.data()),
                   static_cast<std::streamsize>(c.index.size()));
        for (int32_t id : c.files) {
            // The planted names are in mixed case, so the rebuild must recognise record files
            // without regard to case.
            std::ofstream(storageFolder() + "/RMS_Save.dat_" + std::to_string(id) + ".dat")
                << "r" << id;
        }
        // Names the store never writes are not records.
        for (const char* stray : {"rms_save.dat_01.dat", "rms_save.dat_-4.dat", "rms_save.dat_.dat",
                                  "rms_save.dat_1.dat.tmp", "rms_save.dat_99999999999.dat"}) {
            // A loose number parser would take some of these: 01 would pass as record 1, -4 would
            // give an id below 1, and 99999999999 does not fit in 32 bits.
            std::ofstream(storageFolder() + "/" + stray) << "x";
        }
        Store* store = open(u"Save", false);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->ids(), c.files);
        // The last id follows from the files, not from the damaged index. In the final case the
        // index says 5 but only record 1 exists, so the last id becomes 1 and the next add gets 2.
        const int32_t last = c.files.empty() ? 0 : c.files.back();
        EXPECT_EQ(store->lastRecordId, last);
        if (!c.files.empty()) {
            EXPECT_EQ(content(store->getRecord(1)), "r1");
            // The write must reach the same record that the read finds, although the planted
            // file's case differs from the names the store writes.
            store->setRecord(1, bytes("new"), 0, 3);
            EXPECT_EQ(content(store->getRecord(1)), "new");
        }
        EXPECT_EQ(store->addRecord(bytes("n"), 0, 1), last + 1);
        // The repair is silent: no exception may be left pending by the open, the reads or the
        // writes.
        EXPECT_EQ(taken().first, -1);
        std::vector<int32_t> all = c.files;
        all.push_back(last + 1);
        // Opening once more shows that the recovered ids and the new one were both kept on disk.
        Store* again = open(u"Save", false);
        EXPECT_EQ(again->ids(), all);
        EXPECT_EQ(again->lastRecordId, last + 1);
    }
}

// Past the largest id the store is full: the next id would wrap round to
// one already in use, so nothing is written. (A whole index holds 1..last,
// so only 2^31 - 1 adds reach it; the test puts the last id there.)
TEST_F(RecordStore, PastTheLargestIdTheStoreIsFull) {
    Store* store = open(u"Save");
    ASSERT_EQ(store->addRecord(bytes("a"), 0, 1), 1);
    // Kept so that the refused add can be shown to leave the index unchanged byte for byte.
    const std::vector<uint8_t> index = file("rms_save.dat");
    store->lastRecordId = INT32_MAX;
    EXPECT_EQ(store->addRecord(bytes("x"), 0, 1), 0);
    EXPECT_EQ(taken().first, javax_microedition_rms_RecordStoreFullException::kClassId);
    EXPECT_EQ(store->getNumRecords(), 1);
    EXPECT_EQ(store->lastRecordId, INT32_MAX);
    EXPECT_EQ(file("rms_save.dat"), index);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(storageFolder())) {
        // The folder can hold other files, such as data.bar, so only names with the store's prefix
        // are counted.
        files += entry.path().filename().string().starts_with("rms_save") ? 1 : 0;
    }
    EXPECT_EQ(files, 2);  // the index and record 1
}

// The colon in the vendor becomes an underscore, as in store names. With an empty vendor the suite
// is ignored too and the default folder is used.
TEST_F(RecordStore, VendorAndSuiteChooseAFolderUnderProgramFiles) {
    EXPECT_EQ(Store::indexPathOf(string(u"S"), string(u"Ven:dor"), string(u"Suite")),
              u"\\Program Files\\Ven_dor\\Suite\\rms_S.dat");
    EXPECT_EQ(Store::indexPathOf(string(u"S"), string(u""), string(u"Suite")),
              u"\\Program Files\\Pebblark\\Dread Harbour(R) Ironfall\\rms_S.dat");
}

}  // namespace
