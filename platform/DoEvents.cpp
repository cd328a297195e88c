#include "platform/DoEvents.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>

#include "platform/Form.h"

namespace platform {

namespace detail {
int callsBeforeClock = 0;
}

namespace {
QElapsedTimer g_sinceLast;      // since events last ran
qint64 g_lastClockRead = 0;     // g_sinceLast's reading at the last look, ns
int g_stride = 1;               // calls from one look at the clock to the next
long long g_runs = 0;

// The stride doubles while a stride's calls take under 20 µs, up to 256 calls,
// and drops to 1 once they take over 200 µs: a due run comes at most a stride
// late, which stays far below a millisecond for calls that come this fast.
constexpr qint64 kQuickNs = 20'000;
constexpr qint64 kSlowNs = 200'000;
constexpr int kMaxStride = 256;
constexpr qint64 kIntervalNs = qint64{kDoEventsIntervalMs} * 1'000'000;

void LookEveryCall() {
    detail::callsBeforeClock = 0;
    g_stride = 1;
}

// When the event loop is about to wait, the burst of calls that raised the
// stride is over: the next call, however late it comes, looks at the clock.
void WatchTheEventLoop() {
    static QPointer<QAbstractEventDispatcher> watched;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || dispatcher == watched) return;
    watched = dispatcher;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { LookEveryCall(); });
}

void Run() {
    detail::callsBeforeClock = 0;
    // Once the program has ended, no event is served any more.
    if (Ended()) return;
    g_sinceLast.start();
    g_lastClockRead = 0;
    ++g_runs;
    if (QCoreApplication::instance()) {
        WatchTheEventLoop();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}
}  // namespace

void detail::DoEventsIfDue() {
    if (!g_sinceLast.isValid()) {
        Run();
        return;
    }
    const qint64 now = g_sinceLast.nsecsElapsed();
    if (now >= kIntervalNs) {
        Run();
        return;
    }
    const qint64 gap = now - g_lastClockRead;
    g_lastClockRead = now;
    if (gap < kQuickNs)
        g_stride = std::min(g_stride * 2, kMaxStride);
    else if (gap > kSlowNs)
        g_stride = 1;
    callsBeforeClock = g_stride - 1;
}

void DoEventsNow() { Run(); }

long long DoEventsRuns() { return g_runs; }

}  // namespace platform
