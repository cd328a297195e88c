// Writing a QTextDocument as RTF 1.x in code page 936.
//
// Every font goes into the font table with \fcharset134, since all text bytes
// are code page 936; a reader that took a BIG5 font's name as a reason to read
// 950 would otherwise turn the text into nonsense. Runs carry \f, \fs, \b, \i,
// \ul, \strike and \cf, written only where the formatting changes; a font is
// given for East Asian text as well (\dbch\af) and \loch then ends that, so
// that what follows applies to all text.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

#include "codepage/Codepage.h"
#include "platform/Rtf.h"

namespace platform::rtf {
namespace {

constexpr int kMaxHalfPoints = 3276;

struct Props {
    int font = 0;         // index into the font table
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = 0;        // index into the colour table; 0 is the automatic colour

    friend bool operator==(const Props&, const Props&) = default;
};

const char kHex[] = "0123456789abcdef";

void AppendHexByte(std::string& out, unsigned char b) {
    out += "\\'";
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
}

void AppendNumber(std::string& out, long long n) { out += std::to_string(n); }

// Text in RTF's own escapes. A control word written just before the text
// needs a space after it so that the text does not run into it.
class TextWriter {
public:
    explicit TextWriter(std::string& out) : out_(out) {}

    void Word(const char* word) {
        out_ += word;
        delimit_ = true;
    }
    void Word(const char* word, long long n) {
        out_ += word;
        AppendNumber(out_, n);
        delimit_ = true;
    }

    // Text that is not a control word's delimiter (line ends in the source).
    void Raw(const char* s) {
        out_ += s;
        delimit_ = false;
    }

    void Text(const QString& text, bool fontName = false) {
        const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
        const char16_t* end = p + text.size();
        for (; p < end; ++p) Char(*p, fontName);
    }

    // A byte of text in the document's code page, as \'hh.
    void HexByte(unsigned char b) { Byte(b); }

private:
    void Plain(char c) {
        if (delimit_) {
            out_ += ' ';
            delimit_ = false;
        }
        out_ += c;
    }

    void Symbol(const char* s) {
        out_ += s;
        delimit_ = false;
    }

    void Byte(unsigned char b) {
        AppendHexByte(out_, b);
        delimit_ = false;
    }

    void Unicode(char16_t c) {
        // \uN takes a signed 16-bit number; "?" is the fallback for readers
        // that do not know \u.
        out_ += "\\u";
        AppendNumber(out_, c >= 0x8000 ? static_cast<long long>(c) - 0x10000 : c);
        out_ += '?';
        delimit_ = false;
    }

    // Characters with words or symbols of their own in text (not in names,
    // where readers would drop them).
    bool Special(char16_t c) {
        switch (c) {
            case QChar::LineSeparator: Word("\\line"); return true;
            case 0x00A0: Symbol("\\~"); return true;
            case 0x00AD: Symbol("\\-"); return true;
            case 0x2011: Symbol("\\_"); return true;
            default: return false;
        }
    }

    void Char(char16_t c, bool fontName) {
        if (c < 0x80) {
            switch (c) {
                case u'\\': Symbol("\\\\"); return;
                case u'{': Symbol("\\{"); return;
                case u'}': Symbol("\\}"); return;
                case u'\t':
                    if (!fontName) {
                        Word("\\tab");
                        return;
                    }
                    break;
                case u';':
                    if (fontName) {  // ';' ends a name in the font table
                        Byte(';');
                        return;
                    }
                    break;
                default: break;
            }
            if (c < 0x20 || c == 0x7F) Byte(static_cast<unsigned char>(c));
            else Plain(static_cast<char>(c));
            return;
        }
        if (!fontName && Special(c)) return;
        // A character goes out as its code page 936 bytes only when those bytes
        // read back as the same character on their own. A byte that is the
        // lead of a double-byte code (the stray bytes the code page keeps as
        // private-use characters) would join the next character's bytes, so
        // such characters, and all that code page 936 lacks, are written as \uN.
        bytes_.clear();
        codepage::appendEncoded936(bytes_, c);
        const auto b0 = static_cast<unsigned char>(bytes_[0]);
        if (bytes_.size() == 2) {
            const auto b1 = static_cast<unsigned char>(bytes_[1]);
            if (codepage::decode936Pair(b0, b1) == c) {
                Byte(b0);
                Byte(b1);
                return;
            }
        } else if (b0 >= 0x80 && (b0 < 0x81 || b0 > 0xFE) && codepage::decode936Byte(b0) == c) {
            Byte(b0);
            return;
        }
        Unicode(c);
    }

    std::string& out_;
    std::string bytes_;
    bool delimit_ = false;
};

class Writer {
public:
    explicit Writer(const QTextDocument& doc) : doc_(doc), default_(doc.defaultFont()) {
        defaultFamily_ = default_.families().value(0, default_.family());
        defaultPoints_ = default_.pointSizeF() > 0   ? default_.pointSizeF()
                         : default_.pixelSize() > 0 ? default_.pixelSize() * 0.75
                                                    : 12.0;
        FontIndex(defaultFamily_);  // \deff0
    }

    QByteArray Write() {
        std::string body;
        body.reserve(static_cast<std::size_t>(doc_.characterCount()) * 4 + 64);
        TextWriter text(body);
        bool first = true;
        Props current;
        for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
            bool empty = true;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid()) continue;
                Change(text, first, current, PropsOf(fragment.charFormatIndex(), fragment.charFormat()));
                text.Text(fragment.text());
                empty = false;
            }
            // An empty paragraph keeps its formatting for what is typed into it.
            if (empty) Change(text, first, current, PropsOf(-1, block.charFormat()));
            // A break the box holds for a bare LF goes out as a line break, which
            // reads back as that LF; the last block has no break of its own.
            // A break it holds for a bare CR goes out as that byte, which reads
            // back as that break.
            const bool last = !block.next().isValid();
            if (!last && block.blockFormat().boolProperty(kBareCarriageReturn))
                text.HexByte('\r');
            else
                text.Word(!last && block.blockFormat().boolProperty(kBareLineFeed) ? "\\line" : "\\par");
            text.Raw("\r\n");
        }

        std::string out;
        out.reserve(body.size() + 1024);
        out += "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl";
        TextWriter header(out);
        for (std::size_t i = 0; i < fonts_.size(); ++i) {
            out += "{\\f";
            AppendNumber(out, static_cast<long long>(i));
            header.Raw("\\fnil\\fcharset134 ");
            header.Text(fonts_[i], true);
            out += ";}";
        }
        out += "}\r\n{\\colortbl ;";
        for (QRgb rgb : colors_) {
            out += "\\red";
            AppendNumber(out, qRed(rgb));
            out += "\\green";
            AppendNumber(out, qGreen(rgb));
            out += "\\blue";
            AppendNumber(out, qBlue(rgb));
            out += ';';
        }
        out += "}\r\n\\viewkind4\\uc1\\pard";
        out += body;
        out += "}\r\n";
        return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
    }

private:
    int FontIndex(const QString& family) {
        const auto it = fontIndex_.constFind(family);
        if (it != fontIndex_.constEnd()) return it.value();
        const int index = static_cast<int>(fonts_.size());
        fonts_.push_back(family);
        fontIndex_.insert(family, index);
        return index;
    }

    int ColorIndex(QRgb rgb) {
        const auto it = colorIndex_.constFind(rgb);
        if (it != colorIndex_.constEnd()) return it.value();
        colors_.push_back(rgb);
        const int index = static_cast<int>(colors_.size());  // 0 is the automatic colour
        colorIndex_.insert(rgb, index);
        return index;
    }

    // What a format comes to, with the document's default font where it
    // leaves a property unset. Formats are shared, so look each up once.
    Props PropsOf(int formatIndex, const QTextCharFormat& f) {
        if (formatIndex >= 0) {
            const auto it = cache_.find(formatIndex);
            if (it != cache_.end()) return it->second;
        }
        Props p;
        QString family = f.fontFamilies().toStringList().value(0);
        if (family.isEmpty()) family = f.property(QTextFormat::FontFamily).toString();  // set the old way
        p.font = FontIndex(family.isEmpty() ? defaultFamily_ : family);
        const double points = f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0
                                  ? f.fontPointSize()
                                  : defaultPoints_;
        p.halfPoints = std::clamp(static_cast<int>(std::lround(points * 2)), 1, kMaxHalfPoints);
        const int weight = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() : default_.weight();
        p.bold = weight > QFont::Medium;
        p.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : default_.italic();
        p.underline = f.hasProperty(QTextFormat::TextUnderlineStyle) || f.hasProperty(QTextFormat::FontUnderline)
                          ? f.fontUnderline()
                          : default_.underline();
        p.strike = f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : default_.strikeOut();
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            p.color = ColorIndex(f.foreground().color().rgb() & 0xFFFFFF);
        if (formatIndex >= 0) cache_.emplace(formatIndex, p);
        return p;
    }

    static void Change(TextWriter& w, bool& first, Props& current, const Props& p) {
        if (!first && p == current) return;
        if (first || p.font != current.font) {
            // The font of East Asian text too: word processors keep it apart and
            // would show Chinese in a font of their own choosing otherwise.
            w.Word("\\f", p.font);
            w.Word("\\dbch\\af", p.font);
            w.Word("\\loch");
        }
        if (first || p.halfPoints != current.halfPoints) w.Word("\\fs", p.halfPoints);
        if (first || p.bold != current.bold) w.Word(p.bold ? "\\b" : "\\b0");
        if (first || p.italic != current.italic) w.Word(p.italic ? "\\i" : "\\i0");
        if (first || p.underline != current.underline) w.Word(p.underline ? "\\ul" : "\\ulnone");
        if (first || p.strike != current.strike) w.Word(p.strike ? "\\strike" : "\\strike0");
        if (first || p.color != current.color) w.Word("\\cf", p.color);
        current = p;
        first = false;
    }

    const QTextDocument& doc_;
    const QFont default_;
    QString defaultFamily_;
    double defaultPoints_ = 12.0;
    std::vector<QString> fonts_;
    QHash<QString, int> fontIndex_;
    std::vector<QRgb> colors_;
    QHash<QRgb, int> colorIndex_;
    std::unordered_map<int, Props> cache_;
};

}  // namespace

QByteArray Write(const QTextDocument& doc) { return Writer(doc).Write(); }

}  // namespace platform::rtf
