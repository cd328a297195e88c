// libFuzzer target for the RTF reader. Each input is read twice:
// - by the core parser alone, checking what it hands on (font indexes inside
//   the table, sizes in range, no empty runs, no two neighbouring runs alike);
// - into a QTextDocument, which is then written as RTF and read again: the
//   text and its formatting must come back the same, so the writer is fuzzed
//   through whatever the reader can make.
// Built by tests/fuzz/build.sh; not part of the normal build or test run.
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/Rtf.h"
#include "platform/RtfReader.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "rtf_reader_fuzz: %s\n", what);
        std::abort();
    }
}

void CheckParsed(const platform::rtf::ParsedRtf& parsed) {
    const platform::rtf::RunFormat* previous = nullptr;
    for (const auto& run : parsed.runs) {
        Check(!run.text.empty(), "empty run");
        Check(run.format.font >= -1 && run.format.font < static_cast<int>(parsed.fonts.size()), "font index");
        Check(run.format.halfPoints >= 1 && run.format.halfPoints <= 3276, "font size");
        Check(run.format.rgb <= 0xFFFFFF, "colour");
        Check(previous == nullptr || !(*previous == run.format), "two runs alike");
        previous = &run.format;
    }
}

struct Span {
    QString text;
    QString family;
    double points;
    int weight;
    bool italic, underline, strike;
    std::optional<QRgb> color;
    bool operator==(const Span&) const = default;
};

// The document as the box shows it: text with resolved formatting, cut where
// the formatting changes.
std::vector<Span> Spans(const QTextDocument& doc) {
    std::vector<Span> spans;
    const QFont def = doc.defaultFont();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b != doc.begin()) {
            if (spans.empty()) spans.push_back({});
            spans.back().text += "\r\n";
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat c = f.charFormat();
            Span s{f.text(),
                   c.fontFamilies().toStringList().value(0, def.family()),
                   c.fontPointSize() > 0 ? c.fontPointSize() : def.pointSizeF(),
                   c.hasProperty(QTextFormat::FontWeight) ? c.fontWeight() : def.weight(),
                   c.fontItalic(),
                   c.fontUnderline(),
                   c.fontStrikeOut(),
                   {}};
            if (c.hasProperty(QTextFormat::ForegroundBrush)) s.color = c.foreground().color().rgb();
            if (!spans.empty()) {
                Span& last = spans.back();
                Span probe = s;
                probe.text = last.text;
                if (probe == last) {
                    last.text += s.text;
                    continue;
                }
            }
            spans.push_back(s);
        }
    }
    return spans;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckParsed(platform::rtf::Parse(bytes));

    QTextDocument first;
    platform::rtf::Read(QByteArray(bytes.data(), static_cast<qsizetype>(size)), first);
    const QByteArray rtf = platform::rtf::Write(first);
    Check(platform::rtf::IsRtf(rtf), "written RTF does not start with {\\rtf");
    QTextDocument second;
    platform::rtf::Read(rtf, second);
    Check(first.toRawText() == second.toRawText(), "text changed on the way through RTF");
    Check(Spans(first) == Spans(second), "formatting changed on the way through RTF");
    return 0;
}
