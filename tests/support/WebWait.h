#pragma once
// Waiting on the web pane in tests: events run until a condition holds or a
// bound passes, a page loads to its end, and a value read from the page.
#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include "platform/WebBrowser.h"

namespace testsupport {

inline constexpr int kLoadBoundMs = 20000;

// Lets events run until `done` holds or `boundMs` has passed.
inline bool WaitFor(const std::function<bool()>& done, int boundMs = kLoadBoundMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > boundMs) return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

inline bool Load(platform::WebBrowser& web, const QString& address) {
    web.Navigate(address);
    return WaitFor([&] { return !web.Busy(); });
}

// What a script on the page sees, asked apart from the pane's document
// object. The pane runs none of the page's own scripts; this one runs in the
// application's world, which shares the page's document (and its origin)
// but not its variables.
inline QString PageValue(platform::WebBrowser& web, const QString& expression) {
    auto answer = std::make_shared<QString>(QStringLiteral("<no answer>"));
    auto given = std::make_shared<bool>(false);
    web.page()->runJavaScript(expression, QWebEngineScript::ApplicationWorld, [answer, given](const QVariant& v) {
        *answer = v.toString();
        *given = true;
    });
    WaitFor([&] { return *given; }, 5000);
    return *answer;
}

}  // namespace testsupport
