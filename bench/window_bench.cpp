// Opening a 10 MiB GBK text through the main window's open button and
// converting it GBK -> BIG5 with the first conversion button, offscreen.
//
// BM_Window_OpenAndConvert reports, per iteration (medians over the runs):
//   load_s       the open button's click (dialog answered) until the window
//                is idle: the pane and the display filled, laid out, painted
//   engine_s     the converter's own part of the conversion click (from its
//                first progress reset to its closing beep)
//   writeback_s  the rest of the click: the result into the pane and the
//                simulated display, detection, the scratch page
//   before_engine_s  the click's steps before the converter starts
//   click         the whole conversion click (the benchmark's own time)
//   settle_after_s   events after the click until the window is idle (the
//                new text laid out and painted)
//   settle_longest_round_ms  the longest single round of events meanwhile
//   max_gap_ms   the longest gap between ticks of a 10 ms timer while the
//                engine ran (how long the window went without events)
// The peers in the same run: BM_Engine_Bare (the converter on the same text
// with no window) and BM_Pane_LoadFile (the rich-text box loading the file).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchText.h"
#include "codepage/Codepage.h"
#include "engine/Host.h"
#include "engine/Mod.h"
#include "mainwindow/qvzh.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/WebEngineSetup.h"
#include "WindowBenchMain.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kTextBytes = 10u << 20;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

const std::string& Bytes() {
    static const std::string bytes = bench::MakeGbkText(kTextBytes);
    return bytes;
}

const QString& File() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.path() + QStringLiteral("/big.txt");
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(Bytes().data(), static_cast<qint64>(Bytes().size()));
        return p;
    }();
    return path;
}

// Passes everything on to the window's host and notes when the converter
// starts (its progress reset) and ends (its beep).
class TimingHost : public engine::Host {
public:
    explicit TimingHost(engine::Host& inner) : inner_(inner) {}
    void DoEvents() override { inner_.DoEvents(); }
    void Beep() override {
        end = Clock::now();
        inner_.Beep();
    }
    int ProgressTrackWidth() const override { return inner_.ProgressTrackWidth(); }
    int ProgressBarWidth() const override { return inner_.ProgressBarWidth(); }
    void SetProgressBarWidth(int twips) override {
        if (!started) {
            started = true;
            start = Clock::now();
        }
        inner_.SetProgressBarWidth(twips);
    }
    int MsgBox(const std::u16string& t, int s, const std::u16string& title) override {
        return inner_.MsgBox(t, s, title);
    }
    std::u16string EditorText() const override { return inner_.EditorText(); }
    std::u16string EditorSelText() const override { return inner_.EditorSelText(); }
    std::u16string CodeTypeLabel() const override { return inner_.CodeTypeLabel(); }
    void SetCodeTypeLabel(const std::u16string& c) override { inner_.SetCodeTypeLabel(c); }
    void SetCodeTypeCopyLabel(const std::u16string& c) override { inner_.SetCodeTypeCopyLabel(c); }
    void SelectCodeTypeOption(int index) override { inner_.SelectCodeTypeOption(index); }

    bool started = false;
    Clock::time_point start, end;

private:
    engine::Host& inner_;
};

// Runs events until the window has nothing left to do (the text laid out
// and painted): no round of events took 2 ms or more for 500 ms, or 60 s
// have passed. The text edit lays a long text out in steps on a timer, so a
// single quiet round says nothing.
// Gives the longest single round of events, in ms: how long the window went
// without serving its user meanwhile.
double Settle() {
    double longest = 0;
    const auto until = Clock::now() + std::chrono::seconds(60);
    auto lastBusy = Clock::now();
    while (Clock::now() - lastBusy < std::chrono::milliseconds(500) && Clock::now() < until) {
        const auto t = Clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
        const auto took = Clock::now() - t;
        longest = std::max(longest, Seconds(took) * 1000);
        if (took >= std::chrono::milliseconds(2)) lastBusy = Clock::now();
    }
    return longest;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kTextBytes));
}

void BM_Engine_Bare(benchmark::State& state) {
    engine::SetHost(nullptr);
    const std::u16string text = codepage::decode936(Bytes());
    for (auto _ : state) {
        std::u16string out = Mod::GbkToBig5(text);
        benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state);
}

void BM_Pane_LoadFile(benchmark::State& state) {
    qvzh& w = platform::FormInstance<qvzh>();
    if (!w.IsLoaded()) w.Show();
    for (auto _ : state) {
        w.RichTextBox1->LoadFile(File());
        Settle();
    }
    SetBytes(state);
}

void BM_Window_OpenAndConvert(benchmark::State& state) {
    qvzh& w = platform::FormInstance<qvzh>();
    if (!w.IsLoaded()) w.Show();
    std::vector<double> load, engineTime, writeback, gaps, before, settle, settleGap;
    for (auto _ : state) {
        state.PauseTiming();
        const auto t0 = Clock::now();
        {
            platform::ScriptedDialogs dialogs;
            dialogs.Answer(platform::DialogAnswer::File(File()));
            w.Command4_Click();
        }
        Settle();
        load.push_back(Seconds(Clock::now() - t0));

        engine::Host& inner = engine::CurrentHost();
        TimingHost timing(inner);
        engine::SetHost(&timing);
        std::vector<Clock::time_point> ticks;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] { ticks.push_back(Clock::now()); });
        timer.start();
        state.ResumeTiming();

        const auto clickStart = Clock::now();
        w.Command2_Click(0);

        state.PauseTiming();
        const auto clickEnd = Clock::now();
        timer.stop();
        engine::SetHost(&inner);
        engineTime.push_back(Seconds(timing.end - timing.start));
        writeback.push_back(Seconds(clickEnd - timing.end));
        before.push_back(Seconds(timing.start - clickStart));
        settleGap.push_back(Settle());
        settle.push_back(Seconds(Clock::now() - clickEnd));
        // Gaps while the engine ran: between its start, the ticks inside and
        // its end.
        std::vector<Clock::time_point> marks{timing.start};
        for (auto t : ticks)
            if (t > timing.start && t < timing.end) marks.push_back(t);
        marks.push_back(timing.end);
        double gap = 0;
        for (std::size_t i = 1; i < marks.size(); ++i) gap = std::max(gap, Seconds(marks[i] - marks[i - 1]));
        gaps.push_back(gap * 1000);
        state.ResumeTiming();
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["load_s"] = median(load);
    state.counters["engine_s"] = median(engineTime);
    state.counters["writeback_s"] = median(writeback);
    state.counters["before_engine_s"] = median(before);
    state.counters["settle_after_s"] = median(settle);
    state.counters["settle_longest_round_ms"] = *std::max_element(settleGap.begin(), settleGap.end());
    state.counters["max_gap_ms"] = *std::max_element(gaps.begin(), gaps.end());
    SetBytes(state);
}

BENCHMARK(BM_Engine_Bare)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pane_LoadFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Window_OpenAndConvert)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return bench::RunWindowBenchmarks(argc, argv); }
