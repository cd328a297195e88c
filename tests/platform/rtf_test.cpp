// RTF reading and writing for the rich-text box, without the widget.
#include <QColor>
#include <QFile>
#include <QFont>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Rtf.h"
#include "platform/RtfReader.h"

namespace {

using platform::rtf::IsRtf;
using platform::rtf::Parse;
using platform::rtf::ParsedRtf;
using platform::rtf::Read;
using platform::rtf::Write;

// ---- the box's view of a document ----

// What the break after a block reads as in the box's Text.
const char16_t* Ending(const QTextBlock& b) {
    // A bare LF flag wins over a bare CR flag. A block with neither flag, which includes the last
    // block and any block with a default block format, ends in CR LF.
    if (b.blockFormat().boolProperty(platform::rtf::kBareLineFeed)) return u"\n";
    if (b.blockFormat().boolProperty(platform::rtf::kBareCarriageReturn)) return u"\r";
    return u"\r\n";
}

// The box's Text: paragraphs joined by CR LF, or by a bare LF or CR after a
// block marked so; U+2028 a bare LF.
std::u16string BoxText(const QTextDocument& doc) {
    // Each block after the first is preceded by the ending of the block before it, so N blocks
    // give N-1 breaks. For example, blocks "a" (no flag) and "" give "a\r\n", and a single empty
    // block gives "".
    std::u16string text;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b != doc.begin()) text += Ending(b.previous());
        // A U+2028 inside a block reads as LF, the same character an LF-flagged block ending
        // gives, so both kinds of break compare equal in text.
        for (QChar c : b.text()) text += c == QChar::LineSeparator ? u'\n' : c.unicode();
    }
    return text;
}

// Fills a document the way the box does from Text.
void SetBoxText(QTextDocument& doc, std::u16string_view text, const QTextCharFormat& format = {}) {
    // Moving to End makes each call append. The round-trip test relies on this, calling it once
    // per piece with that piece's format to build one document.
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    QString run;
    // Buffered characters go in with one insertText using the caller's format. An empty buffer
    // inserts nothing, so two breaks in a row leave an empty block between them.
    auto flush = [&] {
        if (!run.isEmpty()) cursor.insertText(run, format);
        run.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n' || c == u'\r') {
            flush();
            // A CR directly followed by LF is one break, and the ++i below consumes the LF.
            // Example: in "a\r\nb", at i=1 crLf is true and i skips to 2, so "b" starts the next
            // block. A CR at the very end is bare.
            const bool crLf = c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
            // The ending flag goes on the block being closed, which is where Ending() looks when
            // it reads b.previous(). A CR LF break sets neither flag.
            QTextBlockFormat ending;
            if (c == u'\n') ending.setProperty(platform::rtf::kBareLineFeed, true);
            if (c == u'\r' && !crLf) ending.setProperty(platform::rtf::kBareCarriageReturn, true);
            cursor.setBlockFormat(ending);
            // The new block starts from a default block format so the closed block's flag doesn't
            // carry over. The char format is passed so an empty block still has the piece's
            // formatting for Spans to fall back on.
            cursor.insertBlock(QTextBlockFormat(), format);
            if (crLf) ++i;
        } else {
            run += QChar(c);
        }
    }
    flush();
}

// A stretch of text with one formatting, properties resolved against the
// document's default font the way the box shows them.
struct Span {
    std::u16string text;
    QString family;
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::optional<QRgb> color;  // none: the automatic colour

    // Compares everything except text. Spans uses it to merge neighbours, and operator== adds the
    // text. points is compared as an exact double, which works for the halves the tests use, such
    // as 10.5.
    bool SameFormat(const Span& o) const {
        return family == o.family && points == o.points && bold == o.bold && italic == o.italic &&
               underline == o.underline && strike == o.strike && color == o.color;
    }
    friend bool operator==(const Span& a, const Span& b) { return a.text == b.text && a.SameFormat(b); }
    // GoogleTest finds PrintTo by argument-dependent lookup and uses it in failure messages, so a
    // mismatch shows text, family, size and styles instead of raw bytes.
    friend void PrintTo(const Span& s, std::ostream* os) {
        *os << '"' << QString::fromStdU16String(s.text).toStdString() << "\" " << s.family.toStdString() << ' '
            << s.points << "pt" << (s.bold ? " bold" : "") << (s.italic ? " italic" : "")
            << (s.underline ? " underline" : "") << (s.strike ? " strike" : "");
        if (s.color) *os << " #" << QColor(*s.color).name().toStdString();
    }
};

// Each property falls back to the default font only when the format leaves it unset, so a span
// shows what the box would display, not just what the format stores.
Span Resolve(const QTextCharFormat& f, const QFont& def) {
    Span s;
    // fontFamilies() holds a string list; its first entry is the family, and an empty or missing
    // list means the default font's family.
    s.family = f.fontFamilies().toStringList().value(0, def.family());
    // An unset point size reads as 0, so any size of 0 or below takes the default's size.
    s.points = f.fontPointSize() > 0 ? f.fontPointSize() : def.pointSizeF();
    // Bold means a weight above Medium (500), so DemiBold and heavier count and Medium itself does
    // not.
    s.bold = (f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() : def.weight()) > QFont::Medium;
    s.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : def.italic();
    // Underline and strike-out are not resolved against the default font; an unset property reads
    // as false.
    s.underline = f.fontUnderline();
    s.strike = f.fontStrikeOut();
    // Only an explicit brush gives a colour; an absent or NoBrush foreground is the automatic
    // colour. Masking off alpha leaves 0xRRGGBB, so red compares as 0xFF0000.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        s.color = f.foreground().color().rgb() & 0xFFFFFF;
    return s;
}

// The document's text cut where the formatting changes; paragraph breaks are
// "\r\n" within the text of the span before them.
std::vector<Span> Spans(const QTextDocument& doc) {
    std::vector<Span> spans;
    // Appends to the last span when only the text differs, so fragment boundaries that Qt keeps
    // for other reasons, such as block boundaries, don't split a span.
    auto add = [&spans](Span s) {
        if (!spans.empty() && spans.back().SameFormat(s)) spans.back().text += s.text;
        else spans.push_back(std::move(s));
    };
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b != doc.begin()) {
            // If every earlier block was empty there is no span yet to hold the break, so one is
            // made from the previous block's char format. This is why SetBoxText sets that format
            // on each new block.
            if (spans.empty()) add(Resolve(b.previous().charFormat(), doc.defaultFont()));
            // The break joins the span before it. For "\b a\par\par\b0 b", both CR LFs go onto
            // bold "a", giving "a\r\n\r\n" and then a plain "b".
            spans.back().text += Ending(b.previous());
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            Span s = Resolve(fragment.charFormat(), doc.defaultFont());
            for (QChar c : fragment.text()) s.text += c == QChar::LineSeparator ? u'\n' : c.unicode();
            add(std::move(s));
        }
    }
    return spans;
}

// Returned on the heap because QTextDocument is a QObject and so can be neither copied nor moved
// out.
std::unique_ptr<QTextDocument> ReadRtf(const QByteArray& rtf) {
    auto doc = std::make_unique<QTextDocument>();
    Read(rtf, *doc);
    return doc;
}

std::u16string ReadText(const QByteArray& rtf) { return BoxText(*ReadRtf(rtf)); }

// Builds an expected span with every style off and the automatic colour. The helpers below each
// take a copy and set one property, so they nest as Italic(Bold(S(...))).
Span S(std::u16string text, const QString& family, double points) {
    Span s;
    s.text = std::move(text);
    s.family = family;
    s.points = points;
    return s;
}
Span Bold(Span s) { s.bold = true; return s; }
Span Italic(Span s) { s.italic = true; return s; }
Span Under(Span s) { s.underline = true; return s; }
Span Strike(Span s) { s.strike = true; return s; }
Span Colored(Span s, QRgb rgb) { s.color = rgb; return s; }

// The families the tests expect for Doc()'s f0 and f1; the formatting table's default text
// resolves to kSong and \f1 text to kMing.
const QString kSong = QString::fromUtf16(u"宋体");
const QString kMing = QString::fromUtf16(u"細明體");

// A header with a GBK font (f0, the default), a BIG5 font (f1), a font of the
// ANSI character set (f2) and a colour table of red and blue.
QByteArray Doc(const char* body, const char* head = R"(\ansi\ansicpg936)") {
    // The body goes after the tables and before one closing brace, so a body with its own closing
    // braces can end the document early. The "text after the document's group" case uses this.
    return QByteArray(R"({\rtf1)") + head +
           R"(\deff0{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}{\f1\fmodern\fcharset136 \'b2\'d3\'a9\'fa\'c5\'e9;})"
           R"({\f2\fswiss\fcharset0 Arial;}})"
           R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})" +
           body + "}";
}

// ---- reading: text ----

TEST(RtfRead, RecognisesRtfByItsFirstBytes) {
    // Recognition is a case-sensitive prefix test: "{\rtf" with nothing before it is enough, the
    // version digit is optional, and uppercase, a leading space, a shorter prefix or empty input
    // are rejected.
    EXPECT_TRUE(IsRtf("{\\rtf1\\ansi x}"));
    EXPECT_TRUE(IsRtf("{\\rtf"));
    EXPECT_FALSE(IsRtf(" {\\rtf1}"));
    EXPECT_FALSE(IsRtf("{\\RTF1}"));
    EXPECT_FALSE(IsRtf("{\\rt"));
    EXPECT_FALSE(IsRtf(""));
}

TEST(RtfRead, TextTable) {
    struct Case {
        const char* name;
        QByteArray rtf;
        std::u16string text;
    };
    // Each case reads through Read into a Qt document and compares the box text. Paragraph breaks
    // come out as CR LF, and \line comes out as a bare LF.
    const std::vector<Case> cases = {
        {"plain ASCII", Doc(R"(\f2 Hello, world)"), u"Hello, world"},
        {"GBK bytes in a charset 134 font", Doc(R"(\f0 \'c4\'e3\'ba\'c3)"), u"你好"},
        {"BIG5 bytes in a charset 136 font", Doc(R"(\f1 \'a7\'41\'a6\'6e)"), u"你好"},
        {"charset 0 font takes \\ansicpg 936", Doc(R"(\f2 \'d6\'d0\'ce\'c4)"), u"中文"},
        {"charset 0 font takes \\ansicpg 950", Doc(R"(\f2 \'a4\'a4\'a4\'e5)", R"(\ansi\ansicpg950)"), u"中文"},
        {"charset 0 font takes \\ansicpg 1252", Doc(R"(\f2 caf\'e9 \'80)", R"(\ansi\ansicpg1252)"), u"café €"},
        {"no \\ansicpg means 936", Doc(R"(\f2 \'d6\'d0)", R"(\ansi)"), u"中"},
        {"the same bytes change with the font", Doc(R"(\f0 \'a4\'a4{\f1 \'a4\'a4})"), u"い中"},
        {"a pair split across a line end", Doc("\\f0 \\'d6\r\n\\'d0"), u"中"},
        {"a pair whose second byte is plain text", Doc(R"(\f0 \'81@\'81A)"), u"丂丄"},
        {"raw 8-bit bytes are code page bytes", Doc("\\f0 \xd6\xd0\xce\xc4"), u"中文"},
        {"a lone lead byte before ASCII", Doc(R"(\f0 \'d6 x)"), u"\xF8D6 x"},
        {"\\u with the default fallback of one", Doc(R"(\u20320?\u22909?!)"), u"你好!"},
        {"\\uc2 skips two fallback bytes", Doc(R"(\uc2\u20320\'c4\'e3\u22909\'ba\'c3!)"), u"你好!"},
        {"\\uc0 skips nothing", Doc(R"(\uc0\u20320!)"), u"你!"},
        {"negative \\u and surrogate pairs", Doc(R"(\u-10179?\u-8704?\u-1920?)"), u"😀\xF880"},
        {"a fallback control word is skipped", Doc(R"(\u8364\emdash!)"), u"€!"},
        {"a group ends the fallback", Doc(R"({\uc3\u20320}xy)"), u"你xy"},
        {"\\uc is restored with the group", Doc(R"({\uc2 a}\u20320?b)"), u"a你b"},
        {"\\par, \\line and \\tab", Doc(R"(a\par b\line c\tab d)"), u"a\r\nb\nc\td"},
        {"a last \\par closes the last paragraph", Doc(R"(a\par b\par)"), u"a\r\nb"},
        {"empty paragraphs", Doc(R"(\par\par a\par\par\par)"), u"\r\n\r\na\r\n\r\n"},
        {"a backslash before a line end is \\par", Doc("a\\\nb"), u"a\r\nb"},
        {"control bytes", Doc(R"(a\'0db\'0ac\'01d\'00e)"), u"a\rb\nc\x01" u"d" + std::u16string(1, u'\0') + u"e"},
        {"raw control bytes are dropped, a raw tab is a tab", Doc("a\x01\x1f\tb"), u"a\tb"},
        {"escaped symbols", Doc(R"(\\\{\}\~\-\_)"), u"\\{}\xA0\xAD\x2011"},
        {"symbol words",
         Doc(R"(\emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\emspace\enspace\qmspace\zwj\zwnj)"),
         u"\x2014\x2013\x2022\x2018\x2019\x201C\x201D\x2003\x2002\x2005\x200D\x200C"},
        {"control words end at a space, digits or a symbol", Doc(R"(\f2  a\b1x\b0 \'41)"), u" axA"},
        {"unknown words are ignored, their text is kept", Doc(R"({\lang2052\noproof\foo12 x}y)"), u"xy"},
        {"\\* destinations are skipped", Doc(R"(a{\*\foo hidden {nested} text}b{\*\fldinst X}c)"), u"abc"},
        {"known destinations are skipped",
         Doc(R"(a{\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}}b{\pict\pngblip 89504e47}c)"
             R"({\object\objemb{\*\objclass P}{\objdata 0102}}d{\header H}{\footer F}{\headerl L}{\footerr R}e)"),
         u"abcde"},
        {"a field shows its result", Doc(R"({\field{\*\fldinst HYPERLINK "x"}{\fldrslt Link}})"), u"Link"},
        {"binary data is skipped, braces and all", Doc("A{\\pict\\bin6 }}{{\\\\}B"), u"AB"},
        {"text after the document's group is not read", Doc("a") + "b}{c", u"a"},
        {"the old font table form without groups",
         QByteArray(R"({\rtf1{\fonttbl\f0\fnil\fcharset136 x;\f1\fnil\fcharset134 y;}\f0\'a4\'a4\f1\'d6\'d0})"),
         u"中中"},
    };
    // SCOPED_TRACE adds the case name to every failure inside the loop, since one test covers all
    // rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadText(c.rtf), c.text);
    }
}

TEST(RtfRead, FontNamesAndTheirTextInTheFontsOwnCharset) {
    // Each Windows character set has its code page; \fcharset134 and 136 are
    // GBK and BIG5 as before. Raw ASCII trail bytes, as word processors leave
    // them, belong to the double-byte character before them.
    const struct {
        int charset;
        const char* name;  // as the font table writes it
        const char16_t* expectedName;
        const char* text;
        const char16_t* expectedText;
    } cases[] = {
        {128, R"(\'91\'76\'91\'cc)", u"宋体", R"(\'82\'a0\'83A\'8a\'bf)", u"あア漢"},
        {129, R"(\'b1\'bc\'b8\'b2)", u"굴림", R"(\'c7\'d1\'b1\'b9\'be\'ee)", u"한국어"},
        {130, R"(\'a4a\'c8w)", u"바탕", R"(\'d0e\'8bi)", u"한글"},
        {161, "Arial", u"Arial", R"(\'c5\'eb\'eb\'e7\'ed\'e9\'ea\'dc)", u"Ελληνικά"},
        {162, "Arial", u"Arial", R"(T\'fcrk\'e7e \'f0\'fd\'fe)", u"Türkçe ğış"},
        {177, "David", u"David", R"(\'f2\'e1\'f8\'e9\'fa)", u"עברית"},
        {178, "Arial", u"Arial", R"(\'da\'d1\'c8\'ed)", u"عربي"},
        {186, "Arial", u"Arial", R"(\'c0\'e8\'e6\'eb\'e1)", u"Ąčęėį"},
        {204, R"(\'d2\'e0\'e9\'ec\'f1)", u"Таймс", R"(\'d0\'f3\'f1\'f1\'ea\'e8\'e9)", u"Русский"},
        {222, "Tahoma", u"Tahoma", R"(\'c0\'d2\'c9\'d2\'e4\'b7\'c2)", u"ภาษาไทย"},
        {238, "Arial", u"Arial", R"(\'c8e\'9atina \'f5)", u"Čeština ő"},
        {134, R"(\'cb\'ce\'cc\'e5)", u"宋体", R"(\'d6\'d0\'ce\'c4)", u"中文"},
        {136, R"(\'b2\'d3\'a9\'fa\'c5\'e9)", u"細明體", R"(\'a4\'a4\'a4\'e5)", u"中文"},
        // A byte that starts no character of the code page is not dropped.
        {128, "MS Gothic", u"MS Gothic", R"(a\'a0b)", u"a\xFFFD" u"b"},
    };
    for (const auto& c : cases) {
        // Builds a one-font document whose name and body are both escaped bytes in that charset.
        // Each expectation has no trailing break, so the closing \par adds nothing to the runs'
        // concatenated text.
        const std::string rtf = std::string(R"({\rtf1\ansi\deff0{\fonttbl{\f0\fnil\fcharset)") +
                                std::to_string(c.charset) + " " + c.name + R"(;}}\pard\plain\f0 )" + c.text +
                                R"(\par})";
        // Parse is checked directly, without Qt, so decoding of both the font table and the text
        // is tested at the parser level.
        const ParsedRtf parsed = Parse(rtf);
        ASSERT_EQ(parsed.fonts.size(), 1u) << rtf;
        EXPECT_EQ(parsed.fonts[0], c.expectedName) << rtf;
        std::u16string text;
        for (const auto& run : parsed.runs) text += run.text;
        EXPECT_EQ(text, c.expectedText) << rtf;
    }
    // The example as reported: a font that Shift-JIS spells.
    const ParsedRtf reported = Parse(R"({\rtf1\ansi\deff0{\fonttbl{\f0\fnil\fcharset128 \'91\'76\'91\'cc;}}\pard\plain\f0 x\par})");
    ASSERT_EQ(reported.fonts.size(), 1u);
    EXPECT_EQ(reported.fonts[0], u"宋体");
    const auto doc = ReadRtf(R"({\rtf1\ansi\deff0{\fonttbl{\f0\fnil\fcharset128 \'91\'76\'91\'cc;}}\pard\plain\f0 x\par})");
    EXPECT_EQ(Spans(*doc).front().family, QString::fromUtf16(u"宋体"));
}

// ---- reading: formatting ----

TEST(RtfRead, FormattingTable) {
    const QString arial = "Arial";
    struct Case {
        const char* name;
        QByteArray rtf;
        std::vector<Span> spans;
    };
    // Sizes are \fs halved, so \fs20 is 10 pt and \fs21 is 10.5 pt. \fs999999 is held to 3276 half
    // points, 1638 pt, the bound the random test checks. A bare \fs and \fs0 both read as 12 pt,
    // like unformatted text.
    const std::vector<Case> cases = {
        {"font, size, bold, italic, underline, strike and colour",
         Doc(R"(\f2\fs20 a{\b b{\i c}\ul d}\strike e\strike0\cf1 f\cf2 g\plain h)"),
         {S(u"a", arial, 10), Bold(S(u"b", arial, 10)), Italic(Bold(S(u"c", arial, 10))),
          Under(Bold(S(u"d", arial, 10))), Strike(S(u"e", arial, 10)), Colored(S(u"f", arial, 10), 0xFF0000),
          Colored(S(u"g", arial, 10), 0x0000FF), S(u"h", kSong, 12)}},
        {"the 0 forms and \\ulnone",
         Doc(R"(\b\i\ul\strike a\b0 b\i0 c\ul0 d\ul e\ulnone f\strike0 g)"),
         {Strike(Under(Italic(Bold(S(u"a", kSong, 12))))), Strike(Under(Italic(S(u"b", kSong, 12)))),
          Strike(Under(S(u"c", kSong, 12))), Strike(S(u"d", kSong, 12)), Strike(Under(S(u"e", kSong, 12))),
          Strike(S(u"f", kSong, 12)), S(u"g", kSong, 12)}},
        {"underline kinds and double strike",
         Doc(R"(\uldb a\ulnone\ulwave b\ulnone\striked1 c\striked0 d)"),
         {Under(S(u"ab", kSong, 12)), Strike(S(u"c", kSong, 12)), S(u"d", kSong, 12)}},
        {"groups restore everything",
         Doc(R"(\f2\fs30 a{\f1\fs40\b\i\ul\strike\cf1 b{\plain c}d}e)"),
         {S(u"a", arial, 15), Colored(Strike(Under(Italic(Bold(S(u"b", kMing, 20))))), 0xFF0000),
          S(u"c", kSong, 12), Colored(Strike(Under(Italic(Bold(S(u"d", kMing, 20))))), 0xFF0000),
          S(u"e", arial, 15)}},
        {"\\plain inside a group, then the group ends",
         Doc(R"(\f2\fs30 a{\f1\fs40\b\i\ul\strike\cf1 b\plain c}d)"),
         {S(u"a", arial, 15), Colored(Strike(Under(Italic(Bold(S(u"b", kMing, 20))))), 0xFF0000),
          S(u"c", kSong, 12), S(u"d", arial, 15)}},
        {"colour 0 and colours beyond the table are automatic",
         Doc(R"(\cf1 a\cf0 b\cf9 c)"),
         {Colored(S(u"a", kSong, 12), 0xFF0000), S(u"bc", kSong, 12)}},
        {"a first colour table entry that names a colour",
         QByteArray(R"({\rtf1{\colortbl\red0\green128\blue0;}{\fonttbl{\f0 Arial;}}\cf0 a})"),
         {Colored(S(u"a", arial, 12), 0x008000)}},
        {"sizes: half points, none, absurd",
         Doc(R"(\fs21 a\fs b\fs0 c\fs999999 d)"),
         {S(u"a", kSong, 10.5), S(u"bc", kSong, 12), S(u"d", kSong, 1638)}},
        {"a font the table does not have leaves the document font",
         Doc(R"(\f7 a)"), {S(u"a", QFont().family(), 12)}},
        {"\\deff picks the font of plain text",
         QByteArray(R"({\rtf1\deff1{\fonttbl{\f0 Arial;}{\f1 Courier New;}}a\f0 b\plain c})"),
         {S(u"a", "Courier New", 12), S(u"b", arial, 12), S(u"c", "Courier New", 12)}},
        {"East Asian properties after \\dbch",
         Doc(R"(\f2\fs20{\loch A}{\dbch\af1\afs28\ab\ai \u20013?}{\loch\dbch\f0 \'d6\'d0}{\rtlch\af1\ab x})"),
         {S(u"A", arial, 10), Italic(Bold(S(u"中", kMing, 14))), S(u"中", kSong, 10), S(u"x", arial, 10)}},
        {"\\b applies to East Asian text that has no bold of its own",
         Doc(R"(\f2\b{\dbch\af0 \u20013?}{\dbch\af0\ab0 \u20013?})"),
         {Bold(S(u"中", kSong, 12)), S(u"中", kSong, 12)}},
        {"a font name may be given with \\u and escapes",
         QByteArray(R"({\rtf1{\fonttbl{\f0\fcharset134 A\u-10179?\u-8704?\'3b\{b\~\emdash\'d6\'d0;}}a})"),
         {S(u"a", QString::fromUtf16(u"A😀;{b\xA0—中"), 12)}},
        {"a font name's bytes are in the font's own code page",
         QByteArray(R"({\rtf1\ansicpg1252{\fonttbl{\f0\fcharset136 \'b2\'d3\'a9\'fa\'c5\'e9}{\f1\fcharset0 Caf\'e9;}}a\f1 b})"),
         {S(u"a", kMing, 12), S(u"b", QString::fromUtf16(u"Café"), 12)}},
        {"a font name cut off by the end of the file",
         QByteArray(R"({\rtf1{\fonttbl{\f0 Old;}}\f0 a{\fonttbl{\f0  N\u101?w)"), {S(u"a", "New", 12)}},
        {"paragraph breaks inside formatted text",
         Doc(R"(\b a\par\par\b0 b)"), {Bold(S(u"a\r\n\r\n", kSong, 12)), S(u"b", kSong, 12)}},
    };
    // Compares whole span lists, so both a wrong merge and a wrong split of runs fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Spans(*ReadRtf(c.rtf)), c.spans);
    }
}

TEST(RtfRead, ReplacesWhatTheDocumentHeld) {
    // The document starts with two blocks of other text, so leftover content would show up in the
    // text comparisons.
    QTextDocument doc;
    SetBoxText(doc, u"old\r\ntext");
    Read(Doc(R"(new)"), doc);
    EXPECT_EQ(BoxText(doc), u"new");
    // Even a document with no text must clear the old content, leaving the single empty block
    // every QTextDocument keeps.
    Read("{\\rtf1}", doc);
    EXPECT_EQ(BoxText(doc), u"");
    EXPECT_EQ(doc.blockCount(), 1);
}

// ---- reading: damaged input ----

TEST(RtfRead, DamagedInputShowsWhatCanBeRead) {
    struct Case {
        const char* name;
        QByteArray rtf;
        std::u16string text;
    };
    // Subtracting one drops the string's terminator, so the raw bytes, including the high ones,
    // are the whole input.
    static const char kJunk[] = "{\\rtf1 hello \x01\x02\x7f\xff\xfe world}";
    // 100000 nested groups around "\b x" check that depth alone doesn't stop the reader from
    // reaching " y" after the groups close.
    QByteArray deep = "{\\rtf1 a";
    deep += QByteArray(100000, '{') + "\\b x" + QByteArray(100000, '}') + " y}";
    const std::vector<Case> cases = {
        {"cut off inside a group", "{\\rtf1 abc{\\b def", u"abcdef"},
        {"cut off in a font table", "{\\rtf1{\\fonttbl{\\f0\\fcharset134 Ari", u""},
        {"cut off after a backslash", "{\\rtf1 a\\", u"a"},
        {"cut off in \\'", "{\\rtf1 a\\'", u"a"},
        {"cut off in a control word", "{\\rtf1 a\\par", u"a"},
        {"cut off inside \\bin", "{\\rtf1 a\\bin1000 xyz", u"a"},
        {"extra closing braces", "{\\rtf1 a}}}b", u"a"},
        {"closing braces before any group", "}}{\\rtf1 a}", u"a"},
        {"more opening braces than closing", "{\\rtf1 a{{{b", u"ab"},
        {"huge numbers",
         "{\\rtf1 \\fs99999999999999999999999 a\\u99999999999999999999 b\\uc99999999999999999999 c\\f-99999999999999999 "
         "d\\cf2147483647 e\\'ZZ f\\bin-5 g\\bin99999999999999999999",
         // \u's number is capped (U+FFFF) and its fallback "b" skipped; \'ZZ is no byte.
         u"a\xFFFF" u"cdeZZ fg"},
        {"a control word without end",
         QByteArray("{\\rtf1 x\\") + QByteArray(100000, 'a') + " y}", u"xy"},
        {"deep nesting", deep, u"ax y"},
        {"junk bytes", QByteArray(kJunk, sizeof kJunk - 1), u"hello \x7F\xF8FF\xF8FE world"},
    };
    // Each case must return the readable part rather than empty text or a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadText(c.rtf), c.text);
    }
}

// After 100000 closing braces the bold must be gone again, so each group's saved formatting has to
// come back in order all the way out.
TEST(RtfRead, DeepNestingRestoresFormattingOnTheWayOut) {
    QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}a";
    rtf += QByteArray(100000, '{') + "\\b x" + QByteArray(100000, '}') + "y}";
    EXPECT_EQ(Spans(*ReadRtf(rtf)), (std::vector<Span>{S(u"a", "Arial", 12), Bold(S(u"x", "Arial", 12)),
                                                        S(u"y", "Arial", 12)}));
}

TEST(RtfRead, RandomJunkIsReadAndComesBackTheSame) {
    // A fixed seed gives every run the same 300 inputs, so a failure reproduces.
    QRandomGenerator random(936950);
    // Braces, backslash, quote, star, letters, digits, the minus sign and separators form control
    // words and groups, and the high bytes exercise double-byte decoding.
    const QByteArray alphabet = "{}\\'*abcdefghijklmnopqrstuvwxyz0123456789- ;\r\n\x81\xa4\xff";
    for (int round = 0; round < 300; ++round) {
        QByteArray rtf = "{\\rtf1 ";
        const int n = random.bounded(1, 4000);
        for (int i = 0; i < n; ++i) {
            // Mostly RTF's own characters, so that junk reaches deep into the reader.
            rtf += random.bounded(4) == 0 ? static_cast<char>(random.bounded(256))
                                          : alphabet[random.bounded(alphabet.size())];
        }
        // Parse must keep these rules for any input: no empty runs, a font index of -1 or a valid
        // index into fonts, and a size from 1 to 3276 half points.
        const auto parsed = platform::rtf::Parse(std::string_view(rtf.constData(), rtf.size()));
        for (const auto& run : parsed.runs) {
            ASSERT_FALSE(run.text.empty());
            ASSERT_GE(run.format.font, -1);
            ASSERT_LT(run.format.font, static_cast<int>(parsed.fonts.size()));
            ASSERT_GE(run.format.halfPoints, 1);
            ASSERT_LE(run.format.halfPoints, 3276);
        }
        // The first read turns junk into a normal document; writing and re-reading that result
        // must then give back the same text and spans.
        QTextDocument doc;
        Read(rtf, doc);
        // Whatever came in, it goes out and comes back the same.
        QTextDocument back;
        Read(Write(doc), back);
        ASSERT_EQ(BoxText(back), BoxText(doc)) << rtf.toStdString();
        ASSERT_EQ(Spans(back), Spans(doc)) << rtf.toStdString();
    }
}

TEST(RtfRead, CoreParserKeepsFormatsApart) {
    // A font change splits runs even though the letters are adjacent, so three runs come back: a
    // in font 0, b in font 1, c in font 0.
    const auto parsed = platform::rtf::Parse(R"({\rtf1{\fonttbl{\f0 A;}{\f1 B;}}\f0 a\f1 b\f0 c})");
    ASSERT_EQ(parsed.fonts, (std::vector<std::u16string>{u"A", u"B"}));
    ASSERT_EQ(parsed.runs.size(), 3u);
    EXPECT_EQ(parsed.runs[0].text, u"a");
    EXPECT_EQ(parsed.runs[0].format.font, 0);
    EXPECT_EQ(parsed.runs[1].format.font, 1);
    EXPECT_EQ(parsed.runs[2].text, u"c");
}

// ---- documents LibreOffice wrote (make_fixtures.sh) ----

QByteArray Fixture(const char* name) {
    // The directory comes from the compile-time macro. On failure ADD_FAILURE records an error but
    // lets the test go on with an empty array, which the callers' own checks then reject.
    QFile file(QString(QORVELA_TEST_FIXTURES) + "/rtf/" + name);
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cannot open fixture " << name;
    return file.readAll();
}

TEST(RtfLibreOffice, SimplifiedChineseInGbkFonts) {
    const QByteArray rtf = Fixture("lo_gbk.rtf");
    // Recognition is checked before reading, so a file the reader would not accept fails here
    // rather than in the text comparison.
    ASSERT_TRUE(IsRtf(rtf));
    const auto doc = ReadRtf(rtf);
    EXPECT_EQ(BoxText(*doc), u"简体中文：汉字测试。\r\n粗体标题\r\n普通斜体下划线删除线红色蓝色\r\nASCII text, 9 pt");
    const QString song = QString::fromUtf16(u"华文宋体");
    const QString yahei = QString::fromUtf16(u"微软雅黑");
    // Each paragraph break ends the span before it, which is why "\r\n" closes the first, second
    // and eighth spans.
    EXPECT_EQ(Spans(*doc), (std::vector<Span>{
                               S(u"简体中文：汉字测试。\r\n", song, 12),
                               Bold(S(u"粗体标题\r\n", yahei, 16)),
                               S(u"普通", song, 10.5),
                               Italic(S(u"斜体", song, 10.5)),
                               Under(S(u"下划线", song, 10.5)),
                               Strike(S(u"删除线", song, 10.5)),
                               Colored(S(u"红色", song, 10.5), 0xFF0000),
                               Colored(S(u"蓝色\r\n", song, 10.5), 0x0000FF),
                               S(u"ASCII text, 9 pt", "Arial", 9),
                           }));
}

TEST(RtfLibreOffice, TraditionalChineseInBig5Fonts) {
    const auto doc = ReadRtf(Fixture("lo_big5.rtf"));
    // The bare LF before the last line sits inside one green span, unlike the CR LF paragraph
    // breaks.
    EXPECT_EQ(BoxText(*doc), u"繁體中文：漢字測試。\r\n粗體與斜體\r\n標楷體綠色\n第二行");
    EXPECT_EQ(Spans(*doc), (std::vector<Span>{
                               S(u"繁體中文：漢字測試。\r\n", "MingLiU", 12),
                               Bold(S(u"粗體", "PMingLiU", 14)),
                               S(u"與", "PMingLiU", 14),
                               Italic(S(u"斜體\r\n", "PMingLiU", 14)),
                               Colored(S(u"標楷體綠色\n第二行", "DFKai-SB", 20), 0x008000),
                           }));
}

TEST(RtfLibreOffice, ChineseFontNamesDeclaredAsShiftJis) {
    // LibreOffice declares each of these names with the first of Shift-JIS,
    // GBK and BIG5 that can spell it: all of them as \fcharset128.
    const QByteArray rtf = Fixture("lo_fonts.rtf");
    // Confirms the file declares the first name with \fcharset128, so the test goes through the
    // declared-charset path.
    ASSERT_TRUE(rtf.contains("\\fcharset128 \\'91\\'76\\'91\\'cc;"));
    const auto doc = ReadRtf(rtf);
    const char16_t* names[] = {u"宋体", u"黑体", u"楷体", u"新宋体", u"細明體", u"新細明體", u"標楷體", u"微軟正黑體"};
    std::u16string text;
    std::vector<Span> expected;
    for (const char16_t* name : names) {
        const std::u16string line = std::u16string(name) + u"：";
        expected.push_back(S(line, QString::fromUtf16(name), 12));
    }
    const std::vector<Span> spans = Spans(*doc);
    // Streaming the text length on failure helps tell lost text from spans that merged or split.
    ASSERT_EQ(spans.size(), std::size(names)) << BoxText(*doc).size();
    // Only each span's start is compared, because a span also holds the rest of its line and the
    // break after it.
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(spans[i].family, QString::fromUtf16(names[i])) << i;
        EXPECT_TRUE(spans[i].text.starts_with(std::u16string(names[i]) + u"：")) << i;
        EXPECT_EQ(spans[i].points, 12) << i;
    }
    EXPECT_EQ(BoxText(*doc), u"宋体：简体中文。\r\n黑体：标题。\r\n楷体：正文。\r\n新宋体：代码。\r\n"
                             u"細明體：繁體。\r\n新細明體：內文。\r\n標楷體：書法。\r\n微軟正黑體：介面。");
}

// ---- writing ----

TEST(RtfWrite, WritesCodePage936WithEscapes) {
    QTextDocument doc;
    // A 9 pt default font is written as \fs18, twice the point size, as the check below shows.
    doc.setDefaultFont(QFont(kSong, 9));
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    red.setFontFamilies({"MingLiU"});
    SetBoxText(doc, u"a\\{}中😀₩");
    // Appending with SetBoxText makes the CR LF end the first paragraph and gives the second one
    // the red MingLiU format.
    SetBoxText(doc, u"\r\n紅", red);
    const QByteArray rtf = Write(doc);
    EXPECT_TRUE(rtf.startsWith(R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;})"
                               R"({\f1\fnil\fcharset134 MingLiU;}})"))
        << rtf.constData();
    EXPECT_TRUE(rtf.contains(R"({\colortbl ;\red255\green0\blue0;})")) << rtf.constData();
    EXPECT_TRUE(rtf.contains(R"(\viewkind4\uc1)"));
    // The first run states every property explicitly, including the off states and the automatic
    // colour \cf0, so the reader does not depend on its own defaults.
    EXPECT_TRUE(rtf.contains(R"(\f0\dbch\af0\loch\fs18\b0\i0\ulnone\strike0\cf0 a\\\{\}\'d6\'d0\u-10179?\u-8704?\u8361?\par)"))
        << rtf.constData();
    // The second run repeats only what changed since the first, its font and colour, so unchanged
    // properties carry over in the written RTF.
    EXPECT_TRUE(rtf.contains(R"(\f1\dbch\af1\loch\cf1\'bc\'74\par)")) << rtf.constData();
    EXPECT_TRUE(rtf.endsWith("}\r\n"));
    for (char c : rtf) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "RTF is 7-bit";
}

TEST(RtfWrite, UnsetPropertiesComeFromTheDefaultFont) {
    QTextDocument doc;
    QFont font("Arial");
    // A default font sized in pixels still has to come out in points: 20 px is written as \fs30,
    // 15 pt, 0.75 pt per pixel.
    font.setPixelSize(20);
    font.setBold(true);
    doc.setDefaultFont(font);
    SetBoxText(doc, u"x");
    const QByteArray rtf = Write(doc);
    EXPECT_TRUE(rtf.contains(R"(\f0\dbch\af0\loch\fs30\b\i0)")) << rtf.constData();
    // The family is written with \fcharset134, the same charset the first write test expects for
    // MingLiU.
    EXPECT_TRUE(rtf.contains(R"({\f0\fnil\fcharset134 Arial;})")) << rtf.constData();
}

// ---- round trip ----

struct Piece {
    std::u16string text;
    QTextCharFormat format;
};

// Weight, italic, underline and strike-out are always set, so "off" is explicit. Family and size
// are set only when given, so "" and 0 leave them to the default font.
QTextCharFormat Format(const QString& family, double points, bool bold = false, bool italic = false,
                       bool underline = false, bool strike = false, std::optional<QColor> color = {}) {
    QTextCharFormat f;
    if (!family.isEmpty()) f.setFontFamilies({family});
    if (points > 0) f.setFontPointSize(points);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    f.setFontUnderline(underline);
    f.setFontStrikeOut(strike);
    if (color) f.setForeground(*color);
    return f;
}

TEST(RtfRoundTrip, TextAndFormattingComeBack) {
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
    };
    const QTextCharFormat none;
    const std::vector<Case> cases = {
        {"empty", {}},
        {"CR LF paragraphs", {{u"line one\r\nline two\r\n\r\nfour", none}}},
        {"ends with CR LF", {{u"a\r\n", none}}},
        {"only CR LFs", {{u"\r\n\r\n", none}}},
        {"bare LF, bare CR and tab", {{u"a\nb\rc\td\r\r\n\ne", none}}},
        {"LF-only lines", {{u"<html>\n<body>\n\n中文\n</body>\n", none}}},
        {"mixed endings", {{u"\n\r\n\n\rx\r\n\n\r\ny\n", none}}},
        {"LF lines in runs",
         {{u"粗\n", Format(kSong, 16, true)}, {u"\n普通\n", none}, {u"红\r\n\n", Format("", 0, false, false, false, false, QColor(255, 0, 0))}}},
        {"other control characters", {{u"\x01\x08\x0b\x0c\x1b\x1f\x7f" + std::u16string(1, u'\0') + u"z", none}}},
        {"RTF's own characters", {{u"\\par {x} \\'41 ;", none}}},
        {"Chinese, simplified and traditional", {{u"简体中文，繁體中文：“引号”……—", none}}},
        {"outside code page 936", {{u"😀₩한국어 ÿ Ω ŉ \xFEFF", none}}},
        {"euro, private use and stray bytes",
         {{u"\x20AC\xE000\xE4C5\xF880\xF8D6中\xF8FF\xF881" u"A", none}}},
        {"spaces and hyphens", {{u"a\xA0" u"b\xAD" u"c\x2011" u"d  e ", none}}},
        {"every kind of line end", {{u"一\r二\r\n三\n四\r\r五\r", none}, {u"\r粗\r", Format(kSong, 16, true)}}},
        {"mixed runs",
         {{u"普通", none},
          {u"粗体", Format(kSong, 16, true)},
          {u"斜体", Format("MingLiU", 10.5, false, true)},
          {u"下划线\r\n", Format("Arial", 12, false, false, true)},
          {u"删除线", Format("Arial", 12, false, false, false, true)},
          {u"全部", Format(QString::fromUtf16(u"字体;{名}\\"), 72, true, true, true, true, QColor(0, 0, 255))},
          {u"黑", Format("", 0, false, false, false, false, QColor(0, 0, 0))},
          {u"名", Format(QString::fromUtf16(u"a\xA0" u"b\xAD" u"c\x2011\x2028\x240D\t\x01\x2014—€😀"), 9)},
          {u"after", none}}},
        {"red marks of find and replace",
         {{u"找到", none}, {u"目标", Format("", 0, false, false, false, false, QColor(255, 0, 0))},
          {u"和\r\n", none}, {u"目标", Format("", 0, false, false, false, false, QColor(255, 0, 0))}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        doc.setDefaultFont(QFont(kSong, 9));
        std::u16string text;
        for (const Piece& p : c.pieces) {
            SetBoxText(doc, p.text, p.format);
            text += p.text;
        }
        // Checks that building the document reproduces the pieces' text before Write is tested.
        ASSERT_EQ(BoxText(doc), text);

        const QByteArray rtf = Write(doc);
        QTextDocument back;
        back.setDefaultFont(QFont("Arial", 20));  // a different box: the RTF must carry everything
        Read(rtf, back);
        EXPECT_EQ(BoxText(back), text) << rtf.constData();
        // Spans resolves unset properties against each document's own default font (Song 9 here,
        // Arial 20 there), so matching spans prove the RTF wrote them out.
        EXPECT_EQ(Spans(back), Spans(doc)) << rtf.constData();
    }
}

TEST(RtfRoundTrip, RedMarksSurviveInTheColourTable) {
    QTextDocument doc;
    SetBoxText(doc, u"原文原文");
    QTextCursor cursor(&doc);
    // Selects characters 2 to 3, the second copy of the text, and merges in red without touching
    // their other properties.
    cursor.setPosition(2);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));  // SelColor 255
    cursor.mergeCharFormat(red);
    const QByteArray rtf = Write(doc);
    // The colour must be in the RTF's colour table, not only in the Qt document.
    EXPECT_TRUE(rtf.contains(R"(\red255\green0\blue0;)"));
    // Uncoloured and red text must come back as exactly two spans, the first with the automatic
    // colour and not an explicit black.
    const auto spans = Spans(*ReadRtf(rtf));
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].text, u"原文");
    EXPECT_FALSE(spans[0].color.has_value());
    EXPECT_EQ(spans[1].text, u"原文");
    EXPECT_EQ(spans[1].color, std::optional<QRgb>(0xFF0000));
}

}  // namespace
