// A batch run of GBK text files converted to BIG5 into another folder,
// through the real main and batch windows (offscreen, no question asked), next
// to the bare engine converting the same texts in memory and to reading and
// writing the same files without converting them. Two sets: 1000 files of
// 4 KiB and 10 files of 10 MiB.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include "BenchText.h"
#include "batch/pl.h"
#include "codepage/Codepage.h"
#include "engine/Mod.h"
#include "mainwindow/qvzh.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/WebEngineSetup.h"
#include "WindowBenchMain.h"

namespace {

struct FileSet {
    QString src, out;
    QStringList paths;
    std::vector<std::string> bytes;
    std::int64_t totalBytes = 0;
};

QTemporaryDir& Root() {
    static QTemporaryDir dir;
    return dir;
}

FileSet MakeSet(const char* name, int count, std::size_t size) {
    FileSet set;
    const QString base = Root().path() + QLatin1Char('/') + QLatin1String(name);
    QDir().mkpath(base + QStringLiteral("/src"));
    QDir().mkpath(base + QStringLiteral("/out"));
    set.src = base + QStringLiteral("/src/");
    set.out = base + QStringLiteral("/out/");
    for (int i = 0; i < count; ++i) {
        std::string text = bench::MakeGbkText(size, 1000u + static_cast<unsigned>(i));
        const QString path = set.src + QStringLiteral("f%1.txt").arg(i, 4, 10, QLatin1Char('0'));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.data(), static_cast<qint64>(text.size()));
        set.paths << path;
        set.totalBytes += static_cast<std::int64_t>(text.size());
        set.bytes.push_back(std::move(text));
    }
    return set;
}

const FileSet& Small() {
    static const FileSet set = MakeSet("small", 1000, 4096);
    return set;
}
const FileSet& Large() {
    static const FileSet set = MakeSet("large", 10, 10u << 20);
    return set;
}

void Report(benchmark::State& state, const FileSet& set) {
    state.SetBytesProcessed(state.iterations() * set.totalBytes);
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(set.paths.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

// The user's way: the list, the folder, the direction, "开始转换".
void RunBatch(benchmark::State& state, const FileSet& set) {
    qvzh& main = platform::FormInstance<qvzh>();
    main.Show();
    pl& batch = platform::FormInstance<pl>();
    batch.Show();
    batch.List1.Clear();
    for (const QString& p : set.paths) batch.List1.AddItem(p);
    batch.Text1.SetText(set.out);
    batch.Combo2.SetText(QStringLiteral("GBK简->BIG5"));
    batch.Check1.SetValue(1);
    batch.Check2.SetValue(0);
    platform::ScriptedDialogs dialogs;  // none is expected; none may wait for a person
    for (auto _ : state) {
        // Each run writes into an empty folder: a copy left by the run before
        // would be asked about.
        state.PauseTiming();
        for (const QString& name : QDir(set.out).entryList(QDir::Files)) QFile::remove(set.out + name);
        state.ResumeTiming();
        batch.Command4_Click();
        QCoreApplication::processEvents();
    }
    if (batch.List2.ListCount() != set.paths.size() || !dialogs.Asked().empty())
        state.SkipWithError("the run did not convert every file");
    Report(state, set);
}

// The engine alone on the same texts, already in memory.
void RunEngine(benchmark::State& state, const FileSet& set) {
    std::vector<std::u16string> texts;
    for (const std::string& b : set.bytes) texts.push_back(codepage::decode936(b));
    for (auto _ : state) {
        for (const std::u16string& t : texts) {
            std::u16string converted = Mod::GbkToBig5(t);
            benchmark::DoNotOptimize(converted.data());
        }
    }
    Report(state, set);
}

// Reading and writing the same files as the run does (code page 936 text in,
// the same text out, replaced by rename), without converting.
void RunReadWrite(benchmark::State& state, const FileSet& set) {
    for (auto _ : state) {
        for (const QString& p : set.paths) {
            QFile in(p);
            in.open(QIODevice::ReadOnly);
            const QByteArray bytes = in.readAll();
            const std::u16string text = codepage::decode936(std::string_view(bytes.constData(), bytes.size()));
            const std::string back = codepage::encode936(text);
            QSaveFile out(QString(set.out + QStringLiteral("rw_") + p.mid(p.lastIndexOf(QLatin1Char('/')) + 1)));
            out.open(QIODevice::WriteOnly);
            out.write(back.data(), static_cast<qint64>(back.size()));
            out.commit();
        }
    }
    Report(state, set);
}

void BM_Batch_Small(benchmark::State& s) { RunBatch(s, Small()); }
void BM_Engine_Small(benchmark::State& s) { RunEngine(s, Small()); }
void BM_ReadWrite_Small(benchmark::State& s) { RunReadWrite(s, Small()); }
void BM_Batch_Large(benchmark::State& s) { RunBatch(s, Large()); }
void BM_Engine_Large(benchmark::State& s) { RunEngine(s, Large()); }
void BM_ReadWrite_Large(benchmark::State& s) { RunReadWrite(s, Large()); }

BENCHMARK(BM_Batch_Small)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Engine_Small)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReadWrite_Small)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Batch_Large)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Engine_Large)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReadWrite_Large)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::RunWindowBenchmarks(argc, argv); }
