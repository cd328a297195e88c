// "字符→内码" (the seventh conversion button) on a GBK document loaded through
// the main window's open button, offscreen; the result is one paragraph of
// hexadecimal digits twice as long as the text's bytes.
//
// BM_Window_CharsToInternalCode/<MiB> reports, per iteration (medians):
//   to_idle_s        the click until the editing pane is laid out to its end
//                    and no round of events took 2 ms or more for 500 ms
//                    (the time given is that of the last busy round)
//   click_s          the click handler alone (it lets events run inside)
//   longest_round_ms the longest time the window went without serving a
//                    10 ms timer, from the click until idle (over all runs)
// The peer in the same run: BM_Pane_LoadFile/4 (the editing pane's own
// LoadFile of the 4 MiB document until laid out and idle: to_idle_s).
// Goals: the 4 MiB figure at most 2.5 times the 2 MiB one, and at most 3
// times the pane's own load of the 4 MiB document.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include "BenchText.h"
#include "mainwindow/qvzh.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "WindowBenchMain.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A GBK document of `mib` MiB in a temporary folder.
const QString& File(int mib) {
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    auto it = paths.find(mib);
    if (it != paths.end()) return it->second;
    const QString p = dir.path() + QStringLiteral("/doc%1.txt").arg(mib);
    const std::string bytes = bench::MakeGbkText(static_cast<std::size_t>(mib) << 20);
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return paths.emplace(mib, p).first->second;
}

bool LaidOutToTheEnd(const QTextDocument& doc) {
    const QTextLayout* last = doc.lastBlock().layout();
    return last && last->lineCount() > 0;
}

// Ticks of a 10 ms timer: the longest gap between two is the longest time
// the window went without serving its events.
class Ticker {
public:
    Ticker() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }
    void Start() {
        last_ = Clock::now();
        longest_ = 0;
        timer_.start();
    }
    double StopMs() {
        timer_.stop();
        Tick();
        return longest_ * 1000;
    }

private:
    void Tick() {
        const auto now = Clock::now();
        longest_ = std::max(longest_, Seconds(now - last_));
        last_ = now;
    }
    QTimer timer_;
    Clock::time_point last_;
    double longest_ = 0;
};

// Runs events until `doc` is laid out to its end and no round of events took
// 2 ms or more for 500 ms (or 300 s have passed). Gives the end of the last
// busy round.
Clock::time_point Settle(const QTextDocument& doc) {
    const auto until = Clock::now() + std::chrono::seconds(300);
    auto lastBusy = Clock::now();
    while ((!LaidOutToTheEnd(doc) || Clock::now() - lastBusy < std::chrono::milliseconds(500)) &&
           Clock::now() < until) {
        const auto t = Clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
        const auto end = Clock::now();
        if (end - t >= std::chrono::milliseconds(2) || !LaidOutToTheEnd(doc)) lastBusy = end;
    }
    return lastBusy;
}

qvzh& Window() {
    qvzh& w = platform::FormInstance<qvzh>();
    if (!w.IsLoaded()) w.Show();
    return w;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_Pane_LoadFile(benchmark::State& state) {
    qvzh& w = Window();
    const QString& file = File(static_cast<int>(state.range(0)));
    std::vector<double> idle;
    double longest = 0;
    Ticker ticker;
    for (auto _ : state) {
        state.PauseTiming();
        w.RichTextBox1->SetText(u"");
        Settle(*w.RichTextBox1->document());
        state.ResumeTiming();
        ticker.Start();
        const auto t0 = Clock::now();
        w.RichTextBox1->LoadFile(file);
        const auto end = Settle(*w.RichTextBox1->document());
        longest = std::max(longest, ticker.StopMs());
        idle.push_back(Seconds(end - t0));
    }
    state.counters["to_idle_s"] = Median(idle);
    state.counters["longest_round_ms"] = longest;
}

void BM_Window_CharsToInternalCode(benchmark::State& state) {
    qvzh& w = Window();
    const QString& file = File(static_cast<int>(state.range(0)));
    std::vector<double> idle, click;
    double longest = 0;
    Ticker ticker;
    for (auto _ : state) {
        state.PauseTiming();
        {
            platform::ScriptedDialogs dialogs;
            dialogs.Answer(platform::DialogAnswer::File(file));
            w.Command4_Click();
        }
        Settle(*w.RichTextBox1->document());
        state.ResumeTiming();
        ticker.Start();
        const auto t0 = Clock::now();
        w.Command2_Click(6);
        const auto clickEnd = Clock::now();
        const auto end = Settle(*w.RichTextBox1->document());
        longest = std::max(longest, ticker.StopMs());
        click.push_back(Seconds(clickEnd - t0));
        idle.push_back(Seconds(end - t0));
    }
    state.counters["to_idle_s"] = Median(idle);
    state.counters["click_s"] = Median(click);
    state.counters["longest_round_ms"] = longest;
    state.counters["hex_digits"] = static_cast<double>(w.RichTextBox1->TextLength());
}

BENCHMARK(BM_Pane_LoadFile)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Window_CharsToInternalCode)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)
    ->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::RunWindowBenchmarks(argc, argv); }
