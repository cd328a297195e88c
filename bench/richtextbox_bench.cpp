// Setting a 10 MiB text into the rich-text box and reading Text back, against
// a plain QTextEdit's setPlainText/toPlainText on the same text as the peer.
// The box is shown (offscreen) at the editing pane's size, and the events the
// change queues (layout, paint) run inside the timed part for both.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <QApplication>
#include <QTextEdit>

#include "BenchText.h"
#include "codepage/Codepage.h"
#include "platform/RichTextBox.h"

namespace {

constexpr std::size_t kTextBytes = 10u << 20;  // as a code page 936 file

const std::u16string& Text() {
    static const std::u16string text = codepage::decode936(bench::MakeGbkText(kTextBytes));
    return text;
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

BENCHMARK(BM_RichTextBox_SetText)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QTextEdit_SetPlainText)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RichTextBox_ReadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextEdit_ToPlainText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RichTextBox_SelectMiddle)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Text();  // made once, outside every timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
