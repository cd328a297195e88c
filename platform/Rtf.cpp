// Reading RTF into a QTextDocument: the core reader makes runs, and each run
// becomes text with one character format.
#include "platform/Rtf.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/RtfReader.h"

namespace platform::rtf {
namespace {

QTextCharFormat ToCharFormat(const RunFormat& f, const std::vector<std::u16string>& fonts) {
    QTextCharFormat format;
    if (f.font >= 0 && static_cast<std::size_t>(f.font) < fonts.size() && !fonts[f.font].empty())
        format.setFontFamilies(QStringList{QString::fromStdU16String(fonts[f.font])});
    format.setFontPointSize(f.halfPoints / 2.0);
    format.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(f.italic);
    format.setFontUnderline(f.underline);
    format.setFontStrikeOut(f.strike);
    if (f.hasColor)
        format.setForeground(QColor((f.rgb >> 16) & 0xFF, (f.rgb >> 8) & 0xFF, f.rgb & 0xFF));
    return format;
}

// The run's text as the document holds it: a bare line feed is a line break
// inside the paragraph (a bare carriage return ends the block, see Read).
QString DocumentText(std::u16string_view text) {
    QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    for (QChar& c : s)
        if (c == u'\n') c = QChar(QChar::LineSeparator);
    return s;
}

}  // namespace

bool IsRtf(const QByteArray& bytes) { return bytes.startsWith("{\\rtf"); }

void Read(const QByteArray& bytes, QTextDocument& doc) {
    const ParsedRtf parsed = Parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));

    // Loading replaces everything; an undo history of the load itself would only
    // cost memory and time.
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    bool first = true;
    for (const Run& run : parsed.runs) {
        const QTextCharFormat format = ToCharFormat(run.format, parsed.fonts);
        if (first) {
            cursor.setBlockCharFormat(format);
            first = false;
        }
        std::u16string_view rest = run.text;
        while (true) {
            const std::size_t brk = rest.find_first_of(u"\r" + std::u16string(1, kParagraphBreak));
            const std::u16string_view part = rest.substr(0, brk);
            if (!part.empty()) cursor.insertText(DocumentText(part), format);
            if (brk == std::u16string_view::npos) break;
            if (rest[brk] == u'\r') {
                // A bare carriage return ends its line, as it does in the box's
                // plain text.
                QTextBlockFormat ending = cursor.blockFormat();
                ending.setProperty(kBareCarriageReturn, true);
                cursor.setBlockFormat(ending);
            }
            cursor.insertBlock(QTextBlockFormat(), format);
            rest.remove_prefix(brk + 1);
        }
    }
    cursor.endEditBlock();
    doc.setUndoRedoEnabled(undo);
}

}  // namespace platform::rtf
