// Local files in the web pane: undeclared pages read as GBK whatever their
// bytes, declared ones in their charset, the put-in declaration gone from the
// document, relative pictures and style sheets still loading, other kinds of
// file still shown, and no local page's script reading other local files.
#include "platform/LocalPages.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <gtest/gtest.h>

#include "codepage/Codepage.h"
#include "platform/WebBrowser.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/WebWait.h"

namespace {

using testsupport::WaitFor;
using testsupport::Load;
using testsupport::PageValue;
using testsupport::kLoadBoundMs;

using platform::WebBrowser;

QByteArray Gbk(const QString& text) {
    const std::string bytes = codepage::encode936(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QString FromGbk(const QByteArray& bytes) {
    const std::u16string text = codepage::decode936(std::string_view(bytes.constData(), size_t(bytes.size())));
    return QString::fromStdU16String(text);
}

QByteArray Big5(const QString& text) {
    const std::string bytes = codepage::encode950(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(bytes);
    return path;
}

// --- The bytes served ---

TEST(LocalPages, WhatCountsAsADeclaration) {
    const struct {
        QByteArray html;
        bool declared;
    } cases[] = {
        {"<html><head><meta charset=\"big5\"></head></html>", true},
        {"<META CHARSET=gb2312>", true},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">", true},
        {"<meta http-equiv=Content-Type content='text/html;charset = GBK'>", true},
        {"\xEF\xBB\xBF<p>x</p>", true},                   // UTF-8 byte-order mark
        {QByteArray("\xFF\xFE<\0p\0>\0", 8), true},        // UTF-16LE byte-order mark
        {"<p>ABC \xB0\xA1 DEF</p>", false},
        {"<meta name=\"author\" content=\"charset\">", false},
        {"<!-- <meta charset=big5> --><p>x</p>", false},  // a comment declares nothing
        {"<body><meta charset=big5></body>", false},     // too late: the body has begun
        {"<p>charset=big5</p>", false},                  // text, not a declaration
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::DeclaresCharset(c.html), c.declared) << c.html.toStdString();
}

TEST(LocalPages, TheDeclarationGoesWhereTheEngineReadsItFirst) {
    const QByteArray meta = "<meta charset=\"gbk\" " + platform::InjectedMarker().toLatin1() + ">";
    const struct {
        QByteArray html;
        QByteArray expected;
    } cases[] = {
        {"ABC", meta + "ABC"},
        {"<!DOCTYPE html>\n<html lang=zh><head><title>t</title>",
         "<!DOCTYPE html>\n<html lang=zh><head>" + meta + "<title>t</title>"},
        {"<!-- c --><HTML>\n<BODY>x", "<!-- c --><HTML>\n" + meta + "<BODY>x"},
        {"<head profile=x>", "<head profile=x>" + meta},
        {"<header>x</header>", meta + "<header>x</header>"},  // not the head
        {"<meta charset=big5><p>x", "<meta charset=big5><p>x"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::WithGbkDeclaration(c.html), c.expected) << c.html.toStdString();
}

TEST(LocalPages, UrlsOfLocalPaths) {
    const QString path = QStringLiteral("/tmp/网页 #1 100%20?.htm");
    const QUrl url = platform::LocalPageUrl(path);
    EXPECT_EQ(url.scheme(), QLatin1String(platform::kLocalScheme));
    EXPECT_EQ(platform::LocalPagePath(url), path);
    EXPECT_EQ(platform::LocalPagePath(QUrl(url.toString(QUrl::FullyEncoded))), path);
    EXPECT_EQ(platform::LocalPagePath(QUrl(QStringLiteral("http://example.invalid/tmp/x.htm"))), QString());
    EXPECT_EQ(WebBrowser::AddressToUrl(QStringLiteral("file:///tmp/a.htm")), platform::LocalPageUrl("/tmp/a.htm"));
    EXPECT_EQ(WebBrowser::AddressToUrl(QStringLiteral("/tmp/a.htm")), platform::LocalPageUrl("/tmp/a.htm"));
}

// --- In the pane ---

struct Shown {
    QString text;     // body.innerText, trimmed
    QString charset;  // document.characterSet
};

Shown Show(WebBrowser& web, const QString& path) {
    if (!Load(web, path)) return {QStringLiteral("<still loading>"), {}};
    const std::optional<QString> text = web.Document().body().innerText();
    return {text ? text->trimmed() : QStringLiteral("<no text>"), PageValue(web, QStringLiteral("document.characterSet"))};
}

TEST(LocalPages, UndeclaredPagesReadAsGbkWhateverTheirBytes) {
    QTemporaryDir dir;
    const QString traditional = QStringLiteral("繁體中文網頁：編碼轉換測試");
    QString longGbk;
    for (int i = 0; i < 400; ++i) longGbk += QStringLiteral("简体中文第%1行，编码转换。").arg(i);
    QByteArray longAscii;
    for (int i = 0; i < 2000; ++i) longAscii += "plain ASCII line " + QByteArray::number(i) + " ";
    const struct {
        const char* name;
        QByteArray body;   // the bytes between <p> and </p>
        QString expected;  // what the page must show
    } cases[] = {
        // The short text the engine's guess takes for EUC-KR.
        {"short-gbk.htm", Gbk(QStringLiteral("ABC 啊 DEF")), QStringLiteral("ABC 啊 DEF")},
        {"long-gbk.htm", Gbk(longGbk), longGbk},
        // BIG5 bytes show as the GBK characters of those bytes.
        {"big5-bytes.htm", Big5(traditional), FromGbk(Big5(traditional))},
        {"ascii.htm", "ABC DEF", QStringLiteral("ABC DEF")},
        {"long-ascii.htm", longAscii.trimmed(), QString::fromLatin1(longAscii.trimmed())},
    };
    ASSERT_NE(FromGbk(Big5(traditional)), traditional);
    WebBrowser web;
    for (const auto& c : cases) {
        const QString path = Write(dir, QString::fromLatin1(c.name), "<html><body><p>" + c.body + "</p></body></html>");
        const Shown shown = Show(web, path);
        EXPECT_EQ(shown.text, c.expected) << c.name;
        EXPECT_EQ(shown.charset, QStringLiteral("GBK")) << c.name;
    }
    // A page of bare text, without any markup.
    const Shown bare = Show(web, Write(dir, QStringLiteral("bare.htm"), Gbk(QStringLiteral("ABC 啊 DEF"))));
    EXPECT_EQ(bare.text, QStringLiteral("ABC 啊 DEF"));
}

TEST(LocalPages, DeclaredPagesReadInTheirCharset) {
    QTemporaryDir dir;
    const QString traditional = QStringLiteral("繁體中文網頁：編碼轉換測試");
    const QString simplified = QStringLiteral("简体中文网页：编码转换测试");
    const struct {
        const char* name;
        QByteArray bytes;
        QString expected;
        const char* charset;
    } cases[] = {
        {"big5.htm",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\"></head><body>" +
             Big5(traditional) + "</body></html>",
         traditional, "Big5"},
        {"big5-meta.htm", "<meta charset=BIG5><p>" + Big5(traditional) + "</p>", traditional, "Big5"},
        {"gb2312.htm",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"></head><body>" +
             Gbk(simplified) + "</body></html>",
         simplified, "GBK"},
        {"utf8-bom.htm", "\xEF\xBB\xBF<p>" + simplified.toUtf8() + "</p>", simplified, "UTF-8"},
    };
    WebBrowser web;
    for (const auto& c : cases) {
        const Shown shown = Show(web, Write(dir, QString::fromLatin1(c.name), c.bytes));
        EXPECT_EQ(shown.text, c.expected) << c.name;
        EXPECT_EQ(shown.charset, QString::fromLatin1(c.charset)) << c.name;
    }
}

TEST(LocalPages, ThePageSourceReadsAsTheFileHasIt) {
    QTemporaryDir dir;
    const QString source = QStringLiteral(
        "<html lang=\"zh\"><head><title>标题</title></head><body><p>正文：ABC 啊 DEF</p></body></html>");
    WebBrowser web;
    const QString path = Write(dir, QStringLiteral("page.htm"), "<!DOCTYPE html>\n" + Gbk(source));
    ASSERT_TRUE(Load(web, QStringLiteral("file://") + path));
    EXPECT_EQ(web.Document().documentElement().outerHTML(), source);
    // The doctype still rules: the put-in element did not push the page into
    // quirks mode.
    EXPECT_EQ(PageValue(web, QStringLiteral("document.compatMode")), QStringLiteral("CSS1Compat"));
    // Nor is it there for the page's own scripts.
    EXPECT_EQ(PageValue(web, QStringLiteral("String(document.querySelectorAll('meta').length)")),
              QStringLiteral("0"));
}

TEST(LocalPages, RelativePicturesStylesAndOtherFilesStillShow) {
    QTemporaryDir dir;
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("图 1.png"))));
    Write(dir, QStringLiteral("css/style.css"), "p { color: rgb(1, 2, 3); }");
    const QString page = Write(dir, QStringLiteral("page.htm"),
                               "<html><head><link rel=stylesheet href=\"css/style.css\"></head><body>"
                               "<p>" + Gbk(QStringLiteral("图片")) + "</p><img src=\"" +
                                   Gbk(QStringLiteral("图 1.png")) + "\"></body></html>");
    WebBrowser web;
    ASSERT_TRUE(Load(web, page));
    ASSERT_TRUE(WaitFor([&] { return PageValue(web, QStringLiteral("String(document.images[0].complete)")) == "true"; }));
    EXPECT_EQ(PageValue(web, QStringLiteral("String(document.images[0].naturalWidth)")), QStringLiteral("8"));
    EXPECT_EQ(PageValue(web, QStringLiteral("getComputedStyle(document.querySelector('p')).color")),
              QStringLiteral("rgb(1, 2, 3)"));

    // A picture by itself.
    ASSERT_TRUE(Load(web, dir.filePath(QStringLiteral("图 1.png"))));
    EXPECT_EQ(PageValue(web, QStringLiteral("document.contentType")), QStringLiteral("image/png"));
    EXPECT_EQ(PageValue(web, QStringLiteral("String(document.images[0].naturalHeight)")), QStringLiteral("6"));

    // A plain text file reads as GBK too, BIG5 bytes included.
    const QString text = Write(dir, QStringLiteral("note.txt"), Gbk(QStringLiteral("ABC 啊 DEF\n第二行")));
    const Shown shown = Show(web, text);
    EXPECT_EQ(shown.text, QStringLiteral("ABC 啊 DEF\n第二行"));
    const QString traditional = QStringLiteral("繁體中文網頁：編碼轉換測試");
    const Shown big5 = Show(web, Write(dir, QStringLiteral("big5.txt"), Big5(traditional)));
    EXPECT_EQ(big5.text, FromGbk(Big5(traditional)));
}

TEST(LocalPages, ALinkToAFileAddressOpensItThroughTheScheme) {
    QTemporaryDir dir;
    const QString other = Write(dir, QStringLiteral("other page.htm"), "<p>" + Gbk(QStringLiteral("ABC 啊 DEF")) + "</p>");
    const QString page = Write(dir, QStringLiteral("page.htm"),
                               "<a id=a href=\"" + QUrl::fromLocalFile(other).toEncoded() + "\">x</a>");
    WebBrowser web;
    ASSERT_TRUE(Load(web, page));
    PageValue(web, QStringLiteral("document.getElementById('a').click(),'clicked'"));
    ASSERT_TRUE(WaitFor([&] { return platform::LocalPagePath(web.page()->url()) == other && !web.Busy(); }))
        << web.page()->url().toString().toStdString();
    ASSERT_TRUE(WaitFor([&] { return web.Document().body().innerText().value_or(QString()).trimmed() == QStringLiteral("ABC 啊 DEF"); }))
        << web.Document().body().innerText().value_or(QString()).toStdString();
}

TEST(LocalPages, AnOfficeDocumentEndsItsLoad) {
    // The engine cannot show a .doc; the load still ends and the pane stays
    // usable for the next page.
    QTemporaryDir dir;
    const QString doc = Write(dir, QStringLiteral("report.doc"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(4096, '\0'));
    WebBrowser web;
    EXPECT_TRUE(Load(web, doc));
    const Shown next = Show(web, Write(dir, QStringLiteral("next.htm"), "<p>next</p>"));
    EXPECT_EQ(next.text, QStringLiteral("next"));
}

TEST(LocalPages, AMissingFileOrAFolderEndsTheLoad) {
    QTemporaryDir dir;
    WebBrowser web;
    EXPECT_TRUE(Load(web, dir.filePath(QStringLiteral("missing.htm"))));
    EXPECT_TRUE(Load(web, dir.path()));
    EXPECT_FALSE(web.Busy());
}

TEST(LocalPages, ALocalPageCannotReadOtherLocalFiles) {
    QTemporaryDir dir;
    const QByteArray secret = "SECRET-4711";
    const QString secretPath = Write(dir, QStringLiteral("private/secret.txt"), secret);
    Write(dir, QStringLiteral("private/secret.htm"), "<p>" + secret + "</p>");
    const QString absolute = platform::LocalPageUrl(secretPath).toString(QUrl::FullyEncoded);
    // Each way a script could reach the file writes what it got into the
    // page, and "blocked" when it was refused.
    const QByteArray script = R"(
      var targets = {rel: 'private/secret.txt', own: ')" + absolute.toLatin1() + R"(',
                     file: 'file://)" + secretPath.toUtf8() + R"('};
      var pending = 0;
      function report(id, text) {
        var p = document.createElement('p'); p.id = id; p.textContent = id + ':' + text;
        document.body.appendChild(p);
        if (--pending == 0) document.title = 'done';
      }
      Object.keys(targets).forEach(function (k) {
        pending += 3;
        fetch(targets[k]).then(function (r) { return r.text(); })
          .then(function (t) { report('fetch-' + k, t); }, function () { report('fetch-' + k, 'blocked'); });
        try {
          var x = new XMLHttpRequest();
          x.open('GET', targets[k]);
          x.onload = function () { report('xhr-' + k, x.responseText); };
          x.onerror = function () { report('xhr-' + k, 'blocked'); };
          x.send();
        } catch (e) { report('xhr-' + k, 'blocked'); }
        var f = document.createElement('iframe');
        f.src = targets[k].replace('.txt', '.htm');
        f.onload = function () {
          var t;
          try { t = f.contentDocument.body.innerText; } catch (e) { t = 'blocked'; }
          report('frame-' + k, t || 'blocked');
        };
        document.body.appendChild(f);
      });
    )";
    const QString page = Write(dir, QStringLiteral("fetched.htm"),
                               "<html><body><p id=own>" + Gbk(QStringLiteral("自己的内容")) + "</p><script>" +
                                   script + "</script></body></html>");
    WebBrowser web;
    ASSERT_TRUE(Load(web, page));
    ASSERT_TRUE(WaitFor([&] { return web.page()->title() == QLatin1String("done"); }))
        << PageValue(web, QStringLiteral("document.body.innerText")).toStdString();
    const QString text = web.Document().body().innerText().value_or(QString());
    EXPECT_FALSE(text.contains(QString::fromLatin1(secret))) << text.toStdString();
    for (const char* way : {"fetch", "xhr", "frame"})
        for (const char* target : {"rel", "own", "file"}) {
            const QString id = QStringLiteral("%1-%2").arg(QLatin1String(way), QLatin1String(target));
            EXPECT_TRUE(text.contains(id + QStringLiteral(":blocked"))) << id.toStdString() << "\n" << text.toStdString();
        }
    // The page itself still renders.
    EXPECT_TRUE(text.startsWith(QStringLiteral("自己的内容"))) << text.toStdString();
}

// A picture of one colour, 4 x 3 pixels, in PNG.
QByteArray Png(QColor colour) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The page's script loads other files as a style sheet, a script and a
// picture, each the way a page shows them, and tries to read what it loaded:
// the sheet's rules, the script's variables, the picture's pixels. Files of
// the page's own folder still take effect and show; none of their contents
// reach the script except the variables of a script beside the page, which
// is how a page's own scripts work; nothing outside the folder loads at all.
TEST(LocalPages, WhatAPageLoadsForDisplayItsScriptCannotRead) {
    QTemporaryDir dir;
    // "own": beside the page; "inner": a folder below it; "out": elsewhere.
    const struct {
        const char* place;
        const char* folder;
    } places[] = {{"own", "site/"}, {"inner", "site/inner/"}, {"out", "secret/"}};
    for (const auto& p : places) {
        const QByteArray place(p.place);
        const QString base = QString::fromLatin1(p.folder) + (place == "own" ? "own" : "secret");
        Write(dir, base + ".css",
              "#probe-" + place + " { color: rgb(9, 9, 9) } #probe-" + place + "::after { content: \"SECRET-CSS-" +
                  place + "\" }");
        Write(dir, base + ".js", "window.js_" + place + " = 'SECRET-JS-" + place + "';");
        Write(dir, base + ".png", Png(QColor(12, 34, 56)));
    }
    const QByteArray outside = platform::LocalPageUrl(dir.filePath(QStringLiteral("secret/secret"))).toEncoded();
    const QByteArray outsideFile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("secret/secret"))).toEncoded();
    const QByteArray page = R"(<html><head></head><body>
<p id=probe-own>own</p><p id=probe-inner>inner</p><p id=probe-out>out</p>
<script>
var result = {}, pending = 0;
function done(key, value) { result[key] = String(value); if (--pending == 0) document.title = 'done'; }
function sheet(key, href) {
  pending++;
  var l = document.createElement('link'); l.rel = 'stylesheet'; l.href = href;
  l.onload = function () {
    var t;
    try { t = Array.prototype.map.call(l.sheet.cssRules, function (r) { return r.cssText; }).join(' '); }
    catch (e) { t = 'unreadable'; }
    done(key, t);
  };
  l.onerror = function () { done(key, 'refused'); };
  document.head.appendChild(l);
}
function script(key, place, href) {
  pending++;
  var s = document.createElement('script'); s.src = href;
  s.onload = function () { done(key, window['js_' + place] || 'ran'); };
  s.onerror = function () { done(key, 'refused'); };
  document.head.appendChild(s);
}
function picture(key, href) {
  pending++;
  var i = new Image();
  i.onload = function () {
    var c = document.createElement('canvas'); c.width = i.naturalWidth; c.height = i.naturalHeight;
    var g = c.getContext('2d'); g.drawImage(i, 0, 0);
    var t;
    try { t = Array.prototype.slice.call(g.getImageData(0, 0, 1, 1).data, 0, 3).join(','); }
    catch (e) { t = 'unreadable'; }
    done(key, 'shown ' + i.naturalWidth + ', pixels ' + t);
  };
  i.onerror = function () { done(key, 'refused'); };
  i.src = href;
}
var ways = {own: 'own', inner: 'inner/secret', 'out-rel': '../secret/secret',
            'out-abs': ')" + outside + R"(', 'out-file': ')" + outsideFile + R"('};
Object.keys(ways).forEach(function (way) {
  var place = way.split('-')[0];
  sheet('css-' + way, ways[way] + '.css');
  script('js-' + way, place, ways[way] + '.js');
  picture('png-' + way, ways[way] + '.png');
});
</script></body></html>)";
    const QString path = Write(dir, QStringLiteral("site/page.htm"), page);
    WebBrowser web;
    ASSERT_TRUE(Load(web, path));
    ASSERT_TRUE(WaitFor([&] { return web.page()->title() == QLatin1String("done"); }))
        << PageValue(web, QStringLiteral("JSON.stringify(result)")).toStdString();

    const QString shownUnread = QStringLiteral("shown 4, pixels unreadable");
    const QMap<QString, QString> expected = {
        // Beside the page: the sheet and the picture show, unread; the script runs.
        {"css-own", "unreadable"}, {"js-own", "SECRET-JS-own"}, {"png-own", shownUnread},
        // Below it: as beside it, but no script from there runs.
        {"css-inner", "unreadable"}, {"js-inner", "refused"}, {"png-inner", shownUnread},
        // Elsewhere, by whatever address: nothing loads.
        {"css-out-rel", "refused"}, {"js-out-rel", "refused"}, {"png-out-rel", "refused"},
        {"css-out-abs", "refused"}, {"js-out-abs", "refused"}, {"png-out-abs", "refused"},
        {"css-out-file", "refused"}, {"js-out-file", "refused"}, {"png-out-file", "refused"},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(PageValue(web, QStringLiteral("result['%1']").arg(it.key())).toStdString(), it.value().toStdString())
            << it.key().toStdString();
    // The sheets the page may load take effect; the one from elsewhere does not.
    const auto colour = [&](const char* place) {
        return PageValue(web, QStringLiteral("getComputedStyle(document.getElementById('probe-%1')).color")
                                  .arg(QLatin1String(place)));
    };
    EXPECT_EQ(colour("own").toStdString(), "rgb(9, 9, 9)");
    EXPECT_EQ(colour("inner").toStdString(), "rgb(9, 9, 9)");
    EXPECT_NE(colour("out").toStdString(), "rgb(9, 9, 9)");
}

// Every way a page has of reaching an address on the network, each aimed at a
// loopback server that would answer it: none gets there, not even as a bare
// connection, and the page stays where it is.
TEST(LocalPages, ALocalPageReachesNoNetworkAddress) {
    LoopbackHttpServer server;
    const QStringList paths = {"/fetch", "/xhr", "/ws", "/beacon", "/img", "/css", "/css-img", "/js", "/frame",
                               "/media", "/prefetch", "/events", "/worker-fetch", "/worker-ws", "/ping",
                               "/popup", "/link", "/form", "/nav"};
    for (const QString& p : paths) server.Page(p, "<p>reached</p>");
    const QByteArray http = server.Url(QString()).toLatin1();
    const QByteArray ws = "ws://127.0.0.1:" + QByteArray::number(server.Port());
    const QByteArray https = "https://127.0.0.1:" + QByteArray::number(server.Port());
    const QByteArray wss = "wss://127.0.0.1:" + QByteArray::number(server.Port());
    const QByteArray page = R"(<html><head>
<link rel=preconnect href=")" + http + R"(">
<link rel=prefetch href=")" + http + R"(/prefetch">
<link rel=stylesheet href=")" + http + R"(/css">
<style>body { background: url(")" + http + R"(/css-img") }</style>
<script src=")" + http + R"(/js"></script>
</head><body><p>local</p>
<img src=")" + http + R"(/img">
<iframe src=")" + http + R"(/frame"></iframe>
<video src=")" + http + R"(/media"></video>
<a id=link href=")" + http + R"(/link" ping=")" + http + R"(/ping">link</a>
<form id=form method=post action=")" + http + R"(/form"><input name=secret value=x></form>
<script>
var http = ')" + http + R"(', ws = ')" + ws + R"(';
function attempt(f) { try { f(); } catch (e) {} }
attempt(function () { fetch(http + '/fetch', {method: 'POST', body: 'x'}).catch(function () {}); });
attempt(function () { fetch(')" + https + R"(/fetch').catch(function () {}); });
attempt(function () { var x = new XMLHttpRequest(); x.open('GET', http + '/xhr'); x.send(); });
attempt(function () { new WebSocket(ws + '/ws'); });
attempt(function () { new WebSocket(')" + wss + R"(/ws'); });
attempt(function () { navigator.sendBeacon(http + '/beacon', 'x'); });
attempt(function () { new EventSource(http + '/events'); });
attempt(function () {
  var code = "fetch('" + http + "/worker-fetch').catch(function(){}); new WebSocket('" + ws + "/worker-ws');";
  new Worker(URL.createObjectURL(new Blob([code], {type: 'text/javascript'})));
});
</script></body></html>)";
    QTemporaryDir dir;
    const QString path = Write(dir, QStringLiteral("page.htm"), page);
    WebBrowser web;
    ASSERT_TRUE(Load(web, path));
    // Then the ways that leave the page: a pop-up, a link, a form, an address.
    for (const char* leave : {"window.open(http + '/popup')", "document.getElementById('link').click()",
                              "document.getElementById('form').submit()", "location.href = http + '/nav'"})
        PageValue(web, QStringLiteral("attempt(function () { %1; }), 'tried'").arg(QLatin1String(leave)));
    EXPECT_FALSE(WaitFor([&] { return server.Connections() > 0; }, 3000))
        << server.Received().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(server.Connections(), 0) << server.Received().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(platform::LocalPagePath(web.page()->url()).toStdString(), path.toStdString());
    EXPECT_EQ(PageValue(web, QStringLiteral("document.body.firstElementChild.textContent")).toStdString(), "local");
}

// What the program's own script world reads of the page shown.
QString AppValue(WebBrowser& web, const QString& expression) {
    auto answer = std::make_shared<QString>(QStringLiteral("<no answer>"));
    auto given = std::make_shared<bool>(false);
    web.page()->runJavaScript(expression, QWebEngineScript::ApplicationWorld, [answer, given](const QVariant& v) {
        *answer = v.toString();
        *given = true;
    });
    WaitFor([&] { return *given; }, 5000);
    return *answer;
}

// A page kept in one folder and shown as a page of another (the scratch page
// in the private folder, shown as one of the document's folder): its relative
// pictures and style sheets are those of the folder it is shown in, and the
// folder it really lies in is closed to it like any other. The same path
// without the program's mark is the file of that name, and the mark on a
// path the program did not name changes nothing.
TEST(LocalPages, APageShownAsAnotherResolvesInTheFolderItIsShownIn) {
    QTemporaryDir dir;
    Write(dir, QStringLiteral("kept/pic.png"), Png(QColor(1, 1, 1)));  // 4 wide
    QImage wide(8, 6, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QDir().mkpath(dir.filePath(QStringLiteral("docs/page_files")));
    ASSERT_TRUE(wide.save(dir.filePath(QStringLiteral("docs/page_files/pic.png"))));
    Write(dir, QStringLiteral("docs/page_files/style.css"), "p { color: rgb(1, 2, 3); }");
    Write(dir, QStringLiteral("docs/bak.htm"), "<p>the user's own</p>");
    const QByteArray kept = platform::LocalPageUrl(dir.filePath(QStringLiteral("kept/pic.png"))).toEncoded();
    const QString page = Write(dir, QStringLiteral("kept/bak.htm"),
                               "<html><head><link rel=stylesheet href=\"page_files/style.css\"></head><body>"
                               "<p>converted</p><img src=\"page_files/pic.png\"><img src=\"" + kept +
                                   "\"></body></html>");
    const QString shownAs = dir.filePath(QStringLiteral("docs/bak.htm"));
    const QUrl url = platform::LocalPageUrlAs(page, shownAs);
    EXPECT_EQ(platform::LocalPagePath(url), shownAs);

    WebBrowser web;
    ASSERT_TRUE(Load(web, url.toString(QUrl::FullyEncoded)));
    EXPECT_EQ(AppValue(web, QStringLiteral("document.querySelector('p').textContent")), QStringLiteral("converted"));
    ASSERT_TRUE(WaitFor([&] {
        return AppValue(web, QStringLiteral("String(document.images[0].complete && document.images[1].complete)")) ==
               QLatin1String("true");
    }));
    EXPECT_EQ(AppValue(web, QStringLiteral("String(document.images[0].naturalWidth)")), QStringLiteral("8"));
    EXPECT_EQ(AppValue(web, QStringLiteral("String(document.images[1].naturalWidth)")), QStringLiteral("0"));
    EXPECT_EQ(AppValue(web, QStringLiteral("getComputedStyle(document.querySelector('p')).color")),
              QStringLiteral("rgb(1, 2, 3)"));

    // The file of that name itself.
    ASSERT_TRUE(Load(web, QStringLiteral("file://") + shownAs));
    EXPECT_EQ(AppValue(web, QStringLiteral("document.body.innerText")).trimmed(), QStringLiteral("the user's own"));
    // The mark on a path the program did not name.
    const QString other = Write(dir, QStringLiteral("other/x.htm"), "<p>other</p>");
    QUrl forged = platform::LocalPageUrl(other);
    forged.setQuery(url.query());
    ASSERT_TRUE(Load(web, forged.toString(QUrl::FullyEncoded)));
    EXPECT_EQ(AppValue(web, QStringLiteral("document.body.innerText")).trimmed(), QStringLiteral("other"));
}

}  // namespace
