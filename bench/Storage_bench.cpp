// The archive and record-store paths the game takes on every resource load
// and every save, each beside the plain stdio calls on the same host files
// in the same run ("x_stdio": ours over theirs).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/RatioToBaseline.h"
#include "platform/host/PlatformLayer.h"
#include "platform/storage/ArchiveIndex.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/BigEndianReader.h"
#include "platform/storage/ManagedText.h"
#include "platform/storage/RecordStoreIndex.h"
#include "platform/storage/javax_microedition_io_ResourceInputStream.h"
#include "platform/storage/javax_microedition_rms_RecordStore.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "wince/DeviceFiles.h"

namespace {

// A device path. Its folder has to be the one BenchDevice creates under the device root, because
// fopen makes the file but not the folders above it.
constexpr const char* kArchive = "\\Program Files\\Pebblark\\Dread Harbour(R) Ironfall\\data.bar";

// A device root for the run, removed at the end.
class BenchDevice {
public:
    BenchDevice() {
        // A writable array, since mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/ironfall-bench-XXXXXX";
        m_root = mkdtemp(pattern) ? pattern : "/tmp";
        wince::DeviceFiles::setDeviceRoot(m_root);
        std::filesystem::create_directories(m_root +
                                            "/Program Files/Pebblark/Dread Harbour(R) Ironfall");
    }
    ~BenchDevice() {
        wince::DeviceFiles::setDeviceRoot("");
        std::filesystem::remove_all(m_root);
    }
    // Depends on the device root set in the constructor, so the result is of use only while this
    // object lives.
    std::string host(const char* devicePath) { return wince::DeviceFiles::hostPath(devicePath); }

private:
    std::string m_root;
};

// High byte first, whatever the host's byte order: 0x1234 is written as 12 34.
void putShort(FILE* f, uint32_t v) {
    fputc(static_cast<int>((v >> 8) & 0xFF), f);
    fputc(static_cast<int>(v & 0xFF), f);
}

// High half first, which makes the whole value big-endian: 0x00010203 is written as 00 01 02 03.
void putInt(FILE* f, uint32_t v) {
    putShort(f, v >> 16);
    putShort(f, v & 0xFFFF);
}

// A literal pool of ASCII strings.
std::string poolBytes(const std::vector<std::u16string>& pool) {
    // A four-byte big-endian count, then for each string a two-byte length and one byte per
    // character. A pool holding only "ab" becomes 00 00 00 01 00 02 61 62, and an empty pool is
    // four zero bytes.
    std::string bytes;
    const uint32_t count = static_cast<uint32_t>(pool.size());
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(count >> shift));
    for (const std::u16string& s : pool) {
        bytes.push_back(static_cast<char>(s.size() >> 8));
        bytes.push_back(static_cast<char>(s.size()));
        for (char16_t c : s) bytes.push_back(static_cast<char>(c));
    }
    return bytes;
}

// An archive of 1,000 entries of 256 bytes with ASCII names, after the
// literal pool "constants.bin".
void writeArchive(const std::string& hostPath, const std::vector<std::u16string>& pool = {}) {
    std::vector<std::string> names{"constants.bin"};
    std::vector<std::string> data{poolBytes(pool)};
    // The size has to be known before anything is written, because the entries hold offsets of
    // data that follows the index. It is 2 bytes for the entry count, then per entry 2 for the
    // name's length, the name, and 8 for offset and size. With "constants.bin" alone that is 2 + 2
    // + 13 + 8 = 25.
    size_t indexSize = 2 + 2 + names[0].size() + 8;
    for (int i = 0; i < 1000; ++i) {
        names.push_back("pack" + std::to_string(i) + ".bin");
        data.push_back(std::string(256, static_cast<char>(i)));
        indexSize += 2 + names.back().size() + 8;
    }
    FILE* f = fopen(hostPath.c_str(), "wb");
    putShort(f, static_cast<uint32_t>(names.size()));
    // Offsets count from the start of the file. The first data block follows the index directly,
    // and each later one starts where the block before it ends, so the data must be written in the
    // same order as the names.
    size_t offset = indexSize;
    for (size_t i = 0; i < names.size(); ++i) {
        putShort(f, static_cast<uint32_t>(names[i].size()));
        fputs(names[i].c_str(), f);
        putInt(f, static_cast<uint32_t>(offset));
        putInt(f, static_cast<uint32_t>(data[i].size()));
        offset += data[i].size();
    }
    for (const std::string& d : data) fwrite(d.data(), 1, d.size(), f);
    fclose(f);
}

// What reading one entry takes without the index and the device paths: open
// the host file, seek, read 256 bytes, close.
void plainRead(const std::string& hostPath, long offset) {
    uint8_t buffer[256];
    FILE* f = fopen(hostPath.c_str(), "rb");
    fseek(f, offset, SEEK_SET);
    benchmark::DoNotOptimize(fread(buffer, 1, sizeof buffer, f));
    fclose(f);
}

// What writing a file takes with no replacement step: open, write, close.
void plainWrite(const std::string& hostPath, const void* data, size_t size) {
    FILE* f = fopen(hostPath.c_str(), "wb");
    fwrite(data, 1, size, f);
    fclose(f);
}

// The index is read once, outside the timing. The timed side looks the name up, opens the archive
// by its device path and reads the entry; the plain side reads the same 256 bytes with the host
// path and offset already known.
void BM_ArchiveOpenAndReadEntry(benchmark::State& state) {
    BenchDevice device;
    writeArchive(device.host(kArchive));
    FILE* file = wince::DeviceFiles::fopen(kArchive, "rb");
    // The length is taken by seeking to the end. The rewind is needed because the reader starts at
    // the file's current position, which must be the entry count.
    fseek(file, 0, SEEK_END);
    const int64_t length = ftell(file);
    rewind(file);
    BigEndianReader reader(file);
    const ArchiveIndex index = ArchiveIndex::read(reader, length);
    fclose(file);

    // The last entry: the whole index is scanned.
    const std::u16string name = u"/PACK999.BIN";
    uint8_t buffer[256];
    const std::string host = device.host(kArchive);
    const long last = static_cast<long>(index.m_entries.back().offset);
    runBeside(
        state, "x_stdio",
        [&] {
            const int i = index.find(name.data(), name.size());
            FILE* entry = wince::DeviceFiles::fopen(kArchive, "rb");
            fseek(entry, index.m_entries[static_cast<size_t>(i)].offset, SEEK_SET);
            benchmark::DoNotOptimize(fread(buffer, 1, sizeof buffer, entry));
            fclose(entry);
        },
        [&] { plainRead(host, last); });
}
BENCHMARK(BM_ArchiveOpenAndReadEntry);

// One save is two files, a 2048-byte record and its index. Both sides write the same bytes to the
// same host files, so the ratio shows what AtomicFile and the device paths add.
void BM_RecordWriteAndIndex2048(benchmark::State& state) {
    BenchDevice device;
    const std::vector<uint8_t> record(2048, 0x5A);
    const std::vector<uint8_t> index = RecordStoreIndex::encode(1, {1});
    const char* recordPath = "\\Program Files\\Pebblark\\Dread Harbour(R) Ironfall\\save_1.rec";
    const char* indexPath = "\\Program Files\\Pebblark\\Dread Harbour(R) Ironfall\\save.idx";
    // Worked out before the timing, so the plain side does not pay for translating paths.
    const std::string recordHost = device.host(recordPath), indexHost = device.host(indexPath);
    runBeside(
        state, "x_stdio",
        [&] {
            AtomicFile::write(recordPath, record.data(), record.size());
            AtomicFile::write(indexPath, index.data(), index.size());
        },
        [&] {
            plainWrite(recordHost, record.data(), record.size());
            plainWrite(indexHost, index.data(), index.size());
        });
}
BENCHMARK(BM_RecordWriteAndIndex2048)->Unit(benchmark::kMicrosecond);

// The same paths through the managed classes the game calls.
class ManagedDevice : public BenchDevice {
public:
    // The base class has already set the device root and made the folder, so host() works here.
    // The archive is written and the platform layer registered before the runtime starts. At the
    // end the runtime is shut down first, and the base class removes the files after that.
    ManagedDevice() {
        // The record-store literals: separator, store prefix, suffix, record
        // separator, messages.
        std::vector<std::u16string> pool(97);
        // Only places 91 to 96 have text. The empty strings before them are still written, each as
        // a zero length, so that the positions hold: 4 + 97 * 2 + 19 characters make 217 bytes.
        pool[91] = u"full";
        pool[92] = u"\\";
        pool[93] = u"rms_";
        pool[94] = u".dat";
        pool[95] = u"store";
        pool[96] = u"_";
        writeArchive(host(kArchive), pool);
        registerPlatformLayer();
        m_impl.startRuntime();
    }
    ~ManagedDevice() { m_impl.shutdownRuntime(); }

private:
    ApplicationImpl m_impl;
};

// Opens, reads and closes through the managed stream in each pass, so the lookup by name is timed
// as well. The name and the buffer are made once, outside the timing.
void BM_ManagedResourceOpenAndRead(benchmark::State& state) {
    ManagedDevice device;
    String* name = g_NewString(u"/PACK999.BIN");
    ByteArray* buffer = ObjectRuntime::newByteArray(256);
    const std::string host = device.host(kArchive);
    runBeside(
        state, "x_stdio",
        [&] {
            javax_microedition_io_ResourceInputStream* in =
                javax_microedition_io_ResourceInputStream::open(name);
            // The buffer is as long as the entry, so a single call can take all 256 bytes, as the
            // plain side does.
            benchmark::DoNotOptimize(in->read(buffer, 0, 256));
            in->close();
        },
        [&] { plainRead(host, 0); });
}
BENCHMARK(BM_ManagedResourceOpenAndRead);

void BM_ManagedSetRecord2048AndClose(benchmark::State& state) {
    ManagedDevice device;
    auto* store = javax_microedition_rms_RecordStore::openRecordStore(g_NewString(u"Save"), true);
    ByteArray* data = ObjectRuntime::newByteArray(2048);
    // The first record of a new store gets id 1, which is the id the timed body rewrites.
    store->addRecord(data, 0, 2048);
    // A file of its own at the device root, so the plain writes do not touch the store's files.
    const std::string host = device.host("\\plain.rec");
    runBeside(
        state, "x_stdio",
        [&] {
            store->setRecord(1, data, 0, 2048);
            store->closeRecordStore();
        },
        [&] { plainWrite(host, data->data(), 2048); });
}
BENCHMARK(BM_ManagedSetRecord2048AndClose)->Unit(benchmark::kMicrosecond);

}  // namespace
