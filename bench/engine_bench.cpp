// Throughput of the eight conversion directions on 16 MiB of realistic text,
// with glibc iconv converting the same bytes as the peer. Every contender
// returns a new buffer per call except BM_Iconv_*_Reused; "faults" is the
// minor page faults per call. The engine runs with its default host (no
// window); bench/host_bench measures it behind the real window's DoEvents.
//
//   engine_bench [--steady_heap] [benchmark flags]
//
// Run it also with GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072: every
// large buffer then comes fresh from the kernel for every contender alike.
//
// --steady_heap keeps freed memory in malloc's heap (no trimming, no mmap for
// large blocks), so that repeated calls reuse warm pages: it takes the cost of
// first-touch page faults out of the figures for every contender alike.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BenchText.h"
#include "IconvPeer.h"
#include "codepage/Codepage.h"
#include "engine/Mod.h"
#include "engine/Module2.h"

namespace {

constexpr std::size_t kTextBytes = 16u << 20;

struct Texts {
    std::string gbkBytes;
    std::u16string gbk;       // the GBK text as the editor holds it
    std::u16string big5;      // the same text converted to BIG5
    std::string big5Bytes;
    std::u16string internalCode;

    Texts() {
        gbkBytes = bench::MakeGbkText(kTextBytes);
        gbk = codepage::decode936(gbkBytes);
        big5 = Mod::GbkToBig5(gbk);
        big5Bytes = codepage::encode936(big5);
        internalCode = Module2::CharsToInternalCode(gbk);
    }
};

const Texts& GetTexts() {
    static const Texts texts;
    return texts;
}

// Minor page faults of the process so far. First touches of freshly mapped
// memory are a large share of a conversion that returns a new 16 MiB text,
// and on some machines (virtual ones above all) each costs microseconds; the
// per-iteration figure shows how much of that each contender pays.
long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void ReportFaults(benchmark::State& state, long faultsBefore) {
    state.counters["faults"] =
        static_cast<double>(MinorFaults() - faultsBefore) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

template <std::u16string (*Convert)(const std::u16string&)>
void RunEngine(benchmark::State& state, const std::u16string& input, std::size_t inputBytes) {
    const long faults = MinorFaults();
    for (auto _ : state) {
        std::u16string out = Convert(input);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    ReportFaults(state, faults);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(inputBytes));
}

void BM_GbkToBig5(benchmark::State& state) {
    RunEngine<Mod::GbkToBig5>(state, GetTexts().gbk, GetTexts().gbkBytes.size());
}
void BM_Big5ToGbkSimplified(benchmark::State& state) {
    RunEngine<Mod::Big5ToGbkSimplified>(state, GetTexts().big5, GetTexts().big5Bytes.size());
}
void BM_Big5ToGbkTraditional(benchmark::State& state) {
    RunEngine<Mod::Big5ToGbkTraditional>(state, GetTexts().big5, GetTexts().big5Bytes.size());
}
void BM_GbkSimplifiedToTraditional(benchmark::State& state) {
    RunEngine<Mod::GbkSimplifiedToTraditional>(state, GetTexts().gbk, GetTexts().gbkBytes.size());
}
void BM_GbkTraditionalToSimplified(benchmark::State& state) {
    RunEngine<Mod::GbkTraditionalToSimplified>(state, GetTexts().gbk, GetTexts().gbkBytes.size());
}
void BM_CharsToInternalCode(benchmark::State& state) {
    RunEngine<Module2::CharsToInternalCode>(state, GetTexts().gbk, GetTexts().gbkBytes.size());
}
// Its input bytes are the digits, two per byte of the text they stand for.
void BM_InternalCodeToChars(benchmark::State& state) {
    RunEngine<Module2::InternalCodeToChars>(state, GetTexts().internalCode, GetTexts().internalCode.size());
}

// glibc iconv on the same bytes, two ways: into one buffer reused by every
// iteration (iconv at its best: no page is touched for the first time after
// the first round), and into a new buffer per call, as a function that takes a
// text and returns its conversion must (the engine's case; the fair peer).
void RunIconv(benchmark::State& state, const char* to, const char* from, const std::string& input, bool freshOutput) {
    bench::IconvPeer peer(to, from);
    if (!peer.ok()) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    const std::size_t outputSize = input.size() + 16;
    std::unique_ptr<char[]> reused(freshOutput ? nullptr : new char[outputSize]);
    std::int64_t stops = 0;
    std::size_t written = 0;
    const long faults = MinorFaults();
    for (auto _ : state) {
        if (freshOutput) {
            std::unique_ptr<char[]> output = peer.ConvertToNew(input, written, stops);
            benchmark::DoNotOptimize(output.get());
        } else {
            written = peer.Convert(input, reused.get(), outputSize, stops);
            benchmark::DoNotOptimize(reused.get());
        }
        benchmark::ClobberMemory();
    }
    ReportFaults(state, faults);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.size()));
    state.counters["out_bytes"] = static_cast<double>(written);
    state.counters["stops"] = static_cast<double>(stops) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

void BM_Iconv_GbkToBig5_Reused(benchmark::State& state) {
    RunIconv(state, "BIG5//IGNORE", "GBK", GetTexts().gbkBytes, false);
}
void BM_Iconv_GbkToBig5(benchmark::State& state) {
    RunIconv(state, "BIG5//IGNORE", "GBK", GetTexts().gbkBytes, true);
}
void BM_Iconv_Big5ToGbk_Reused(benchmark::State& state) {
    RunIconv(state, "GBK//IGNORE", "BIG5", GetTexts().big5Bytes, false);
}
void BM_Iconv_Big5ToGbk(benchmark::State& state) {
    RunIconv(state, "GBK//IGNORE", "BIG5", GetTexts().big5Bytes, true);
}

}  // namespace

BENCHMARK(BM_Iconv_GbkToBig5_Reused)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Iconv_GbkToBig5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GbkToBig5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GbkSimplifiedToTraditional)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GbkTraditionalToSimplified)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Iconv_Big5ToGbk_Reused)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Iconv_Big5ToGbk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Big5ToGbkSimplified)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Big5ToGbkTraditional)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CharsToInternalCode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InternalCodeToChars)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--steady_heap") {
            mallopt(M_MMAP_THRESHOLD, 1 << 30);
            mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
            continue;
        }
        args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
