// A long document loaded through the file list and edited near its end at
// once, before the editing pane has laid it out: once the layout settles, the
// pane's scroll range covers the whole document, as a plain text edit's does
// for the same text.
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include "RoadSupport.h"
#include "tests/support/TextLayoutWait.h"

namespace {

using road::RoadTest;
using testsupport::LaidOutToTheEnd;

bool Settle(QTextEdit& edit) { return testsupport::Settle(edit, std::chrono::milliseconds(300)); }

// Chinese prose of `lines` lines with some Latin, `ending` after each line.
QByteArray LongDocument(int lines, const std::u16string& ending) {
    std::u16string text;
    const std::u16string sentence = u"滚滚长江东逝水，浪花淘尽英雄。是非成败转头空，青山依旧在，几度夕阳红。";
    for (int i = 0; i < lines; ++i) {
        for (int k = 0; k < 3; ++k) text += sentence;
        text += u" chapter " + QString::number(i).toStdU16String() + ending;
    }
    const std::string bytes = codepage::encode936(text);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}


struct Edit {
    const char* name;
    std::u16string ending;  // of the document's lines
    std::function<void(qvzh&, int length)> act;
};

void PrintTo(const Edit& edit, std::ostream* os) { *os << edit.name; }

class EarlyEdit : public RoadTest, public testing::WithParamInterface<Edit> {};

TEST_P(EarlyEdit, ScrollRangeCoversTheWholeDocument) {
    w.WebBrowser1->SetVisible(false);
    road::WriteBytes(Path(QStringLiteral("novel.txt")), LongDocument(8000, GetParam().ending));
    Click(QStringLiteral("novel.txt"));
    platform::RichTextBox& box = *w.RichTextBox1;
    const std::u16string loaded = box.Text();
    ASSERT_GT(loaded.size(), 500000u);
    // The edit comes while the layout is still on its way.
    EXPECT_FALSE(LaidOutToTheEnd(box));

    GetParam().act(w, box.TextLength());
    ASSERT_TRUE(Settle(box));

    // The peer wraps as the pane does (anywhere once the edit brought in a
    // long run).
    QTextEdit peer;
    peer.setWordWrapMode(box.wordWrapMode());
    peer.setFont(box.font());
    peer.resize(box.size());
    peer.show();
    QString plain = QString::fromStdU16String(box.Text());
    peer.setPlainText(plain.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    ASSERT_TRUE(Settle(peer));

    EXPECT_NE(box.Text(), loaded);  // the edit was made
    EXPECT_GT(box.verticalScrollBar()->maximum(), 100000);
    EXPECT_EQ(box.verticalScrollBar()->maximum(), peer.verticalScrollBar()->maximum());
}

using Act = std::function<void(qvzh&, int length)>;

const Act kConvertSelection = [](qvzh& w, int length) {
    w.RichTextBox1->SetSelStart(length - 40);
    w.RichTextBox1->SetSelLength(4);
    w.Command2_Click(5);
};
const Act kSelectionToInternalCode = [](qvzh& w, int length) {
    w.RichTextBox1->SetSelStart(length - 40);
    w.RichTextBox1->SetSelLength(4);
    w.Command2_Click(6);
};
// More than two thousand hex digits in one run: the pane's wrap changes
// during the edit.
const Act kLongSelectionToInternalCode = [](qvzh& w, int length) {
    w.RichTextBox1->SetSelStart(length - 1700);
    w.RichTextBox1->SetSelLength(1500);
    w.Command2_Click(6);
};
const Act kType = [](qvzh& w, int length) {
    w.RichTextBox1->SetFocus();
    w.RichTextBox1->SetSelStart(length - 40);
    QTest::keyClicks(w.RichTextBox1, "typed");
};
// Joins the last two lines.
const Act kBackspaceAtLineStart = [](qvzh& w, int) {
    w.RichTextBox1->SetFocus();
    const std::u16string text = w.RichTextBox1->Text();
    const std::size_t lastBreak = text.find_last_of(u'\n', text.size() - 2);
    w.RichTextBox1->SetSelStart(static_cast<int>(lastBreak + 1));
    QTest::keyClick(w.RichTextBox1, Qt::Key_Backspace);
};
const Act kSelText = [](qvzh& w, int length) {
    w.RichTextBox1->SetSelStart(length - 40);
    w.RichTextBox1->SetSelLength(3);
    w.RichTextBox1->SetSelText(u"xyz");
};

const Edit kEdits[] = {
    {"ConvertSelectionNearTheEnd", u"\r\n", kConvertSelection},
    {"SelectionToInternalCodeNearTheEnd", u"\r\n", kSelectionToInternalCode},
    {"LongSelectionToInternalCodeNearTheEnd", u"\r\n", kLongSelectionToInternalCode},
    {"TypeNearTheEnd", u"\r\n", kType},
    {"BackspaceAtALineStartNearTheEnd", u"\r\n", kBackspaceAtLineStart},
    {"ReplaceBySelTextNearTheEnd", u"\r\n", kSelText},
    {"LfLinesConvertSelectionNearTheEnd", u"\n", kConvertSelection},
    {"LfLinesTypeNearTheEnd", u"\n", kType},
    {"LfLinesBackspaceAtALineStartNearTheEnd", u"\n", kBackspaceAtLineStart},
};

INSTANTIATE_TEST_SUITE_P(Edits, EarlyEdit, testing::ValuesIn(kEdits),
                         [](const testing::TestParamInfo<Edit>& info) { return std::string(info.param.name); });

}  // namespace
