// Loading and saving a 5 MiB RTF document (Chinese text whose formatting
// changes every few words), against Qt's own rich-text form, HTML, on the same
// document as the peer. Run by hand, never as a test.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>
#include <string>

#include "BenchText.h"
#include "codepage/Codepage.h"
#include "platform/Rtf.h"
#include "platform/RtfReader.h"

namespace {

constexpr qsizetype kRtfBytes = 5 << 20;

// A document of Chinese text (CR LF lines become paragraphs) in runs of 8 to
// 40 characters, each with other formatting: font, size, bold, italic,
// underline, colour.
std::unique_ptr<QTextDocument> MakeDocument(std::size_t gbkBytes) {
    const std::u16string text = codepage::decode936(bench::MakeGbkText(gbkBytes));
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc.get());
    const QStringList fonts = {QString::fromUtf16(u"宋体"), "MingLiU", "Arial", QString::fromUtf16(u"黑体")};
    const QColor colors[] = {QColor(0, 0, 0), QColor(255, 0, 0), QColor(0, 0, 255)};
    std::size_t pos = 0;
    for (unsigned run = 0; pos < text.size(); ++run) {
        const std::size_t n = std::min<std::size_t>(8 + (run * 7) % 33, text.size() - pos);
        QTextCharFormat f;
        f.setFontFamilies({fonts[run % fonts.size()]});
        f.setFontPointSize(9 + (run % 5) * 1.5);
        f.setFontWeight(run % 3 == 0 ? QFont::Bold : QFont::Normal);
        f.setFontItalic(run % 4 == 1);
        f.setFontUnderline(run % 7 == 2);
        if (run % 5 != 0) f.setForeground(colors[run % 3]);
        QString part = QString::fromStdU16String(text.substr(pos, n));
        part.replace("\r\n", QString(QChar::ParagraphSeparator));
        cursor.insertText(part, f);
        pos += n;
    }
    return doc;
}

struct Fixture {
    std::unique_ptr<QTextDocument> doc;
    QByteArray rtf;
    QString html;
};

// Sized so that the RTF comes to about 5 MiB.
const Fixture& Data() {
    static const Fixture data = [] {
        Fixture f;
        std::size_t gbk = 1 << 20;
        for (int i = 0; i < 3; ++i) {
            f.doc = MakeDocument(gbk);
            f.rtf = platform::rtf::Write(*f.doc);
            gbk = static_cast<std::size_t>(static_cast<double>(gbk) * kRtfBytes / f.rtf.size());
        }
        f.html = f.doc->toHtml();
        return f;
    }();
    return data;
}

void Report(benchmark::State& state, qsizetype bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["chars"] = static_cast<double>(Data().doc->characterCount());
}

void BM_Rtf_Save(benchmark::State& state) {
    const Fixture& d = Data();
    for (auto _ : state) {
        QByteArray rtf = platform::rtf::Write(*d.doc);
        benchmark::DoNotOptimize(rtf.data());
    }
    Report(state, d.rtf.size());
}

void BM_Rtf_Load(benchmark::State& state) {
    const Fixture& d = Data();
    QTextDocument doc;
    for (auto _ : state) {
        platform::rtf::Read(d.rtf, doc);
        benchmark::ClobberMemory();
    }
    Report(state, d.rtf.size());
}

// The reader's core alone: how much of loading is parsing.
void BM_Rtf_Parse(benchmark::State& state) {
    const Fixture& d = Data();
    for (auto _ : state) {
        auto parsed = platform::rtf::Parse(std::string_view(d.rtf.constData(), d.rtf.size()));
        benchmark::DoNotOptimize(parsed.runs.data());
    }
    Report(state, d.rtf.size());
}

// Peer: Qt's HTML of the same document (its size differs; MB/s is of its own bytes).
void BM_QtHtml_Save(benchmark::State& state) {
    const Fixture& d = Data();
    for (auto _ : state) {
        QString html = d.doc->toHtml();
        benchmark::DoNotOptimize(html.data());
    }
    Report(state, d.html.size() * 2);
}

void BM_QtHtml_Load(benchmark::State& state) {
    const Fixture& d = Data();
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    for (auto _ : state) {
        doc.setHtml(d.html);
        benchmark::ClobberMemory();
    }
    Report(state, d.html.size() * 2);
}

BENCHMARK(BM_Rtf_Save)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QtHtml_Save)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rtf_Load)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rtf_Parse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QtHtml_Load)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
