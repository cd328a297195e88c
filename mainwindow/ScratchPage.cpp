#include "mainwindow/ScratchPage.h"

#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "engine/th.h"
#include "platform/CommonDialog.h"
#include "platform/Form.h"
#include "platform/RichTextBox.h"

namespace ScratchPage {
namespace {

// What identifies the file the program wrote: a file that replaced it
// (another program saving its own "bak.htm" there) differs in at least one.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const Identity& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

// The identity of the regular file at `path` itself (a link is not followed).
std::optional<Identity> IdentityOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// Pages the program wrote in this run, by absolute path.
std::map<QString, Identity>& OurPages() {
    static std::map<QString, Identity> pages;
    return pages;
}

QString Key(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// The private folder, ending in "/"; empty until first needed and again once
// the exit has removed it.
QString& PrivateFolderPath() {
    static QString path;
    return path;
}

// Made on first need. Nothing removes it wholesale: a user may have saved a
// file of their own into it, so only our page goes, and the folder with it
// only when that leaves it empty.
const QString& PrivateFolder() {
    QString& path = PrivateFolderPath();
    // Made anew when something (a cleaner of temporary files) took it away.
    if (!path.isEmpty() && !QFileInfo(path).isDir()) path.clear();
    if (path.isEmpty()) {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/qorvela-XXXXXX"));
        if (dir.isValid()) {
            dir.setAutoRemove(false);
            path = dir.path() + QLatin1Char('/');
            // A file dialog offered a name in this hidden folder would let the
            // user save there unawares.
            platform::CommonDialog::KeepStartOutOf(dir.path());
        }
    }
    return path;
}

// Deletes `path` when it is still the page the program wrote there.
bool RemoveOurPage(const QString& path) {
    if (!IsOurs(path)) return false;
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile()) return false;
    if (!QFile::remove(path)) return false;
    OurPages().erase(Key(path));
    return true;
}

// Whether the program may make and replace files in `folder`: a folder it
// cannot write (read-only, on a read-only disk) keeps no scratch page, and
// the preview and the conversions would find none there. Asked with the
// rights files are opened with, not those of the user who started the run.
bool FolderTakesFiles(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return ::faccessat(AT_FDCWD, native.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace

QString PathFor(const QString& folder) {
    const QString inFolder = folder + QString::fromUtf16(kName);
    const QFileInfo info(inFolder);
    // A folder that takes no files sends the page to the private folder too.
    if (!FolderTakesFiles(folder)) {
        const QString& priv = PrivateFolder();
        return priv.isEmpty() ? QString() : priv + QString::fromUtf16(kName);
    }
    // A name that is free, or that holds our own page, is ours to use. Anything
    // else of that name (a file, a folder, a link) is the user's.
    if (!info.exists() && !info.isSymLink()) return inFolder;
    if (IsOurs(inFolder) && info.isFile() && !info.isSymLink()) return inFolder;
    const QString& priv = PrivateFolder();
    if (priv.isEmpty()) return QString();
    return priv + QString::fromUtf16(kName);
}

QString Path() { return PathFor(QString::fromStdU16String(th::CurrentFolder)); }

void Written(const QString& path) {
    if (path.isEmpty()) return;
    if (const std::optional<Identity> id = IdentityOf(path))
        OurPages()[Key(path)] = *id;
    else
        OurPages().erase(Key(path));
}

bool IsOurs(const QString& path) {
    const auto it = OurPages().find(Key(path));
    if (it == OurPages().end()) return false;
    const std::optional<Identity> id = IdentityOf(path);
    return id && *id == it->second;
}

bool Save(platform::RichTextBox& box) {
    if (platform::Ended()) return false;
    const QString path = Path();
    if (path.isEmpty()) return false;
    if (!box.SaveFile(path, platform::RichTextBox::rtfText)) return false;
    Written(path);
    return true;
}

bool Remove(const QString& folder) { return RemoveOurPage(folder + QString::fromUtf16(kName)); }

QString PrivateFolderForTests() { return PrivateFolderPath(); }

bool RemoveAtExit(const QString& folder) {
    bool removed = !folder.isEmpty() && Remove(folder);
    QString& priv = PrivateFolderPath();
    if (priv.isEmpty()) return removed;
    removed = RemoveOurPage(priv + QString::fromUtf16(kName)) || removed;
    // rmdir leaves a folder that still holds anything, which is then the user's.
    if (QDir().rmdir(priv)) priv.clear();
    return removed;
}

void ResetForTests() {
    RemoveAtExit(QString());
    OurPages().clear();
}

}  // namespace ScratchPage
