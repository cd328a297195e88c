// A long text in the rich-text box is laid out in steps between events after
// it is set: the layout must still reach the end, and the scroll bar must end
// up where a plain text edit's does for the same text.
#include <chrono>
#include <string>

#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "platform/RichTextBox.h"

namespace {

using platform::RichTextBox;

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

bool LaidOutToTheEnd(QTextEdit& edit) {
    const QTextLayout* last = edit.document()->lastBlock().layout();
    return last && last->lineCount() > 0;
}

// Runs events until the edit's text is laid out to the end and a further
// while, so that whatever the layout tells on its timers has arrived. False
// when the layout never got there.
bool Settle(QTextEdit& edit) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!LaidOutToTheEnd(edit)) {
        if (std::chrono::steady_clock::now() > until) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return true;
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

}  // namespace
