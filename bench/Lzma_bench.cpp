// Packed-entry decoding: our decoder beside liblzma on the same 1 and 8 MiB
// streams of text-like, sprite-like and run-heavy bytes; each reports its
// time as a ratio to liblzma's in the same run (the two take turns; the
// benchmark's own time is ours alone). liblzma decodes into a buffer of its own made once, and
// keeps its decoder between runs.
#include <benchmark/benchmark.h>
#include <lzma.h>

#include <vector>

#include "bench/RatioToBaseline.h"
#include "game/shell/LzmaDecoder.h"
#include "tools/builders/PackageBuilder.h"
#include "tools/builders/PackageSamples.h"

namespace {

using Bytes = std::vector<uint8_t>;

const char* const kKinds[] = {"text-like", "sprite-like", "run-heavy"};

Bytes sample(int kind, size_t size) {
    switch (kind) {
        case 0:
            return PackageSamples::textLike(size);
        case 1:
            return PackageSamples::spriteLike(size);
        default:
            return PackageSamples::runHeavy(size);
    }
}

const Bytes& stream(int kind, int megabytes) {
    static Bytes made[3][9];
    Bytes& s = made[kind][megabytes];
    if (s.empty()) s = PackageBuilder::lzmaPack(sample(kind, size_t(megabytes) << 20));
    return s;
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

struct Liblzma {
    const Bytes& input;
    Bytes output;
    lzma_stream s = LZMA_STREAM_INIT;

    Liblzma(const Bytes& in, size_t size) : input(in), output(size) {}
    ~Liblzma() { lzma_end(&s); }
    bool run() {
        if (lzma_alone_decoder(&s, UINT64_MAX) != LZMA_OK) return false;
        s.next_in = input.data();
        s.avail_in = input.size();
        s.next_out = output.data();
        s.avail_out = output.size();
        const lzma_ret ret = lzma_code(&s, LZMA_FINISH);
        return ret == LZMA_STREAM_END || (ret == LZMA_OK && s.avail_out == 0);
    }
};

void BM_LzmaDecode(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int megabytes = static_cast<int>(state.range(1));
    const Bytes& s = stream(kind, megabytes);
    Ours ours(s);
    Liblzma reference(s, ours.output.size());
    bool sound = true;
    // Each iteration runs both, one after the other, so that a change in the
    // machine's load falls on both alike.
    double oursSeconds = 0, referenceSeconds = 0;
    for (auto _ : state) {
        const double oursRun = secondsOf([&] {
            sound = ours.run() && sound;
            benchmark::DoNotOptimize(ours.output.data());
        });
        state.SetIterationTime(oursRun);
        oursSeconds += oursRun;
        referenceSeconds += secondsOf([&] {
            sound = reference.run() && sound;
            benchmark::DoNotOptimize(reference.output.data());
        });
    }
    state.counters["ratio_to_liblzma"] = oursSeconds / referenceSeconds;
    if (!sound) state.SkipWithError("decoding failed");
    if (ours.output != reference.output) state.SkipWithError("the outputs differ");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(ours.output.size()));
    state.SetLabel(kKinds[kind]);
}

}  // namespace

BENCHMARK(BM_LzmaDecode)
    ->ArgsProduct({{0, 1, 2}, {1, 8}})
    ->ArgNames({"kind", "MB"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
