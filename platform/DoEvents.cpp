#include "platform/DoEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/Form.h"

namespace platform {

namespace {
QElapsedTimer g_sinceLast;
long long g_runs = 0;

void Run() {
    // Once the program has ended, no event is served any more.
    if (Ended()) return;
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
