// Find all and replace all through the real find-and-replace window and
// editing pane, offscreen.
//
// A text of 1 Mi characters (lines of 80 characters ending in CR LF) holding
// 4096 matches: BM_FindAll and BM_ReplaceAll, one click each, the text loaded
// afresh before every iteration. The peer in the same run, BM_BareSearch,
// finds the same matches with QString::indexOf on the text alone.
//
// A novel: about 5 MB of GBK prose (2.6 million characters, paragraphs ending
// in CR LF) in which one word stands 28,710 times, loaded from its file.
// BM_Novel_FindAll and BM_Novel_ReplaceAll report, per click (medians):
//   click_s     the handler itself (it lets no events run)
//   settle_s    events after it until the window is idle (the pane laid out
//               anew and painted)
//   total_s     both
//   longest_round_ms  the longest single round of events after the click:
//               how long the window went without repainting meanwhile
// The peer in the same run, BM_Novel_PaneLoad, is the editing pane's own load
// of the same file until idle (total_s, longest_round_ms alike).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchText.h"
#include "codepage/Codepage.h"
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

// ---- The novel -----------------------------------------------------------------

using Clock = std::chrono::steady_clock;
constexpr int kNovelMatches = 28710;
const char16_t* const kNovelWord = u"宝玉";

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// GBK prose with kNovelWord put in at kNovelMatches places spread evenly over
// it (never inside a line break), written to a file once.
const QString& NovelFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        std::u16string prose = codepage::decode936(bench::MakeGbkText(4885000, 19791));
        const std::u16string word = kNovelWord;
        std::u16string text;
        text.reserve(prose.size() + kNovelMatches * word.size());
        const std::size_t step = prose.size() / (kNovelMatches + 1);
        std::size_t from = 0;
        for (int k = 1; k <= kNovelMatches; ++k) {
            std::size_t at = step * k;
            while (at < prose.size() && (prose[at] == u'\n' || prose[at - 1] == u'\r')) ++at;
            text.append(prose, from, at - from);
            text += word;
            from = at;
        }
        text.append(prose, from, std::u16string::npos);
        const qsizetype found = QString::fromStdU16String(text).count(QString::fromUtf16(kNovelWord), Qt::CaseInsensitive);
        if (found != kNovelMatches) {
            std::fprintf(stderr, "the novel holds the word %lld times, not %d\n", static_cast<long long>(found),
                         kNovelMatches);
            std::abort();
        }
        const std::string bytes = codepage::encode936(text);
        const QString p = dir.path() + QStringLiteral("/novel.txt");
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return p;
    }();
    return path;
}

// Runs events until the window has nothing left to do (the text laid out and
// painted): no round of events took 2 ms or more for 500 ms, or 120 s have
// passed. The text edit lays a long text out in steps on a timer, so a single
// quiet round says nothing. Gives the longest single round, in ms, and in
// `busyUntil` when the last busy round ended.
double Settle(Clock::time_point& busyUntil) {
    double longest = 0;
    const auto until = Clock::now() + std::chrono::seconds(120);
    busyUntil = Clock::now();
    while (Clock::now() - busyUntil < std::chrono::milliseconds(500) && Clock::now() < until) {
        const auto t = Clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
        const auto end = Clock::now();
        longest = std::max(longest, Seconds(end - t) * 1000);
        if (end - t >= std::chrono::milliseconds(2)) busyUntil = end;
    }
    return longest;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

qvzh& ShownWindow() {
    qvzh& w = platform::FormInstance<qvzh>();
    if (!w.IsLoaded()) w.Show();
    return w;
}

void BM_Novel_PaneLoad(benchmark::State& state) {
    qvzh& w = ShownWindow();
    NovelFile();
    std::vector<double> total;
    double longest = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w.RichTextBox1->LoadFile(NovelFile());
        Clock::time_point busyUntil;
        longest = std::max(longest, Settle(busyUntil));
        total.push_back(Seconds(busyUntil - t0));
    }
    state.counters["total_s"] = Median(total);
    state.counters["longest_round_ms"] = longest;
    state.counters["chars"] = w.RichTextBox1->TextLength();
}

// Loads the novel into the pane, lets it settle, opens the find window with
// the word, then times `click` and the settling after it.
template <class Click>
void NovelClick(benchmark::State& state, const QString& replace, Click click) {
    qvzh& w = ShownWindow();
    std::vector<double> clicks, settles, totals;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.RichTextBox1->LoadFile(NovelFile());
        Clock::time_point busyUntil;
        Settle(busyUntil);
        FindForm& f = platform::FormInstance<FindForm>();
        if (!f.IsLoaded()) f.Show();
        // A new search text starts both counts afresh.
        f.txtFind.SetText(QString());
        f.txtFind.SetText(QString::fromUtf16(kNovelWord));
        f.txtReplace.SetText(replace);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        click(f);
        const auto t1 = Clock::now();
        state.PauseTiming();
        longest = std::max(longest, Settle(busyUntil));
        clicks.push_back(Seconds(t1 - t0));
        settles.push_back(Seconds(std::max(busyUntil, t1) - t1));
        totals.push_back(Seconds(std::max(busyUntil, t1) - t0));
        if (replace.isEmpty())
            state.counters["found"] = f.FoundCount - 1;
        else
            state.counters["replaced"] = f.ReplacedCount;
        state.ResumeTiming();
    }
    state.counters["click_s"] = Median(clicks);
    state.counters["settle_s"] = Median(settles);
    state.counters["total_s"] = Median(totals);
    state.counters["longest_round_ms"] = longest;
}

void BM_Novel_FindAll(benchmark::State& state) {
    NovelClick(state, QString(), [](FindForm& f) { f.Findall_Click(); });
}

void BM_Novel_ReplaceAll(benchmark::State& state) {
    NovelClick(state, QStringLiteral("宝二爷"), [](FindForm& f) { f.ReplaceAll_Click(); });
}

BENCHMARK(BM_BareSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Novel_PaneLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Novel_FindAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Novel_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return bench::RunWindowBenchmarks(argc, argv); }
