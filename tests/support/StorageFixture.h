// A running managed world on a device folder of its own, whose archive holds
// the string-literal pool the storage classes use, plus whatever the test
// adds.
#pragma once

#include <string>

#include "tests/support/PlatformFixture.h"
#include "tests/support/TempDeviceRoot.h"
#include "tools/builders/ArchiveBuilder.h"
#include "tools/builders/LiteralPoolBuilder.h"

class String;

class StorageFixture : public PlatformFixture {
public:
    // The literals of the record stores: 9 owner, 91 and 95 messages, 92
    // separator, 93 store prefix, 94 suffix, 96 record separator.
    static LiteralPoolBuilder storePool();

protected:
    // Writes the archive, then starts the runtime. A test that calls
    // nothing gets an archive holding only storePool().
    void SetUp() override {}
    void start(ArchiveBuilder archive);
    void start() { start(ArchiveBuilder().add(u"constants.bin", storePool().build())); }
    void TearDown() override;

    // The host folder of "\Program Files\Pebblark\Dread Harbour(R) Ironfall".
    std::string storageFolder() const;
    static String* string(const std::u16string& text);
    static std::u16string text(String* s);

    TempDeviceRoot m_device;
    bool m_started = false;
};
