// Setting a 10 MiB text into the rich-text box and reading Text back, against
// a plain QTextEdit's setPlainText/toPlainText on the same text as the peer.
// The box is shown (offscreen) at the editing pane's size, and the events the
// change queues (layout, paint) run inside the timed part for both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include "BenchText.h"
#include "codepage/Codepage.h"
#include "engine/Mod.h"
#include "platform/Application.h"
#include "platform/RichTextBox.h"
#include "platform/TextWrap.h"

namespace {

constexpr std::size_t kTextBytes = 10u << 20;  // as a code page 936 file

const std::u16string& Text() {
    static const std::u16string text = codepage::decode936(bench::MakeGbkText(kTextBytes));
    return text;
}

// The same text after the GBK -> BIG5 conversion, as the pane shows it after
// the click: BIG5 bytes read in code page 936, so many characters (private
// use, rare rows) that the CJK font lacks and that fall back to other fonts
// or to none.
const std::u16string& ConvertedText() {
    static const std::u16string text = Mod::GbkToBig5(Text());
    return text;
}

using Clock = std::chrono::steady_clock;

// Runs events until the widget has nothing left to do: no round of events
// took 2 ms or more for 300 ms (the text edit lays a long text out in steps
// on a timer). Gives the time until the last busy round ended, and the
// longest single round, in ms: how long the window went without serving its
// user.
struct Settled {
    double busyMs = 0;
    double longestRoundMs = 0;
};
Settled Settle(Clock::time_point from) {
    Settled out;
    const auto until = Clock::now() + std::chrono::seconds(120);
    auto lastBusy = Clock::now();
    while (Clock::now() - lastBusy < std::chrono::milliseconds(300) && Clock::now() < until) {
        const auto t = Clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
        const auto end = Clock::now();
        const double took = std::chrono::duration<double, std::milli>(end - t).count();
        out.longestRoundMs = std::max(out.longestRoundMs, took);
        if (took >= 2) lastBusy = end;
    }
    out.busyMs = std::chrono::duration<double, std::milli>(lastBusy - from).count();
    return out;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kTextBytes));
    state.counters["chars"] = static_cast<double>(Text().size());
}

void BM_RichTextBox_SetText(benchmark::State& state) {
    platform::RichTextBox box;
    box.resize(295, 374);
    box.show();
    for (auto _ : state) {
        box.SetText(Text());
        QCoreApplication::processEvents();
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void BM_QTextEdit_SetPlainText(benchmark::State& state) {
    QTextEdit edit;
    edit.resize(295, 374);
    edit.show();
    const QString text = QString::fromStdU16String(Text());
    for (auto _ : state) {
        edit.setPlainText(text);
        QCoreApplication::processEvents();
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

// Setting the text into the shown box until it is laid out and idle, as a
// user sees it; the peer is a plain QTextEdit given the same text and font.
// Reported: `set_ms` (median time of the set call itself), `settled_ms`
// (median set-until-idle), `longest_round_ms` (the longest single round of
// events after the set, over all runs).
template <class Set>
void SetAndSettle(benchmark::State& state, QTextEdit& edit, Set set) {
    edit.resize(295, 374);
    edit.show();
    QCoreApplication::processEvents();
    std::vector<double> settled, sets;
    double longest = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        set();
        const double setMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        const Settled s = Settle(t0);
        settled.push_back(s.busyMs);
        sets.push_back(setMs);
        longest = std::max(longest, s.longestRoundMs);
    }
    std::sort(settled.begin(), settled.end());
    std::sort(sets.begin(), sets.end());
    state.counters["set_ms"] = sets[sets.size() / 2];
    state.counters["settled_ms"] = settled[settled.size() / 2];
    state.counters["longest_round_ms"] = longest;
    SetBytes(state);
}

void BM_RichTextBox_SetTextSettled(benchmark::State& state) {
    platform::RichTextBox box;
    box.setFont(QFont(QStringLiteral("宋体"), 10));
    SetAndSettle(state, box, [&] { box.SetText(Text()); });
}

void BM_QTextEdit_SetPlainTextSettled(benchmark::State& state) {
    QTextEdit edit;
    edit.setFont(QFont(QStringLiteral("宋体"), 10));
    const QString text = QString::fromStdU16String(Text());
    SetAndSettle(state, edit, [&] { edit.setPlainText(text); });
}

// The layout of the whole 10 MiB text forced at once (no event loop): the
// cost of laying the text out, whoever spreads it over time.
void LayoutWhole(benchmark::State& state, const std::u16string& text) {
    platform::RichTextBox box;
    box.setFont(QFont(QStringLiteral("宋体"), 10));
    box.resize(295, 374);
    box.show();
    for (auto _ : state) {
        state.PauseTiming();
        box.SetText(text);
        state.ResumeTiming();
        QTextDocument* doc = box.document();
        benchmark::DoNotOptimize(doc->documentLayout()->blockBoundingRect(doc->lastBlock()).bottom());
    }
    SetBytes(state);
}

void BM_RichTextBox_LayoutWhole(benchmark::State& state) { LayoutWhole(state, Text()); }
void BM_RichTextBox_LayoutWholeConverted(benchmark::State& state) { LayoutWhole(state, ConvertedText()); }

// Reads after a one-character edit, so that no earlier read is reused.
void BM_RichTextBox_ReadText(benchmark::State& state) {
    platform::RichTextBox box;
    box.resize(295, 374);
    box.show();
    box.SetText(Text());
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        box.SetSelStart(0);
        box.SetSelText(u"x");
        state.ResumeTiming();
        std::u16string text = box.Text();
        benchmark::DoNotOptimize(text.data());
    }
    SetBytes(state);
}

void BM_QTextEdit_ToPlainText(benchmark::State& state) {
    QTextEdit edit;
    edit.resize(295, 374);
    edit.show();
    edit.setPlainText(QString::fromStdU16String(Text()));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QString text = edit.toPlainText();
        benchmark::DoNotOptimize(text.data());
    }
    SetBytes(state);
}

// One selection in the middle of the 10 MiB text: position mapping goes
// through the block index, not over the text.
void BM_RichTextBox_SelectMiddle(benchmark::State& state) {
    platform::RichTextBox box;
    box.SetText(Text());
    const int middle = box.TextLength() / 2;
    for (auto _ : state) {
        box.SetSelStart(middle);
        box.SetSelLength(100);
        benchmark::DoNotOptimize(box.SelStart() + box.SelLength());
    }
}

// The scan that chooses the line wrap whenever a whole text is set: over the
// whole 10 MiB text, which holds no long run (the scan of a text that does
// stops at its first long run).
void BM_WrapModeFor(benchmark::State& state) {
    const QString text = QString::fromStdU16String(Text());
    for (auto _ : state) benchmark::DoNotOptimize(platform::WrapModeFor(text));
    SetBytes(state);
}

BENCHMARK(BM_RichTextBox_SetText)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QTextEdit_SetPlainText)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RichTextBox_SetTextSettled)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QTextEdit_SetPlainTextSettled)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RichTextBox_LayoutWhole)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RichTextBox_LayoutWholeConverted)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RichTextBox_ReadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextEdit_ToPlainText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RichTextBox_SelectMiddle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WrapModeFor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::InitApplication();  // the program's font substitutions
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Text();  // made once, outside every timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
