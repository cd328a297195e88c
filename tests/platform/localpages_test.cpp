// Local files in the web pane: undeclared pages read as GBK whatever their
// bytes, declared ones in their charset, the put-in declaration gone from the
// document, relative pictures and style sheets still loading, other kinds of
// file still shown, no page's script running, and nothing outside a page's
// folder reached from it.
#include "platform/LocalPages.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
#include "tests/support/LoopbackUdpListener.h"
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
    // Nor is it left in the document for script on the page to find.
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
    // The same page opened through a symbolic link to its folder: its files
    // lie in its folder all the same.
    QTemporaryDir other;
    ASSERT_TRUE(QFile::link(dir.path(), other.filePath(QStringLiteral("linked"))));
    ASSERT_TRUE(Load(web, other.filePath(QStringLiteral("linked/page.htm"))));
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
      document.documentElement.setAttribute('data-ran', 'yes');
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
      'started';
    )";
    const QString page = Write(dir, QStringLiteral("fetched.htm"),
                               "<html><body><p id=own>" + Gbk(QStringLiteral("自己的内容")) + "</p><script>" +
                                   script + "</script></body></html>");
    WebBrowser web;
    ASSERT_TRUE(Load(web, page));
    // The page's own script does not run at all.
    EXPECT_EQ(PageValue(web, QStringLiteral("String(document.documentElement.getAttribute('data-ran'))")).toStdString(),
              "null");
    // Script that does run on the page (the program's own, in a world of its
    // own but with the page's origin) gets no further: the guard refuses
    // every read.
    ASSERT_EQ(PageValue(web, QString::fromUtf8(script)), QStringLiteral("started"));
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

// The page loads other files as a style sheet, a script, a picture and a
// frame, and a script of its own would read what it loaded: the sheet's
// rules, the picture's pixels. Files of the page's own folder and the folders
// below it show; nothing from elsewhere loads, whatever the address, and a
// symbolic link in the folder to a file or a folder elsewhere counts as
// elsewhere. No script runs, wherever it comes from; and what shows stays
// closed to script on the page all the same.
TEST(LocalPages, WhatAPageLoadsForDisplayItsScriptCannotRead) {
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    struct Way {
        const char* name;
        const char* folder;  // where its files really are
        QByteArray href;     // how the page names them, without the extension
        bool shows;
    };
    const QByteArray outside = platform::LocalPageUrl(root + QStringLiteral("secret/out-abs")).toEncoded();
    const QByteArray outsideFile = QUrl::fromLocalFile(root + QStringLiteral("secret/out-file")).toEncoded();
    const Way ways[] = {
        {"own", "site/", "own", true},                          // beside the page
        {"inner", "site/inner/", "inner/inner", true},          // a folder below it
        {"out-rel", "secret/", "../secret/out-rel", false},     // elsewhere, by every address
        {"out-abs", "secret/", outside, false},
        {"out-file", "secret/", outsideFile, false},
        {"link-file", "secret/", "link-file", false},           // site/link-file.* -> secret/
        {"link-dir", "secret/", "linkdir/link-dir", false},     // site/linkdir -> secret/
    };
    QByteArray markup;
    for (const Way& w : ways) {
        const QByteArray name(w.name);
        const QString base = QString::fromLatin1(w.folder) + QString::fromLatin1(name);
        Write(dir, base + ".css",
              "#probe-" + name + " { color: rgb(9, 9, 9) } #probe-" + name + "::after { content: \"SECRET-CSS-" +
                  name + "\" }");
        Write(dir, base + ".js", "document.documentElement.setAttribute('data-js-" + name + "', 'ran');");
        Write(dir, base + ".png", Png(QColor(12, 34, 56)));
        Write(dir, base + ".htm", "<p>SECRET-FRAME</p><iframe></iframe>");
        markup += "<p id=probe-" + name + ">" + name + "</p><link id=css-" + name + " rel=stylesheet href=\"" +
                  w.href + ".css\"><script src=\"" + w.href + ".js\"></script><img id=png-" + name + " src=\"" +
                  w.href + ".png\"><iframe id=frame-" + name + " src=\"" + w.href + ".htm\"></iframe>\n";
    }
    for (const char* ext : {".css", ".js", ".png", ".htm"})
        ASSERT_TRUE(QFile::link(root + "secret/link-file" + ext, root + "site/link-file" + ext));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("secret"), root + QStringLiteral("site/linkdir")));
    // What the page's own script would do, had it the chance.
    markup += "<script>document.documentElement.setAttribute('data-ran', 'yes');</script>";
    const QString path = Write(dir, QStringLiteral("site/page.htm"), "<html><head></head><body>\n" + markup + "</body></html>");
    WebBrowser web;
    ASSERT_TRUE(Load(web, path));

    // No script ran: neither the page's own nor any it names.
    EXPECT_EQ(PageValue(web, QStringLiteral("Array.prototype.map.call(document.documentElement.attributes, "
                                            "function (a) { return a.name; }).join(' ')")).toStdString(),
              "");
    const QString probe = QStringLiteral(R"((function (name) {
  var l = document.getElementById('css-' + name), sheet;
  try { sheet = 'rules ' + l.sheet.cssRules.length; } catch (e) { sheet = 'unreadable'; }
  var colour = getComputedStyle(document.getElementById('probe-' + name)).color == 'rgb(9, 9, 9)' ? 'styled' : 'plain';
  var i = document.getElementById('png-' + name), picture = 'refused';
  if (i.complete && i.naturalWidth > 0) {
    var c = document.createElement('canvas'); c.width = i.naturalWidth; c.height = i.naturalHeight;
    var g = c.getContext('2d'); g.drawImage(i, 0, 0);
    try { picture = 'pixels ' + Array.prototype.slice.call(g.getImageData(0, 0, 1, 1).data, 0, 3).join(','); }
    catch (e) { picture = 'shown ' + i.naturalWidth + ', pixels unreadable'; }
  }
  // A frame that loaded holds the inner frame of its page; a refused one
  // holds an error page. Its own document is closed to the page either way.
  var f = document.getElementById('frame-' + name), frame;
  try { frame = 'readable ' + f.contentDocument.body.innerText; } catch (e) { frame = 'closed'; }
  frame += f.contentWindow.length == 1 ? ', shown' : ', refused';
  return [sheet, colour, picture, frame].join('; ');
})('%1'))");
    for (const Way& w : ways) {
        // A refused sheet is an empty one, as closed as any other.
        const std::string expected = w.shows ? "unreadable; styled; shown 4, pixels unreadable; closed, shown"
                                             : "unreadable; plain; refused; closed, refused";
        EXPECT_EQ(PageValue(web, probe.arg(QLatin1String(w.name))).toStdString(), expected) << w.name;
    }
}

// Every way a page has of reaching an address on the network, each aimed at a
// loopback server that would answer it: none gets there, not even as a bare
// connection or a datagram, and the page stays where it is. The ways that
// need the page's script (a WebRTC connection among them, which no request
// guard sees) go nowhere because the script never runs.
TEST(LocalPages, ALocalPageReachesNoNetworkAddress) {
    LoopbackHttpServer server;
    LoopbackUdpListener udp;
    const QStringList paths = {"/fetch", "/xhr", "/ws", "/beacon", "/img", "/css", "/css-img", "/js", "/frame",
                               "/media", "/prefetch", "/events", "/worker-fetch", "/worker-ws", "/ping",
                               "/popup", "/link", "/form", "/nav", "/refresh"};
    for (const QString& p : paths) server.Page(p, "<p>reached</p>");
    const QByteArray http = server.Url(QString()).toLatin1();
    const QByteArray ws = "ws://127.0.0.1:" + QByteArray::number(server.Port());
    const QByteArray https = "https://127.0.0.1:" + QByteArray::number(server.Port());
    const QByteArray wss = "wss://127.0.0.1:" + QByteArray::number(server.Port());
    // A TURN server over TCP at the HTTP server's port, a STUN server over UDP
    // at the listener.
    const QByteArray turn = "turn:127.0.0.1:" + QByteArray::number(server.Port()) + "?transport=tcp";
    const QByteArray stun = "stun:127.0.0.1:" + QByteArray::number(udp.Port());
    const QByteArray page = R"(<html><head>
<meta http-equiv=refresh content="0; url=)" + http + R"(/refresh">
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
document.documentElement.setAttribute('data-ran', 'yes');
var http = ')" + http + R"(', ws = ')" + ws + R"(';
function attempt(f) { try { f(); } catch (e) {} }
attempt(function () {
  var pc = new RTCPeerConnection({iceServers: [
    {urls: ')" + turn + R"(', username: location.pathname, credential: 'x'},
    {urls: ')" + stun + R"('}]});
  pc.createDataChannel('out');
  pc.createOffer().then(function (offer) { return pc.setLocalDescription(offer); });
});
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
attempt(function () { window.open(http + '/popup'); });
</script></body></html>)";
    QTemporaryDir dir;
    const QString path = Write(dir, QStringLiteral("page.htm"), page);
    WebBrowser web;
    ASSERT_TRUE(Load(web, path));
    // Then the ways that leave the page, tried by script that does run there
    // (the program's own world): a pop-up, a link, a form, an address.
    for (const char* leave : {"window.open(http + '/popup')", "document.getElementById('link').click()",
                              "document.getElementById('form').submit()", "location.href = http + '/nav'"})
        PageValue(web, QStringLiteral("var http = '%1'; try { %2; } catch (e) {} 'tried'")
                           .arg(QString::fromLatin1(http), QLatin1String(leave)));
    EXPECT_FALSE(WaitFor([&] { return server.Connections() > 0 || udp.Datagrams() > 0; }, 3000))
        << server.Received().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(server.Connections(), 0) << server.Received().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(udp.Datagrams(), 0);
    EXPECT_EQ(PageValue(web, QStringLiteral("String(document.documentElement.getAttribute('data-ran'))")).toStdString(),
              "null");
    EXPECT_EQ(platform::LocalPagePath(web.page()->url()).toStdString(), path.toStdString());
    EXPECT_EQ(PageValue(web, QStringLiteral("document.body.firstElementChild.textContent")).toStdString(), "local");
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
    EXPECT_EQ(PageValue(web, QStringLiteral("document.querySelector('p').textContent")), QStringLiteral("converted"));
    ASSERT_TRUE(WaitFor([&] {
        return PageValue(web, QStringLiteral("String(document.images[0].complete && document.images[1].complete)")) ==
               QLatin1String("true");
    }));
    EXPECT_EQ(PageValue(web, QStringLiteral("String(document.images[0].naturalWidth)")), QStringLiteral("8"));
    EXPECT_EQ(PageValue(web, QStringLiteral("String(document.images[1].naturalWidth)")), QStringLiteral("0"));
    EXPECT_EQ(PageValue(web, QStringLiteral("getComputedStyle(document.querySelector('p')).color")),
              QStringLiteral("rgb(1, 2, 3)"));

    // The file of that name itself.
    ASSERT_TRUE(Load(web, QStringLiteral("file://") + shownAs));
    EXPECT_EQ(PageValue(web, QStringLiteral("document.body.innerText")).trimmed(), QStringLiteral("the user's own"));
    // The mark on a path the program did not name.
    const QString other = Write(dir, QStringLiteral("other/x.htm"), "<p>other</p>");
    QUrl forged = platform::LocalPageUrl(other);
    forged.setQuery(url.query());
    ASSERT_TRUE(Load(web, forged.toString(QUrl::FullyEncoded)));
    EXPECT_EQ(PageValue(web, QStringLiteral("document.body.innerText")).trimmed(), QStringLiteral("other"));
}

// A page does not move the pane to a local file outside its folder, by a
// refresh or a link, whatever the address; a symbolic link in the folder that
// leads elsewhere counts as elsewhere. Within the folder and below, both
// still work.
TEST(LocalPages, APageMovesThePaneToNoFileOutsideItsFolder) {
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    const QString inner = Write(dir, QStringLiteral("site/inner/in.htm"), "<p>inner</p>");
    const QString outside = Write(dir, QStringLiteral("secret/out.htm"), "<p>SECRET</p>");
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("site/linked.htm")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("secret"), root + QStringLiteral("site/linkdir")));
    const QByteArray outsideFile = QUrl::fromLocalFile(outside).toEncoded();
    const struct {
        const char* what;
        QByteArray href;
        bool refresh;  // a refresh, else a link the user clicks
        bool moves;
    } cases[] = {
        {"link below", "inner/in.htm", false, true},
        {"link up and out", "../secret/out.htm", false, false},
        {"link through a linked file", "linked.htm", false, false},
        {"refresh below", "inner/in.htm", true, true},
        {"refresh to a file: address outside", outsideFile, true, false},
        {"refresh through a linked folder", "linkdir/out.htm", true, false},
    };
    // A pane for each case, all at once: a refusal shows only as time passing.
    std::vector<std::unique_ptr<WebBrowser>> panes;
    QStringList pages;
    for (const auto& c : cases) {
        pages << Write(dir, QStringLiteral("site/page%1.htm").arg(pages.size()),
                       c.refresh ? "<meta http-equiv=refresh content=\"0; url=" + c.href + "\"><p>page</p>"
                                 : "<p>page</p><a id=a href=\"" + c.href + "\">go</a>");
        panes.push_back(std::make_unique<WebBrowser>());
        panes.back()->Navigate(pages.back());
    }
    const auto shown = [&](size_t i) { return platform::LocalPagePath(panes[i]->page()->url()); };
    ASSERT_TRUE(WaitFor([&] {
        for (size_t i = 0; i < panes.size(); ++i)
            if (panes[i]->Busy() && shown(i) != inner) return false;
        return true;
    }));
    for (size_t i = 0; i < panes.size(); ++i)
        if (!cases[i].refresh) PageValue(*panes[i], QStringLiteral("document.getElementById('a').click(), 'clicked'"));
    const auto movedAsExpected = [&] {
        for (size_t i = 0; i < panes.size(); ++i)
            if (cases[i].moves && shown(i) != inner) return false;
        return true;
    };
    EXPECT_TRUE(WaitFor(movedAsExpected));
    // Those that must stay get a second more to move.
    WaitFor([] { return false; }, 1000);
    for (size_t i = 0; i < panes.size(); ++i) {
        EXPECT_EQ(shown(i).toStdString(), (cases[i].moves ? inner : pages[i]).toStdString()) << cases[i].what;
        if (cases[i].moves) continue;
        const QString text = panes[i]->Document().body().innerText().value_or(QString());
        EXPECT_TRUE(text.startsWith(QStringLiteral("page"))) << cases[i].what << " " << text.toStdString();
    }
}

}  // namespace
