// A running game on a device folder of its own, for the save-record tests:
// the record-store literals and the store names in the pool, the game
// layer registered, and the small world of SaveRecordWorld.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/render/IDefines.h"
#include "game/shell/GameLayer.h"
#include "game/shell/cGame.h"
#include "platform/storage/ManagedText.h"
#include "platform/storage/javax_microedition_rms_RecordStore.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/SaveRecordWorld.h"
#include "tests/support/StorageFixture.h"
#include "tests/support/WorldData.h"
#include "tools/builders/SaveRecord.h"

class SaveGameFixture : public StorageFixture {
protected:
    static constexpr int32_t kItems = 3;

    void SetUp() override {
        registerGameLayer();
        IDefines::registerStatics();  // the level store names
        LiteralPoolBuilder pool = storePool();
        SaveRecordWorld::addSaveLiterals(pool);
        WorldData::addLiterals(pool);
        ArchiveBuilder archive;
        // Both characters list every item of the item file, and each
        // level file holds the small world's level, as after entering the
        // game.
        WorldData::addPackages(archive, kItems,
                               {SaveRecordWorld::kMapColumns, SaveRecordWorld::kMapRows, {2, 0, 1}, 4});
        start(archive.add(u"constants.bin", pool.build()));
        logOf([this] { m_game = SaveRecordWorld::makeGame(kItems, kItems); });
    }

    cGame* game() { return m_game; }
    cGame_Statics& statics() { return cGameStatics(); }

    // The bytes of record 1 of a store, straight from its file; empty when
    // there is none.
    std::vector<uint8_t> record(const std::string& store) {
        std::ifstream in(storageFolder() + "/rms_" + store + ".dat_1.dat", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    bool hasRecord(const std::string& store) {
        return std::filesystem::exists(storageFolder() + "/rms_" + store + ".dat_1.dat");
    }
    // Stores bytes (of any length) as record 1 of a store.
    void putRecord(const std::string& store, const std::vector<uint8_t>& bytes) {
        using Store = javax_microedition_rms_RecordStore;
        Store* s = Store::openRecordStore(name(store), true);
        ASSERT_NE(s, nullptr);
        ByteArray* data = byteArray(bytes);
        if (s->getNumRecords() == 0) {
            s->addRecord(data, 0, data->m_length);
        } else {
            s->setRecord(1, data, 0, data->m_length);
        }
        s->closeRecordStore();
        ASSERT_EQ(ObjectRuntime::pendingException(), nullptr);
    }
    static String* name(const std::string& store) {
        return g_NewString(std::u16string(store.begin(), store.end()));
    }
    static ByteArray* byteArray(const std::vector<uint8_t>& bytes) {
        ByteArray* a = ObjectRuntime::newByteArray(static_cast<int32_t>(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i) a->data()[i] = static_cast<int8_t>(bytes[i]);
        return a;
    }
    // The save buffer as bytes, and filled from bytes.
    std::vector<uint8_t> buffer() {
        const auto* b = reinterpret_cast<const uint8_t*>(m_game->saveBuffer->data());
        return std::vector<uint8_t>(b, b + m_game->saveBuffer->m_length);
    }
    void fillBuffer(const std::vector<uint8_t>& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            m_game->saveBuffer->data()[i] = static_cast<int8_t>(bytes[i]);
        }
    }
    // A buffer image whose every byte tells where it is.
    static std::vector<uint8_t> pattern(uint8_t seed = 0xA5) {
        std::vector<uint8_t> bytes(SaveRecord::kRecordSize);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(seed ^ (i * 13 + (i >> 8)));
        return bytes;
    }
    // True when no store is left open and nothing is pending.
    bool settled() {
        return statics().recordStore == nullptr && ObjectRuntime::pendingException() == nullptr;
    }

    cGame* m_game = nullptr;
};
