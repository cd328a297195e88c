// The text and web previews and the scratch page they show.
#include <sys/stat.h>

#include <QFileInfo>
#include <QImage>
#include <QWebEngineScript>
#include <QtTest/QTest>

#include <QTemporaryDir>
#include <QWebEnginePage>

#include "PermissionBits.h"
#include "RoadSupport.h"
#include "platform/LocalPages.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/WebWait.h"

namespace {

using namespace road;

const QByteArray kNbsp4("&nbsp;&nbsp;&nbsp;&nbsp;");

TEST_F(RoadTest, FirstWebPreviewTakesTheDisplaysPlace) {
    th::CurrentFile = Path("a.txt").toStdU16String();
    Edit(u"abc");
    w.Command9_Click();
    EXPECT_TRUE(w.WebBrowser1->Visible());
    EXPECT_FALSE(w.Text2.Visible());
    EXPECT_EQ(w.WebBrowser1->Left(), 7240);
    EXPECT_EQ(w.WebBrowser1->Width(), 4395);
    EXPECT_TRUE(w.Label9.Visible());
    EXPECT_FALSE(w.Command3.Enabled());
    EXPECT_TRUE(w.Command8.Enabled());
    EXPECT_EQ(Mod::PreviewUpToDate, 1);
}

TEST_F(RoadTest, WebTextWebWithoutAnEditNeitherWritesNorNavigates) {
    th::CurrentFile = Path("a.txt").toStdU16String();
    Edit(u"one <b>two</b>");
    w.Command9_Click();
    WaitForWebPane(w);
    // What the pane made of the scratch page: the markup takes effect.
    EXPECT_EQ(w.WebBrowser1->Document().body().innerText().value_or("<none>").trimmed(),
              QStringLiteral("one two"));

    w.Command10_Click();
    EXPECT_TRUE(w.Text2.Visible());
    EXPECT_FALSE(w.WebBrowser1->Visible());
    EXPECT_FALSE(w.Label9.Visible());
    EXPECT_TRUE(w.Command3.Enabled());
    EXPECT_FALSE(w.Command8.Enabled());
    EXPECT_EQ(w.Text2.Text(), QStringLiteral("one <b>two</b>"));

    // A page changed behind the program's back shows whether it is written
    // again; a navigation would make the pane busy.
    WriteBytes(Scratch(), "marker");
    ScratchPage::Written(Scratch());
    w.Command9_Click();
    EXPECT_EQ(ReadBytes(Scratch()), QByteArray("marker"));
    EXPECT_FALSE(w.WebBrowser1->Busy());
    EXPECT_TRUE(w.WebBrowser1->Visible());

    // An edit: written and reloaded.
    w.RichTextBox1->SetSelStart(0);
    w.RichTextBox1->SetSelText(u"zero ");
    EXPECT_EQ(Mod::PreviewUpToDate, 0);
    w.Command9_Click();
    EXPECT_EQ(ReadBytes(Scratch()), QByteArray("<font size=2>") + kNbsp4 + "zero one <b>two</b><BR>\r\n");
    EXPECT_TRUE(w.WebBrowser1->Busy());
    WaitForWebPane(w);
    EXPECT_EQ(w.WebBrowser1->Document().body().innerText().value_or("<none>").trimmed(),
              QStringLiteral("zero one two"));
}

// A text shown as a page under "网页方式预览" may hold script: the pane runs
// none of it, so it reaches nothing on the network and reads no file outside
// its folder; the web document commands work on the page all the same.
TEST_F(RoadTest, ATextShownAsAPageReachesNoNetworkAndReadsNoOtherFile) {
    LoopbackHttpServer server;
    QTemporaryDir elsewhere;
    WriteBytes(elsewhere.filePath(QStringLiteral("secret.js")), "window.secret = 'SECRET';");
    const QString ws = QStringLiteral("ws://127.0.0.1:%1").arg(server.Port());
    const QString secretUrl = QUrl::fromLocalFile(elsewhere.filePath(QStringLiteral("secret.js")))
                                  .toString(QUrl::FullyEncoded)
                                  .replace(QStringLiteral("file:"), QStringLiteral("qvfile:"));
    th::CurrentFile = Path("note.txt").toStdU16String();
    Edit(QStringLiteral("note <script>document.title = 'RAN'; new WebSocket('%1/early'); new Image().src = '%2';"
                        "var s = document.createElement('script'); s.src = '%3';"
                        "s.onload = function () { new WebSocket('%1/late?' + window.secret); };"
                        "s.onerror = function () { document.title = 'refused'; };"
                        "document.head.appendChild(s);</script>")
             .arg(ws, server.Url(QStringLiteral("/img")), secretUrl)
             .toStdU16String());
    w.Command9_Click();
    WaitForWebPane(w);
    QElapsedTimer t;
    t.start();
    while (server.Connections() == 0 && t.elapsed() < 2000) {
        platform::DoEventsNow();
        QThread::msleep(5);
    }
    EXPECT_EQ(server.Connections(), 0) << server.Received().join(' ').toStdString();
    // The script did not run at all: the title it would set is not there.
    EXPECT_NE(w.WebBrowser1->page()->title().toStdString(), "RAN");
    EXPECT_NE(w.WebBrowser1->page()->title().toStdString(), "refused");

    // The page's text, and the page edited in place, through the window's
    // own commands.
    const QByteArray locale = qgetenv("LC_ALL");
    qputenv("LC_ALL", "zh_CN.UTF-8");
    w.Command8_Click();
    EXPECT_EQ(Q(w.RichTextBox1->Text()).trimmed().toStdString(), "note");
    w.Label9_Click();
    EXPECT_EQ(w.Label9.Caption(), QStringLiteral("网页编辑状态"));
    EXPECT_TRUE(w.Command3.Enabled());
    EXPECT_EQ(testsupport::PageValue(*w.WebBrowser1, QStringLiteral("document.designMode")).toStdString(), "on");
    w.Label9_Click();
    EXPECT_EQ(w.Label9.Caption(), QStringLiteral("网页浏览状态"));
    EXPECT_EQ(testsupport::PageValue(*w.WebBrowser1, QStringLiteral("document.designMode")).toStdString(), "off");
    if (locale.isNull()) qunsetenv("LC_ALL"); else qputenv("LC_ALL", locale);
}

struct SimpleHtml {
    const char* file;    // CurrentFile
    const char* text;    // code page 936 bytes of the editor text
    QByteArray page;     // the scratch page afterwards
};

class ScratchForm : public RoadTest, public testing::WithParamInterface<SimpleHtml> {};

TEST_P(ScratchForm, ByteForByte) {
    const SimpleHtml c = GetParam();
    th::CurrentFile = QString::fromUtf8(c.file).toStdU16String();
    Edit(Ansi(c.text));
    w.Command9_Click();
    EXPECT_EQ(ReadBytes(Scratch()), c.page);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ScratchForm,
    testing::Values(
        // Two lines, the second with blanks around it; code page 936 bytes
        // come through unchanged.
        SimpleHtml{"/d/a.txt", "\xB5\xDA\xD2\xBB\r\n  \xA4\x40 b  ",
                   QByteArray("<font size=2>") + kNbsp4 + "\xB5\xDA\xD2\xBB<BR>" + kNbsp4 + "\xA4\x40 b<BR>\r\n"},
        // No markup is escaped.
        SimpleHtml{"/d/a.txt", "a & <i>b</i>", QByteArray("<font size=2>") + kNbsp4 + "a & <i>b</i><BR>\r\n"},
        // Bare LF and bare CR end lines too; a final break opens no line.
        SimpleHtml{"", "a\nb\rc\r\n", QByteArray("<font size=2>") + kNbsp4 + "a<BR>" + kNbsp4 + "b<BR>" + kNbsp4 +
                                         "c<BR>\r\n"},
        SimpleHtml{"", "a\r\n\r\nb", QByteArray("<font size=2>") + kNbsp4 + "a<BR>" + kNbsp4 + "<BR>" + kNbsp4 +
                                         "b<BR>\r\n"},
        // An empty editor: only the line break.
        SimpleHtml{"", "", QByteArray("\r\n")},
        // A text beginning with "<" is a page already.
        SimpleHtml{"/d/a.txt", "<p>x\r\n", QByteArray("<p>x\r\n")},
        // So is every name ending in HTM or TML.
        SimpleHtml{"/d/a.html", "x\r\n y", QByteArray("x\r\n y")},
        SimpleHtml{"/d/A.SHTML", "x", QByteArray("x")},
        SimpleHtml{"/d/xhtm", "x", QByteArray("x")}));

TEST_F(RoadTest, NoDocumentYetWritesIntoTheProgramsFolder) {
    th::CurrentFolder = folder.toStdU16String();
    Edit(u"x");
    w.Command9_Click();
    EXPECT_TRUE(QFileInfo::exists(Scratch()));
}

TEST_F(RoadTest, OpenedPictureIsShownItself) {
    // A small GIF, one pixel.
    const QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
    WriteBytes(Path("dot.gif"), gif);
    Open(Path("dot.gif"));
    EXPECT_EQ(Mod::PreviewOwnFile, 1);
    w.Command10_Click();
    w.Command9_Click();
    WaitForWebPane(w);
    const QString html = w.WebBrowser1->Document().documentElement().outerHTML().value_or(QString());
    EXPECT_TRUE(html.contains(QLatin1String("<img"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QLatin1String("dot.gif"))) << html.toStdString();
    // The scratch page was written all the same.
    EXPECT_TRUE(QFileInfo::exists(Scratch()));
}

TEST_F(RoadTest, TextPreviewOverAWidenedWebPane) {
    w.WebBrowser1->SetVisible(true);
    w.WebBrowser1->SetLeft(2760);
    w.WebBrowser1->SetWidth(8905);
    w.Label9.SetVisible(true);
    w.Command10_Click();
    EXPECT_TRUE(w.Text2.Visible());
    EXPECT_EQ(w.Text2.Left(), 2760);
    EXPECT_EQ(w.Text2.Width(), 8905);
    EXPECT_FALSE(w.Label9.Visible());
    // Heights are never changed.
    EXPECT_EQ(w.Text2.Height(), 5615);
}

TEST_F(RoadTest, PreviewsLeaveLabel9AloneWhenNothingIsSwitched) {
    w.Text2.SetVisible(true);
    w.WebBrowser1->SetVisible(false);
    w.Label9.SetVisible(true);
    w.Command10_Click();
    EXPECT_TRUE(w.Label9.Visible());
}

TEST_F(RoadTest, EveryEditClearsTheUpToDateMark) {
    Mod::PreviewUpToDate = 1;
    w.RichTextBox1->setFocus();
    QTest::keyClicks(w.RichTextBox1, "a");
    EXPECT_EQ(Mod::PreviewUpToDate, 0);
    Mod::PreviewUpToDate = 1;
    Edit(u"b");
    EXPECT_EQ(Mod::PreviewUpToDate, 0);
}

// What the program's own script world reads of the page shown (the page's
// own scripts play no part).
std::string Shown(qvzh& w, const QString& expression) {
    auto answer = std::make_shared<QString>(QStringLiteral("<no answer>"));
    auto given = std::make_shared<bool>(false);
    w.WebBrowser1->page()->runJavaScript(expression, QWebEngineScript::ApplicationWorld,
                                         [answer, given](const QVariant& v) {
                                             *answer = v.toString();
                                             *given = true;
                                         });
    QElapsedTimer t;
    t.start();
    while (!*given && t.elapsed() < 5000) {
        platform::DoEventsNow();
        QThread::msleep(5);
    }
    return answer->toStdString();
}

// A saved page in a folder that cannot be written (a CD, a mounted archive):
// once converted, its preview still shows the picture and the style sheet of
// its "_files" folder, as it would in a writable folder, while its scratch
// page lies in the private folder and nothing is written beside the
// document.
TEST_F(RoadTest, ConvertedPageInAReadOnlyFolderKeepsItsPictures) {
    QTemporaryDir docs;
    const QString docFolder = docs.path() + "/";
    ASSERT_TRUE(QDir().mkpath(docFolder + "page_files"));
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(docFolder + "page_files/pic.png"));
    WriteBytes(docFolder + "page_files/style.css", "p { color: rgb(1, 2, 3); }");
    // 中国 in GBK, under a gb2312 declaration.
    WriteBytes(docFolder + "page.htm",
               "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
               "<link rel=stylesheet href=\"page_files/style.css\"></head>"
               "<body><p>\xD6\xD0\xB9\xFA</p><img src=\"page_files/pic.png\"></body></html>");
    const QByteArray native = QFile::encodeName(docs.path());
    ASSERT_EQ(::chmod(native.constData(), 0555), 0);
    struct Writable {
        QByteArray path;
        ~Writable() { ::chmod(path.constData(), 0755); }
    } writableAgain{native};
    const QStringList before = QDir(docFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QString page;
    {
        const KeepToPermissionBits asAUser;
        platform::ScriptedDialogs dialogs;
        w.File1.SetPath(docs.path());
        for (int i = 0; i < w.File1.ListCount(); ++i)
            if (w.File1.List(i) == "page.htm") w.File1.SetListIndex(i);
        ASSERT_EQ(Q(th::CurrentFile), docFolder + "page.htm");
        w.Command2_Click(0);  // GBK简→BIG5
        EXPECT_TRUE(dialogs.Asked().empty());
        page = ScratchPage::Path();
    }
    WaitForWebPane(w);
    ASSERT_FALSE(page.startsWith(docFolder)) << page.toStdString();
    EXPECT_TRUE(ReadBytes(page).contains("charset=big5"));
    // The page in the pane is the scratch page, converted and read as BIG5,
    // standing in the document's folder...
    EXPECT_EQ(platform::LocalPagePath(w.WebBrowser1->page()->url()).toStdString(),
              (docFolder + "bak.htm").toStdString());
    EXPECT_EQ(Shown(w, "document.querySelector('p').textContent"), "中國");
    // ...with the document's picture and style sheet.
    QElapsedTimer t;
    t.start();
    while (Shown(w, "String(document.images[0].complete)") != "true" && t.elapsed() < 10000) QThread::msleep(20);
    EXPECT_EQ(Shown(w, "String(document.images[0].naturalWidth)"), "8");
    EXPECT_EQ(Shown(w, "getComputedStyle(document.querySelector('p')).color"), "rgb(1, 2, 3)");
    EXPECT_EQ(QDir(docFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

}  // namespace
