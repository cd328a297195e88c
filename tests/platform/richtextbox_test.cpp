// The rich-text box: Text with CR LF breaks, positions and selections counted
// in Text, selection formatting, events, the clipboard keys and files.
#include "platform/RichTextBox.h"

#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "platform/Rtf.h"
#include "platform/Twips.h"
#include "tests/support/FullDisk.h"

namespace {

using platform::RichTextBox;

std::u16string U(const char16_t* s) { return std::u16string(s); }

std::string Printable(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c == u'\r')
            out += "\\r";
        else if (c == u'\n')
            out += "\\n";
        else if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else
            out += "\\u" + QString::number(c, 16).rightJustified(4, u'0').toStdString();
    }
    return out;
}

void Select(RichTextBox& box, int start, int length) {
    box.SetSelStart(start);
    box.SetSelLength(length);
}

void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void Type(QWidget* target, const QString& text) {
    for (QChar c : text) PressKey(target, 0, Qt::NoModifier, QString(c));
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// --- Text ---

TEST(RichTextBoxText, SetThenReadGivesTheSameText) {
    const std::vector<std::u16string> texts = {
        U(u""),
        U(u"one line"),
        U(u"a\r\nb"),
        U(u"a\nb"),                    // bare LF
        U(u"a\rb"),                    // bare CR
        U(u"\r\n\r\n"),                // empty paragraphs
        U(u"\r\r\n\n"),                // CR, CR LF, LF
        U(u"\n\r"),                    // LF then CR is no pair
        U(u"ends with a break\r\n"),
        U(u"tab\there, no-break\u00A0space"),
        std::u16string(u"nul\0inside", 10),
        U(u"\uF881\uF8FF\uE000 stray bytes and user-defined"),
        U(u"中文\r\n繁體\n混合\r"),
        U(u"lf\nonly\nlines"),               // a web page or Linux text file
        U(u"ends with a bare LF\n"),
        U(u"\n\n"),                          // empty lines, LF only
        U(u"\nx\n\ny\n"),
        U(u"a\r\nb\nc\rd\n\r\ne\r\n\n"),     // every kind, side by side
        U(u"\r\n\n\r\n\n"),
    };
    RichTextBox box;
    for (const auto& text : texts) {
        box.SetText(text);
        EXPECT_EQ(box.Text(), text) << Printable(text);
        EXPECT_EQ(box.TextLength(), static_cast<int>(text.size())) << Printable(text);
    }
}

TEST(RichTextBoxText, LfOnlyAndCrOnlyTextsHoldOneParagraphPerLine) {
    // A file with LF or CR line ends shows one line per line, as a CR LF file
    // does; and it stays as quick: the document lays out paragraph by
    // paragraph, so each line must be one.
    for (const char16_t* end : {u"\n", u"\r"}) {
        std::u16string text;
        for (int i = 0; i < 20000; ++i) text += u"第 " + QString::number(i).toStdU16String() + u" 行" + end;
        RichTextBox box;
        box.SetText(text);
        EXPECT_EQ(box.document()->blockCount(), 20001) << Printable(end);
        EXPECT_EQ(box.document()->findBlockByNumber(12345).text(), QStringLiteral("第 12345 行"));
        EXPECT_EQ(box.Text(), text);
        const int at = static_cast<int>(text.find(u"第 12345 行"));
        Select(box, at, 10);
        EXPECT_EQ(box.SelText(), u"第 12345 行" + std::u16string(end));
        EXPECT_EQ(box.SelStart(), at);
    }
}

TEST(RichTextBoxText, ABareCrIsDrawnAsALineBreak) {
    RichTextBox box;
    box.resize(400, 200);
    box.SetText(u"first\rsecond\r\nthird");
    ASSERT_EQ(box.document()->blockCount(), 3);
    EXPECT_EQ(box.document()->findBlockByNumber(0).text(), QStringLiteral("first"));
    EXPECT_EQ(box.document()->findBlockByNumber(1).text(), QStringLiteral("second"));
    // No symbol stands in the line for the CR.
    EXPECT_FALSE(box.document()->toPlainText().contains(QChar(0x240D)));
    EXPECT_EQ(box.Text(), U(u"first\rsecond\r\nthird"));
    EXPECT_EQ(box.TextLength(), 19);
}

TEST(RichTextBoxText, SettingTextDropsFormattingAndPutsTheCaretAtTheStart) {
    RichTextBox box;
    box.SetText(u"red words\r\nbold words");
    Select(box, 0, box.TextLength());
    box.SetSelColor(255);
    box.SetSelBold(true);
    box.SetText(u"plain again\r\nsecond");
    box.SetSelStart(0);
    box.SetSelLength(box.TextLength());
    EXPECT_EQ(box.SelColor(), platform::OleColor{0});
    EXPECT_EQ(box.SelBold(), false);
    box.SetSelStart(0);
    EXPECT_EQ(box.SelStart(), 0);
}

// --- Positions and selections ---

struct SelectionCase {
    int start;
    int length;
    int selStart;   // as read back
    int selLength;
    const char16_t* selText;
};

TEST(RichTextBoxSelection, PositionsCountCrLfAsTwoAndNeverSplitIt) {
    // 0 a, 1 b, 2-3 CR LF, 4 c, 5 d, 6 bare CR, 7 e, 8 f, 9 bare LF, 10 g,
    // 11 h, 12-13 CR LF; length 14.
    const std::u16string text = u"ab\r\ncd\ref\ngh\r\n";
    const SelectionCase cases[] = {
        {0, 2, 0, 2, u"ab"},
        {2, 2, 2, 2, u"\r\n"},
        {3, 0, 2, 0, u""},          // caret between CR and LF moves before the CR
        {3, 1, 2, 2, u"\r\n"},      // start moves back, the end covers the LF
        {0, 3, 0, 4, u"ab\r\n"},    // an end between CR and LF moves past the LF
        {1, 2, 1, 3, u"b\r\n"},
        {4, 2, 4, 2, u"cd"},
        {6, 1, 6, 1, u"\r"},        // a bare CR is one character
        {9, 1, 9, 1, u"\n"},        // so is a bare LF
        {9, 0, 9, 0, u""},          // before a bare LF
        {10, 0, 10, 0, u""},        // after it: the next line's start
        {8, 3, 8, 3, u"f\ng"},
        {10, 3, 10, 4, u"gh\r\n"},  // a bare LF before, a CR LF at the end
        {5, 5, 5, 5, u"d\ref\n"},
        {4, 100, 4, 10, u"cd\ref\ngh\r\n"},  // a length past the end stops there
        {12, 2, 12, 2, u"\r\n"},
        {13, 0, 12, 0, u""},
        {14, 0, 14, 0, u""},
        {100, 5, 14, 0, u""},       // a start past the end is the end
        {-5, 2, 0, 2, u"ab"},       // a negative start is 0
        {4, -3, 4, 0, u""},         // a negative length is 0
    };
    RichTextBox box;
    box.SetText(text);
    for (const auto& c : cases) {
        Select(box, c.start, c.length);
        EXPECT_EQ(box.SelStart(), c.selStart) << "start " << c.start << " length " << c.length;
        EXPECT_EQ(box.SelLength(), c.selLength) << "start " << c.start << " length " << c.length;
        EXPECT_EQ(box.SelText(), std::u16string(c.selText)) << "start " << c.start << " length " << c.length;
    }
}

TEST(RichTextBoxSelection, SelectionAlwaysMatchesTextOnAMixedText) {
    // Random texts of words and all kinds of breaks: whatever is asked for, the
    // selection read back is the piece of Text at the positions reported, and
    // it differs from the request only by the snapping rule.
    std::mt19937 random(20240601);
    const std::u16string pieces[] = {u"中", u"x", u"\r\n", u"\r", u"\n", u"\r\n\r\n", u"  ", u"\t"};
    RichTextBox box;
    for (int round = 0; round < 20; ++round) {
        std::u16string text;
        const int count = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
        box.SetText(text);
        ASSERT_EQ(box.Text(), text);
        const int n = static_cast<int>(text.size());
        auto insidePair = [&](int p) { return p > 0 && p < n && text[p - 1] == u'\r' && text[p] == u'\n'; };
        for (int trial = 0; trial < 40; ++trial) {
            const int start = static_cast<int>(random() % (n + 1));
            const int length = static_cast<int>(random() % (n + 1 - start));
            Select(box, start, length);
            // The length counts from SelStart as it reads after the start's snap.
            const int expectedStart = insidePair(start) ? start - 1 : start;
            int expectedEnd = std::min(expectedStart + length, n);
            if (insidePair(expectedEnd)) ++expectedEnd;
            ASSERT_EQ(box.SelStart(), expectedStart) << Printable(text) << " @" << start << "+" << length;
            ASSERT_EQ(box.SelLength(), expectedEnd - expectedStart) << Printable(text) << " @" << start;
            ASSERT_EQ(box.SelText(), text.substr(expectedStart, expectedEnd - expectedStart));
        }
    }
}

TEST(RichTextBoxSelection, SettingSelTextReplacesAndLeavesTheCaretAfterIt) {
    RichTextBox box;
    box.SetText(u"ab\r\ncd\r\nef");
    Select(box, 2, 3);  // "\r\nc"
    box.SetSelText(u"X\r\nY\rZ");
    EXPECT_EQ(box.Text(), U(u"abX\r\nY\rZd\r\nef"));
    EXPECT_EQ(box.SelStart(), 2 + 6);
    EXPECT_EQ(box.SelLength(), 0);
    EXPECT_EQ(box.SelText(), U(u""));

    box.SetSelText(u"+");  // nothing selected: inserted at the caret
    EXPECT_EQ(box.Text(), U(u"abX\r\nY\rZ+d\r\nef"));
    EXPECT_EQ(box.SelStart(), 9);

    Select(box, 10, 2);  // the line break after "d"
    box.SetSelText(u"");
    EXPECT_EQ(box.Text(), U(u"abX\r\nY\rZ+def"));
    EXPECT_EQ(box.SelStart(), 10);
}

TEST(RichTextBoxSelection, SelTextKeepsEveryLineEnding) {
    // The joined line keeps the ending of the line the selection ended in;
    // inserted breaks keep their own kinds.
    const struct {
        const char16_t* text;
        int start;
        int length;
        const char16_t* replacement;
        const char16_t* expected;
    } cases[] = {
        {u"ab\ncd\r\nef", 1, 3, u"X", u"aXd\r\nef"},           // spans a bare LF, ends before CR LF
        {u"ab\r\ncd\nef", 1, 4, u"X", u"aXd\nef"},             // spans a CR LF, ends before a bare LF
        {u"ab\ncd", 2, 1, u"", u"abcd"},                       // the bare LF alone
        {u"ab\ncd\n", 1, 5, u"Z", u"aZ"},                      // up to the end
        {u"ab\ncd", 1, 0, u"x\r\ny\nz", u"ax\r\ny\nzb\ncd"},    // inserted into a bare-LF line
        {u"ab\r\ncd", 1, 0, u"x\ny\r\nz", u"ax\ny\r\nzb\r\ncd"},  // into a CR LF line
        {u"a\nb", 3, 0, u"\n", u"a\nb\n"},                     // after the last line
        {u"a\nb", 3, 0, u"\r\n\n", u"a\nb\r\n\n"},
        {u"a\nb\nc", 0, 5, u"1\r\n2\n3\r", u"1\r\n2\n3\r"},     // all of it
        {u"a\n\nb", 2, 1, u"\r\n", u"a\n\r\nb"},              // an empty line's break swapped
    };
    RichTextBox box;
    for (const auto& c : cases) {
        const std::u16string replacement(c.replacement);
        box.SetText(c.text);
        Select(box, c.start, c.length);
        box.SetSelText(replacement);
        const std::u16string expected(c.expected);
        SCOPED_TRACE(Printable(c.text) + " <- " + Printable(replacement));
        EXPECT_EQ(box.Text(), expected) << Printable(box.Text());
        EXPECT_EQ(box.TextLength(), static_cast<int>(expected.size()));
        EXPECT_EQ(box.SelStart(), c.start + static_cast<int>(replacement.size()));
        Select(box, 0, box.TextLength());
        EXPECT_EQ(box.SelText(), expected);
    }
}

TEST(RichTextBoxSelection, EditingKeysKeepEveryLineEnding) {
    // A typed break takes the ending of the line it splits; a deleted break
    // leaves the joined line with the ending of the line that now ends it.
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    const Key backspace{Qt::Key_Backspace, Qt::NoModifier, {}};
    const Key del{Qt::Key_Delete, Qt::NoModifier, {}};
    const Key enter{Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")};
    const Key x{0, Qt::NoModifier, QStringLiteral("X")};
    const Key undo{Qt::Key_Z, Qt::ControlModifier, {}};
    const struct {
        const char16_t* text;
        int start;
        int length;
        std::vector<Key> keys;
        const char16_t* expected;
    } cases[] = {
        {u"ab\ncd\r\nef", 3, 0, {backspace}, u"abcd\r\nef"},
        {u"ab\r\ncd\nef", 4, 0, {backspace}, u"abcd\nef"},
        {u"ab\ncd\r\nef", 2, 0, {del}, u"abcd\r\nef"},
        {u"ab\ncd", 3, 0, {backspace}, u"abcd"},                    // into the last line
        {u"ab\ncd", 3, 0, {backspace, enter}, u"ab\r\ncd"},        // which has no LF ending
        {u"ab\ncd\r\nef", 1, 3, {x}, u"aXd\r\nef"},                // typed over a bare LF
        {u"ab\r\ncd\nef", 1, 4, {x}, u"aXd\nef"},
        {u"ab\ncd", 1, 0, {enter}, u"a\nb\ncd"},
        {u"ab\rcd", 1, 0, {enter}, u"a\rb\rcd"},                  // a CR line keeps its ending
        {u"ab\rcd\r\nef", 3, 0, {backspace}, u"abcd\r\nef"},
        {u"ab\r\ncd\ref", 4, 0, {backspace}, u"abcd\ref"},
        {u"ab\rcd\nef", 1, 3, {x}, u"aXd\nef"},
        {u"ab\ncd\ref", 1, 3, {enter}, u"a\rd\ref"},
        {u"ab\ncd\r\nef", 1, 3, {enter}, u"a\r\nd\r\nef"},         // over a bare LF: the ending after it
        {u"ab\r\ncd\nef", 1, 4, {enter}, u"a\nd\nef"},
        {u"ab\ncd", 2, 0, {enter}, u"ab\n\ncd"},
        {u"ab\r\ncd", 1, 0, {enter}, u"a\r\nb\r\ncd"},
        {u"ab\ncd\r\nef", 3, 0, {backspace, undo}, u"ab\ncd\r\nef"},  // one undo takes all back
        {u"ab\ncd\r\nef", 2, 0, {del, x, backspace, del}, u"abd\r\nef"},
        {u"ab\ncd", 1, 0, {x, x, undo}, u"ab\ncd"},                  // typing stays one undo step
    };
    RichTextBox box;
    for (const auto& c : cases) {
        box.SetText(c.text);
        Select(box, c.start, c.length);
        for (const Key& k : c.keys) PressKey(&box, k.key, k.modifiers, k.text);
        const std::u16string expected(c.expected);
        SCOPED_TRACE(Printable(c.text));
        EXPECT_EQ(box.Text(), expected) << Printable(box.Text());
        EXPECT_EQ(box.TextLength(), static_cast<int>(expected.size()));
        Select(box, 0, box.TextLength());
        EXPECT_EQ(box.SelText(), expected);
    }
}

TEST(RichTextBoxSelection, UndoOfAnEditOverLinesPutsTheCaretWhereAPlainEditDoes) {
    // A Delete or Backspace that joins lines, or a key typed over lines: the
    // undo puts the caret back at the edit, not at the top of the text.
    QString plain;
    for (int i = 0; i < 40; ++i) plain += QStringLiteral("line %1\n").arg(i, 2, 10, QLatin1Char('0'));
    RichTextBox box;
    QTextEdit peer;
    box.SetText(QString(plain).replace(QLatin1String("\n"), QLatin1String("\r\n")).toStdU16String());
    peer.setPlainText(plain);
    const struct {
        Qt::Key key;
        int lines;  // selected from the start of line 20
        int column;
    } edits[] = {
        {Qt::Key_Delete, 10, 0}, {Qt::Key_Backspace, 10, 3}, {Qt::Key_Backspace, 0, 0},
        {Qt::Key_Delete, 0, 7},  {Qt::Key_A, 10, 2},        {Qt::Key_Return, 3, 0},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(QKeySequence(e.key).toString().toStdString() + " over " + std::to_string(e.lines));
        std::vector<int> caret;
        for (QTextEdit* edit : {static_cast<QTextEdit*>(&box), &peer}) {
            QTextCursor cursor(edit->document()->findBlockByNumber(20));
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, e.lines);
            cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, e.column);
            edit->setTextCursor(cursor);
            PressKey(edit, e.key, Qt::NoModifier, e.key == Qt::Key_A ? QStringLiteral("a") : QString());
            PressKey(edit, Qt::Key_Z, Qt::ControlModifier);
            caret.push_back(edit->textCursor().position());
        }
        EXPECT_EQ(box.toPlainText(), peer.toPlainText());
        EXPECT_EQ(caret[0], caret[1]);
        EXPECT_GT(caret[0], 0);
    }
}

// What Text reads as, from the document itself: each block's characters and
// the break its format marks; `starts` takes where each block starts in it.
std::u16string TextOfDocument(const QTextDocument& doc, std::vector<int>& starts) {
    std::u16string out;
    starts.clear();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        starts.push_back(static_cast<int>(out.size()));
        for (QChar c : block.text()) out += c == QChar::LineSeparator ? u'\n' : c.unicode();
        if (!block.next().isValid()) break;
        const QTextBlockFormat format = block.blockFormat();
        if (format.boolProperty(platform::rtf::kBareLineFeed))
            out += u'\n';
        else if (format.boolProperty(platform::rtf::kBareCarriageReturn))
            out += u'\r';
        else
            out += u"\r\n";
    }
    return out;
}

TEST(RichTextBoxSelection, PositionsFollowEditsThatAddOrRemoveLines) {
    // Random edits over lines of every ending in a text of a few thousand
    // lines (keys, pastes, SelText, undo and redo): after each, Text, its
    // length and the positions of every block read as the document holds them.
    std::mt19937 random(7);
    const std::u16string endings[] = {u"\r\n", u"\n", u"\r"};
    std::u16string text;
    for (int i = 0; i < 3000; ++i) text += u"第" + QString::number(i).toStdU16String() + u"行" + endings[i % 7 % 3];
    RichTextBox box;
    box.resize(300, 200);
    box.show();
    box.SetText(text);
    box.setFocus();
    const QString pastes[] = {QStringLiteral("甲\n乙\n丙\n"), QStringLiteral("one\ntwo"), QStringLiteral("\n\n")};
    const std::u16string pieces[] = {u"a\r\nb", u"\n\r\n", u"x\ry", u"z"};
    std::vector<int> starts;
    for (int step = 0; step < 160; ++step) {
        const int length = box.TextLength();
        const int at = static_cast<int>(random() % static_cast<unsigned>(length + 1));
        const int op = static_cast<int>(random() % 9);
        if (op < 7) {
            box.SetSelStart(at);
            box.SetSelLength(random() % 3 == 0 ? static_cast<int>(random() % 200) : 0);
        }
        switch (op) {
            case 0: PressKey(&box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); break;
            case 1: PressKey(&box, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r")); break;
            case 2: PressKey(&box, Qt::Key_Backspace, Qt::NoModifier); break;
            case 3: PressKey(&box, Qt::Key_Delete, Qt::NoModifier); break;
            case 4: Type(&box, QStringLiteral("字")); break;
            case 5:
                QApplication::clipboard()->setText(pastes[random() % std::size(pastes)]);
                PressKey(&box, Qt::Key_V, Qt::ControlModifier);
                break;
            case 6: box.SetSelText(pieces[random() % std::size(pieces)]); break;
            case 7: PressKey(&box, Qt::Key_Z, Qt::ControlModifier); break;
            default: PressKey(&box, Qt::Key_Y, Qt::ControlModifier); break;
        }
        SCOPED_TRACE("step " + std::to_string(step) + ", edit " + std::to_string(op));
        const std::u16string expected = TextOfDocument(*box.document(), starts);
        ASSERT_EQ(box.Text(), expected);
        ASSERT_EQ(box.TextLength(), static_cast<int>(expected.size()));
        const QTextBlock caretBlock = box.textCursor().block();
        const int caretStart = starts[static_cast<std::size_t>(caretBlock.blockNumber())];
        ASSERT_EQ(box.SelStart(), caretStart + box.textCursor().selectionStart() - caretBlock.position());
        for (int probe = 0; probe < 12; ++probe) {
            const int number = static_cast<int>(random() % starts.size());
            const QTextBlock block = box.document()->findBlockByNumber(number);
            QTextCursor cursor(box.document());
            cursor.setPosition(block.position() + block.length() - 1);
            box.setTextCursor(cursor);
            ASSERT_EQ(box.SelStart(), starts[static_cast<std::size_t>(number)] + block.length() - 1) << number;
            box.SetSelStart(starts[static_cast<std::size_t>(number)]);
            ASSERT_EQ(box.textCursor().position(), block.position()) << number;
        }
    }
}

TEST(RichTextBoxSelection, CharsetRewriteThroughTheSelectionKeepsTheRest) {
    // What the charset rewriters do: find the token in Text, select it by its
    // Text position, replace it. The lines before it hold CR LF breaks, and a
    // red word after it must stay red.
    const std::u16string page =
        u"<html>\r\n<head>\r\n<meta content=\"text/html; charset=gb2312\">\r\n</head>\r\n<body>红字</body>";
    RichTextBox box;
    box.SetText(page);
    const int red = static_cast<int>(page.find(u"红字"));
    Select(box, red, 2);
    box.SetSelColor(255);

    const int at = static_cast<int>(box.Text().find(u"charset=gb2312"));
    Select(box, at, 14);
    ASSERT_EQ(box.SelText(), U(u"charset=gb2312"));
    box.SetSelText(u"charset=big5");

    std::u16string expected = page;
    expected.replace(static_cast<std::size_t>(at), 14, u"charset=big5");
    EXPECT_EQ(box.Text(), expected);
    EXPECT_EQ(box.SelStart(), at + 12);
    EXPECT_EQ(box.SelLength(), 0);
    Select(box, red - 2, 2);
    EXPECT_EQ(box.SelText(), U(u"红字"));
    EXPECT_EQ(box.SelColor(), platform::OleColor{255});
}

// --- Formatting ---

TEST(RichTextBoxFormat, SelColorStaysOnItsRange) {
    RichTextBox box;
    box.SetText(u"find me\r\nand me too");
    Select(box, 5, 2);  // "me"
    box.SetSelColor(255);
    EXPECT_EQ(box.SelColor(), platform::OleColor{255});

    // Text typed elsewhere moves the red range along without spreading it.
    box.SetSelStart(0);
    box.SetSelText(u">>");
    Select(box, 7, 2);
    EXPECT_EQ(box.SelText(), U(u"me"));
    EXPECT_EQ(box.SelColor(), platform::OleColor{255});
    Select(box, 2, 5);  // "find "
    EXPECT_EQ(box.SelColor(), platform::OleColor{0});
    Select(box, 9, 4);  // the line break and "an"
    EXPECT_EQ(box.SelColor(), platform::OleColor{0});
    Select(box, 5, 4);  // "d me": black and red
    EXPECT_EQ(box.SelColor(), std::nullopt);
}

TEST(RichTextBoxFormat, EverySelectionPropertyReadsBackAndReportsMixtures) {
    RichTextBox box;
    box.SetFontSize(10);
    box.SetText(u"alpha beta\r\ngamma");
    Select(box, 6, 4);  // "beta"
    box.SetSelFontName(QStringLiteral("Courier New"));
    box.SetSelFontSize(18);
    box.SetSelBold(true);
    box.SetSelItalic(true);
    box.SetSelUnderline(true);
    box.SetSelStrikeThru(true);
    box.SetSelColor(platform::RGB(0, 128, 255));

    Select(box, 6, 4);
    EXPECT_EQ(box.SelFontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(box.SelFontSize(), 18.0);
    EXPECT_EQ(box.SelBold(), true);
    EXPECT_EQ(box.SelItalic(), true);
    EXPECT_EQ(box.SelUnderline(), true);
    EXPECT_EQ(box.SelStrikeThru(), true);
    EXPECT_EQ(box.SelColor(), platform::RGB(0, 128, 255));

    Select(box, 0, 5);  // "alpha": untouched
    EXPECT_EQ(box.SelFontSize(), 10.0);
    EXPECT_EQ(box.SelBold(), false);
    EXPECT_EQ(box.SelItalic(), false);
    EXPECT_EQ(box.SelUnderline(), false);
    EXPECT_EQ(box.SelStrikeThru(), false);

    Select(box, 3, 5);  // "ha be": both
    EXPECT_EQ(box.SelFontName(), std::nullopt);
    EXPECT_EQ(box.SelFontSize(), std::nullopt);
    EXPECT_EQ(box.SelBold(), std::nullopt);
    EXPECT_EQ(box.SelItalic(), std::nullopt);
    EXPECT_EQ(box.SelUnderline(), std::nullopt);
    EXPECT_EQ(box.SelStrikeThru(), std::nullopt);
    EXPECT_EQ(box.SelColor(), std::nullopt);
}

TEST(RichTextBoxFormat, FormatWithoutSelectionAppliesToWhatIsTypedNext) {
    RichTextBox box;
    box.SetText(u"black");
    box.SetSelStart(5);
    box.SetSelColor(255);
    Type(&box, QStringLiteral("red"));
    EXPECT_EQ(box.Text(), U(u"blackred"));
    Select(box, 5, 3);
    EXPECT_EQ(box.SelColor(), platform::OleColor{255});
    Select(box, 0, 5);
    EXPECT_EQ(box.SelColor(), platform::OleColor{0});
}

TEST(RichTextBoxFormat, FontSizeOfTheBoxReachesEveryCharacter) {
    RichTextBox box;
    box.SetText(u"small\r\nlarge");
    Select(box, 7, 5);
    box.SetSelFontSize(24);
    box.SetFontSize(10);
    EXPECT_EQ(box.FontSize(), 10.0);
    Select(box, 0, box.TextLength());
    EXPECT_EQ(box.SelFontSize(), 10.0);
    box.SetText(u"new text");  // keeps the box's size
    Select(box, 0, 3);
    EXPECT_EQ(box.SelFontSize(), 10.0);
}

// --- Events ---

TEST(RichTextBoxEvents, ChangeFiresForTypedAndSetTextButNotForFormatting) {
    RichTextBox box;
    int changes = 0;
    box.Change = [&] { ++changes; };

    box.SetText(u"one\r\ntwo\r\nthree");
    EXPECT_EQ(changes, 1) << "one Change per set";

    box.SetSelStart(3);
    Type(&box, QStringLiteral("x"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(box.Text(), U(u"onex\r\ntwo\r\nthree"));

    PressKey(&box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(box.Text(), U(u"onex\r\n\r\ntwo\r\nthree"));

    Select(box, 0, 3);
    box.SetSelText(u"ONE");  // same length: still a change
    EXPECT_EQ(changes, 4);

    box.SetSelColor(255);
    box.SetSelBold(true);
    box.SetFontSize(14);
    EXPECT_EQ(changes, 4) << "formatting is no change of the text";

    box.SetText(box.Text());
    EXPECT_EQ(changes, 5);
}

TEST(RichTextBoxEvents, ABatchReadsEachChangeAtOnceAndAnnouncesThemOnce) {
    RichTextBox box;
    box.SetText(u"ab\r\nab\nab");
    int changes = 0;
    std::u16string seen;
    box.Change = [&] {
        ++changes;
        seen = box.Text();
    };
    {
        RichTextBox::Batch batch(box);
        // Text, length and positions follow every change inside the batch,
        // line breaks written in one included.
        Select(box, 1, 1);
        box.SetSelColor(255);
        box.SetSelText(u"X\r\nY");
        EXPECT_EQ(box.Text(), U(u"aX\r\nY\r\nab\nab"));
        EXPECT_EQ(box.TextLength(), 12);
        EXPECT_EQ(box.SelStart(), 5);
        Select(box, 10, 2);
        EXPECT_EQ(box.SelText(), U(u"ab"));
        box.SetSelText(u"");
        EXPECT_EQ(box.Text(), U(u"aX\r\nY\r\nab\n"));
        EXPECT_EQ(box.SelStart(), 10);
        EXPECT_EQ(changes, 0) << "announced when the batch ends";
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(seen, U(u"aX\r\nY\r\nab\n"));
    // The whole run is one undo step.
    box.document()->undo();
    EXPECT_EQ(box.Text(), U(u"ab\r\nab\nab"));

    // Formatting alone changes no text: no Change.
    changes = 0;
    {
        RichTextBox::Batch batch(box);
        Select(box, 0, 2);
        box.SetSelColor(255);
    }
    EXPECT_EQ(changes, 0);
    Select(box, 0, 2);
    EXPECT_EQ(box.SelColor(), std::optional<platform::OleColor>(255));
}

// A batch that changed a long text does not lay it out at its end in one
// go: the edited lines wait for the layout's own steps, and once the events
// have run the text is laid out and the caret, near the end, is in view.
TEST(RichTextBoxEvents, ALongTextChangedInABatchIsLaidOutAfterwardsInSteps) {
    RichTextBox box;
    box.resize(300, 300);
    box.show();
    std::u16string text;
    for (int i = 0; i < 20000; ++i) text += u"a line of text, 中文的一行\r\n";
    box.SetText(text);
    for (int i = 0; i < 200; ++i) QCoreApplication::processEvents();
    const int line = static_cast<int>(std::u16string(u"a line of text, 中文的一行\r\n").size());
    {
        RichTextBox::Batch batch(box);
        for (int i = 0; i < 20000; i += 50) {
            Select(box, i * line, 6);
            box.SetSelColor(255);
            box.SetSelText(u"A LINE");
        }
    }
    const QTextBlock edited = box.document()->findBlockByNumber(19950);
    EXPECT_EQ(edited.layout()->lineCount(), 0) << "laid out at the batch's end";
    EXPECT_EQ(box.SelStart(), 19950 * line + 6);
    for (int i = 0; i < 400 && box.document()->lastBlock().previous().layout()->lineCount() == 0; ++i)
        QTest::qWait(20);
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    EXPECT_GT(edited.layout()->lineCount(), 0);
    EXPECT_TRUE(box.viewport()->rect().contains(box.cursorRect().center())) << box.cursorRect().y();
    EXPECT_EQ(box.Text().substr(19950 * line, line), U(u"A LINE of text, 中文的一行\r\n"));
}

TEST(RichTextBoxEvents, ChangeHandlerReadsTheNewText) {
    RichTextBox box;
    std::u16string seen;
    box.Change = [&] { seen = box.Text(); };
    box.SetText(u"first");
    EXPECT_EQ(seen, U(u"first"));
    box.SetSelStart(5);
    Type(&box, QStringLiteral("!"));
    EXPECT_EQ(seen, U(u"first!"));
}

TEST(RichTextBoxEvents, MouseDownGivesButtonShiftAndPlaceInTwipsFromTheBoxCorner) {
    RichTextBox box;
    box.resize(200, 150);
    struct Press {
        int button, shift;
        float x, y;
    };
    std::vector<Press> presses;
    box.MouseDown = [&](int button, int shift, float x, float y) { presses.push_back({button, shift, x, y}); };

    QWidget* surface = box.viewport();
    const QPoint frame = surface->geometry().topLeft();  // the box's border
    const struct {
        Qt::MouseButton qt;
        Qt::KeyboardModifiers modifiers;
        QPoint at;
        int button, shift;
    } cases[] = {
        {Qt::RightButton, Qt::NoModifier, {10, 20}, 2, 0},
        {Qt::LeftButton, Qt::ShiftModifier, {3, 4}, 1, 1},
        {Qt::MiddleButton, Qt::ControlModifier | Qt::AltModifier, {50, 7}, 4, 6},
    };
    for (const auto& c : cases) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(c.at), surface->mapToGlobal(QPointF(c.at)), c.qt,
                          c.qt, c.modifiers);
        QApplication::sendEvent(surface, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(c.at), surface->mapToGlobal(QPointF(c.at)),
                            c.qt, Qt::NoButton, c.modifiers);
        QApplication::sendEvent(surface, &release);
    }
    ASSERT_EQ(presses.size(), std::size(cases));
    for (std::size_t i = 0; i < presses.size(); ++i) {
        EXPECT_EQ(presses[i].button, cases[i].button);
        EXPECT_EQ(presses[i].shift, cases[i].shift);
        EXPECT_FLOAT_EQ(presses[i].x, static_cast<float>((cases[i].at.x() + frame.x()) * 15));
        EXPECT_FLOAT_EQ(presses[i].y, static_cast<float>((cases[i].at.y() + frame.y()) * 15));
    }
}

TEST(RichTextBoxEvents, CtrlXCAndVGoThroughTheClipboard) {
    RichTextBox box;
    QClipboard* clipboard = QApplication::clipboard();
    box.SetText(u"cut this\r\nkeep");
    Select(box, 0, 4);
    PressKey(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("cut "));
    EXPECT_EQ(box.Text(), U(u"cut this\r\nkeep"));

    Select(box, 4, 6);  // "this" and the line break
    PressKey(&box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), U(u"cut keep"));

    clipboard->setText(QStringLiteral("pasted\r\ntwo lines"));
    box.SetSelStart(box.TextLength());
    PressKey(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), U(u"cut keeppasted\r\ntwo lines"));

    // Pasted over a bare LF: the pasted breaks take the ending of the line
    // they land in, and the joined line keeps the one of the line that ends it.
    box.SetText(u"ab\ncd\r\nef\ngh");
    clipboard->setText(QStringLiteral("1\n2"));
    Select(box, 1, 3);  // "b\nc"
    PressKey(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), U(u"a1\r\n2d\r\nef\ngh")) << Printable(box.Text());
    Select(box, 9, 3);  // "f\ng": joined into the last line, which has no ending
    PressKey(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), U(u"a1\r\n2d\r\ne1\r\n2h")) << Printable(box.Text());
    PressKey(&box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), U(u"a1\r\n2d\r\nef\ngh")) << "one undo step";
}

// --- Place ---

TEST(RichTextBoxPlace, TwipsReadBackAsSetAndPlaceTheWidgetOnWholePixels) {
    QWidget parent;
    RichTextBox box(&parent);
    box.SetLeft(2760);
    box.SetTop(2160);
    box.SetWidth(4420);  // 294.67 pixels
    box.SetHeight(5615);
    EXPECT_EQ(box.Left(), 2760);
    EXPECT_EQ(box.Top(), 2160);
    EXPECT_EQ(box.Width(), 4420);
    EXPECT_EQ(box.Height(), 5615);
    EXPECT_EQ(box.geometry(), QRect(184, 144, 295, 374));
    box.SetWidth(8905);  // widened, then back to the frame's width
    EXPECT_EQ(box.Width(), 8905);
    box.SetWidth(4425);
    EXPECT_EQ(box.Width(), 4425);
    box.resize(100, 100);  // placed by other means: pixels tell
    EXPECT_EQ(box.Width(), 1500);

    box.SetVisible(false);
    EXPECT_FALSE(box.Visible());
    box.SetVisible(true);
    EXPECT_TRUE(box.Visible()) << "its own setting, though the parent is hidden";
}

// --- Files ---

class RichTextBoxFile : public testing::Test {
protected:
    QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    QStringList Entries() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir dir_;
};

TEST_F(RichTextBoxFile, PlainTextLoadThenSaveKeepsEveryByte) {
    const std::vector<QByteArray> files = {
        QByteArray(),
        QByteArray("plain ascii"),
        QByteArray("a\rb"),                      // lone CR
        QByteArray("a\nb"),                      // lone LF
        QByteArray("a\r\nb\r\n"),                // CR LF
        QByteArray("\r\r\n\n\n\r"),
        QByteArray("<p>\n\xD6\xD0\n\n</p>\n"),      // LF endings, trailing LF
        QByteArray("\n\r\n\r\n\n\r\n"),
        QByteArray("nul\0inside\0", 11),
        QByteArray("\xD6\xD0\xCE\xC4 GBK"),      // 中文
        QByteArray("\xA4\xA4\xA4\xE5 BIG5 bytes"),
        QByteArray("lead at end \x81"),
        QByteArray("lead before space \x81 x"),
        QByteArray("lead before CR LF \xB0\r\n"),
        QByteArray("\xFF\xFE\xFF"),
        QByteArray("\x80 euro"),
        QByteArray("\xAA\xA1\xFE\xFE user-defined"),
        QByteArray("\xA1\xA0 not a pair"),
        QByteArray("\x01\x1F\x7F controls\t\f\v"),
        QByteArray("\xE2\x90\x8D utf-8 bytes of the CR symbol"),
    };
    RichTextBox box;
    int index = 0;
    for (const QByteArray& bytes : files) {
        const QString in = Path("in.txt");
        const QString out = Path("out.txt");
        ASSERT_TRUE(WriteAll(in, bytes));
        ASSERT_TRUE(box.LoadFile(in)) << index;
        ASSERT_TRUE(box.SaveFile(out, RichTextBox::rtfText)) << index;
        EXPECT_EQ(ReadAll(out).toHex(' '), bytes.toHex(' ')) << "file " << index;
        ++index;
    }
}

TEST_F(RichTextBoxFile, LoadedTextReadsWithItsLineBreaks) {
    ASSERT_TRUE(WriteAll(Path("a.txt"), "\xD6\xD0\r\nb\nc\rd"));
    RichTextBox box;
    int changes = 0;
    box.Change = [&] { ++changes; };
    ASSERT_TRUE(box.LoadFile(Path("a.txt")));
    EXPECT_EQ(box.Text(), U(u"中\r\nb\nc\rd"));
    EXPECT_EQ(changes, 1);
}

TEST_F(RichTextBoxFile, SavingReplacesAnExistingFileWithoutByteOrderMark) {
    ASSERT_TRUE(WriteAll(Path("t.txt"), QByteArray(5000, 'o')));
    RichTextBox box;
    box.SetText(u"中文\r\nnew");
    ASSERT_TRUE(box.SaveFile(Path("t.txt"), RichTextBox::rtfText));
    EXPECT_EQ(ReadAll(Path("t.txt")), QByteArray("\xD6\xD0\xCE\xC4\r\nnew"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("t.txt")});
}

// A save that does not fit on the disk fails, whatever its size: the old file
// keeps its bytes, a new name is not taken, and nothing is left beside them.
// A short text is the case to watch: it is written only when the file is
// closed, and a failure there must still count.
class RichTextBoxFullDisk : public testing::TestWithParam<FullFolder::Way> {};

TEST_P(RichTextBoxFullDisk, AFailedSaveLeavesTheOldFileAndNoLeftovers) {
    struct Case {
        const char* what;
        std::u16string text;
        int type;
        bool existing;
    };
    const std::u16string shortText = u"中文 text\r\n第二行";  // 17 bytes as plain text
    const std::u16string longText(100000, u'x');
    const Case cases[] = {
        {"short text onto an existing file", shortText, RichTextBox::rtfText, true},
        {"short text under a new name", shortText, RichTextBox::rtfText, false},
        {"short RTF onto an existing file", shortText, RichTextBox::rtfRTF, true},
        {"short RTF under a new name", shortText, RichTextBox::rtfRTF, false},
        {"long text onto an existing file", longText, RichTextBox::rtfText, true},
        {"long text under a new name", longText, RichTextBox::rtfText, false},
        {"long RTF onto an existing file", longText, RichTextBox::rtfRTF, true},
    };
    const QByteArray old("old content\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FullFolder full(GetParam());
        if (!full.Ready()) GTEST_SKIP() << full.Why();
        const QString target = full.Folder() + (c.type == RichTextBox::rtfRTF ? "a.rtf" : "a.txt");
        if (c.existing) {
            ASSERT_TRUE(WriteAll(target, old));
        }
        ASSERT_TRUE(full.Fill());
        const QStringList before = QDir(full.Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        RichTextBox box;
        box.SetText(c.text);
        bool saved = true;
        full.WhileFull([&] { saved = box.SaveFile(target, c.type); });
        EXPECT_FALSE(saved);
        if (c.existing)
            EXPECT_EQ(ReadAll(target), old);
        else
            EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(QDir(full.Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, RichTextBoxFullDisk, testing::Values(FullFolder::SizeLimit, FullFolder::FileSystem),
                         FullFolderWayName);

TEST_F(RichTextBoxFile, FailuresReportFalseAndLeaveTheBoxAlone) {
    RichTextBox box;
    box.SetText(u"still here");
    EXPECT_FALSE(box.LoadFile(Path("missing.txt")));
    EXPECT_FALSE(box.LoadFile(dir_.path()));  // a folder
    EXPECT_EQ(box.Text(), U(u"still here"));
    EXPECT_FALSE(box.SaveFile(Path("no/such/folder/x.txt"), RichTextBox::rtfText));
    EXPECT_FALSE(box.SaveFile(Path("x.txt"), 7));  // no such file type
    EXPECT_EQ(Entries(), QStringList{});
}

TEST_F(RichTextBoxFile, RtfLoadsAsRichTextAndSavesBack) {
    ASSERT_TRUE(WriteAll(Path("a.rtf"), "{\\rtf1\\ansi {\\b bold} plain\\par second line\\par}"));
    RichTextBox box;
    ASSERT_TRUE(box.LoadFile(Path("a.rtf")));
    const std::u16string text = box.Text();
    EXPECT_EQ(text.find(u"{\\rtf"), std::u16string::npos) << "read as rich text, not as its source";
    ASSERT_EQ(text.rfind(u"bold plain\r\nsecond line", 0), 0u) << Printable(text);
    Select(box, 0, 4);
    EXPECT_EQ(box.SelBold(), true);
    Select(box, 5, 5);
    EXPECT_EQ(box.SelBold(), false);

    ASSERT_TRUE(box.SaveFile(Path("b.rtf"), RichTextBox::rtfRTF));
    EXPECT_TRUE(ReadAll(Path("b.rtf")).startsWith("{\\rtf"));
    RichTextBox again;
    ASSERT_TRUE(again.LoadFile(Path("b.rtf")));
    EXPECT_EQ(again.Text(), text);
    Select(again, 0, 4);
    EXPECT_EQ(again.SelBold(), true);
}

TEST_F(RichTextBoxFile, RtfSaveKeepsEveryLineEnding) {
    const std::u16string texts[] = {
        u"lf\nonly\n",
        u"\n\n",
        u"a\r\nb\nc\rd\n\r\ne",
    };
    for (const auto& text : texts) {
        RichTextBox box;
        box.SetText(text);
        ASSERT_TRUE(box.SaveFile(Path("lf.rtf"), RichTextBox::rtfRTF));
        RichTextBox again;
        ASSERT_TRUE(again.LoadFile(Path("lf.rtf")));
        EXPECT_EQ(again.Text(), text) << Printable(text);
        EXPECT_EQ(again.TextLength(), static_cast<int>(text.size())) << Printable(text);
    }
}

}  // namespace

// The box's font size reaches every character: those that carry a size of
// their own (rich text) and those that follow the box's font.
TEST(RichTextBoxFont, FontSizeReachesEveryCharacter) {
    RichTextBox box;
    box.SetText(u"plain\r\nsized\r\nplain");
    box.SetFontSize(9);
    Select(box, 7, 5);
    box.SetSelFontSize(20);
    Select(box, 0, box.TextLength());
    EXPECT_FALSE(box.SelFontSize().has_value());  // mixed

    box.SetFontSize(10);
    Select(box, 0, box.TextLength());
    EXPECT_EQ(box.SelFontSize(), std::optional<double>(10));
    EXPECT_EQ(box.FontSize(), 10);

    // Again with the size it already has: nothing changes.
    box.SetFontSize(10);
    EXPECT_EQ(box.SelFontSize(), std::optional<double>(10));

    // Plain text only: the box's font decides.
    box.SetText(u"a\r\nb");
    box.SetFontSize(12);
    Select(box, 0, box.TextLength());
    EXPECT_EQ(box.SelFontSize(), std::optional<double>(12));
}
