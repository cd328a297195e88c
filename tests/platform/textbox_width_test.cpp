// A width change of the multi-line text box showing a tall text: the
// paragraphs out of view get no layout object, and what the box then shows
// (its line breaks, scroll range and position, caret and selection) is what a
// bare QPlainTextEdit shows after the same change.
#include <string>
#include <vector>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "platform/Form.h"
#include "platform/PlainWidth.h"
#include "platform/TextBox.h"

namespace {

using platform::BlocksWithLayout;
using platform::Form;
using platform::TextBox;

class Host : public Form {
public:
    Host() : Form("WidthHost") {}

protected:
    void CreateControls() override { SetSize(14000, 8000); }
};

// `count` lines of Chinese of 1 to 40 characters, some with Latin words
// (where word wrap and breaking anywhere differ); with `longRun`, a run of
// 3,000 digits in the middle, which the box lays out broken anywhere. With
// `shortLines`, lines of 1 to 8 characters, the first the widest, of 16, and
// no line wraps: the layout takes the first paragraph for the one holding
// the widest line.
QString TallText(int count, bool longRun, bool shortLines) {
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        const int length = !shortLines ? 1 + (i * 37) % 40 : i == 0 ? 16 : 1 + (i * 37) % 8;
        for (int k = 0; k < length; ++k) text += static_cast<char16_t>(0x4E00 + (i * 61 + k * 7) % 5000);
        if (!shortLines && i % 3 == 0) text += u" moonlight over the river " + QString::number(i).toStdU16String();
        if (longRun && i == count / 2) text += std::u16string(3000, u'7');
        if (i + 1 < count) text += u"\r\n";
    }
    return QString::fromStdU16String(text);
}

void RunEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The paragraph at the top of the view.
QTextBlock TopBlock(const QPlainTextEdit& edit) { return edit.cursorForPosition(QPoint(2, 2)).block(); }

// The paragraph at the bottom of the view.
QTextBlock BottomBlock(const QPlainTextEdit& edit) {
    return edit.cursorForPosition(QPoint(2, edit.viewport()->height() - 2)).block();
}

std::vector<int> LineStartsOf(const QTextBlock& block) {
    std::vector<int> starts;
    if (const QTextLayout* layout = block.layout())
        for (int i = 0; i < layout->lineCount(); ++i) starts.push_back(layout->lineAt(i).textStart());
    return starts;
}

TEST(TextBoxWidth, ATallTextGetsANewWidthWithoutLayoutsOutOfViewAndShowsWhatQtShows) {
    if (BlocksWithLayout(QTextDocument()) < 0) GTEST_SKIP() << "built without Qt's private headers";
    struct Case {
        const char* name;
        int fromTwips;
        int toTwips;
        bool longRun;
        bool hidden;  // the width changes while the box is hidden
        bool atTop;   // the view at the text's start, not its middle, and short lines
    };
    const std::vector<Case> cases = {
        {"narrower, words wrapped", 8905, 4425, false, false, false},
        {"wider, a long run broken anywhere", 4425, 8905, true, false, false},
        {"narrower while hidden, then shown", 8905, 4395, false, true, false},
        {"wider at the text's start", 4425, 8905, false, false, true},
        {"narrower at the text's start", 8905, 4425, false, false, true},
    };
    constexpr int kLines = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = TallText(kLines, c.longRun, c.atTop);
        Host form;
        TextBox box{&form};
        form.Show();
        box.Create(form, 240, 240, c.fromTwips, 5615);
        box.SetMultiLine(true);
        box.SetScrollBars(2);
        box.SetFont("宋体", 9.75, 134);
        box.SetText(text);
        auto* edit = qobject_cast<QPlainTextEdit*>(box.widget());
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(edit->wordWrapMode(),
                  c.longRun ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);

        // A bare edit alike in all that the layout depends on, given the same
        // text and the same steps.
        QPlainTextEdit peer;
        peer.setFont(edit->font());
        peer.setFrameStyle(edit->frameStyle());
        peer.setVerticalScrollBarPolicy(edit->verticalScrollBarPolicy());
        peer.setHorizontalScrollBarPolicy(edit->horizontalScrollBarPolicy());
        peer.setLineWrapMode(edit->lineWrapMode());
        peer.setWordWrapMode(edit->wordWrapMode());
        peer.resize(edit->size());
        peer.setPlainText(edit->toPlainText());
        peer.show();
        RunEvents();

        // Scrolled to the middle, a selection in view.
        for (QPlainTextEdit* e : {edit, &peer}) {
            e->verticalScrollBar()->setValue(c.atTop ? 0 : e->verticalScrollBar()->maximum() / 2);
            RunEvents();
            QTextCursor cursor = e->cursorForPosition(QPoint(30, 40));
            cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 25);
            e->setTextCursor(cursor);
            e->viewport()->repaint();
            RunEvents();
        }
        ASSERT_EQ(TopBlock(*edit).blockNumber(), TopBlock(peer).blockNumber());
        if (!c.atTop) ASSERT_GT(TopBlock(*edit).blockNumber(), kLines / 4);
        const int before = BlocksWithLayout(*edit->document());
        ASSERT_LT(before, 1000);

        if (c.hidden) {
            box.SetVisible(false);
            peer.hide();
        }
        box.SetWidth(c.toTwips);
        ASSERT_NE(edit->width(), peer.width());
        peer.resize(edit->width(), peer.height());
        if (c.hidden) {
            box.SetVisible(true);
            peer.show();
        }
        edit->viewport()->repaint();
        peer.viewport()->repaint();
        RunEvents();

        // Only what is in view (and near the caret) laid out; Qt's own way
        // gives every paragraph a layout object.
        EXPECT_LT(BlocksWithLayout(*edit->document()), before + 200);
        EXPECT_EQ(BlocksWithLayout(*peer.document()), kLines);

        EXPECT_EQ(TopBlock(*edit).blockNumber(), TopBlock(peer).blockNumber());
        EXPECT_EQ(edit->verticalScrollBar()->maximum(), peer.verticalScrollBar()->maximum());
        EXPECT_EQ(edit->verticalScrollBar()->value(), peer.verticalScrollBar()->value());
        EXPECT_EQ(edit->horizontalScrollBar()->maximum(), peer.horizontalScrollBar()->maximum());
        EXPECT_EQ(edit->document()->lineCount(), peer.document()->lineCount());
        // Every paragraph in view broken where the bare edit breaks it, at
        // the new width.
        const QTextBlock last = BottomBlock(*edit);
        EXPECT_EQ(last.blockNumber(), BottomBlock(peer).blockNumber());
        EXPECT_GT(last.blockNumber(), TopBlock(*edit).blockNumber() + 5);
        QTextBlock theirs = TopBlock(peer);
        int wrapped = 0;  // paragraphs in view of more than one line
        for (QTextBlock mine = TopBlock(*edit); mine.isValid(); mine = mine.next(), theirs = theirs.next()) {
            const std::vector<int> starts = LineStartsOf(mine);
            ASSERT_FALSE(starts.empty()) << mine.blockNumber();
            ASSERT_EQ(starts, LineStartsOf(theirs)) << mine.blockNumber();
            wrapped += starts.size() > 1;
            if (mine == last) break;
        }
        if (!c.atTop) EXPECT_GE(wrapped, 2);
        EXPECT_EQ(edit->textCursor().selectionStart(), peer.textCursor().selectionStart());
        EXPECT_EQ(edit->textCursor().selectionEnd(), peer.textCursor().selectionEnd());
        EXPECT_EQ(edit->cursorRect(), peer.cursorRect());
        EXPECT_EQ(box.Text(), text);
    }
}

}  // namespace
