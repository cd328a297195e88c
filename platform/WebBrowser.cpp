#include "platform/WebBrowser.h"

#include <algorithm>
#include <memory>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "platform/LocalPages.h"
#include "platform/Twips.h"

namespace platform {

namespace {

QString Comparable(const QUrl& url) {
    return url.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
}

// Whether the pane may follow a navigation of its main frame to `target`
// that the page `shown` asked for. The program's own loads (Navigate, and the
// file list and previews through it) and the way back and forth through what
// the pane has shown go anywhere; a page by itself reaches no local file
// outside its folder.
bool LeftToThePage(QWebEngineNavigationRequest::NavigationType type, const QUrl& target, const QUrl& shown) {
    switch (type) {
        case QWebEngineNavigationRequest::TypedNavigation:
        case QWebEngineNavigationRequest::BackForwardNavigation:
        case QWebEngineNavigationRequest::ReloadNavigation:
            return true;
        default:
            break;
    }
    const bool local = target.isLocalFile() || !LocalPagePath(target).isEmpty();
    return !local || InPageFolder(target, shown);
}

}  // namespace

// --- Document ---

HtmlElement::HtmlElement(QPointer<WebBrowser> browser, QString expression)
    : browser_(std::move(browser)), expression_(std::move(expression)) {}

std::optional<QString> HtmlElement::Property(const char* name) const {
    if (!browser_) return std::nullopt;
    const QString script =
        QStringLiteral("(function(){var e=%1;var v=e?e.%2:null;return typeof v==='string'?v:null;})()")
            .arg(expression_, QLatin1String(name));
    return browser_->Evaluate(script);
}

std::optional<QString> HtmlElement::outerHTML() const { return Property("outerHTML"); }
std::optional<QString> HtmlElement::innerText() const { return Property("innerText"); }

HtmlElement HtmlDocument::documentElement() const {
    return HtmlElement(browser_, QStringLiteral("document.documentElement"));
}

HtmlElement HtmlDocument::body() const { return HtmlElement(browser_, QStringLiteral("document.body")); }

bool HtmlDocument::execcommand(const QString& command) const {
    if (!browser_) return false;
    QString mode;
    if (command.compare(QLatin1String("editMode"), Qt::CaseInsensitive) == 0)
        mode = QStringLiteral("on");
    else if (command.compare(QLatin1String("BrowseMode"), Qt::CaseInsensitive) == 0)
        mode = QStringLiteral("off");
    else
        return false;
    const std::optional<QString> now = browser_->Evaluate(
        QStringLiteral("(function(){document.designMode='%1';return document.designMode;})()").arg(mode));
    return now == mode;
}

// --- The pane ---

WebBrowser::WebBrowser(QWidget* parent) : QWebEngineView(parent) {
    // Local files come through our own scheme (see LocalPages.h), which shows
    // undeclared pages as GBK; the default covers what is left to guess.
    ServeLocalFiles(page()->profile());
    settings()->setDefaultTextEncoding(QStringLiteral("GBK"));
    // Nothing a local page runs may read other local files or reach the
    // network (see GuardLocalFiles and ServeLocalFiles).
    GuardLocalFiles(page());
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // The pane shows how a page looks; it runs none of the page's scripts. A
    // script has ways out that no request guard sees (a WebRTC connection to
    // any host, for one), and whatever it loads becomes its own to read. The
    // setting covers the page's own world only: the program's commands on the
    // page (its text, its source, editing in place, the removal below) run in
    // the application's world, which stays on.
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    // The declaration the scheme put into an undeclared page leaves the
    // document as soon as it is parsed, before the page counts as loaded.
    QWebEngineScript unmark;
    unmark.setName(QStringLiteral("qorvela-unmark"));
    unmark.setInjectionPoint(QWebEngineScript::DocumentReady);
    unmark.setWorldId(QWebEngineScript::ApplicationWorld);
    unmark.setRunsOnSubFrames(true);
    unmark.setSourceCode(RemoveInjectedDeclarationScript());
    page()->scripts().insert(unmark);
    // The pane shows local pages only: no link, form or script takes it, or
    // a frame in it, to an address on the network; the page stays as it is.
    // Nor does a page take it to a local file outside the page's folder (a
    // refresh, a link, a form): only the program does that (Navigate). Frames
    // are the guard's (GuardLocalFiles).
    // A link of a local page to a "file:" address opens that file through our
    // scheme, so it reads in its charset (or GBK) and stays confined.
    connect(page(), &QWebEnginePage::navigationRequested, this, [this](QWebEngineNavigationRequest& request) {
        if (!StaysLocal(request.url())) {
            request.reject();
            return;
        }
        if (!request.isMainFrame()) return;
        if (!LeftToThePage(request.navigationType(), request.url(), page()->url())) {
            request.reject();
            return;
        }
        if (!request.url().isLocalFile()) return;
        request.reject();
        const QUrl mapped = LocalPageUrl(request.url().toLocalFile());
        QTimer::singleShot(0, this, [this, mapped] { load(mapped); });
    });
    // The engine marks a page loaded at once but tells its listeners (its
    // own loadFinished included) only on a later turn of the event loop; the
    // pane is busy until that news is out, so whoever waits for Busy to end
    // finds the load reported as well as done.
    connect(page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (!requested_) return;
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            // An earlier, superseded load's news does not count.
            if (Comparable(info.url()) == Comparable(*requested_)) started_ = true;
            return;
        }
        // The end of the load asked for (under its own address, or under
        // another one it was sent on to when nothing else is loading).
        if (started_ && (Comparable(info.url()) == Comparable(*requested_) || !page()->isLoading())) {
            requested_.reset();
            started_ = false;
        }
    });
    // A page that replaces another one in a new process (each local file is
    // a page of its own) gets a new render widget. Made while the pane is
    // hidden, that widget has never drawn, and until it has, the engine wakes
    // its compositor at the frame rate, forever: a steady cost of an idle
    // program that lasted until the pane was next shown. So a hidden pane has
    // its widget draw once into the widget's own image after every load (its
    // resize handler does that); nothing shows on the screen, and a shown
    // pane is left alone.
    connect(this, &QWebEngineView::loadFinished, this, [this] {
        if (isVisible()) return;
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->size().isEmpty()) continue;
            QResizeEvent resize(child->size(), QSize());
            QCoreApplication::sendEvent(child, &resize);
        }
    });
}

WebBrowser::~WebBrowser() = default;

QUrl WebBrowser::AddressToUrl(const QString& address) {
    static const QString kFilePrefix = QStringLiteral("file://");
    static const QRegularExpression kScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (address.isEmpty()) return {};
    if (address.startsWith(kFilePrefix, Qt::CaseInsensitive))
        return LocalPageUrl(QFileInfo(address.mid(kFilePrefix.size())).absoluteFilePath());
    if (!address.startsWith(QLatin1Char('/')) && kScheme.match(address).hasMatch()) {
        const QUrl url(address);
        // A "file:" URL in the usual syntax is a local file too.
        if (url.isLocalFile()) return LocalPageUrl(QFileInfo(url.toLocalFile()).absoluteFilePath());
        return url;
    }
    return LocalPageUrl(QFileInfo(address).absoluteFilePath());
}

void WebBrowser::Navigate(const QString& address) {
    const QUrl url = AddressToUrl(address);
    if (!url.isValid()) return;
    requested_ = url;
    started_ = false;
    navigated_ = true;
    load(url);
}

bool WebBrowser::Busy() const { return requested_.has_value() || page()->isLoading(); }

HtmlDocument WebBrowser::Document() { return HtmlDocument(QPointer<WebBrowser>(this)); }

std::optional<QString> WebBrowser::Evaluate(const QString& script) {
    if (!navigated_) return std::nullopt;
    struct Answer {
        bool given = false;
        QVariant value;
        QPointer<QEventLoop> loop;
    };
    // The answer may come after the wait gave up; it then lands here and is
    // dropped.
    auto answer = std::make_shared<Answer>();
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant& value) {
        answer->given = true;
        answer->value = value;
        if (answer->loop) answer->loop->quit();
    });
    if (!answer->given) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        answer->loop = &loop;
        timer.start(kAnswerTimeoutMs);
        // The user's clicks and keys wait until the page has answered, as
        // they would for a call that does not return before.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!answer->given || answer->value.typeId() != QMetaType::QString) return std::nullopt;
    return answer->value.toString();
}

}  // namespace platform
