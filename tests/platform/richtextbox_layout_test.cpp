// A long text in the rich-text box is laid out in steps between events after
// it is set: the layout must still reach the end, and the scroll bar must end
// up where a plain text edit's does for the same text. A very long run without
// a break opportunity is laid out broken anywhere, while ordinary text keeps
// the word wrap a plain text edit gives it.
#include <chrono>
#include <cmath>
#include <utility>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "platform/FlowLayout.h"
#include "platform/RichTextBox.h"
#include "tests/support/TextLayoutWait.h"

namespace {

using platform::RichTextBox;
using testsupport::LaidOutToTheEnd;
using testsupport::LineStarts;
using testsupport::Settle;

// A text of `lines` lines of Chinese characters and some Latin, "\r\n"
// between lines: long enough that the layout goes on well after the set.
std::u16string LongText(int lines) {
    std::u16string text;
    for (int i = 0; i < lines; ++i) {
        for (int k = 0; k < 60; ++k) text += static_cast<char16_t>(0x4E00 + (i * 61 + k * 7) % 5000);
        text += u" line " + QString::number(i).toStdU16String();
        if (i + 1 < lines) text += u"\r\n";
    }
    return text;
}


template <class Edit>
void Place(Edit& edit) {
    edit.setFont(QFont(QStringLiteral("宋体"), 10));
    edit.resize(295, 374);
    edit.show();
    QCoreApplication::processEvents();
}

TEST(RichTextBoxLayout, ALongTextIsLaidOutToTheEndAndScrollsLikeAPlainEdit) {
    const std::u16string text = LongText(6000);
    RichTextBox box;
    Place(box);
    QTextEdit peer;
    Place(peer);

    box.SetText(text);
    peer.setPlainText(QString::fromStdU16String(text));
    // Right after the set only the start is laid out.
    EXPECT_FALSE(LaidOutToTheEnd(box));
    ASSERT_TRUE(Settle(box));
    ASSERT_TRUE(Settle(peer));

    EXPECT_GT(box.verticalScrollBar()->maximum(), 1000);
    EXPECT_EQ(box.verticalScrollBar()->maximum(), peer.verticalScrollBar()->maximum());
    EXPECT_EQ(box.Text(), text);
}

// Edits near the end straight after the set, before any event has run.
TEST(RichTextBoxLayout, AnEditNearTheEndRightAfterTheSetIsLaidOutToTheEnd) {
    const std::u16string text = LongText(6000);
    struct Case {
        const char* name;
        std::function<void(RichTextBox&)> edit;
    };
    const int nearEnd = static_cast<int>(text.size()) - 30;
    const std::vector<Case> cases{
        {"replace a few characters", [&](RichTextBox& b) {
             b.SetSelStart(nearEnd);
             b.SetSelLength(3);
             b.SetSelText(u"xyz");
         }},
        {"type", [&](RichTextBox& b) {
             b.setFocus();
             b.SetSelStart(nearEnd);
             QTest::keyClicks(&b, "typed");
         }},
        {"replace in a batch", [&](RichTextBox& b) {
             RichTextBox::Batch batch(b);
             b.SetSelStart(nearEnd);
             b.SetSelLength(3);
             b.SetSelText(u"xyz");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichTextBox box;
        Place(box);
        box.SetText(text);
        c.edit(box);
        QTextEdit peer;
        Place(peer);
        peer.setPlainText(QString::fromStdU16String(box.Text()).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        ASSERT_TRUE(Settle(box));
        ASSERT_TRUE(Settle(peer));
        EXPECT_NE(box.Text(), text);
        EXPECT_GT(box.verticalScrollBar()->maximum(), 1000);
        EXPECT_EQ(box.verticalScrollBar()->maximum(), peer.verticalScrollBar()->maximum());
    }
}

TEST(RichTextBoxLayout, ATextSetWhileHiddenIsLaidOutOnceShown) {
    const std::u16string text = LongText(3000);
    RichTextBox box;
    box.setFont(QFont(QStringLiteral("宋体"), 10));
    box.resize(295, 374);
    box.SetText(text);
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    box.show();
    ASSERT_TRUE(Settle(box));
    EXPECT_GT(box.verticalScrollBar()->maximum(), 1000);
    EXPECT_EQ(box.Text(), text);
}

std::u16string HexRun(int digits) {
    std::u16string out(static_cast<std::size_t>(digits), u'0');
    for (int i = 0; i < digits; ++i) out[static_cast<std::size_t>(i)] = u"0123456789ABCDEF"[i % 16];
    return out;
}

// Prose as the pane shows it: an English paragraph long enough to wrap at
// words, Chinese, and a line of page source.
const std::u16string kProse =
    u"Characters become internal codes, and internal codes become characters again, whenever the "
    u"user converts a selection or the whole document in the editing pane of the window.\r\n"
    u"第一回　宴桃园豪杰三结义，斩黄巾英雄首立功。滚滚长江东逝水，浪花淘尽英雄。是非成败转头空。\r\n"
    u"<p class=\"first\">An <a href=\"http://www.example.com/books/novel/chapter-one.html\">opening</a>"
    u" chapter of the novel, told at length.</p>";


// Runs rounds of events until the edit is laid out to its end; false when
// `rounds` rounds did not get there.
bool LaidOutWithin(QTextEdit& edit, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        if (LaidOutToTheEnd(edit)) return true;
        QTest::qWait(5);
    }
    return LaidOutToTheEnd(edit);
}

// The block holding `documentPosition`, and how its layout wraps.
QTextOption::WrapMode WrapAt(const QTextEdit& edit, int documentPosition) {
    const QTextLayout* layout = edit.document()->findBlock(documentPosition).layout();
    return layout ? layout->textOption().wrapMode() : QTextOption::NoWrap;
}

// A plain text edit beside the box, same font and size, word-wrapped as Qt
// does by default: the line breaks ordinary text must keep.
std::vector<std::vector<int>> PlainLineStarts(const std::u16string& text) {
    QTextEdit peer;
    Place(peer);
    QString plain = QString::fromStdU16String(text);
    peer.setPlainText(plain.replace(QLatin1String("\r\n"), QLatin1String("\n")));
    EXPECT_TRUE(Settle(peer));
    return LineStarts(*peer.document());
}

TEST(RichTextBoxLayout, AVeryLongRunIsLaidOutToItsEndBrokenAnywhere) {
    constexpr int kDigits = 200000;
    const std::u16string hex = HexRun(kDigits);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A long line of Latin letters without spaces, then prose, in a file.
    std::u16string letters(static_cast<std::size_t>(kDigits), u'x');
    for (std::size_t i = 0; i < letters.size(); ++i) letters[i] = static_cast<char16_t>(u'a' + i % 26);
    const QString file = dir.filePath(QStringLiteral("letters.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QString::fromStdU16String(letters + u"\r\n").toLatin1());
        out.write(QByteArray("and an ordinary line after it."));
    }
    struct Case {
        const char* name;
        std::function<void(RichTextBox&)> act;
        std::u16string text;  // the box's text afterwards
        int runAt;            // a position inside the run
    };
    const std::u16string head = kProse.substr(0, 30);
    const std::vector<Case> cases{
        {"set as the whole text", [&](RichTextBox& b) { b.SetText(hex); }, hex, 100},
        {"loaded from a file", [&](RichTextBox& b) { ASSERT_TRUE(b.LoadFile(file)); },
         letters + u"\r\nand an ordinary line after it.", 100},
        {"replacing a selection inside a prose line",
         [&](RichTextBox& b) {
             b.SetText(kProse);
             ASSERT_TRUE(LaidOutWithin(b, 50));
             b.SetSelStart(30);
             b.SetSelLength(5);
             b.SetSelText(hex);
         },
         head + hex + kProse.substr(35), 30 + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichTextBox box;
        Place(box);
        c.act(box);
        EXPECT_TRUE(LaidOutWithin(box, 50));
        EXPECT_EQ(WrapAt(box, c.runAt), QTextOption::WrapAnywhere);
        // Lines filled to the width all along the run.
        const QTextLayout* layout = box.document()->findBlock(c.runAt).layout();
        ASSERT_NE(layout, nullptr);
        EXPECT_GT(layout->lineCount(), kDigits / 100);
        // Caret blinks and moves do not shape the whole paragraph anew.
        EXPECT_TRUE(layout->cacheEnabled());
        EXPECT_EQ(box.Text(), c.text);
    }
}

TEST(RichTextBoxLayout, OrdinaryTextWrapsAtWordsLikeAPlainEdit) {
    const auto plain = PlainLineStarts(kProse);
    ASSERT_GT(plain.size(), 2u);
    ASSERT_GT(plain[0].size(), 2u);  // the English paragraph wraps
    const std::u16string hex = HexRun(50000);
    struct Case {
        const char* name;
        std::function<void(RichTextBox&)> act;
    };
    const std::vector<Case> cases{
        {"set at once", [&](RichTextBox& b) { b.SetText(kProse); }},
        // Characters to internal codes and back over the whole text.
        {"set after a long run", [&](RichTextBox& b) {
             b.SetText(hex);
             ASSERT_TRUE(LaidOutWithin(b, 50));
             b.SetText(kProse);
         }},
        // The same over a selection: the long run goes as it came.
        {"a long run put in a selection and replaced back", [&](RichTextBox& b) {
             b.SetText(kProse);
             b.SetSelStart(10);
             b.SetSelLength(6);
             const std::u16string taken = b.SelText();
             b.SetSelText(hex);
             ASSERT_TRUE(LaidOutWithin(b, 50));
             ASSERT_EQ(WrapAt(b, 100), QTextOption::WrapAnywhere);
             b.SetSelStart(10);
             b.SetSelLength(static_cast<int>(hex.size()));
             b.SetSelText(taken);
         }},
        {"a long run put in a selection and undone", [&](RichTextBox& b) {
             b.SetText(kProse);
             b.SetSelStart(10);
             b.SetSelLength(6);
             b.SetSelText(hex);
             ASSERT_TRUE(LaidOutWithin(b, 50));
             ASSERT_EQ(WrapAt(b, 100), QTextOption::WrapAnywhere);
             b.undo();
         }},
        // A text loaded as RTF is scanned once it is in the document.
        {"an RTF text after a long run", [&](RichTextBox& b) {
             b.SetText(hex);
             QTemporaryDir dir;
             const QString rtf = dir.filePath(QStringLiteral("prose.rtf"));
             RichTextBox writer;
             writer.setFont(b.font());
             writer.SetText(kProse);
             ASSERT_TRUE(writer.SaveFile(rtf, RichTextBox::rtfRTF));
             ASSERT_TRUE(b.LoadFile(rtf));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichTextBox box;
        Place(box);
        c.act(box);
        ASSERT_TRUE(LaidOutWithin(box, 50));
        QTest::qWait(20);  // a check queued by the last edit
        EXPECT_EQ(box.Text(), kProse);
        EXPECT_EQ(LineStarts(*box.document()), plain);
        EXPECT_EQ(WrapAt(box, 0), QTextOption::WrapAtWordBoundaryOrAnywhere);
        EXPECT_FALSE(box.document()->firstBlock().layout()->cacheEnabled());
    }
}

// Each paragraph reads in the direction of its first strong character, as
// in Qt's layout, also when the right-to-left one comes after the text.
TEST(RichTextBoxLayout, ARightToLeftParagraphReadsRightToLeft) {
    const std::u16string hebrew = u"\u05E9\u05DC\u05D5\u05DD abc";
    const std::u16string arabic = u"\u0645\u0631\u062D\u0628\u0627";
    struct Case {
        const char* name;
        std::function<void(RichTextBox&)> act;
    };
    const std::vector<Case> cases{
        {"set with the text", [&](RichTextBox& b) { b.SetText(u"abc\r\n" + hebrew + u"\r\n中文"); }},
        {"put into a left-to-right text", [&](RichTextBox& b) {
             b.SetText(u"abc\r\n\r\n中文");
             ASSERT_TRUE(LaidOutWithin(b, 50));
             b.SetSelStart(5);
             b.SetSelText(arabic);
         }},
        {"typed into a left-to-right text", [&](RichTextBox& b) {
             b.SetText(u"abc\r\n\r\n中文");
             ASSERT_TRUE(LaidOutWithin(b, 50));
             b.SetSelStart(5);
             for (const char16_t c : arabic) {
                 QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
                 QApplication::sendEvent(&b, &key);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichTextBox box;
        Place(box);
        c.act(box);
        ASSERT_TRUE(LaidOutWithin(box, 50));
        int rightToLeft = 0;
        for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
            ASSERT_NE(b.layout(), nullptr);
            EXPECT_EQ(b.layout()->textOption().textDirection(), b.textDirection()) << b.blockNumber();
            rightToLeft += b.textDirection() == Qt::RightToLeft ? 1 : 0;
        }
        EXPECT_EQ(rightToLeft, 1);
    }
}

// Short lines of two characters, "\r\n" between them: in a large font a
// document of some ten thousand of them is taller than Qt's layout reaches.
std::u16string ShortLines(int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        text += i % 2 ? u"天地" : u"玄黄";
        if (i + 1 < count) text += u"\r\n";
    }
    return text;
}

// A plain text edit of `width` pixels in `font` holding `count` short lines:
// its document's height and its scroll maximum.
std::pair<double, int> PlainHeight(const QFont& font, int width, int count) {
    QTextEdit peer;
    Place(peer);
    peer.resize(width, peer.height());
    peer.setFont(font);
    peer.setPlainText(QString::fromStdU16String(ShortLines(count)).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    EXPECT_TRUE(Settle(peer));
    return {peer.document()->size().height(), peer.verticalScrollBar()->maximum()};
}

// The height a short line adds in a plain text edit of `width` pixels.
double ShortLineHeight(const QFont& font, int width) {
    return (PlainHeight(font, width, 400).first - PlainHeight(font, width, 200).first) / 200;
}

// Qt's own document layout works in 26.6 fixed point and takes a text edit's
// page for one page 8,388,607 pixels high: a document taller than that (half
// a million short lines in a 10-point font) was never laid out to its end, the
// program busy for ever. A large font makes such a document of a size a test
// can afford.
TEST(RichTextBoxLayout, ATextTallerThanQtsLayoutReachesIsLaidOutInBoundedRounds) {
    const QFont big(QStringLiteral("宋体"), 72);
    const double line = ShortLineHeight(big, 295);
    const int max200 = PlainHeight(big, 295, 200).second;
    ASSERT_GT(line, 20);
    const int count = static_cast<int>(9000000 / line) + 1000;

    RichTextBox box;
    Place(box);
    box.setFont(big);
    const std::u16string text = ShortLines(count);
    box.SetText(text);
    ASSERT_TRUE(LaidOutWithin(box, 1000));
    ASSERT_TRUE(Settle(box));
    // Every line where a plain text edit puts it, down to the end.
    EXPECT_GT(box.document()->size().height(), 8388607.0 + line);
    EXPECT_EQ(box.verticalScrollBar()->maximum(), max200 + static_cast<int>(std::lround((count - 200) * line)));

    // The caret at the end is brought into view, drawn there, and a click on
    // it finds it.
    box.SetSelStart(static_cast<int>(text.size()));
    box.ensureCursorVisible();
    QCoreApplication::processEvents();
    EXPECT_GT(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum() - line);
    const QRect caret = box.cursorRect();
    EXPECT_TRUE(box.viewport()->rect().contains(caret.center())) << caret.y();
    EXPECT_EQ(box.cursorForPosition(caret.center()).position(), box.document()->characterCount() - 1);
    EXPECT_EQ(LineStarts(*box.document()).back(), LineStarts(*box.document()).front());
    EXPECT_EQ(box.Text(), text);
}

// A new width or font of a tall text, scrolled to its middle: what the view
// shows is laid out at once by itself, the paragraph at its top stays there,
// and the rest follows in rounds of events, each a step of the layout, until
// every line is where a plain text edit of that width and font puts it. (Laid
// out from the top, the first paint would take half the text in one round.)
TEST(RichTextBoxLayout, ANewWidthOrFontOfATallTextLaysOutTheViewFirstAndTheRestInRounds) {
    const QFont big(QStringLiteral("宋体"), 72);
    const int count = static_cast<int>(9000000 / ShortLineHeight(big, 295)) + 1000;
    const std::u16string text = ShortLines(count);
    struct Case {
        const char* name;
        std::function<void(RichTextBox&)> change;
        QFont font;
        int width;
        int linesPerParagraph;
    };
    QFont smaller = big;
    smaller.setPointSize(48);
    const std::vector<Case> cases = {
        {"narrower: each line breaks in two", [](RichTextBox& b) { b.resize(150, b.height()); }, big, 150, 2},
        {"a smaller font", [](RichTextBox& b) { b.SetFontSize(48); }, smaller, 295, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichTextBox box;
        Place(box);
        box.setFont(big);
        box.SetText(text);
        ASSERT_TRUE(Settle(box));
        auto* flow = qobject_cast<platform::FlowLayout*>(box.document()->documentLayout());
        ASSERT_NE(flow, nullptr);
        QScrollBar* bar = box.verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        QCoreApplication::processEvents();
        const int top = box.cursorForPosition(QPoint(2, 2)).blockNumber();
        ASSERT_GT(top, count / 3);

        const long long before = flow->BlocksLaidOut();
        c.change(box);
        box.viewport()->repaint();
        // The view by itself: a few paragraphs, laid out at the new width.
        EXPECT_FALSE(flow->LaidOut());
        EXPECT_LT(flow->BlocksLaidOut() - before, 50);
        EXPECT_EQ(box.cursorForPosition(QPoint(2, 2)).blockNumber(), top);
        const QTextBlock shown = box.document()->findBlockByNumber(top);
        ASSERT_NE(shown.layout(), nullptr);
        EXPECT_EQ(shown.layout()->lineCount(), c.linesPerParagraph);

        // The rest in rounds of events, none taking a large part of the text.
        int rounds = 0;
        long long most = 0;
        for (long long done = flow->BlocksLaidOut(); !flow->LaidOut() && rounds < 100000; ++rounds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            most = std::max(most, flow->BlocksLaidOut() - done);
            done = flow->BlocksLaidOut();
        }
        ASSERT_TRUE(flow->LaidOut());
        EXPECT_GT(rounds, 1);
        EXPECT_LE(most, count / 2);
        EXPECT_GE(flow->BlocksLaidOut() - before, count);
        ASSERT_TRUE(Settle(box));
        // The paragraph at the view's top has stayed there; every line is
        // where a plain text edit puts it.
        EXPECT_EQ(box.cursorForPosition(QPoint(2, 2)).blockNumber(), top);
        const auto [height200, max200] = PlainHeight(c.font, c.width, 200);
        const double line = ShortLineHeight(c.font, c.width);
        EXPECT_EQ(bar->maximum(), max200 + static_cast<int>(std::lround((count - 200) * line)));
        EXPECT_EQ(LineStarts(*box.document()).back(), LineStarts(*box.document())[top]);
        EXPECT_EQ(box.document()->lastBlock().layout()->lineCount(), c.linesPerParagraph);
        EXPECT_EQ(box.Text(), text);
    }
}

// An edit that adds or takes out lines in a long text laid out to its end
// lays out the lines of the change at once and leaves every other line as
// it was: the whole text is not laid out again.
TEST(RichTextBoxLayout, EditsOverLinesLeaveTheRestOfALongTextLaidOut) {
    RichTextBox box;
    Place(box);
    const std::u16string text = LongText(4000);
    box.SetText(text);
    ASSERT_TRUE(Settle(box));
    box.setFocus();
    auto* flow = qobject_cast<platform::FlowLayout*>(box.document()->documentLayout());
    ASSERT_NE(flow, nullptr);
    QString tenLines;
    for (int i = 0; i < 10; ++i) tenLines += QStringLiteral("贴入第%1行\n").arg(i);
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [&box, k, modifiers] { QTest::keyClick(&box, k, modifiers); };
    };
    auto middle = [&](int lines) {
        return [&box, lines] {
            QTextCursor cursor(box.document()->findBlockByNumber(box.document()->blockCount() / 2));
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, lines);
            box.setTextCursor(cursor);
        };
    };
    const auto undo = key(Qt::Key_Z, Qt::ControlModifier);
    const auto redo = key(Qt::Key_Y, Qt::ControlModifier);
    const struct {
        const char* name;
        std::function<void()> before;
        std::function<void()> edit;
    } edits[] = {
        {"Enter", middle(0), key(Qt::Key_Return)},
        {"undo of Enter", {}, undo},
        {"redo of Enter", {}, redo},
        {"undo again", {}, undo},
        {"keypad Enter", middle(0), key(Qt::Key_Enter, Qt::KeypadModifier)},
        {"undo of keypad Enter", {}, undo},
        {"paste of ten lines", [&] { middle(0)(); QApplication::clipboard()->setText(tenLines); },
         key(Qt::Key_V, Qt::ControlModifier)},
        {"undo of the paste", {}, undo},
        {"redo of the paste", {}, redo},
        {"undo again", {}, undo},
        {"Delete over ten lines", middle(10), key(Qt::Key_Delete)},
        {"undo of the Delete", {}, undo},
        {"redo of the Delete", {}, redo},
        {"undo again", {}, undo},
        {"Enter over ten lines", middle(10), key(Qt::Key_Return)},
        {"undo of that Enter", {}, undo},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        if (e.before) e.before();
        const int blocks = box.document()->blockCount();
        e.edit();
        // No event has run since the edit: what is laid out was laid out by it.
        EXPECT_TRUE(flow->LaidOut());
        EXPECT_TRUE(LaidOutToTheEnd(box));
        EXPECT_GT(box.document()->firstBlock().layout()->lineCount(), 0);
        if (std::string(e.name).find("undo") == std::string::npos &&
            std::string(e.name).find("redo") == std::string::npos)
            EXPECT_NE(box.document()->blockCount(), blocks);
        ASSERT_TRUE(Settle(box));
    }
    EXPECT_EQ(box.Text(), text);
    EXPECT_EQ(qobject_cast<platform::FlowLayout*>(box.document()->documentLayout()), flow);
}

// Two-character lines in a 72-point font, enough of them to be taller than
// Qt's layout ever finishes (its page of 8,388,607 pixels), and the height of
// a line.
struct TallText {
    QFont font{QStringLiteral("宋体"), 72};
    double line = 0;
    std::u16string text;
};

TallText MakeTallText() {
    TallText tall;
    auto lines = [](int count) {
        std::u16string text;
        for (int i = 0; i < count; ++i) {
            text += i % 2 ? u"天地" : u"玄黄";
            if (i + 1 < count) text += u"\r\n";
        }
        return text;
    };
    auto height = [&](int count) {
        QTextEdit peer;
        Place(peer);
        peer.setFont(tall.font);
        peer.setPlainText(QString::fromStdU16String(lines(count)).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        EXPECT_TRUE(Settle(peer));
        return peer.document()->size().height();
    };
    tall.line = (height(400) - height(200)) / 200;
    tall.text = lines(static_cast<int>(9000000 / std::max(tall.line, 1.0)) + 1000);
    return tall;
}

bool OnFlowLayout(const QTextEdit& edit) {
    return qobject_cast<platform::FlowLayout*>(edit.document()->documentLayout()) != nullptr;
}

// A list and a table pasted into a text too tall for Qt's layout stay in it
// and are laid out by the box's own layout, in bounded rounds of events, as
// are their undo and redo; so is a text that a paste, or its redo, makes that
// tall while Qt's layout shows a table.
TEST(RichTextBoxLayout, ATallTextTakesAPastedListAndTableInBoundedRounds) {
    const TallText tall = MakeTallText();
    ASSERT_GT(tall.line, 20);
    RichTextBox box;
    Place(box);
    box.setFont(tall.font);
    box.SetText(tall.text);
    ASSERT_TRUE(LaidOutWithin(box, 1000));
    box.setFocus();
    box.SetSelStart(static_cast<int>(tall.text.size() / 2));
    const QString listAndTable = QStringLiteral(
        "<ul><li>列表一</li><li>列表二</li></ul>"
        "<table border=\"1\"><tr><td>左格</td><td>右格</td></tr></table>");
    auto holds = [&](const std::u16string& words) { return box.Text().find(words) != std::u16string::npos; };
    const struct {
        const char* name;
        std::function<void()> act;
        bool pasted;
    } steps[] = {
        {"Ctrl+V",
         [&] {
             auto* mime = new QMimeData;
             mime->setHtml(listAndTable);
             mime->setText(QStringLiteral("列表一\n列表二\n左格\t右格"));
             QApplication::clipboard()->setMimeData(mime);
             QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
         },
         true},
        {"undo", [&] { QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier); }, false},
        {"redo", [&] { QTest::keyClick(&box, Qt::Key_Y, Qt::ControlModifier); }, true},
        {"insertHtml, then a letter typed",
         [&] {
             box.undo();
             box.insertHtml(listAndTable);
             QTest::keyClick(&box, Qt::Key_A);
         },
         true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        ASSERT_TRUE(OnFlowLayout(box));
        ASSERT_TRUE(LaidOutWithin(box, 200));
        EXPECT_EQ(holds(u"列表二"), step.pasted);
        EXPECT_EQ(holds(u"右格"), step.pasted);
        EXPECT_GT(box.document()->size().height(), 8388607.0);
    }

    // A short text showing a table on Qt's layout, made tall by a paste.
    box.SetText(u"前\r\n后");
    box.SetSelStart(1);
    auto* table = new QMimeData;
    table->setHtml(QStringLiteral("<table border=\"1\"><tr><td>左格</td><td>右格</td></tr></table>"));
    QApplication::clipboard()->setMimeData(table);
    box.paste();
    ASSERT_TRUE(LaidOutWithin(box, 50));
    ASSERT_FALSE(OnFlowLayout(box));
    QApplication::clipboard()->setText(QString::fromStdU16String(tall.text));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(OnFlowLayout(box));
    ASSERT_TRUE(LaidOutWithin(box, 1000));
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(LaidOutWithin(box, 50));
    EXPECT_FALSE(OnFlowLayout(box));  // short again: the table is shown as one
    QTest::keyClick(&box, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(OnFlowLayout(box));
    ASSERT_TRUE(LaidOutWithin(box, 1000));
    EXPECT_TRUE(holds(u"右格"));
    EXPECT_GT(box.document()->size().height(), 8388607.0);
}

// A table pasted into the pane is laid out as a table, its cells side by side;
// a text set afterwards holds no table and is laid out as plain text again.
TEST(RichTextBoxLayout, APastedTableIsLaidOutAsATableUntilTheNextText) {
    RichTextBox box;
    Place(box);
    box.SetText(u"前\r\n后");
    box.SetSelStart(1);
    auto* mime = new QMimeData;
    mime->setHtml(QStringLiteral("<table border=\"1\"><tr><td>左格</td><td>右格</td></tr></table>"));
    QApplication::clipboard()->setMimeData(mime);
    box.paste();
    ASSERT_TRUE(LaidOutWithin(box, 50));
    auto caretAt = [&](const QString& word) {
        const QTextCursor found = box.document()->find(word);
        EXPECT_FALSE(found.isNull()) << word.toStdString();
        QTextCursor at(box.document());
        at.setPosition(found.selectionStart());
        return box.cursorRect(at);
    };
    const QRect left = caretAt(QStringLiteral("左格"));
    const QRect right = caretAt(QStringLiteral("右格"));
    EXPECT_EQ(left.top(), right.top());
    EXPECT_LT(left.right(), right.left());

    box.SetText(kProse);
    ASSERT_TRUE(LaidOutWithin(box, 50));
    EXPECT_NE(qobject_cast<platform::FlowLayout*>(box.document()->documentLayout()), nullptr);
    EXPECT_EQ(LineStarts(*box.document()), PlainLineStarts(kProse));
}

}  // namespace
