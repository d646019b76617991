// Save-record access: one record (id 1) per store, each a whole image of the
// 2048-byte save buffer; and the options record.
//
// Every operation that opens a store closes it again before it returns, on
// every path, so no store stays open between frames.
#include <algorithm>

#include "game/render/IDefines.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "game/shell/SaveLayout.h"
#include "game/world/objects/cGame_Unit.h"
#include "platform/storage/ManagedText.h"
#include "platform/storage/javax_microedition_rms_RecordStore.h"
#include "runtime/Array.h"
#include "runtime/Log.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_System.h"
#include "runtime/lang/java_lang_Throwable.h"

using Store = javax_microedition_rms_RecordStore;

namespace {

bool recordStoreExceptionPending() {
    return ObjectRuntime::instanceOf(ObjectRuntime::pendingException(),
                                     ClassId::javax_microedition_rms_RecordStoreException);
}

// Consumes a pending RecordStoreException; true when one was consumed.
bool consumeRecordStoreException() {
    if (!recordStoreExceptionPending()) return false;
    ObjectRuntime::clearPendingException();
    return true;
}

}  // namespace

std::string g_SaveStoreName(String* name) { return g_StringBytes(name); }

void cGame::openSaveStore(String* name) {
    Store* store = Store::openRecordStore(name, true);
    if (ObjectRuntime::pendingException() != nullptr) return;
    cGameStatics().recordStore = store;
}

void cGame::closeSaveStore() {
    cGame_Statics& s = cGameStatics();
    auto* store = static_cast<Store*>(s.recordStore);
    if (store != nullptr) {
        // A failure already on its way up keeps going; the close runs anyway.
        java_lang_Throwable* earlier = ObjectRuntime::pendingException();
        if (earlier != nullptr) ObjectRuntime::clearPendingException();
        store->closeRecordStore();
        consumeRecordStoreException();
        if (earlier != nullptr) ObjectRuntime::throwException(earlier);
    }
    s.recordStore = nullptr;
}

ByteArray* cGame::readSaveRecord(String* name) {
    openSaveStore(name);
    if (ObjectRuntime::pendingException() != nullptr) {
        consumeRecordStoreException();
        closeSaveStore();
        return nullptr;
    }
    auto* store = static_cast<Store*>(cGameStatics().recordStore);
    ByteArray* data = nullptr;
    if (store != nullptr && store->getNumRecords() >= 1) {
        data = store->getRecord(1);
        if (ObjectRuntime::pendingException() != nullptr) {
            consumeRecordStoreException();
            data = nullptr;
        }
    }
    closeSaveStore();
    return data;
}

bool cGame::writeSaveRecord(String* name, ByteArray* data, int32_t offset, int32_t length) {
    openSaveStore(name);
    auto* store = static_cast<Store*>(cGameStatics().recordStore);
    // Record 1 is set when it is there and added to an empty store (where it
    // takes id 1). A store with other records but not record 1 would only
    // gain a record under another id at every save, never read back.
    bool refused = false;
    if (ObjectRuntime::pendingException() == nullptr && store != nullptr) {
        if (store->containsRecord(1)) {
            store->setRecord(1, data, offset, length);
        } else if (store->getNumRecords() == 0) {
            store->addRecord(data, offset, length);
        } else {
            logMessage("save record %s: the store holds %d records but not record 1",
                       g_SaveStoreName(name).c_str(), store->getNumRecords());
            refused = true;
        }
    }
    const bool failed = refused || ObjectRuntime::pendingException() != nullptr || store == nullptr;
    if (failed) {
        logMessage("save record %s: not written", g_SaveStoreName(name).c_str());
    }
    consumeRecordStoreException();
    closeSaveStore();
    return !failed;
}

int32_t cGame::loadSaveRecord(String* name, ByteArray* buffer, int32_t) {
    return SaveLayout::copyRecord(name, readSaveRecord(name), buffer) ? 1 : 0;
}

int32_t cGame::writeSaveBuffer(String* name, ByteArray* buffer) {
    if (ObjectRuntime::isNullReported(buffer)) return 0;
    return writeSaveRecord(name, buffer, 0, buffer->m_length) ? 1 : 0;
}

namespace {

// The options as the record holds them, bytes 0-3.
void putOptions(cGame* game, int8_t* bytes) {
    cGame_Statics& s = cGameStatics();
    bytes[1] = s.savedGameExists != 0 ? 1 : 0;
    bytes[3] = game->option3 != 0 ? 1 : 0;
    bytes[0] = s.option0 != 0 ? 1 : 0;
    bytes[2] = s.controlScheme ? 1 : 0;
}

// The options record in the save buffer; false when there is none. A record
// shorter than the buffer is not missing: the bytes it has are taken, and
// the options it lacks keep their current values, so that a cut record
// never clears the saved-game flag it still holds.
bool readOptions(cGame* game) {
    String* name = ObjectRuntime::stringLiteral(LiteralId::kOptionsStore);
    ByteArray* data = game->readSaveRecord(name);
    ByteArray* buffer = game->saveBuffer;
    if (data == nullptr || ObjectRuntime::isNullReported(buffer)) return false;
    const int32_t n = std::min(data->m_length, buffer->m_length);
    if (n < buffer->m_length) {
        logMessage(
            "save record %s: %d bytes, fewer than %d; the options it lacks keep their values",
            g_SaveStoreName(name).c_str(), data->m_length, buffer->m_length);
        if (buffer->m_length >= 4) putOptions(game, buffer->data());
    }
    java_lang_System::arraycopy(data, 0, buffer, 0, n);
    return true;
}

}  // namespace

int32_t cGame::saveOptions() {
    if (ObjectRuntime::isNullReported(saveBuffer)) return 0;
    putOptions(this, saveBuffer->data());
    return writeSaveRecord(ObjectRuntime::stringLiteral(LiteralId::kOptionsStore), saveBuffer, 0,
                           kSaveBufferSize)
               ? 1
               : 0;
}

int32_t cGame::loadOptions() {
    cGame_Statics& s = cGameStatics();
    if (!readOptions(this)) return saveOptions();
    const int8_t* bytes = saveBuffer->data();
    s.savedGameExists = bytes[1] == 1 ? 1 : 0;
    s.option0 = bytes[0] == 1 ? 1 : 0;
    s.controlScheme = bytes[2] == 1;
    option3 = bytes[3] != 0 ? 1 : 0;
    return 1;
}

int32_t cGame::refreshSavedGameFlag() {
    if (!readOptions(this)) return saveOptions();
    cGameStatics().savedGameExists = saveBuffer->data()[1] == 1 ? 1 : 0;
    return 1;
}

namespace SaveLayout {

bool copyRecord(String* name, ByteArray* data, ByteArray* buffer) {
    if (data == nullptr || ObjectRuntime::isNullReported(buffer)) return false;
    // A record that cannot fill the buffer whole is damaged: it counts as
    // missing rather than leaving the buffer half old, half new. A longer
    // one gives its first bytes.
    if (data->m_length < buffer->m_length) {
        logMessage("save record %s: %d bytes, fewer than %d; taken as missing",
                   g_SaveStoreName(name).c_str(), data->m_length, buffer->m_length);
        return false;
    }
    java_lang_System::arraycopy(data, 0, buffer, 0, buffer->m_length);
    return true;
}

String* levelStoreName(bool temporary, int32_t level) {
    IDefines_Statics& d = IDefinesStatics();
    auto* names = static_cast<Array*>(temporary ? d.levelTempSaveNames : d.levelSaveNames);
    if (ObjectRuntime::isNullReported(names)) return nullptr;
    if (level < 0 || level >= names->m_length) {
        logMessage("level %d has no save store", level);
        return nullptr;
    }
    auto* name = static_cast<String*>(Array::loadReference(names, level));
    return ObjectRuntime::isNullReported(name) ? nullptr : name;
}

int32_t animationActionCount(int32_t type) {
    auto* table = static_cast<Array*>(cGameStatics().unitAnimTable);
    if (table == nullptr || type < 0 || type >= table->m_length) return 0;
    auto* actions = static_cast<Array*>(Array::loadReference(table, type));
    return actions != nullptr ? actions->m_length : 0;
}

int8_t* BufferCursor::at(int32_t i) {
    if (m_buffer == nullptr || m_buffer->data() == nullptr || i < 0 || i >= m_buffer->m_length) {
        return nullptr;
    }
    return m_buffer->data() + i;
}

void putUnit(BufferCursor& out, cGame_Unit* u) {
    out.put(u->type);
    out.put(u->cellX);
    out.put(u->cellY);
    out.put(u->direction);
    out.put(u->action);
    out.put(u->queuedAction);
    out.put(u->hp);
}

}  // namespace SaveLayout
