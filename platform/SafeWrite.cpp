#include "platform/SafeWrite.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include <QSaveFile>

namespace platform {

bool SafeWrite(const QString& path, QByteArrayView bytes, QString* why) {
    QSaveFile out(path);
    auto fail = [&](const QString& reason) {
        if (why) *why = reason;
        if (out.isOpen()) {
            // The temporary file goes now; the target is not touched.
            out.cancelWriting();
            out.commit();
        }
        return false;
    };
    if (!out.open(QIODevice::WriteOnly)) return fail(out.errorString());
    const qint64 size = bytes.size();
    if (size > 0 && out.write(bytes.data(), size) != size) return fail(out.errorString());
    // commit() flushes what is still buffered while it closes, but does not
    // look at whether that flush succeeded: on a full disk a short text would
    // leave a short (even empty) temporary file and have it renamed over the
    // target all the same. So the buffer is emptied here, where a failure can
    // still cancel the save.
    if (!out.flush() || out.error() != QFileDevice::NoError) return fail(out.errorString());
    // Some file systems (network ones, those with quotas) report that the
    // data did not fit only when it is synced; commit() syncs too but ignores
    // the outcome, and then finds nothing left to do. A file that cannot be
    // synced at all (EINVAL) is no failure.
    if (::fdatasync(out.handle()) != 0 && errno != EINVAL)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!out.commit()) {
        if (why) *why = out.errorString();
        return false;
    }
    return true;
}

}  // namespace platform
