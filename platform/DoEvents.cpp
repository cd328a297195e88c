#include "platform/DoEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace platform {

namespace {
QElapsedTimer g_sinceLast;
long long g_runs = 0;

void Run() {
    g_sinceLast.start();
    ++g_runs;
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}
}  // namespace

void DoEvents() {
    if (g_sinceLast.isValid() && g_sinceLast.elapsed() < kDoEventsIntervalMs) return;
    Run();
}

void DoEventsNow() { Run(); }

long long DoEventsRuns() { return g_runs; }

}  // namespace platform
