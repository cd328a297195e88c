// The engine behind the real main window against the engine with its default
// host, on the same 16 MiB of text as engine_bench, offscreen: with the window
// loaded, every step of a conversion calls MainHost::DoEvents, that is
// platform::DoEvents, and the chunk ends move the real progress bar. glibc
// iconv GBK->BIG5 into a new buffer per call runs in the same process as the
// peer. "event_runs" is how often pending events really ran per conversion.
// The converters are handed Mod::TextToConvert while TextWork is held, as the
// window's conversion hands them its text; WindowHostOwnText hands one a text
// the window does not hold still, which it copies first.
//
//   host_bench [benchmark flags]      (QT_QPA_PLATFORM defaults to offscreen)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>

#include <sys/resource.h>

#include <algorithm>
#include <string>

#include "BenchText.h"
#include "IconvPeer.h"
#include "codepage/Codepage.h"
#include "engine/Host.h"
#include "engine/Mod.h"
#include "engine/Module2.h"
#include "mainwindow/TextWork.h"
#include "mainwindow/qvzh.h"
#include "platform/Application.h"
#include "platform/DoEvents.h"
#include "platform/Form.h"
#include "platform/WebEngineSetup.h"

namespace {

constexpr std::size_t kTextBytes = 16u << 20;

struct Texts {
    std::string gbkBytes;
    std::u16string gbk;
    std::u16string big5;
    std::u16string internalCode;

    Texts() {
        gbkBytes = bench::MakeGbkText(kTextBytes);
        gbk = codepage::decode936(gbkBytes);
        engine::Host* window = &engine::CurrentHost();
        engine::SetHost(nullptr);
        big5 = Mod::GbkToBig5(gbk);
        internalCode = Module2::CharsToInternalCode(gbk);
        engine::SetHost(window);
    }
};

const Texts& GetTexts() {
    static const Texts texts;
    return texts;
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

engine::Host* g_windowHost = nullptr;  // the loaded main window's host

using Converter = std::u16string (*)(const std::u16string&);

// One converter, behind the window's host or the default one, called as the
// window's conversion calls it: on Mod::TextToConvert while holding TextWork.
// With `ownText` it is handed a text of the caller's own instead, which a
// handler might change: then behind the window it keeps a copy.
void Run(benchmark::State& state, Converter convert, const std::u16string& input, std::size_t inputBytes,
         bool window, bool ownText = false) {
    engine::SetHost(window ? g_windowHost : nullptr);
    const TextWork work;
    Mod::TextToConvert = input;
    const std::u16string& text = ownText ? input : Mod::TextToConvert;
    const long faults = MinorFaults();
    const long long runs = platform::DoEventsRuns();
    for (auto _ : state) {
        std::u16string out = convert(text);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const double iterations = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["faults"] = static_cast<double>(MinorFaults() - faults) / iterations;
    state.counters["event_runs"] = static_cast<double>(platform::DoEventsRuns() - runs) / iterations;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(inputBytes));
    Mod::TextToConvert.clear();
    engine::SetHost(g_windowHost);
}

std::size_t GbkBytes() { return GetTexts().gbkBytes.size(); }
std::size_t Big5Bytes() { return codepage::encode936(GetTexts().big5).size(); }

#define QORVELA_HOST_BENCH(name, converter, input, bytes)                                             \
    void BM_DefaultHost_##name(benchmark::State& state) { Run(state, converter, input, bytes, false); } \
    void BM_WindowHost_##name(benchmark::State& state) { Run(state, converter, input, bytes, true); }  \
    BENCHMARK(BM_DefaultHost_##name)->Unit(benchmark::kMillisecond)->UseRealTime();                    \
    BENCHMARK(BM_WindowHost_##name)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Iconv_GbkToBig5(benchmark::State& state) {
    bench::IconvPeer peer("BIG5//IGNORE", "GBK");
    const std::string& input = GetTexts().gbkBytes;
    std::int64_t stops = 0;
    std::size_t written = 0;
    const long faults = MinorFaults();
    for (auto _ : state) {
        auto output = peer.ConvertToNew(input, written, stops);
        benchmark::DoNotOptimize(output.get());
        benchmark::ClobberMemory();
    }
    state.counters["faults"] =
        static_cast<double>(MinorFaults() - faults) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.size()));
}
BENCHMARK(BM_Iconv_GbkToBig5)->Unit(benchmark::kMillisecond)->UseRealTime();

QORVELA_HOST_BENCH(GbkToBig5, Mod::GbkToBig5, GetTexts().gbk, GbkBytes())
void BM_WindowHostOwnText_GbkToBig5(benchmark::State& state) {
    Run(state, Mod::GbkToBig5, GetTexts().gbk, GbkBytes(), true, true);
}
BENCHMARK(BM_WindowHostOwnText_GbkToBig5)->Unit(benchmark::kMillisecond)->UseRealTime();
QORVELA_HOST_BENCH(GbkSimplifiedToTraditional, Mod::GbkSimplifiedToTraditional, GetTexts().gbk, GbkBytes())
QORVELA_HOST_BENCH(GbkTraditionalToSimplified, Mod::GbkTraditionalToSimplified, GetTexts().gbk, GbkBytes())
QORVELA_HOST_BENCH(Big5ToGbkSimplified, Mod::Big5ToGbkSimplified, GetTexts().big5, Big5Bytes())
QORVELA_HOST_BENCH(Big5ToGbkTraditional, Mod::Big5ToGbkTraditional, GetTexts().big5, Big5Bytes())
QORVELA_HOST_BENCH(CharsToInternalCode, Module2::CharsToInternalCode, GetTexts().gbk, GbkBytes())
QORVELA_HOST_BENCH(InternalCodeToChars, Module2::InternalCodeToChars, GetTexts().internalCode,
                   GetTexts().internalCode.size())

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    platform::PrepareWebEngine();
    QApplication app(argc, argv);
    platform::InitApplication();

    // The main window, loaded as the program loads it: it installs its host.
    qvzh& window = platform::FormInstance<qvzh>();
    window.Show();
    platform::DoEventsNow();
    g_windowHost = &engine::CurrentHost();
    if (engine::DefaultHostInstalled()) {
        std::fprintf(stderr, "the main window did not install its host\n");
        return 1;
    }
    GetTexts();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Close the window without ending the process from inside its handler.
    platform::SetEndHook([] {});
    for (platform::Form* form : platform::Form::Forms()) form->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
