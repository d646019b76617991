// A record store: one index file (last record id, record count, the ids) and
// one file per record, in the storage folder. Every change rewrites the
// record's file and the index at once, each crash-safely and the record
// first, so that a crash leaves the old record or the new one, whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Object.h"

class ByteArray;
class String;
class java_util_Vector;

class javax_microedition_rms_RecordStore : public Object {
    MANAGED_CLASS(Object, ClassId::javax_microedition_rms_RecordStore)
    static ReferenceFieldTable referenceFields();

    // Reads the index when it exists; a damaged one is rebuilt from the
    // record files in the store's folder.
    javax_microedition_rms_RecordStore(String* path, bool exists);

    virtual int32_t getSize();

    static javax_microedition_rms_RecordStore* openRecordStore(String* name, bool create);
    static javax_microedition_rms_RecordStore* openRecordStore(String* name, bool create,
                                                               int32_t authmode, bool writable);
    static javax_microedition_rms_RecordStore* openRecordStore(String* name, String* vendor,
                                                               String* suite, bool create);
    // The index-file path of a store, with / : * ? < > | made '_'.
    static std::u16string indexPathOf(String* name, String* vendor, String* suite);

    // The new record's id; 0 (an exception pending) when a file could not
    // be written, and then the id is not used.
    int32_t addRecord(ByteArray* data, int32_t offset, int32_t numBytes);
    void setRecord(int32_t id, ByteArray* data, int32_t offset, int32_t numBytes);
    ByteArray* getRecord(int32_t id);
    // 0 for a record whose file is missing.
    int32_t getRecordSize(int32_t id);
    int32_t getSizeAvailable();
    int32_t getNumRecords();
    // Rewrites the index; the store stays usable.
    void closeRecordStore();
    bool containsRecord(int32_t id);
    int32_t readRecord(int32_t id, ByteArray* buffer, int32_t offset);
    // Null when the record's file is missing or cannot be read.
    ByteArray* readRecordBytes(int32_t id);
    // False when the record's file could not be replaced.
    bool writeRecord(int32_t id, ByteArray* data, int32_t offset, int32_t numBytes);
    // Replaces the index file with these values; false when it cannot.
    bool writeIndex(int32_t last, const std::vector<int32_t>& ids);

    std::vector<int32_t> ids();
    // The ids of the record files of this store that exist, ascending.
    std::vector<int32_t> recordIdsOnFile();
    std::string indexDevicePath();
    std::string recordDevicePath(int32_t id);

    String* path;
    java_util_Vector* recordIds;
    int32_t lastRecordId;
};
