// Find all and replace all over a text of 1 Mi characters (lines of 80
// characters ending in CR LF) holding 4096 matches, through the real
// find-and-replace window and editing pane, offscreen.
//
// BM_FindAll and BM_ReplaceAll: one click each, the text loaded afresh
// before every iteration. The peer in the same run, BM_BareSearch, finds the
// same matches with QString::indexOf on the text alone.
#include <benchmark/benchmark.h>

#include <string>

#include <QApplication>

#include "mainwindow/FindForm.h"
#include "mainwindow/qvzh.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/WebEngineSetup.h"
#include "WindowBenchMain.h"

namespace {

constexpr int kCharacters = 1 << 20;
constexpr int kMatches = 4096;

// Chinese filler with "Qorvela" every 256 characters.
const std::u16string& Text() {
    static const std::u16string text = [] {
        const std::u16string filler = u"简体中文繁體中文转换测试文本";
        std::u16string t;
        t.reserve(kCharacters);
        int column = 0;
        while (static_cast<int>(t.size()) < kCharacters) {
            if (t.size() % 256 == 100 && static_cast<int>(t.size() / 256) < kMatches) {
                t += u"Qorvela";
                column += 7;
            }
            if (column >= 78) {
                t += u"\r\n";
                column = 0;
                continue;
            }
            t += filler[t.size() % filler.size()];
            ++column;
        }
        return t;
    }();
    return text;
}

FindForm& Open(const QString& replace) {
    qvzh& w = platform::FormInstance<qvzh>();
    if (!w.IsLoaded()) w.Show();
    w.RichTextBox1->SetText(Text());
    FindForm& f = platform::FormInstance<FindForm>();
    if (!f.IsLoaded()) f.Show();
    f.txtFind.SetText(QStringLiteral("qorvela"));
    f.txtReplace.SetText(replace);
    return f;
}

void BM_FindAll(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        FindForm& f = Open(QString());
        state.ResumeTiming();
        f.Findall_Click();
        state.counters["found"] = f.FoundCount - 1;
    }
}

void BM_ReplaceAll(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        FindForm& f = Open(QStringLiteral("Q-replaced"));
        state.ResumeTiming();
        f.ReplaceAll_Click();
        state.counters["replaced"] = f.ReplacedCount;
    }
}

void BM_BareSearch(benchmark::State& state) {
    const QString text = QString::fromStdU16String(Text());
    for (auto _ : state) {
        int found = 0;
        for (qsizetype at = text.indexOf(u"qorvela", 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(u"qorvela", at + 7, Qt::CaseInsensitive))
            ++found;
        benchmark::DoNotOptimize(found);
        state.counters["found"] = found;
    }
}

BENCHMARK(BM_BareSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return bench::RunWindowBenchmarks(argc, argv); }
