/*
 * Writes the test's archive as data.bar into the program's folder on the temporary device, and
 * only then starts the runtime. The test calls start itself, because SetUp does nothing.
 */
#include "tests/support/StorageFixture.h"

#include "platform/storage/ManagedText.h"

LiteralPoolBuilder StorageFixture::storePool() {
    LiteralPoolBuilder pool;
    pool.set(9, u"")
        .set(91, u"RecordStoreFull")
        .set(92, u"\\")
        .set(93, u"rms_")
        .set(94, u".dat")
        .set(95, u"RecordStoreException")
        .set(96, u"_");
    return pool;
}

void StorageFixture::start(ArchiveBuilder archive) {
    m_device.makeFolder("Program Files/Pebblark/Dread Harbour(R) Ironfall");
    ASSERT_TRUE(archive.writeTo(storageFolder() + "/data.bar"));
    PlatformFixture::SetUp();
    m_started = true;
}

void StorageFixture::TearDown() {
    // When the archive can't be written, the assertion leaves start before m_started is set, and
    // no runtime is torn down.
    if (m_started) RuntimeFixture::TearDown();
}

std::string StorageFixture::storageFolder() const {
    return m_device.path() + "/Program Files/Pebblark/Dread Harbour(R) Ironfall";
}

String* StorageFixture::string(const std::u16string& text) {
    return g_NewString(text);
}

std::u16string StorageFixture::text(String* s) {
    return g_StringText(s);
}
