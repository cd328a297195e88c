#include "platform/WebEngineSetup.h"

#include <cstdio>

#include <unistd.h>

#include <QCoreApplication>
#include <QList>
#include <QLoggingCategory>

#include "platform/LocalPages.h"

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
    // Only an application object yet to come takes it.
    if (!QCoreApplication::instance()) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    RegisterLocalScheme();
    // The engine reports its graphics set-up and switches at every start as
    // information; warnings and errors still show. QT_LOGGING_RULES, set by
    // whoever wants the report, takes precedence over this.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    const bool runningAsRoot = geteuid() == 0;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", ChromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), runningAsRoot));
    // The engine then reads the pages shown in the pane with root's rights: say so, once.
    static bool told = false;
    if (runningAsRoot && !told) {
        std::fputs(kNoSandboxNotice, stderr);
        std::fflush(stderr);
        told = true;
    }
    // The pane's scene graph draws in software. Drawn through OpenGL, the
    // pane would have the whole window composed through OpenGL each time any
    // part of it repaints: every blink of the editing pane's caret then costs
    // a frame of the whole window (about 15 ms of CPU on a machine without a
    // graphics card), where a software pane costs the caret's few pixels. The
    // pages shown are local text and pictures, which software draws as well.
    // The offscreen platform (the tests) has no OpenGL at all.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
}

}  // namespace platform
