// The web document commands and the restore on a page opened the way a user
// opens it: a click in the file list or the open button, the web pane showing
// the page itself.
#include "RoadSupport.h"

namespace {

using namespace road;

// A BIG5 page declaring its code page; its body text is 中文 in BIG5 bytes.
const QByteArray kBig5Page(
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">"
    "<title>t</title></head><body><p>Hello \xA4\xA4\xA4\xE5</p></body></html>");

// The process locale decides the Traditional-Chinese warning; a Simplified
// system never asks.
class SimplifiedLocale {
public:
    SimplifiedLocale() : had_(qEnvironmentVariableIsSet("LC_ALL")), old_(qgetenv("LC_ALL")) {
        qputenv("LC_ALL", "zh_CN.UTF-8");
    }
    ~SimplifiedLocale() {
        if (had_)
            qputenv("LC_ALL", old_);
        else
            qunsetenv("LC_ALL");
    }

private:
    bool had_;
    QByteArray old_;
};

class LoadedPageTest : public RoadTest {
protected:
    void TearDown() override {
        if (w.IsLoaded()) {
            w.RichTextBox1->SetText(u"");
            w.Text2.SetText(QString());
        }
        ScratchPage::ResetForTests();
        RoadTest::TearDown();
    }
    // Clicks the page in the file list and waits until the web pane shows it.
    void LoadPage(const QString& name, const QByteArray& bytes) {
        WriteBytes(Path(name), bytes);
        Click(name);
        WaitForWebPane(w);
        ASSERT_FALSE(w.WebBrowser1->Busy());
        ASSERT_EQ(Q(th::CurrentFile), Path(name));
        ASSERT_TRUE(w.WebBrowser1->Visible());
        ASSERT_EQ(Q(w.RichTextBox1->Text()), QAnsi(bytes));
    }
    SimplifiedLocale locale_;
};

TEST_F(LoadedPageTest, TextThenSourceThenRestoreOnAPageFromTheFileList) {
    LoadPage(QStringLiteral("page.htm"), kBig5Page);
    EXPECT_TRUE(w.Command8.Enabled());
    EXPECT_FALSE(w.Command3.Enabled());
    const std::u16string source = w.RichTextBox1->Text();

    // The page's text as the web pane decoded it from BIG5.
    w.Command8_Click();
    const std::u16string text = w.RichTextBox1->Text();
    EXPECT_EQ(Q(text).trimmed(), QStringLiteral("Hello 中文"));
    EXPECT_EQ(Q(Mod::OriginalText), Q(source));

    w.Command3_Click();
    const QString html = Q(w.RichTextBox1->Text());
    EXPECT_TRUE(html.startsWith(QStringLiteral("<html>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<p>Hello 中文</p>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("charset=big5")));
    EXPECT_EQ(Q(Mod::OriginalText), Q(text));

    // The text Command8 put in comes back, not the page source from before it.
    w.Command1_Click(3);
    EXPECT_EQ(Q(w.RichTextBox1->Text()), Q(text));
    EXPECT_EQ(w.Text2.Text(), Q(text));
    // The document was a web page: the restored text becomes the scratch page.
    EXPECT_EQ(Q(th::CurrentFile), Scratch());
    EXPECT_EQ(ReadBytes(Scratch()), QByteArray(codepage::encode936(text).c_str()));
    EXPECT_FALSE(w.WebBrowser1->Visible());
    EXPECT_TRUE(w.Text2.Visible());
    // The plain text carries no declaration.
    EXPECT_EQ(th::CharsetPos, 0);
    EXPECT_TRUE(w.Option1[1].Value());
    EXPECT_EQ(w.Label2.Caption(), QStringLiteral("GBK"));
    EXPECT_EQ(w.Label11.Caption(), QStringLiteral("GBK"));
}

TEST_F(LoadedPageTest, RestoreAfterOpeningAPageGivesItsSourceBackAsTheScratchPage) {
    // Something converted earlier; then a page is opened and its text taken out.
    Edit(u"earlier text");
    LoadPage(QStringLiteral("index.html"), kBig5Page);
    EXPECT_TRUE(w.Option1[0].Value());
    const std::u16string source = w.RichTextBox1->Text();
    w.Command8_Click();
    ASSERT_NE(Q(w.RichTextBox1->Text()), Q(source));

    w.Command1_Click(3);
    EXPECT_EQ(Q(w.RichTextBox1->Text()), Q(source));
    EXPECT_EQ(Q(th::CurrentFile), Scratch());
    // The scratch page holds the page's own bytes again.
    EXPECT_EQ(ReadBytes(Scratch()), kBig5Page);
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("index.html"))), kBig5Page);
    EXPECT_EQ(th::CharsetPos, kBig5Page.indexOf("charset=big5") + 1);
    EXPECT_TRUE(w.Option1[0].Value());
    EXPECT_EQ(w.Label2.Caption(), QStringLiteral("BIG5"));
    EXPECT_EQ(w.Label11.Caption(), QStringLiteral("BIG5"));
    EXPECT_TRUE(w.Text2.Visible());
    EXPECT_FALSE(w.WebBrowser1->Visible());

    // A second restore starts from the scratch page, still a web page.
    w.RichTextBox1->SetText(u"typed over");
    w.Command1_Click(3);
    EXPECT_EQ(Q(w.RichTextBox1->Text()), Q(source));
    EXPECT_EQ(Q(th::CurrentFile), Scratch());
    EXPECT_EQ(ReadBytes(Scratch()), kBig5Page);
}

TEST_F(LoadedPageTest, PageOpenedThroughTheOpenButtonGivesItsSourceAndText) {
    WriteBytes(Path(QStringLiteral("open.htm")), kBig5Page);
    Edit(u"before the open");
    Open(Path(QStringLiteral("open.htm")));
    WaitForWebPane(w);
    ASSERT_TRUE(w.WebBrowser1->Visible());
    // The open button kept the text from before the load.
    EXPECT_EQ(Mod::OriginalText, u"before the open");

    w.Command3_Click();
    EXPECT_TRUE(Q(w.RichTextBox1->Text()).contains(QStringLiteral("<p>Hello 中文</p>")));
    EXPECT_EQ(Q(Mod::OriginalText), QAnsi(kBig5Page));
    w.Command8_Click();
    EXPECT_EQ(Q(w.RichTextBox1->Text()).trimmed(), QStringLiteral("Hello 中文"));

    // The browse/edit switch works on the loaded page and the edited source
    // comes back through Command3.
    ASSERT_TRUE(w.Label9.Visible());
    w.Label9_Click();
    EXPECT_EQ(w.Label9.Caption(), QStringLiteral("网页编辑状态"));
    EXPECT_TRUE(w.Command3.Enabled());
    w.RichTextBox1->SetText(u"");
    w.Command3_Click();
    EXPECT_TRUE(Q(w.RichTextBox1->Text()).contains(QStringLiteral("<p>Hello 中文</p>")));
    w.Label9_Click();
    EXPECT_EQ(w.Label9.Caption(), QStringLiteral("网页浏览状态"));
    EXPECT_FALSE(w.Command3.Enabled());
}

}  // namespace
