#include "platform/WebEngineSetup.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QList>

namespace platform {

namespace {

void AddSwitch(QByteArray& flags, const QByteArray& name) {
    const QList<QByteArray> present = flags.split(' ');
    if (present.contains(name)) return;
    if (!flags.isEmpty()) flags += ' ';
    flags += name;
}

}  // namespace

QByteArray ChromiumFlags(const QByteArray& existing, bool runningAsRoot) {
    QByteArray flags = existing.trimmed();
    AddSwitch(flags, "--disable-background-networking");
    AddSwitch(flags, "--disable-component-update");
    if (runningAsRoot) AddSwitch(flags, "--no-sandbox");
    return flags;
}

void PrepareWebEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            ChromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), geteuid() == 0));
    if (qgetenv("QT_QPA_PLATFORM").startsWith("offscreen") &&
        qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
}

}  // namespace platform
