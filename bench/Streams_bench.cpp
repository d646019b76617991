#include <benchmark/benchmark.h>

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/io/java_io_ByteArrayInputStream.h"
#include "runtime/io/java_io_DataInputStream.h"

namespace {

constexpr int32_t kBytes = 1 << 20;

// Every readInt goes through four virtual read() calls, each taking the byte
// stream's monitor, as the game's level and package readers do.
void BM_DataInputStream_ReadInt_1MB(benchmark::State& state) {
    ApplicationImpl impl;
    impl.startRuntime();
    ByteArray* data = ObjectRuntime::newByteArray(kBytes);
    for (int32_t i = 0; i < kBytes; ++i) data->data()[i] = static_cast<int8_t>(i * 31);
    for (auto _ : state) {
        auto* bytes = ObjectRuntime::make<java_io_ByteArrayInputStream>(data);
        auto* in = ObjectRuntime::make<java_io_DataInputStream>(bytes);
        int32_t sum = 0;
        for (int32_t i = 0; i < kBytes / 4; ++i) {
            sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + in->readInt());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kBytes});
    impl.shutdownRuntime();
}
BENCHMARK(BM_DataInputStream_ReadInt_1MB)->Unit(benchmark::kMillisecond);

}  // namespace
