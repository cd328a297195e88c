// Choosing the line wrap from a text's longest run without a break
// opportunity, and the simulated display (a multi-line text box) laying out
// long runs broken anywhere while ordinary text keeps its word wrap.
#include <string>
#include <vector>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "platform/Charset.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/TextWrap.h"
#include "tests/support/TextLayoutWait.h"

using namespace platform;

namespace {

using testsupport::LineStarts;

// Builds the text by appending `unit` `count` times; reserving up front keeps the string from
// regrowing. Repeat("12,", 1000) gives 3,000 characters in which no comma ends a run.
QString Repeat(const QString& unit, qsizetype count) {
    QString out;
    out.reserve(unit.size() * count);
    for (qsizetype i = 0; i < count; ++i) out += unit;
    return out;
}

// A run of `digits` characters cycling through the sixteen hex digits, with no break opportunity
// anywhere. HexRun(18) is "0123456789ABCDEF01".
QString HexRun(qsizetype digits) {
    // Left uninitialized, because the loop below writes every index.
    QString out(digits, Qt::Uninitialized);
    for (qsizetype i = 0; i < digits; ++i) out[i] = QLatin1Char("0123456789ABCDEF"[i % 16]);
    return out;
}

// Only spaces, tabs, line and paragraph separators, and the sides of ideographs and Hangul end a
// run. So "1,000,000.25-x/y;z" counts as one run of 12 + 6 = 18, and "ab", no-break space, "cd" as
// one run of 5.
TEST(LongestUnbreakableRun, CountsRunsBetweenBreakOpportunities) {
    struct Case {
        const char* name;
        QString text;
        qsizetype longest;
    };
    const std::vector<Case> cases{
        {"empty", QString(), 0},
        {"words", QStringLiteral("the quick brownish fox"), 8},
        {"tab and ideographic space", QString::fromUtf16(u"ab\tcde\u3000fghi"), 4},
        {"line breaks of every kind", QString::fromUtf16(u"abc\r\nabcd\rab\nabcde\u2028a\u2029ab"), 5},
        {"ideographs break on both sides", QString::fromUtf16(u"abc中defg文h"), 4},
        {"Hangul syllables break too", QString::fromUtf16(u"abcd한abc"), 4},
        // Punctuation gives the layout no safe break: counted into the run.
        {"punctuation and digits", QStringLiteral("1,000,000.25-x/y;z a"), 18},
        {"fullwidth punctuation", QString::fromUtf16(u"中，，，，文"), 4},
        {"no-break space", QString::fromUtf16(u"ab\u00A0cd ef"), 5},
        {"run at the end", QStringLiteral("a bb ccc"), 3},
    };
    for (const Case& c : cases) EXPECT_EQ(LongestUnbreakableRun(c.text), c.longest) << c.name;
}

// The second argument bounds the count. With 10, counting stops one character past the bound,
// giving 11 instead of 100000. A text whose runs stay under the bound still gives its true
// longest, 3.
TEST(LongestUnbreakableRun, StopsOnceARunIsLongerThanEnough) {
    const QString text = QStringLiteral("ab ") + HexRun(100000) + QStringLiteral(" cd");
    EXPECT_EQ(LongestUnbreakableRun(text), 100000);
    EXPECT_EQ(LongestUnbreakableRun(text, 10), 11);
    EXPECT_EQ(LongestUnbreakableRun(QStringLiteral("abc de"), 10), 3);
}

// The boundary is exact: a run of kLongRun keeps word wrap and kLongRun + 1 switches to breaking
// anywhere. Chinese with fullwidth commas keeps word wrap because each ideograph ends a run. "12,"
// repeated is a single 3,000-character run because the commas add no break.
TEST(WrapModeFor, OnlyARunLongerThanTheLimitBreaksAnywhere) {
    struct Case {
        const char* name;
        QString text;
        QTextOption::WrapMode mode;
    };
    const QString prose = QString::fromUtf16(
        u"第一回　宴桃园豪杰三结义，斩黄巾英雄首立功。\r\nThe conversion keeps every byte of the "
        u"document as it was loaded.\r\n<a href=\"http://example.com/a/very/long/address?with=query\">x</a>");
    const std::vector<Case> cases{
        {"prose, Chinese and English and page source", prose, QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"a run at the limit", prose + u' ' + HexRun(kLongRun), QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"a run one past the limit", prose + u' ' + HexRun(kLongRun + 1), QTextOption::WrapAnywhere},
        {"internal code of a text", HexRun(200000), QTextOption::WrapAnywhere},
        {"Chinese without any space", Repeat(QString::fromUtf16(u"中文字符，"), 100000),
         QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"numbers joined by commas", Repeat(QStringLiteral("12,"), 1000), QTextOption::WrapAnywhere},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapModeFor(c.text), c.mode) << c.name;
}

class Host : public Form {
public:
    Host() : Form("Host") {}

protected:
    void CreateControls() override { SetSize(13000, 9000); }
};


// Each round lets QTest::qWait spin the event loop for 5 ms, so posted layout and resize work runs
// before the checks.
void Events(int rounds) {
    for (int i = 0; i < rounds; ++i) QTest::qWait(5);
}

// The simulated display as the main window makes it: multi-line, a vertical
// scroll bar, the window's font.
struct Display {
    Host form;
    TextBox box{&form};
    Display() {
        form.Show();
        box.Create(form, 7240, 2160, 4395, 5615);
        box.SetMultiLine(true);
        box.SetScrollBars(2);
        box.SetFont(QStringLiteral("宋体"), 10, kGb2312Charset);
    }
    // Gives the checks direct access to the QPlainTextEdit behind the box, for its document and
    // block layouts.
    QPlainTextEdit& Edit() { return *static_cast<QPlainTextEdit*>(box.widget()); }
};

TEST(TextBoxWrap, ALongRunIsBrokenAnywhereAndProseAfterItWrapsAtWords) {
    Display display;
    // A plain edit of the same size and font, word-wrapped as Qt does by
    // default: what the prose must look like.
    QPlainTextEdit peer;
    peer.setFont(display.Edit().font());
    peer.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    peer.resize(display.Edit().size());
    peer.show();
    const QString prose = QString::fromUtf16(
        u"Characters become internal codes, and internal codes become characters again, "
        u"whenever the user converts a selection or the whole document in the editing pane.\r\n"
        u"第一回　宴桃园豪杰三结义，斩黄巾英雄首立功。滚滚长江东逝水，浪花淘尽英雄。");
    // The box is given CRLF text; the peer gets LF line ends so that both documents hold the same
    // two paragraphs and LineStarts can compare them block by block.
    peer.setPlainText(QString(prose).replace(QLatin1String("\r\n"), QLatin1String("\n")));

    // A single 200,000-character run, far past the limit, so the first block must take
    // WrapAnywhere.
    display.box.SetText(HexRun(200000));
    Events(10);
    const QTextBlock run = display.Edit().document()->firstBlock();
    // Ten rounds of events should have laid out the block by now; a null layout means the layout
    // never happened.
    ASSERT_NE(run.layout(), nullptr);
    EXPECT_EQ(run.layout()->textOption().wrapMode(), QTextOption::WrapAnywhere);
    // Every line filled to the width: far more than a handful of lines.
    EXPECT_GT(run.layout()->lineCount(), 1000);
    // The wrap choice changes only the layout, never the stored text.
    EXPECT_EQ(display.box.Text(), HexRun(200000));

    // Setting ordinary text after the long run must bring word wrap back, so the mode follows each
    // SetText and does not stick.
    display.box.SetText(prose);
    Events(10);
    EXPECT_EQ(display.Edit().document()->firstBlock().layout()->textOption().wrapMode(),
              QTextOption::WrapAtWordBoundaryOrAnywhere);
    const auto starts = LineStarts(*display.Edit().document());
    EXPECT_EQ(starts, LineStarts(*peer.document()));
    ASSERT_FALSE(starts.empty());
    // Three or more line starts in the first block show the English paragraph broke at words
    // across the box's width.
    EXPECT_GT(starts[0].size(), 2u);  // the English paragraph did wrap
}

}  // namespace
