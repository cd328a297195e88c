// The main road on real documents: open, convert, and the scratch page the
// web preview shows, compared byte for byte with what the converted document
// must be.
#include <QFileInfo>

#include "RoadSupport.h"

namespace {

using namespace road;

const QString kFixtures = QStringLiteral(QORVELA_MAINWINDOW_FIXTURES "/");

struct Document {
    const char* file;
    const char* codeType;  // shown after opening
    bool web;              // shown in the web pane
    int direction;
    const char* expected;  // the converted document
    const char* codeTypeAfter;
    // The scratch page after the conversion, when the showing web pane made
    // it simple HTML; else the converted document itself.
    const char* scratch = nullptr;
};

class Road : public RoadTest, public testing::WithParamInterface<Document> {};

TEST_P(Road, OpenConvertCompare) {
    const Document d = GetParam();
    SCOPED_TRACE(d.file);
    const QString file = Path(QString::fromUtf8(d.file));
    ASSERT_TRUE(QFile::copy(kFixtures + d.file, file));
    Open(file);
    EXPECT_EQ(w.Label2.Caption(), QString::fromUtf8(d.codeType));
    EXPECT_EQ(w.WebBrowser1->Visible(), d.web);
    EXPECT_EQ(w.Label9.Visible(), d.web);

    platform::ScriptedDialogs dialogs;  // no question may come
    w.Command2_Click(d.direction);
    EXPECT_TRUE(dialogs.Asked().empty());
    const QByteArray expected = ReadBytes(kFixtures + "expected/" + d.expected);
    EXPECT_EQ(ReadBytes(Scratch()), ReadBytes(kFixtures + "expected/" + (d.scratch ? d.scratch : d.expected)));
    EXPECT_EQ(Q(w.RichTextBox1->Text()), QAnsi(expected));
    EXPECT_EQ(w.Label2.Caption(), QString::fromUtf8(d.codeTypeAfter));
    EXPECT_EQ(w.Text2.Text(), QAnsi(expected));
    // The BIG5 font shows a BIG5 text as its own characters.
    EXPECT_EQ(w.Text2.FontCharset(), QString::fromUtf8(d.codeTypeAfter) == QLatin1String("BIG5") ? 136 : 134);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Road,
    testing::Values(Document{"gbk.txt", "GBK", false, 0, "gbk.txt.big5.htm", "BIG5"},
                    Document{"big5.txt", "BIG5", false, 1, "big5.txt.gbk.htm", "GBK"},
                    Document{"gb2312.htm", "GBK", true, 0, "gb2312.htm.big5.htm", "GBK"},
                    Document{"big5.htm", "BIG5", true, 1, "big5.htm.gbk.htm", "GBK"},
                    // A UTF-16LE file leaves the panes' visibility as it was (at start
                    // the web pane shows), so the conversion refreshes the web preview.
                    Document{"utf16.txt", "GBK", true, 0, "utf16.txt.big5.htm", "GBK", "utf16.txt.big5.preview.htm"},
                    Document{"doc.rtf", "GBK", false, 5, "doc.rtf.gbk-traditional.htm", "GBK"}));

TEST_F(RoadTest, GbkTextPreviewedAfterItsConversion) {
    const QString file = Path("gbk.txt");
    ASSERT_TRUE(QFile::copy(kFixtures + "gbk.txt", file));
    Open(file);
    w.Command2_Click(0);
    w.Command9_Click();
    EXPECT_EQ(ReadBytes(Scratch()), ReadBytes(kFixtures + "expected/gbk.txt.big5.preview.htm"));
    EXPECT_TRUE(w.WebBrowser1->Visible());
    EXPECT_FALSE(w.Text2.Visible());
    // The editor text itself is untouched by the preview.
    EXPECT_EQ(Q(w.RichTextBox1->Text()), QAnsi(ReadBytes(kFixtures + "expected/gbk.txt.big5.htm")));
}

}  // namespace
