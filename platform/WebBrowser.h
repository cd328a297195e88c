#pragma once
// The web pane: shows local pages (and whatever else the engine renders) and
// gives the program the document of the page shown.
//
// Local files are shown through the program's own scheme (LocalPages.h): a page
// without a charset declaration reads as GBK, the system's code page, whatever
// its bytes, and loads only what lies in its own folder and below.
// The pane runs none of the scripts of the pages it shows; the program's own
// reads and commands on the document run in a world of their own, apart from
// the page's.
// The engine runs in its own processes: reading the document asks the page and
// waits for its answer (at most kAnswerTimeoutMs, with the user's input held
// back meanwhile); every read reports failure instead of hanging.
#include <optional>

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebEngineView>

#include "platform/TwipsPlacement.h"

namespace platform {

class WebBrowser;

// An element of the page shown, reached through HtmlDocument.
class HtmlElement {
public:
    // The element's source as the browser holds it, or nothing when there is
    // no such element or no page.
    std::optional<QString> outerHTML() const;
    // The element's text without markup, as the page renders it.
    std::optional<QString> innerText() const;

private:
    friend class HtmlDocument;
    HtmlElement(QPointer<WebBrowser> browser, QString expression);
    std::optional<QString> Property(const char* name) const;

    QPointer<WebBrowser> browser_;
    QString expression_;  // the script expression that finds the element
};

// The HTML document of the page shown.
class HtmlDocument {
public:
    HtmlElement documentElement() const;
    HtmlElement body() const;
    // "editMode": the page is edited in place; "BrowseMode": browsed again
    // (letter case does not matter). False for another command, or when the
    // page did not take it.
    bool execcommand(const QString& command) const;

private:
    friend class WebBrowser;
    explicit HtmlDocument(QPointer<WebBrowser> browser) : browser_(std::move(browser)) {}
    QPointer<WebBrowser> browser_;
};

class WebBrowser : public QWebEngineView, public TwipsPlacement<WebBrowser> {
    Q_OBJECT
public:
    static constexpr int kAnswerTimeoutMs = 5000;

    explicit WebBrowser(QWidget* parent = nullptr);
    ~WebBrowser() override;

    // Starts loading and returns at once; a later call supersedes a load still
    // under way. The address is "about:blank" (or another URL with a scheme),
    // "file://" followed by a local path, or a bare local path. The path after
    // "file://" is taken as it stands, not as URL syntax, so names with "%",
    // "#", "?" or blanks open the file they name.
    void Navigate(const QString& address);
    // True from Navigate until the page asked for has finished loading (or
    // failed to), and while the page loads anything by itself.
    bool Busy() const;
    // The document of the page shown. A pane that has never navigated has
    // none: every read of it fails.
    HtmlDocument Document();

    // Place, size and visibility in twips: TwipsPlacement.

    // The URL an address names (see Navigate); a local file's is a URL of
    // the program's own scheme.
    static QUrl AddressToUrl(const QString& address);

private:
    friend class HtmlElement;
    friend class HtmlDocument;
    // Runs a script that yields a string in the page and waits for it;
    // nothing when there is no page, the script gives no string, or the page
    // does not answer in time.
    std::optional<QString> Evaluate(const QString& script);

    std::optional<QUrl> requested_;  // asked for, its end not yet reported
    bool started_ = false;           // the engine has reported its start
    bool navigated_ = false;
};

}  // namespace platform
