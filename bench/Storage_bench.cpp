// The archive and record-store paths the game takes on every resource load
// and every save.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/storage/ArchiveIndex.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/BigEndianReader.h"
#include "platform/storage/RecordStoreIndex.h"
#include "wince/DeviceFiles.h"

namespace {

constexpr const char* kArchive = "\\Program Files\\Pebblark\\Dread Harbour(R) Ironfall\\data.bar";

// A device root for the run, removed at the end.
class BenchDevice {
public:
    BenchDevice() {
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
    std::string host(const char* devicePath) { return wince::DeviceFiles::hostPath(devicePath); }

private:
    std::string m_root;
};

void putShort(FILE* f, uint32_t v) {
    fputc(static_cast<int>((v >> 8) & 0xFF), f);
    fputc(static_cast<int>(v & 0xFF), f);
}

void putInt(FILE* f, uint32_t v) {
    putShort(f, v >> 16);
    putShort(f, v & 0xFFFF);
}

// An archive of 1,000 entries of 256 bytes with ASCII names.
void writeArchive(const std::string& hostPath) {
    std::vector<std::string> names;
    size_t indexSize = 2;
    for (int i = 0; i < 1000; ++i) {
        names.push_back("pack" + std::to_string(i) + ".bin");
        indexSize += 2 + names.back().size() + 8;
    }
    FILE* f = fopen(hostPath.c_str(), "wb");
    putShort(f, 1000);
    for (size_t i = 0; i < names.size(); ++i) {
        putShort(f, static_cast<uint32_t>(names[i].size()));
        fputs(names[i].c_str(), f);
        putInt(f, static_cast<uint32_t>(indexSize + 256 * i));
        putInt(f, 256);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        for (int b = 0; b < 256; ++b) fputc(static_cast<int>(i & 0xFF), f);
    }
    fclose(f);
}

void BM_ArchiveOpenAndReadEntry(benchmark::State& state) {
    BenchDevice device;
    writeArchive(device.host(kArchive));
    FILE* file = wince::DeviceFiles::fopen(kArchive, "rb");
    fseek(file, 0, SEEK_END);
    const int64_t length = ftell(file);
    rewind(file);
    BigEndianReader reader(file);
    const ArchiveIndex index = ArchiveIndex::read(reader, length);
    fclose(file);

    // The last entry: the whole index is scanned.
    const std::u16string name = u"/PACK999.BIN";
    uint8_t buffer[256];
    for (auto _ : state) {
        const int i = index.find(name.data(), name.size());
        FILE* entry = wince::DeviceFiles::fopen(kArchive, "rb");
        fseek(entry, index.m_entries[static_cast<size_t>(i)].offset, SEEK_SET);
        benchmark::DoNotOptimize(fread(buffer, 1, sizeof buffer, entry));
        fclose(entry);
    }
}
BENCHMARK(BM_ArchiveOpenAndReadEntry);

void BM_RecordWriteAndIndex2048(benchmark::State& state) {
    BenchDevice device;
    const std::vector<uint8_t> record(2048, 0x5A);
    const std::vector<uint8_t> index = RecordStoreIndex::encode(1, {1});
    const char* recordPath = "\\Program Files\\Pebblark\\Dread Harbour(R) Ironfall\\save_1.rec";
    const char* indexPath = "\\Program Files\\Pebblark\\Dread Harbour(R) Ironfall\\save.idx";
    for (auto _ : state) {
        AtomicFile::write(recordPath, record.data(), record.size());
        AtomicFile::write(indexPath, index.data(), index.size());
    }
}
BENCHMARK(BM_RecordWriteAndIndex2048)->Unit(benchmark::kMicrosecond);

}  // namespace
