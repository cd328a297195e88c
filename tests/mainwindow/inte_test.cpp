// The web-page import against a server of the test's own on 127.0.0.1: a
// fetched page becomes the main window's document (panes, scratch page, code
// type from its declaration); every failure closes the window and then shows
// the message, leaving the main window as it was; the fetch keeps the program
// responsive, runs once at a time and is abandoned with the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include "MainWindowFixture.h"
#include "codepage/Codepage.h"
#include "engine/Mod.h"
#include "engine/th.h"
#include "mainwindow/ScratchPage.h"
#include "mainwindow/TextWork.h"
#include "mainwindow/inte.h"
#include "platform/Dialogs.h"
#include "platform/Inet.h"
#include "platform/System.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

QByteArray Bytes(const std::u16string& text) {
    const std::string b = codepage::encode936(text);
    return QByteArray(b.data(), static_cast<qsizetype>(b.size()));
}
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

class InteTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Close();
        platform::Inet::ResetLimits();
        ASSERT_TRUE(folder.isValid());
        th::CurrentFolder = (folder.path() + QLatin1Char('/')).toStdU16String();
        th::CurrentFile = u"before.txt";
        th::SaveAsName = u"before.txt";
        w.RichTextBox1->SetText(u"the text before");
        w.Text2.SetText(QStringLiteral("the display before"));
        w.Label2.SetCaption(QStringLiteral("before"));
        w.Command8.SetEnabled(false);
        w.Command3.SetEnabled(true);
        w.Label9.SetVisible(false);
        Mod::PreviewOwnFile = 1;
    }
    void TearDown() override {
        Close();
        platform::Inet::ResetLimits();
        th::CurrentFolder.clear();
        th::CurrentFile.clear();
        platform::ChDir(startedIn);
        MainWindowTest::TearDown();
    }
    void Close() {
        if (i.IsLoaded()) i.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <class F>
    static bool Wait(F done, int ms = 20000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    // Opens the window, types the address and presses "确 定"; waits until the
    // window has closed.
    void Import(const QString& address) {
        w.ShowImportWindow();
        ASSERT_TRUE(i.IsLoaded());
        i.Text1.SetText(address);
        i.Command1.RaiseClick();
        ASSERT_TRUE(Wait([&] { return !i.IsLoaded(); }));
    }
    void ExpectMainWindowUntouched() {
        EXPECT_EQ(w.RichTextBox1->Text(), u"the text before");
        EXPECT_EQ(w.Text2.Text(), QStringLiteral("the display before"));
        EXPECT_EQ(th::CurrentFile, u"before.txt");
        EXPECT_EQ(th::SaveAsName, u"before.txt");
        EXPECT_EQ(w.Label2.Caption(), QStringLiteral("before"));
        EXPECT_FALSE(w.Command8.Enabled());
        EXPECT_EQ(Mod::PreviewOwnFile, 1);
        EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/bak.htm")));
    }
    void ExpectFailureMessage(const platform::ScriptedDialogs& dialogs) {
        ASSERT_EQ(dialogs.Asked().size(), 1u);
        const platform::AskedDialog& box = dialogs.Asked()[0];
        EXPECT_EQ(box.kind, platform::DialogKind::MsgBox);
        EXPECT_EQ(box.prompt, QStringLiteral("网络不通或文件找不到!"));
        EXPECT_EQ(box.title, QStringLiteral("Qorvela"));
        EXPECT_EQ(box.style, platform::vbOKOnly);
    }

    inte& i = platform::FormInstance<inte>();
    LoopbackHttpServer server;
    QTemporaryDir folder;
    QTemporaryDir seen;   // a folder the user browsed to
    QString startedIn = platform::CurDir();
};

TEST_F(InteTest, APageBecomesTheDocumentWithItsCodeTypeFromTheDeclaration) {
    struct Case {
        const char* name;
        QByteArray body;
        int status;
        int option;
        const char* codeType;
    };
    const QByteArray gbk = Bytes(u"<html><meta charset=gb2312><p>简体中文网页</p></html>\r\n");
    // BIG5 bytes of 繁體中文, as any page holds them.
    const QByteArray big5("<meta http-equiv=content-type content=\"text/html; charset=big5\">\xC1\x63\xC5\xE9\xA4\xA4\xA4\xE5\n");
    const Case cases[] = {
        {"GBK page", gbk, 200, 1, "GBK"},
        {"BIG5 page", big5, 200, 0, "BIG5"},
        {"upper-case declaration counts as none", "<meta charset=BIG5>\xA4\xA4", 200, 1, "GBK"},
        {"an error page's body is a page", Bytes(u"<h1>找不到</h1>"), 404, 1, "GBK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        platform::ScriptedDialogs dialogs;
        server.Page("/page", c.body, c.status);
        Import(server.Url("/page"));
        EXPECT_TRUE(dialogs.Asked().empty());
        // The pane and the display hold the body's bytes as text.
        EXPECT_EQ(Bytes(w.RichTextBox1->Text()), c.body);
        EXPECT_EQ(w.Text2.Text(), QString::fromStdU16String(w.RichTextBox1->Text()));
        EXPECT_EQ(w.RichTextBox1->FontSize(), 12);
        // The scratch page holds it as plain text and is the document now.
        const QString scratch = folder.path() + QStringLiteral("/bak.htm");
        EXPECT_EQ(ReadFile(scratch), c.body);
        EXPECT_EQ(th::CurrentFile, scratch.toStdU16String());
        EXPECT_EQ(th::SaveAsName, th::CurrentFile);
        EXPECT_TRUE(w.WebBrowser1->Visible());
        EXPECT_FALSE(w.Text2.Visible());
        EXPECT_TRUE(w.Option1[c.option].Value());
        EXPECT_EQ(w.Label2.Caption(), QString::fromLatin1(c.codeType));
        EXPECT_EQ(w.Label11.Caption(), QString::fromLatin1(c.codeType));
        EXPECT_EQ(th::CharsetPos > 0, c.option == 0);
        EXPECT_EQ(Mod::PreviewOwnFile, 0);
        EXPECT_TRUE(w.Command8.Enabled());
        EXPECT_FALSE(w.Command3.Enabled());
        EXPECT_TRUE(w.Label9.Visible());
        EXPECT_EQ(w.Label9.Caption(), QStringLiteral("网页浏览状态"));
        EXPECT_FALSE(i.IsLoaded());
        Close();
    }
}

// Through the main window's button, as a user opens it: the text from before
// the import is kept, and the restore puts it back over the imported page.
TEST_F(InteTest, RestoreAfterAnImportPutsBackTheTextFromBefore) {
    server.Page("/p", Bytes(u"<html>网页</html>"));
    w.Command1_Click(9);
    ASSERT_TRUE(i.IsLoaded());
    i.Text1.SetText(QStringLiteral("http://127.0.0.1:%1/p").arg(server.Port()));
    i.Command1.RaiseClick();
    ASSERT_TRUE(Wait([&] { return !i.IsLoaded(); }));
    ASSERT_EQ(w.RichTextBox1->Text(), u"<html>网页</html>");
    EXPECT_EQ(ReadFile(folder.path() + QStringLiteral("/bak.htm")), Bytes(u"<html>网页</html>"));
    w.RestoreOriginalText();
    EXPECT_EQ(w.RichTextBox1->Text(), u"the text before");
    EXPECT_EQ(w.Text2.Text(), QStringLiteral("the text before"));
}

// The imported page is the fetched page, script and all, and the pane shows
// it from a local file without running its script: it reaches nothing on the
// network, the server it came from included, and reads no file it works out
// from its own address. Its text still comes out through "从网页提取纯文本".
TEST_F(InteTest, TheImportedPageReachesNoNetworkAndReadsNoOtherFile) {
    QTemporaryDir elsewhere;
    QFile secret(elsewhere.filePath(QStringLiteral("secret.js")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("window.secret = 'SECRET';");
    secret.close();
    const QByteArray ws = "ws://127.0.0.1:" + QByteArray::number(server.Port());
    const QByteArray page = "<html><body><p>page</p><script>"
                            "document.title = 'RAN';"
                            "new WebSocket('" + ws + "/early');"
                            "fetch('" + server.Url(QStringLiteral("/fetch")).toLatin1() + "').catch(function () {});"
                            "var s = document.createElement('script');"
                            "s.src = location.href.replace(/[^/]*$/, '') + '../" +
                            QFileInfo(elsewhere.path()).fileName().toLatin1() + "/secret.js';"
                            "s.onload = function () { new WebSocket('" + ws + "/late?' + window.secret); };"
                            "s.onerror = function () { document.title = 'refused'; };"
                            "document.head.appendChild(s);"
                            "</script></body></html>";
    server.Page("/p", page);
    // Both temporary folders lie side by side, so the page finds the secret
    // one from its own address.
    ASSERT_EQ(QFileInfo(elsewhere.path()).absolutePath(), QFileInfo(folder.path()).absolutePath());
    Import(server.Url(QStringLiteral("/p")));
    ASSERT_EQ(th::CurrentFile, (folder.path() + QStringLiteral("/bak.htm")).toStdU16String());
    // The page shows (its text, read as the window's commands read it).
    EXPECT_TRUE(Wait([&] {
        return w.WebBrowser1->Document().body().innerText().value_or(QString()).trimmed() == QLatin1String("page");
    }));
    EXPECT_FALSE(Wait([&] { return server.Connections() > 1; }, 2000));
    EXPECT_EQ(server.Received(), QStringList{QStringLiteral("/p")}) << server.Received().join(' ').toStdString();
    // The script did not run: neither title it would set is there.
    EXPECT_NE(w.WebBrowser1->page()->title().toStdString(), "RAN");
    EXPECT_NE(w.WebBrowser1->page()->title().toStdString(), "refused");
    const QByteArray locale = qgetenv("LC_ALL");
    qputenv("LC_ALL", "zh_CN.UTF-8");
    ASSERT_TRUE(w.Command8.Enabled());
    w.Command8_Click();
    if (locale.isNull()) qunsetenv("LC_ALL"); else qputenv("LC_ALL", locale);
    EXPECT_EQ(QString::fromStdU16String(w.RichTextBox1->Text()).trimmed().toStdString(), "page");
}

TEST_F(InteTest, ARedirectIsFollowed) {
    server.Page("/new", "<p>moved here</p>");
    server.On("/old", {LoopbackHttpServer::Mode::Respond, LoopbackHttpServer::Response(302, "", "Location: /new\r\n"), 0});
    Import(server.Url("/old"));
    EXPECT_EQ(w.RichTextBox1->Text(), u"<p>moved here</p>");
}

TEST_F(InteTest, AnAddressWithoutSchemeGetsHttpInFront) {
    server.Page("/x", "plain");
    platform::ScriptedDialogs dialogs;
    Import(QStringLiteral("127.0.0.1:%1/x").arg(server.Port()));
    EXPECT_TRUE(dialogs.Asked().empty());
    EXPECT_EQ(w.RichTextBox1->Text(), u"plain");
    EXPECT_EQ(server.Requests("/x"), 1);
}

TEST_F(InteTest, TheSchemePrefixRule) {
    // The address box as the fetch leaves it (the fetches fail fast: the
    // addresses lead nowhere that answers).
    struct Case {
        QString typed, used;
    };
    const Case cases[] = {
        {QStringLiteral("HTTPS://127.0.0.1:1/"), QStringLiteral("HTTPS://127.0.0.1:1/")},
        {QStringLiteral("hTtP://127.0.0.1:1/"), QStringLiteral("hTtP://127.0.0.1:1/")},
        {QStringLiteral("ftp://127.0.0.1:1/"), QStringLiteral("http://ftp://127.0.0.1:1/")},
        {QString(), QStringLiteral("http://")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        platform::ScriptedDialogs dialogs;
        w.ShowImportWindow();
        i.Text1.SetText(c.typed);
        i.Command1_Click();
        EXPECT_EQ(i.Text1.Text(), c.used);
        EXPECT_EQ(i.Inet1.URL(), c.used);
        ASSERT_TRUE(Wait([&] { return !i.IsLoaded(); }));
        ExpectFailureMessage(dialogs);
    }
    ExpectMainWindowUntouched();
}

TEST_F(InteTest, EveryFailureClosesTheWindowThenTellsAndChangesNothing) {
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    server.Page("/empty", QByteArray());
    server.On("/silent", {LoopbackHttpServer::Mode::Silent, {}, 0});
    server.On("/endless", {LoopbackHttpServer::Mode::Endless, {}, 0});
    server.On("/trickle", {LoopbackHttpServer::Mode::Trickle, {}, 20});
    struct Case {
        const char* name;
        QString address;
        platform::Inet::Limits limits;
    };
    const Case cases[] = {
        {"refused connection", QStringLiteral("http://127.0.0.1:%1/").arg(closedPort), {}},
        {"empty body", server.Url("/empty"), {}},
        {"never answers", server.Url("/silent"), {300, 60000, 64ll << 20}},
        {"endless body", server.Url("/endless"), {5000, 60000, 1 << 20}},
        {"too slow overall", server.Url("/trickle"), {5000, 700, 64ll << 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        platform::Inet::SetLimits(c.limits);
        // The message comes only after the window has gone.
        bool openDuringMessage = true;
        platform::ScriptedDialogs dialogs;
        dialogs.OnAsked([&](const platform::AskedDialog&) { openDuringMessage = i.IsLoaded(); });
        w.ShowImportWindow();
        i.Text1.SetText(c.address);
        i.Command1.RaiseClick();
        ASSERT_TRUE(Wait([&] { return !dialogs.Asked().empty(); }));
        EXPECT_FALSE(openDuringMessage);
        ExpectFailureMessage(dialogs);
        ExpectMainWindowUntouched();
        Close();
    }
}

TEST_F(InteTest, TheFetchRunsOnceAndKeepsTheProgramResponsive) {
    server.On("/slow", {LoopbackHttpServer::Mode::Late, LoopbackHttpServer::Response(200, "slow page"), 400});
    w.ShowImportWindow();
    i.Text1.SetText(server.Url("/slow"));
    i.Command1.RaiseClick();
    EXPECT_EQ(i.Label2.Caption(), QStringLiteral("正在连接,请稍候．．．．．．"));
    EXPECT_TRUE(i.Label2.Visible());
    EXPECT_TRUE(i.Inet1.StillExecuting());
    // Conversions and other text-replacing commands wait meanwhile.
    EXPECT_TRUE(TextWork::Running());
    // Enter and a second click are ignored while it runs.
    int enter = 13;
    i.Text1.RaiseKeyPress(enter);
    i.Command1.RaiseClick();
    ASSERT_TRUE(Wait([&] { return !i.IsLoaded(); }));
    EXPECT_EQ(server.Requests("/slow"), 1);
    EXPECT_EQ(w.RichTextBox1->Text(), u"slow page");
    EXPECT_FALSE(TextWork::Running());
}

TEST_F(InteTest, EnterFetchesAsTheButtonDoes) {
    server.Page("/enter", "by enter");
    w.ShowImportWindow();
    i.Text1.SetText(server.Url("/enter"));
    int key = 13;
    i.Text1.RaiseKeyPress(key);
    EXPECT_EQ(key, 13);   // passed on unchanged
    ASSERT_TRUE(Wait([&] { return !i.IsLoaded(); }));
    EXPECT_EQ(w.RichTextBox1->Text(), u"by enter");
}

TEST_F(InteTest, CancelOrTheProgramsEndAbandonTheFetch) {
    server.On("/late", {LoopbackHttpServer::Mode::Late, LoopbackHttpServer::Response(200, "arrived late"), 300});
    platform::ScriptedDialogs dialogs;
    // "取 消" during the fetch.
    w.ShowImportWindow();
    i.Text1.SetText(server.Url("/late"));
    i.Command1.RaiseClick();
    ASSERT_TRUE(Wait([&] { return server.Requests("/late") == 1; }));
    i.Command2.RaiseClick();
    EXPECT_FALSE(i.IsLoaded());
    EXPECT_FALSE(TextWork::Running());
    Wait([] { return false; }, 600);
    ExpectMainWindowUntouched();
    EXPECT_TRUE(dialogs.Asked().empty());

    // The main window closes during the fetch: the program ends cleanly.
    w.ShowImportWindow();
    i.Text1.SetText(server.Url("/late"));
    i.Command1.RaiseClick();
    ASSERT_TRUE(Wait([&] { return server.Requests("/late") == 2; }));
    w.Unload();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(i.IsLoaded());
    Wait([] { return false; }, 600);
    EXPECT_FALSE(i.IsLoaded());
    EXPECT_TRUE(dialogs.Asked().empty());
    EXPECT_FALSE(TextWork::Running());
}

TEST_F(InteTest, SetAsideWhileAConversionRuns) {
    server.Page("/page", "page");
    w.ShowImportWindow();
    i.Text1.SetText(server.Url("/page"));
    {
        TextWork conversion;
        i.Command1.RaiseClick();
        EXPECT_FALSE(i.Inet1.StillExecuting());
    }
    Wait([] { return false; }, 200);
    EXPECT_EQ(server.Requests("/page"), 0);
    EXPECT_TRUE(i.IsLoaded());
    ExpectMainWindowUntouched();
}

TEST_F(InteTest, AUsersOwnScratchPageNameIsLeftAlone) {
    const QString own = folder.path() + QStringLiteral("/bak.htm");
    {
        QFile f(own);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own page");
    }
    server.Page("/page", "fetched");
    Import(server.Url("/page"));
    EXPECT_EQ(ReadFile(own), QByteArray("the user's own page"));
    const QString scratch = QString::fromStdU16String(th::CurrentFile);
    EXPECT_NE(scratch, own);
    EXPECT_EQ(ReadFile(scratch), QByteArray("fetched"));
}

// Where a file dialog asked like this opens.
QString StartFolder(const platform::AskedDialog& asked) {
    if (!asked.file.initDir.isEmpty()) return QDir::cleanPath(asked.file.initDir);
    const QFileInfo name(asked.file.fileName);
    return name.isAbsolute() ? name.absolutePath() : platform::CurDir();
}

// With a user's own "bak.htm" the imported page lives in a hidden folder of the
// program's. Save As offers the page's name in the folder the user last saw,
// not there, and so do the dialogs after it; a file saved at the offered place
// survives the exit, which leaves nothing of the program's behind.
TEST_F(InteTest, ASaveAfterAnImportBesideAUsersOwnPageSurvivesTheExit) {
    const QString own = folder.path() + QStringLiteral("/bak.htm");
    const QString saved = seen.path() + QStringLiteral("/bak.htm");
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "Save As accepted" : "Save As cancelled");
        MainWindowTest::SetUp();   // a fresh run of the program
        th::CurrentFolder = (folder.path() + QLatin1Char('/')).toStdU16String();
        QFile::remove(saved);
        {
            QFile f(own);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("the user's own page");
        }
        ASSERT_TRUE(platform::ChDir(seen.path()));   // the file browser shows it
        server.Page("/page", "fetched");
        Import(server.Url("/page"));
        const QString scratch = QString::fromStdU16String(th::CurrentFile);
        const QString hidden = QFileInfo(scratch).absolutePath();
        ASSERT_EQ(ScratchPage::PrivateFolderForTests(), hidden + QLatin1Char('/'));
        ASSERT_EQ(ReadFile(scratch), QByteArray("fetched"));

        {
            platform::ScriptedDialogs dialogs;
            dialogs.Answer(accept ? platform::DialogAnswer::File(saved, 3) : platform::DialogAnswer::Cancel());
            dialogs.Answer(platform::DialogAnswer::Cancel());   // batch selection
            dialogs.Answer(platform::DialogAnswer::Cancel());   // open
            dialogs.Answer(platform::DialogAnswer::Cancel());   // Save As again
            w.Command1_Click(1);
            w.Command1_Click(8);
            w.Command4_Click();
            w.Command1_Click(1);
            ASSERT_EQ(dialogs.Asked().size(), 4u);
            // Save As offers the page's name, in the folder the user last saw.
            EXPECT_EQ(dialogs.Asked()[0].file.fileName, QStringLiteral("bak.htm"));
            for (const platform::AskedDialog& asked : dialogs.Asked()) {
                EXPECT_EQ(StartFolder(asked), seen.path()) << asked.title.toStdString();
                EXPECT_FALSE(asked.file.fileName.startsWith(hidden)) << asked.file.fileName.toStdString();
            }
        }
        EXPECT_EQ(platform::CurDir(), seen.path());
        if (accept) { EXPECT_EQ(ReadFile(saved), QByteArray("fetched")); }

        w.Unload();   // the exit
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(ReadFile(own), QByteArray("the user's own page"));
        if (accept) { EXPECT_EQ(ReadFile(saved), QByteArray("fetched")); }
        EXPECT_FALSE(QFileInfo::exists(scratch));
        EXPECT_FALSE(QFileInfo::exists(hidden)) << "the emptied private folder stays behind";
        EXPECT_TRUE(ScratchPage::PrivateFolderForTests().isEmpty());
    }
}

TEST_F(InteTest, TheFirstClickSelectsWhatFollowsTheScheme) {
    w.ShowImportWindow();
    EXPECT_EQ(i.Text1.Text(), inte::DesignAddress());
    EXPECT_TRUE(inte::DesignAddress().startsWith(QStringLiteral("http://")));
    const int length = static_cast<int>(i.Text1.Text().size());
    auto click = [&] {
        i.Text1.RaiseMouseDown(1, 0, 10, 10);
        i.Text1.RaiseMouseUp(1, 0, 10, 10);
        i.Text1.RaiseClick();
    };
    click();
    EXPECT_EQ(i.Text1.SelStart(), 7);
    EXPECT_EQ(i.Text1.SelLength(), length - 7);
    EXPECT_EQ(i.AddressClicked, 1);
    i.Text1.SetSelStart(2);
    click();
    EXPECT_EQ(i.Text1.SelLength(), 0);
    // A typed address is not kept; after cancel and reopening the first
    // click selects again.
    i.Text1.SetText(QStringLiteral("http://typed"));
    i.Command2_Click();
    w.ShowImportWindow();
    EXPECT_EQ(i.AddressClicked, 0);
    EXPECT_EQ(i.Text1.Text(), inte::DesignAddress());
    click();
    EXPECT_EQ(i.Text1.SelStart(), 7);
    // A short address: nothing to select.
    i.Command2_Click();
    w.ShowImportWindow();
    i.Text1.SetText(QStringLiteral("http"));
    i.Text1.SetSelStart(1);
    click();
    EXPECT_EQ(i.Text1.SelStart(), 1);
    EXPECT_EQ(i.Text1.SelLength(), 0);
}

TEST_F(InteTest, TheWindowsFrame) {
    w.ShowImportWindow();
    EXPECT_TRUE(i.IsOnTop());
    EXPECT_FALSE(i.ShowInTaskbar());
    EXPECT_EQ(i.Outline().size(), 20u);
    EXPECT_EQ(i.Width(), 5400);
    EXPECT_EQ(i.Height(), 5400);
    EXPECT_FALSE(i.Label2.Visible());
    EXPECT_EQ(i.Command1.Caption(), QStringLiteral("确 定"));
    EXPECT_EQ(i.Command2.Caption(), QStringLiteral("取 消"));
    // Closing gives the pane the focus.
    i.Command2_Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.RichTextBox1.data());
}

}  // namespace
