#include "platform/FreedMemory.h"

#include <QCoreApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {
bool pending = false;
}  // namespace

void GiveBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

bool GiveBackPending() { return pending; }

void DocumentDropped(int characters) {
    if (characters < kLongDocument || pending) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        GiveBackFreedMemory();
        return;
    }
    // A command drops the long text from several places in turn (the
    // editing pane, the display, the copies it keeps): the giving back waits
    // for the command to let events run or to end, by when most are gone.
    pending = true;
    QTimer::singleShot(0, app, [] {
        pending = false;
        GiveBackFreedMemory();
    });
}

}  // namespace platform
