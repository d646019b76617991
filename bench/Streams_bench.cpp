// DataInputStream.readInt over a byte stream, beside assembling the same
// big-endian ints from the bytes in a plain loop, in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/RatioToBaseline.h"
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
    const auto* raw = reinterpret_cast<const uint8_t*>(data->data());
    runBeside(
        state, "x_plain_loop",
        [&] {
            auto* bytes = ObjectRuntime::make<java_io_ByteArrayInputStream>(data);
            auto* in = ObjectRuntime::make<java_io_DataInputStream>(bytes);
            int32_t sum = 0;
            for (int32_t i = 0; i < kBytes / 4; ++i) {
                sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + in->readInt());
            }
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            uint32_t sum = 0;
            for (int32_t i = 0; i < kBytes; i += 4) {
                benchmark::DoNotOptimize(raw);
                sum += uint32_t{raw[i]} << 24 | uint32_t{raw[i + 1]} << 16 |
                       uint32_t{raw[i + 2]} << 8 | raw[i + 3];
            }
            benchmark::DoNotOptimize(sum);
        });
    state.SetBytesProcessed(state.iterations() * int64_t{kBytes});
    impl.shutdownRuntime();
}
BENCHMARK(BM_DataInputStream_ReadInt_1MB)->Unit(benchmark::kMillisecond);

}  // namespace
