// Packed-entry decoding: our decoder beside liblzma on the same 1 MiB
// streams; each of ours reports its time as a ratio to liblzma's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "game/shell/LzmaDecoder.h"
#include "tools/builders/PackageBuilder.h"
#include "tools/builders/PackageSamples.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kSize = size_t{1} << 20;

const Bytes& stream(int kind) {
    static const Bytes text = PackageBuilder::lzmaPack(PackageSamples::textLike(kSize));
    static const Bytes sprite = PackageBuilder::lzmaPack(PackageSamples::spriteLike(kSize));
    return kind == 0 ? text : sprite;
}

struct Ours {
    Bytes input;
    std::vector<uint16_t> probs;
    Bytes output;
    int32_t lc = 0, lp = 0, pb = 0;

    explicit Ours(const Bytes& s) : input(s) {
        uint32_t size = 0;
        LzmaDecoder::readHeader(s.data(), static_cast<int32_t>(s.size()), lc, lp, pb, size);
        input.push_back(0);
        probs.resize(LzmaDecoder::probabilityCount(lc, lp));
        output.resize(size);
    }
    bool run() {
        LzmaDecoder d;
        d.input = input.data();
        d.inputLength = static_cast<int32_t>(input.size() - 1);
        d.probs = probs.data();
        d.probCount = static_cast<int32_t>(probs.size());
        d.output = output.data();
        d.size = static_cast<uint32_t>(output.size());
        return d.lzmaDecode(static_cast<int32_t>(2 * probs.size()), lc, lp, pb);
    }
};

double liblzmaSeconds(const Bytes& s, int runs) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; i++) benchmark::DoNotOptimize(PackageBuilder::lzmaUnpack(s));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

void BM_LzmaDecode(benchmark::State& state) {
    const Bytes& s = stream(static_cast<int>(state.range(0)));
    Ours ours(s);
    int runs = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!ours.run()) state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(ours.output.data());
        runs++;
    }
    const double mine =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
    state.SetBytesProcessed(static_cast<int64_t>(runs) * static_cast<int64_t>(kSize));
    state.counters["ratio_to_liblzma"] = mine / liblzmaSeconds(s, 5);
    state.SetLabel(state.range(0) == 0 ? "text-like" : "sprite-like");
}

void BM_LzmaLiblzma(benchmark::State& state) {
    const Bytes& s = stream(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(PackageBuilder::lzmaUnpack(s));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
    state.SetLabel(state.range(0) == 0 ? "text-like" : "sprite-like");
}

}  // namespace

BENCHMARK(BM_LzmaDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzmaLiblzma)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
