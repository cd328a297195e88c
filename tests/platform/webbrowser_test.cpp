// The web pane: local pages in GB2312, BIG5 and without a declaration, its
// document, edit and browse mode (with the page's own scripts never run), Busy,
// and the engine's start-up switches and scene graph.
// Every wait is bounded.
#include "platform/WebBrowser.h"

#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWidget>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/LocalPages.h"
#include "platform/WebEngineSetup.h"
#include "tests/support/WebWait.h"

namespace {

using testsupport::WaitFor;
using testsupport::Load;
using testsupport::PageValue;
using testsupport::kLoadBoundMs;

using platform::WebBrowser;

QString Fixture(const char* name) {
    return QStringLiteral(QORVELA_TEST_FIXTURES "/web/") + QString::fromUtf8(name);
}

QString DesignMode(WebBrowser& web) { return PageValue(web, QStringLiteral("document.designMode")); }

struct PageCase {
    const char* file;
    const char* text;  // UTF-8
};

const PageCase kPages[] = {
    {"gb2312.htm", "简体中文网页：编码转换测试"},
    {"big5.htm", "繁體中文網頁：編碼轉換測試"},
    {"undeclared.htm", "没有声明字符集的网页"},  // GBK bytes, no charset given
};

TEST(WebBrowser, ReadsPagesInTheirCharsetAndUndeclaredOnesAsGbk) {
    WebBrowser web;
    for (const auto& page : kPages) {
        ASSERT_TRUE(Load(web, QStringLiteral("file://") + Fixture(page.file))) << page.file;
        const std::optional<QString> text = web.Document().body().innerText();
        ASSERT_TRUE(text.has_value()) << page.file;
        EXPECT_EQ(text->trimmed().toStdString(), page.text) << page.file;
    }
}

TEST(WebBrowser, TheDefaultEncodingIsGbk) {
    // An undeclared page is GBK even with no text to tell by; a declared one
    // keeps its own.
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.htm"));
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    WebBrowser web;
    ASSERT_TRUE(Load(web, empty));
    EXPECT_EQ(PageValue(web, QStringLiteral("document.characterSet")).toStdString(), "GBK");
    ASSERT_TRUE(Load(web, Fixture("big5.htm")));
    EXPECT_EQ(PageValue(web, QStringLiteral("document.characterSet")).toStdString(), "Big5");
}

TEST(WebBrowser, OuterHtmlIsTheWholePageWithItsMarkup) {
    WebBrowser web;
    ASSERT_TRUE(Load(web, Fixture("gb2312.htm")));  // a bare path
    const std::optional<QString> html = web.Document().documentElement().outerHTML();
    ASSERT_TRUE(html.has_value());
    EXPECT_TRUE(html->startsWith(QStringLiteral("<html"))) << html->toStdString();
    EXPECT_TRUE(html->contains(QStringLiteral("charset=gb2312"))) << html->toStdString();
    EXPECT_TRUE(html->contains(QStringLiteral("<p>简体中文网页：编码转换测试</p>"))) << html->toStdString();
    EXPECT_TRUE(html->trimmed().endsWith(QStringLiteral("</html>")));
}

TEST(WebBrowser, PathsAreTakenLiterallyAfterFileScheme) {
    // Blanks, "#", "%" and Chinese in a path are part of the file's name.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("网页 #1 100%20.htm"));
    ASSERT_TRUE(QFile::copy(Fixture("big5.htm"), path));
    WebBrowser web;
    for (const QString& address : {QStringLiteral("file://") + path, path}) {
        ASSERT_TRUE(Load(web, address)) << address.toStdString();
        const auto text = web.Document().body().innerText();
        ASSERT_TRUE(text.has_value()) << address.toStdString();
        EXPECT_EQ(text->trimmed().toStdString(), "繁體中文網頁：編碼轉換測試") << address.toStdString();
    }
    EXPECT_EQ(WebBrowser::AddressToUrl(QStringLiteral("about:blank")), QUrl(QStringLiteral("about:blank")));
}

TEST(WebBrowser, BusyFromNavigateUntilThePageHasLoaded) {
    WebBrowser web;
    EXPECT_FALSE(web.Busy());
    web.Navigate(Fixture("gb2312.htm"));
    EXPECT_TRUE(web.Busy()) << "busy at once, before the engine reports anything";
    bool finished = false;
    QObject::connect(&web, &QWebEngineView::loadFinished, [&](bool) { finished = true; });
    // The engine marks the page loaded a turn of the event loop before it
    // reports so; a machine under load shows that gap to a caller that looks
    // at the wrong moment. So Busy is looked at before every event the
    // program handles: whenever it is false, the load has been reported.
    struct Watch : QObject {
        std::function<void()> check;
        bool eventFilter(QObject*, QEvent*) override {
            check();
            return false;
        }
    } watch;
    bool idleBeforeReport = false;
    watch.check = [&] { idleBeforeReport = idleBeforeReport || (!web.Busy() && !finished); };
    qApp->installEventFilter(&watch);
    const bool ended = WaitFor([&] { return !web.Busy(); });
    qApp->removeEventFilter(&watch);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(idleBeforeReport) << "Busy ended before the load was reported";
    EXPECT_TRUE(finished);
    const std::optional<QString> text = web.Document().body().innerText();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->trimmed().toStdString(), kPages[0].text);
}

TEST(WebBrowser, ALaterNavigationSupersedesAndBusyLastsUntilItEnds) {
    // The web preview's pattern: a blank page, then at once the page itself.
    WebBrowser web;
    ASSERT_TRUE(Load(web, Fixture("big5.htm")));
    web.Navigate(QStringLiteral("about:blank"));
    web.Navigate(QStringLiteral("file://") + Fixture("gb2312.htm"));
    EXPECT_TRUE(web.Busy());
    ASSERT_TRUE(WaitFor([&] { return !web.Busy(); }));
    EXPECT_EQ(web.Document().body().innerText()->trimmed().toStdString(), kPages[0].text);
}

TEST(WebBrowser, AMissingFileEndsTheNavigationToo) {
    QTemporaryDir dir;
    WebBrowser web;
    EXPECT_TRUE(Load(web, dir.filePath(QStringLiteral("missing.htm"))));
    EXPECT_FALSE(web.Busy());
}

TEST(WebBrowser, EditModeAndBrowseModeSwitchDesignMode) {
    WebBrowser web;
    ASSERT_TRUE(Load(web, Fixture("gb2312.htm")));
    EXPECT_EQ(DesignMode(web), QStringLiteral("off"));
    EXPECT_TRUE(web.Document().execcommand(QStringLiteral("editMode")));
    EXPECT_EQ(DesignMode(web), QStringLiteral("on"));
    EXPECT_TRUE(web.Document().execcommand(QStringLiteral("BrowseMode")));
    EXPECT_EQ(DesignMode(web), QStringLiteral("off"));
    EXPECT_TRUE(web.Document().execcommand(QStringLiteral("EDITMODE")));
    EXPECT_EQ(DesignMode(web), QStringLiteral("on"));
    EXPECT_FALSE(web.Document().execcommand(QStringLiteral("Bold")));
    EXPECT_EQ(DesignMode(web), QStringLiteral("on"));
}

TEST(WebBrowser, EditsInEditModeShowInTheDocument) {
    WebBrowser web;
    ASSERT_TRUE(Load(web, Fixture("gb2312.htm")));
    ASSERT_TRUE(web.Document().execcommand(QStringLiteral("editMode")));
    bool done = false;
    // Typing into the page, as a script in the program's world does it.
    web.page()->runJavaScript(
        QStringLiteral("document.querySelector('p').textContent += '（已编辑）';"),
        QWebEngineScript::ApplicationWorld, [&](const QVariant&) { done = true; });
    ASSERT_TRUE(WaitFor([&] { return done; }, 5000));
    const auto html = web.Document().documentElement().outerHTML();
    ASSERT_TRUE(html.has_value());
    EXPECT_TRUE(html->contains(QStringLiteral("编码转换测试（已编辑）</p>"))) << html->toStdString();
}

// A page whose scripts would take it over: none of them runs, and the
// program's own commands (the page's text and source, editing in place, the
// removal of the put-in declaration) work on it as on any page.
TEST(WebBrowser, ThePagesScriptsDoNotRunAndTheProgramsCommandsStillWork) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scripted.htm"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><head><title>t</title><script>document.title = 'RAN';</script></head>"
               "<body onload=\"document.designMode = 'on'\"><p>\xC4\xFA\xBA\xC3</p>"
               "<script>document.body.setAttribute('data-ran', 'yes');"
               "document.querySelector('p').textContent = 'TAKEN';</script>"
               "<noscript>NOSCRIPT</noscript></body></html>");
    file.close();
    WebBrowser web;
    ASSERT_TRUE(Load(web, path));
    EXPECT_EQ(web.page()->title().toStdString(), "t");
    // The text as the page shows it without script, <noscript> included.
    EXPECT_EQ(web.Document().body().innerText().value_or(QString()).simplified().toStdString(), "您好 NOSCRIPT");
    const std::optional<QString> html = web.Document().documentElement().outerHTML();
    ASSERT_TRUE(html.has_value());
    EXPECT_TRUE(html->contains(QStringLiteral("<p>您好</p>"))) << html->toStdString();
    EXPECT_EQ(PageValue(web, QStringLiteral("String(document.body.getAttribute('data-ran'))")).toStdString(), "null");
    // The put-in declaration left the document even so.
    EXPECT_FALSE(html->contains(platform::InjectedMarker())) << html->toStdString();
    EXPECT_EQ(PageValue(web, QStringLiteral("document.characterSet")).toStdString(), "GBK");
    EXPECT_EQ(DesignMode(web), QStringLiteral("off"));
    EXPECT_TRUE(web.Document().execcommand(QStringLiteral("editMode")));
    EXPECT_EQ(DesignMode(web), QStringLiteral("on"));
    EXPECT_TRUE(web.Document().execcommand(QStringLiteral("BrowseMode")));
    EXPECT_EQ(DesignMode(web), QStringLiteral("off"));
}

TEST(WebBrowser, ThereIsNoDocumentBeforeAnyNavigation) {
    WebBrowser web;
    EXPECT_EQ(web.Document().documentElement().outerHTML(), std::nullopt);
    EXPECT_EQ(web.Document().body().innerText(), std::nullopt);
    EXPECT_FALSE(web.Document().execcommand(QStringLiteral("BrowseMode")));
}

TEST(WebBrowser, ADocumentWithoutBodyReportsFailureForBody) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image.svg"));
    QFile svg(path);
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"></svg>");
    svg.close();
    WebBrowser web;
    ASSERT_TRUE(Load(web, path));
    EXPECT_EQ(web.Document().body().innerText(), std::nullopt);
    const auto html = web.Document().documentElement().outerHTML();
    ASSERT_TRUE(html.has_value());
    EXPECT_TRUE(html->startsWith(QStringLiteral("<svg")));
}

TEST(WebBrowser, APageThatDoesNotAnswerGivesFailureAfterTheBound) {
    WebBrowser web;
    ASSERT_TRUE(Load(web, Fixture("gb2312.htm")));
    // A script keeps the page busy for longer than the pane waits.
    web.page()->runJavaScript(QStringLiteral("var t=Date.now();while(Date.now()-t<8000){}"),
                              QWebEngineScript::ApplicationWorld);
    EXPECT_EQ(web.Document().body().innerText(), std::nullopt);
    // Once the page is free again it answers as before.
    ASSERT_TRUE(WaitFor([&] { return web.Document().body().innerText().has_value(); }));
    EXPECT_EQ(web.Document().body().innerText()->trimmed().toStdString(), kPages[0].text);
}

TEST(WebBrowser, PlaceInTwipsAndVisibility) {
    QWidget parent;
    WebBrowser web(&parent);
    web.SetLeft(7230);
    web.SetWidth(4395);
    web.SetTop(2160);
    web.SetHeight(5610);
    EXPECT_EQ(web.Left(), 7230);
    EXPECT_EQ(web.Width(), 4395);
    EXPECT_EQ(web.geometry(), QRect(482, 144, 293, 374));
    web.SetVisible(false);
    EXPECT_FALSE(web.Visible());
    web.SetVisible(true);
    EXPECT_TRUE(web.Visible());
}

// How often the engine's compositor thread in this process has gone to
// sleep and woken again so far (its voluntary context switches); -1 when the
// thread is not found.
long CompositorWakeups() {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("VizCompositor")) continue;
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:")) return line.mid(24).trimmed().toLong();
    }
    return -1;
}

// Wakeups of the compositor thread while the events run for `ms` with
// nothing to do.
long WakeupsWhileIdle(int ms) {
    const long before = CompositorWakeups();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    const long after = CompositorWakeups();
    return before < 0 || after < 0 ? -1 : after - before;
}

TEST(WebBrowser, AHiddenPaneLeavesTheCompositorAsleepAfterLoads) {
    // Each local file is a page of its own, loaded in a new process, so a
    // load in the hidden pane gives the page a new render widget that is
    // never shown. The compositor must not keep waking for it: a waking
    // compositor ticks at the frame rate (about 60 times a second), an idle
    // one hardly at all.
    QTemporaryDir dir;
    QStringList texts;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("short text\r\n");
        texts << file.fileName();
    }
    QWidget window;
    window.resize(800, 600);
    WebBrowser web(&window);
    web.setGeometry(400, 40, 350, 500);
    window.show();
    ASSERT_TRUE(Load(web, texts[0]));
    web.SetVisible(false);
    for (const QString& text : {texts[1], texts[2]}) {
        ASSERT_TRUE(Load(web, text)) << text.toStdString();
        WakeupsWhileIdle(500);  // the load's own work settles
        const long wakeups = WakeupsWhileIdle(1000);
        ASSERT_GE(wakeups, 0) << "no compositor thread found";
        EXPECT_LT(wakeups, 15) << "after loading " << text.toStdString() << " into the hidden pane";
    }
    // The pane shows the last page when it is shown again.
    web.SetVisible(true);
    EXPECT_EQ(PageValue(web, QStringLiteral("document.body.innerText")).trimmed().toStdString(), "short text");
}

TEST(WebEngineSetup, StartsWithoutItsGraphicsReport) {
    // This test program itself, running one test that starts the engine and
    // loads a page: its terminal output holds no report unless asked for.
    auto run = [](const QString& rules) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        if (!rules.isEmpty()) env.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=WebBrowser.OuterHtmlIsTheWholePageWithItsMarkup")});
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished();
        }
        EXPECT_EQ(child.exitCode(), 0);
        return QString::fromUtf8(child.readAll());
    };
    const QString quiet = run({});
    EXPECT_TRUE(quiet.contains(QStringLiteral("[  PASSED  ] 1 test"))) << quiet.toStdString();
    for (const char* report : {"Init Parameters", "GL Type", "QSG RHI Backend", "qt.webenginecontext"})
        EXPECT_FALSE(quiet.contains(QLatin1String(report))) << report << "\n" << quiet.toStdString();
    // Asked for, the report is there (so the check above would see it).
    const QString asked = run(QStringLiteral("qt.webenginecontext.info=true"));
    EXPECT_TRUE(asked.contains(QStringLiteral("Init Parameters"))) << asked.toStdString();
}

TEST(WebEngineSetup, AsRootItSaysOnceThatThePaneHasNoSandbox) {
    // This test program itself, running tests that start the engine and load
    // pages: as root its standard error holds the notice exactly once, as an
    // ordinary user not at all.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=WebBrowser.OuterHtmlIsTheWholePageWithItsMarkup:"
                                "WebBrowser.ALaterNavigationSupersedesAndBusyLastsUntilItEnds")});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
    }
    EXPECT_EQ(child.exitCode(), 0);
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 2 tests"))) << out.toStdString();
    const QString notice = QString::fromUtf8(platform::kNoSandboxNotice);
    EXPECT_EQ(err.count(notice), geteuid() == 0 ? 1 : 0) << err.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("sandbox"))) << "the notice goes to standard error only";
}

TEST(WebEngineSetup, ThePaneDrawsInSoftwareOnEveryPlatformUnlessAnotherSceneGraphIsNamed) {
    // Drawn through OpenGL, the pane has its whole window composed through
    // OpenGL at each repaint of any control in it: on a desktop without a
    // graphics card each blink of the editing pane's caret then costs a frame
    // of the whole window. The offscreen platform has no OpenGL, so the
    // choice is checked where it is made, for the platforms a user runs on.
    const QByteArray platformBefore = qgetenv("QT_QPA_PLATFORM");
    const QByteArray backendBefore = qgetenv("QT_QUICK_BACKEND");
    const QByteArray flagsBefore = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const struct {
        const char* platform;  // nullptr: not set
        const char* named;     // QT_QUICK_BACKEND before; nullptr: not set
        QByteArray expected;
    } cases[] = {
        {"xcb", nullptr, "software"},
        {"wayland", nullptr, "software"},
        {nullptr, nullptr, "software"},
        {"offscreen", nullptr, "software"},
        {"xcb", "rhi", "rhi"},
        {"offscreen", "software", "software"},
    };
    for (const auto& c : cases) {
        if (c.platform) qputenv("QT_QPA_PLATFORM", c.platform); else qunsetenv("QT_QPA_PLATFORM");
        if (c.named) qputenv("QT_QUICK_BACKEND", c.named); else qunsetenv("QT_QUICK_BACKEND");
        platform::PrepareWebEngine();
        EXPECT_EQ(qgetenv("QT_QUICK_BACKEND").toStdString(), c.expected.toStdString())
            << (c.platform ? c.platform : "(no platform)") << " " << (c.named ? c.named : "(none named)");
    }
    auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull()) qunsetenv(name); else qputenv(name, value);
    };
    restore("QT_QPA_PLATFORM", platformBefore);
    restore("QT_QUICK_BACKEND", backendBefore);
    restore("QTWEBENGINE_CHROMIUM_FLAGS", flagsBefore);
}

TEST(WebEngineSetup, SandboxIsOffOnlyForRootAndGivenFlagsStay) {
    const struct {
        QByteArray existing;
        bool root;
        bool noSandbox;
    } cases[] = {
        {"", false, false},
        {"", true, true},
        {"--lang=zh-CN", false, false},
        {"--lang=zh-CN --no-sandbox", true, true},
    };
    for (const auto& c : cases) {
        const QList<QByteArray> flags = platform::ChromiumFlags(c.existing, c.root).split(' ');
        EXPECT_EQ(flags.count("--no-sandbox"), c.noSandbox ? 1 : 0) << c.existing.toStdString() << c.root;
        EXPECT_EQ(flags.count("--disable-background-networking"), 1);
        for (const QByteArray& given : c.existing.split(' ')) {
            if (given.isEmpty()) continue;
            EXPECT_TRUE(flags.contains(given)) << given.toStdString();
        }
    }
}

}  // namespace
