#pragma once
// The one way the program writes a file the user keeps (a saved text, a
// batch copy, a scratch page): the bytes go to a temporary file beside the
// target, which takes the target's place only once every byte is known to
// have reached the file system. A write that fails leaves the old file with
// its bytes and no temporary file behind.
#include <QByteArrayView>
#include <QString>

namespace platform {

// Writes `bytes` as the whole new content of `path`. An existing file keeps
// its permissions, as a save in place would. False when the file could not
// be written whole; `why`, when given, then tells the reason.
bool SafeWrite(const QString& path, QByteArrayView bytes, QString* why = nullptr);

}  // namespace platform
