#include "mainwindow/ScratchPage.h"

#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "codepage/Codepage.h"
#include "engine/th.h"
#include "mainwindow/ScratchRecord.h"
#include "platform/CommonDialog.h"
#include "platform/Form.h"
#include "platform/LocalPages.h"
#include "platform/RichTextBox.h"
#include "platform/SafeWrite.h"

namespace ScratchPage {
namespace {

using ScratchRecord::Identity;
using ScratchRecord::IdentityOf;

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

// Made on first need, named for this run and held for as long as it lives
// (see ScratchRecord.h), so that a later run can tell it from a live run's.
// Nothing removes it wholesale: a user may have saved a file of their own
// into it, so only our page goes, and the folder with it only when that
// leaves it empty.
const QString& PrivateFolder() {
    QString& path = PrivateFolderPath();
    // Made anew when something (a cleaner of temporary files) took it away.
    if (!path.isEmpty() && !QFileInfo(path).isDir()) {
        path.clear();
        ScratchRecord::ReleasePrivateFolder();
    }
    if (path.isEmpty()) {
        path = ScratchRecord::MakePrivateFolder();
        // A file dialog offered a name in this hidden folder would let the
        // user save there unawares.
        if (!path.isEmpty()) platform::CommonDialog::KeepStartOutOf(path.chopped(1));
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
    ScratchRecord::Dropped(Key(path));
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
    if (const std::optional<Identity> id = IdentityOf(path)) {
        OurPages()[Key(path)] = *id;
        ScratchRecord::Wrote(Key(path), *id);
    } else {
        OurPages().erase(Key(path));
        ScratchRecord::Dropped(Key(path));
    }
}

bool IsOurs(const QString& path) {
    const auto it = OurPages().find(Key(path));
    if (it == OurPages().end()) return false;
    const std::optional<Identity> id = IdentityOf(path);
    return id && *id == it->second;
}

bool WritePage(const QString& path, std::string_view bytes) {
    if (path.isEmpty()) return false;
    // Known before the bytes go out: a run that ends during the write, or
    // just after it, leaves a page the next run still knows for its own.
    ScratchRecord::Writing(Key(path), bytes);
    const bool wasOurs = IsOurs(path);
    const bool written = platform::SafeWrite(path, QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    // A failed write leaves what stood there before: our earlier page, or
    // nothing.
    if (written || wasOurs)
        Written(path);
    else
        ScratchRecord::Dropped(Key(path));
    return written;
}

bool Save(platform::RichTextBox& box) {
    if (platform::Ended()) return false;
    const QString path = Path();
    if (path.isEmpty()) return false;
    // The box's plain text as it saves it: code page 936, no mark, no markup.
    return WritePage(path, codepage::encode936(box.Text()));
}

QString AddressFor(const QString& folder) {
    const QString path = PathFor(folder);
    if (path.isEmpty()) return {};
    const QString inFolder = folder + QString::fromUtf16(kName);
    if (path == inFolder) return QStringLiteral("file://") + path;
    // Kept in the private folder, the page still reads as one of the working
    // folder: a converted page's pictures and style sheets are the
    // document's, beside it. The folder is the program's own choice.
    return platform::LocalPageUrlAs(path, inFolder).toString(QUrl::FullyEncoded);
}

QString Address() { return AddressFor(QString::fromStdU16String(th::CurrentFolder)); }

bool Remove(const QString& folder) { return RemoveOurPage(folder + QString::fromUtf16(kName)); }

QString PrivateFolderForTests() { return PrivateFolderPath(); }

namespace {

// Deletes the page of `folder` and the one in the private folder while each
// is still ours, and the private folder when that empties it.
bool RemoveOwnPages(const QString& folder) {
    bool removed = !folder.isEmpty() && Remove(folder);
    QString& priv = PrivateFolderPath();
    if (!priv.isEmpty()) {
        removed = RemoveOurPage(priv + QString::fromUtf16(kName)) || removed;
        // rmdir leaves a folder that still holds anything, which is then the user's.
        if (QDir().rmdir(priv)) {
            priv.clear();
            ScratchRecord::ReleasePrivateFolder();
        }
    }
    return removed;
}

}  // namespace

bool RemoveAtExit(const QString& folder) {
    const bool removed = RemoveOwnPages(folder);
    // Pages left in earlier folders stay known to the next run; those gone
    // or no longer ours need no record.
    for (auto it = OurPages().begin(); it != OurPages().end();) {
        if (IsOurs(it->first))
            ++it;
        else
            it = OurPages().erase(it);
    }
    ScratchRecord::EndRecord(!OurPages().empty());
    return removed;
}

namespace {

// What a write that was cut short leaves beside the page: the save's
// temporary file.
bool IsCutShortWrite(const QString& name) {
    static const QRegularExpression kPattern(QStringLiteral("^bak\\.htm\\.[A-Za-z0-9]{6}$"));
    return kPattern.match(name).hasMatch();
}

// An ended run's private folder: its page goes while it is still the one that
// run wrote, with what a cut-short write of it left; the folder goes when
// that empties it. Anything else in it is the user's and stays, with the
// folder.
void RemoveEndedPrivateFolder(const QString& folder) {
    RemoveOurPage(folder + QString::fromUtf16(kName));
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.isSymLink() || !entry.isFile() || !IsCutShortWrite(entry.fileName())) continue;
        QFile::remove(entry.filePath());
    }
    QDir().rmdir(folder);
}

}  // namespace

void TidyUpAfterEndedRuns() {
    // Only a scratch page is ever taken back, whatever else a record names.
    for (const auto& [path, id] : ScratchRecord::TakeOverEndedRuns())
        if (QFileInfo(path).fileName() == QString::fromUtf16(kName)) OurPages()[Key(path)] = id;
    for (const QString& folder : ScratchRecord::EndedPrivateFolders()) RemoveEndedPrivateFolder(folder);
}

void ResetForTests() {
    RemoveOwnPages(QString());
    OurPages().clear();
    ScratchRecord::EndRecord(false);
}

void AbandonRunForTests() {
    OurPages().clear();
    PrivateFolderPath().clear();
    ScratchRecord::AbandonRunForTests();
}

}  // namespace ScratchPage
