#include "platform/WebBrowser.h"

#include <algorithm>
#include <memory>

#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include "platform/Twips.h"

namespace platform {

namespace {

QString Comparable(const QUrl& url) {
    return url.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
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
    // Pages that declare no charset are in the system's code page.
    settings()->setDefaultTextEncoding(QStringLiteral("GBK"));
    connect(page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // From here on the page's own loading state tells; an earlier,
        // superseded load's news does not count.
        if (requested_ && Comparable(info.url()) == Comparable(*requested_)) requested_.reset();
    });
}

WebBrowser::~WebBrowser() = default;

QUrl WebBrowser::AddressToUrl(const QString& address) {
    static const QString kFilePrefix = QStringLiteral("file://");
    static const QRegularExpression kScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (address.isEmpty()) return {};
    if (address.startsWith(kFilePrefix, Qt::CaseInsensitive))
        return QUrl::fromLocalFile(QFileInfo(address.mid(kFilePrefix.size())).absoluteFilePath());
    if (!address.startsWith(QLatin1Char('/')) && kScheme.match(address).hasMatch()) return QUrl(address);
    return QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath());
}

void WebBrowser::Navigate(const QString& address) {
    const QUrl url = AddressToUrl(address);
    if (!url.isValid()) return;
    requested_ = url;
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
