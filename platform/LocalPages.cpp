#include "platform/LocalPages.h"

#include <string_view>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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

// The pages shown as other pages (LocalPageUrlAs): the file served for each
// path shown, under a query only the running program knows.
QHash<QString, QString>& ShownAs() {
    static QHash<QString, QString> pages;
    return pages;
}

QString ShownAsQuery() {
    static const QString query =
        QStringLiteral("qv-as-%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    return query;
}

// The local file a URL of our scheme serves.
QString ServedPath(const QUrl& url) {
    const QString path = LocalPagePath(url);
    if (path.isEmpty() || url.query() != ShownAsQuery()) return path;
    return ShownAs().value(QDir::cleanPath(path), path);
}

class LocalFileServer : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        if (job->requestMethod() != "GET") {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QString path = ServedPath(job->requestUrl());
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

// The local path a URL of our scheme or "file:" names, cleaned of "." and "..".
QString LocalPathOf(const QUrl& url) {
    const QString path = url.isLocalFile() ? url.toLocalFile() : LocalPagePath(url);
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

// Schemes whose requests never leave the machine and hold nothing of another
// file: the page's own inline data, blobs it made, the blank page.
bool IsSelfContained(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("data") || scheme == QLatin1String("blob") || scheme == QLatin1String("about");
}

// The real folder of a local page (symbolic links resolved), ending in "/";
// empty for any other page, or when the folder is gone.
QString RealFolderOf(const QUrl& page) {
    const QString path = LocalPathOf(page);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return {};
    QString folder = QFileInfo(path.left(slash + 1)).canonicalFilePath();
    if (folder.isEmpty()) return {};
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

// Where the file a local URL names really is (symbolic links resolved);
// empty when there is no such file.
QString RealPathOf(const QUrl& url) {
    const QString path = LocalPathOf(url);
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

}  // namespace

bool StaysLocal(const QUrl& url) { return IsLocal(url) || IsSelfContained(url); }

bool InPageFolder(const QUrl& url, const QUrl& page) {
    const QString folder = RealFolderOf(page);
    const QString path = RealPathOf(url);
    return !folder.isEmpty() && path.size() > folder.size() && path.startsWith(folder);
}

namespace {

// The pane shows local pages only: no request of any page of the profile
// reaches the network, whoever makes it (a page, a frame, a worker).
class NetworkShut : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!StaysLocal(info.requestUrl())) info.block(true);
    }
};

// What a local page may load besides itself. The engine hands a page's script
// the contents of whatever our scheme serves it (a style sheet's rules, a
// picture's pixels) whatever the origins, while it keeps those of a "file:"
// resource from another origin to itself; so the style sheets, pictures,
// fonts and media a page shows come to it as "file:" resources, which the
// page sees but cannot read. A script's variables are the page's own once it
// runs, so scripts come only from the page's own folder; the rest from that
// folder and the folders below it (a saved page's "_files" folder); nothing
// from anywhere else, and nothing the page asks for by script (XHR, fetch,
// workers). Folders are compared on real paths, so that a symbolic link
// beside the page cannot bring in a file from elsewhere.
class LocalReadGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        if (IsSelfContained(url)) return;
        if (!IsLocal(url)) {
            info.block(true);
            return;
        }
        // The page shown in the pane, whichever frame asks.
        const QUrl top = info.firstPartyUrl();
        switch (info.resourceType()) {
            case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
                return;
            case QWebEngineUrlRequestInfo::ResourceTypeScript:
                if (!Beside(url, top)) info.block(true);
                return;
            case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
                if (!Below(url, top)) info.block(true);
                return;
            case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
            case QWebEngineUrlRequestInfo::ResourceTypeImage:
            case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
            case QWebEngineUrlRequestInfo::ResourceTypeMedia:
            case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
                if (!Below(url, top))
                    info.block(true);
                else if (!url.isLocalFile())
                    info.redirect(QUrl::fromLocalFile(LocalPathOf(url)));
                return;
            default:
                info.block(true);
                return;
        }
    }

private:
    // `url` names a file in the folder of `page` itself, judged as
    // InPageFolder judges.
    static bool Beside(const QUrl& url, const QUrl& page) {
        const QString folder = RealFolderOf(page);
        const QString path = RealPathOf(url);
        return !folder.isEmpty() && path.size() > folder.size() && path.startsWith(folder) &&
               path.indexOf(QLatin1Char('/'), folder.size()) < 0;
    }
    // `url` names a file in the folder of `page` or a folder below it.
    static bool Below(const QUrl& url, const QUrl& page) { return InPageFolder(url, page); }
};

}  // namespace

void RegisterLocalScheme() {
    if (QWebEngineUrlScheme::schemeByName(kLocalScheme).name() == kLocalScheme) return;
    QWebEngineUrlScheme scheme(kLocalScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local like "file:": pages from the network cannot load it, and its own
    // pages may load "file:" resources (which the guard makes of their style
    // sheets and pictures). The syntax has no host, so every document gets an
    // opaque origin of its own: a frame of another local file is closed to
    // the page's script. Not open to CORS. What the scheme serves as a
    // resource of a page the engine would leave readable all the same, hence
    // the guard (GuardLocalFiles).
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void ServeLocalFiles(QWebEngineProfile* profile) {
    if (!profile || profile->urlSchemeHandler(kLocalScheme)) return;
    profile->installUrlSchemeHandler(kLocalScheme, new LocalFileServer(profile));
    profile->setUrlRequestInterceptor(new NetworkShut(profile));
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

QUrl LocalPageUrlAs(const QString& file, const QString& shownAs) {
    ShownAs().insert(QDir::cleanPath(shownAs), file);
    QUrl url = LocalPageUrl(shownAs);
    url.setQuery(ShownAsQuery());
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
