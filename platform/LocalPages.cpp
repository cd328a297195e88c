#include "platform/LocalPages.h"

#include <string_view>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include "codepage/Codepage.h"

namespace platform {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// True when `bytes` holds, at `at`, the ASCII word `word` (letter case aside).
bool WordAt(const QByteArray& bytes, qsizetype at, const char* word) {
    const qsizetype n = qsizetype(qstrlen(word));
    if (at + n > bytes.size()) return false;
    return qstrnicmp(bytes.constData() + at, word, n) == 0;
}

// True when `bytes` holds the tag name `name` at `at` ("<" already passed),
// ended by a blank, "/" or ">" (or the end).
bool TagAt(const QByteArray& bytes, qsizetype at, const char* name) {
    if (!WordAt(bytes, at, name)) return false;
    const qsizetype end = at + qsizetype(qstrlen(name));
    return end >= bytes.size() || IsSpace(bytes[end]) || bytes[end] == '/' || bytes[end] == '>';
}

// The position just after the ">" that ends the markup starting at `from`,
// or the end of the bytes.
qsizetype After(const QByteArray& bytes, qsizetype from, const char* end) {
    const qsizetype at = bytes.indexOf(end, from);
    return at < 0 ? bytes.size() : at + qsizetype(qstrlen(end));
}

qsizetype SkipSpace(const QByteArray& bytes, qsizetype at) {
    while (at < bytes.size() && IsSpace(bytes[at])) ++at;
    return at;
}

// Past blanks, comments, a doctype and processing instructions.
qsizetype SkipProlog(const QByteArray& bytes, qsizetype at) {
    for (;;) {
        at = SkipSpace(bytes, at);
        if (WordAt(bytes, at, "<!--"))
            at = After(bytes, at + 4, "-->");
        else if (WordAt(bytes, at, "<!") || WordAt(bytes, at, "<?"))
            at = After(bytes, at + 2, ">");
        else
            return at;
    }
}

bool HasCharsetAttribute(const QByteArray& tag) {
    qsizetype at = 0;
    while ((at = tag.indexOf("charset", at)) >= 0) {
        at += 7;
        const qsizetype after = SkipSpace(tag, at);
        if (after < tag.size() && tag[after] == '=') return true;
    }
    return false;
}

class LocalFileServer : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        if (job->requestMethod() != "GET") {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QString path = LocalPagePath(job->requestUrl());
        const QFileInfo info(path);
        // Only regular files: a pipe or a device would block or never end.
        if (path.isEmpty() || !info.isFile()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        QByteArray bytes = file.readAll();
        file.close();
        const QMimeType mime = QMimeDatabase().mimeTypeForFileNameAndData(path, bytes);
        QByteArray type = mime.name().toLatin1();
        if (mime.name() == QLatin1String("text/html")) {
            bytes = WithGbkDeclaration(bytes);
        } else if (mime.name() == QLatin1String("text/plain") && !DeclaresCharset(bytes)) {
            // Plain text has no place for a declaration: it goes out as the
            // GBK text it is, in UTF-8 behind a byte-order mark, which the
            // engine takes over any guess.
            bytes = "\xEF\xBB\xBF" + QString::fromStdU16String(codepage::decode936(
                                            std::string_view(bytes.constData(), std::size_t(bytes.size()))))
                                            .toUtf8();
        }
        auto* body = new QBuffer(job);
        body->setData(bytes);
        body->open(QIODevice::ReadOnly);
        job->reply(type, body);
    }
};

bool IsLocal(const QUrl& url) {
    return url.isLocalFile() || url.scheme().compare(QLatin1String(kLocalScheme), Qt::CaseInsensitive) == 0;
}

class LocalReadGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!IsLocal(info.requestUrl())) return;
        switch (info.resourceType()) {
            case QWebEngineUrlRequestInfo::ResourceTypeXhr:  // XMLHttpRequest and fetch
            case QWebEngineUrlRequestInfo::ResourceTypeSubResource:
            case QWebEngineUrlRequestInfo::ResourceTypePrefetch:
            case QWebEngineUrlRequestInfo::ResourceTypeWorker:
            case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
            case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
            case QWebEngineUrlRequestInfo::ResourceTypePluginResource:
            case QWebEngineUrlRequestInfo::ResourceTypeUnknown:
                info.block(true);
                break;
            default:
                break;
        }
    }
};

}  // namespace

void RegisterLocalScheme() {
    if (QWebEngineUrlScheme::schemeByName(kLocalScheme).name() == kLocalScheme) return;
    QWebEngineUrlScheme scheme(kLocalScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local like "file:": pages from the network cannot load it; its own
    // pages may load their pictures and frames from it. Not open to CORS, so
    // script cannot read one local file from another.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void ServeLocalFiles(QWebEngineProfile* profile) {
    if (!profile || profile->urlSchemeHandler(kLocalScheme)) return;
    profile->installUrlSchemeHandler(kLocalScheme, new LocalFileServer(profile));
}

void GuardLocalFiles(QWebEnginePage* page) {
    if (page) page->setUrlRequestInterceptor(new LocalReadGuard(page));
}

QUrl LocalPageUrl(const QString& absolutePath) {
    QUrl url;
    url.setScheme(QString::fromLatin1(kLocalScheme));
    url.setPath(absolutePath, QUrl::DecodedMode);
    return url;
}

QString LocalPagePath(const QUrl& url) {
    if (url.scheme().compare(QLatin1String(kLocalScheme), Qt::CaseInsensitive) != 0) return {};
    return url.path(QUrl::FullyDecoded);
}

bool DeclaresCharset(const QByteArray& html) {
    if (html.startsWith("\xEF\xBB\xBF") || html.startsWith("\xFF\xFE") || html.startsWith("\xFE\xFF")) return true;
    for (qsizetype at = 0; at < html.size();) {
        at = html.indexOf('<', at);
        if (at < 0) break;
        if (WordAt(html, at, "<!--")) {
            at = After(html, at + 4, "-->");
        } else if (TagAt(html, at + 1, "body")) {
            break;
        } else if (TagAt(html, at + 1, "meta")) {
            const qsizetype end = After(html, at, ">");
            if (HasCharsetAttribute(html.mid(at, end - at).toLower())) return true;
            at = end;
        } else {
            ++at;
        }
    }
    return false;
}

QString InjectedMarker() {
    static const QString marker =
        QStringLiteral("data-qv-%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    return marker;
}

QByteArray WithGbkDeclaration(const QByteArray& html) {
    if (DeclaresCharset(html)) return html;
    qsizetype at = SkipProlog(html, 0);
    if (WordAt(html, at, "<") && TagAt(html, at + 1, "html")) at = SkipProlog(html, After(html, at, ">"));
    if (WordAt(html, at, "<") && TagAt(html, at + 1, "head")) at = After(html, at, ">");
    const QByteArray declaration = "<meta charset=\"gbk\" " + InjectedMarker().toLatin1() + ">";
    QByteArray out = html;
    out.insert(at, declaration);
    return out;
}

QString RemoveInjectedDeclarationScript() {
    return QStringLiteral(
               "(function(){var e=document.querySelector('meta[%1]');if(e&&e.parentNode)e.parentNode.removeChild(e);})();")
        .arg(InjectedMarker());
}

}  // namespace platform
