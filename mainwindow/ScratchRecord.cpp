#include "mainwindow/ScratchRecord.h"

#include <cerrno>
#include <cstdio>
#include <map>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

namespace ScratchRecord {
namespace {

// The record: a first line naming it, then one line per event, each written
// whole by a single append, the path last and percent-encoded:
//   W <size> <fingerprint> <path>        the page is about to be written
//   P <dev> <ino> <size> <s> <ns> <path> the page written, by identity
//   D <path>                             no page of ours there any more
// A line cut short by a power failure has no line end and is passed over.
constexpr char kHeader[] = "Qorvela scratch pages 1\n";
constexpr char kRecordSuffix[] = ".rec";
constexpr char kPrivatePrefix[] = "qorvela-";

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Where the records live: with the program's own data (~/.local/share/Qorvela),
// whatever name the application object was given. Empty when the system
// names no such place.
QString RecordFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/Qorvela/scratch pages/");
}

QString RandomSuffix() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < 6; ++i) s += QLatin1Char(kChars[QRandomGenerator::global()->bounded(62)]);
    return s;
}

// Gives `from` the name `to` unless `to` exists already.
bool RenameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: the names are random, and `to` was checked free.
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0) return false;
    return ::rename(from.constData(), to.constData()) == 0;
}

void SyncFolder(const QString& folder) {
    const int fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Whether the lock on `fd` is free, so its run has ended: taken and kept on
// `fd` then. `pid` decides when the file system keeps no locks.
bool RunHasEnded(int fd, pid_t pid) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK || errno == EINTR) return false;
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// --- Fingerprints: the contents of a page, known before it is written ---

constexpr qint64 kWholeUpTo = 256 * 1024;
constexpr qint64 kEdge = 64 * 1024;
constexpr qint64 kProbe = 16 * 1024;

// The parts of a file of `size` bytes the fingerprint covers: all of a small
// page; of a large one its start, its end and three probes between (hashing
// 40 MB at each save would cost the user a pause).
std::vector<std::pair<qint64, qint64>> Parts(qint64 size) {
    if (size <= kWholeUpTo) return {{0, size}};
    std::vector<std::pair<qint64, qint64>> parts{{0, kEdge}};
    for (int k = 1; k <= 3; ++k) parts.emplace_back(size / 4 * k, kProbe);
    parts.emplace_back(size - kEdge, kEdge);
    return parts;
}

QByteArray Fingerprint(std::string_view bytes) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const qint64 size = qint64(bytes.size());
    hash.addData(QByteArray::number(size));
    for (const auto& [at, length] : Parts(size)) hash.addData(QByteArrayView(bytes.data() + at, length));
    return hash.result().toHex();
}

// The fingerprint of the file open on `fd`, of `size` bytes; empty when it
// cannot be read whole.
QByteArray FingerprintOf(int fd, qint64 size) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(size));
    QByteArray buffer;
    for (const auto& [at, length] : Parts(size)) {
        buffer.resize(length);
        qint64 got = 0;
        while (got < length) {
            const ssize_t n = ::pread(fd, buffer.data() + got, size_t(length - got), off_t(at + got));
            if (n <= 0) return {};
            got += n;
        }
        hash.addData(buffer);
    }
    return hash.result().toHex();
}

// --- The record read back ---

struct Known {
    std::optional<Identity> identity;  // the page last written there
    std::optional<std::pair<qint64, QByteArray>> writing;  // size and fingerprint about to be written
};

std::map<QString, Known> Replay(const QByteArray& text) {
    std::map<QString, Known> known;
    if (!text.startsWith(kHeader)) return known;
    qsizetype at = qsizetype(sizeof kHeader - 1);
    for (;;) {
        const qsizetype end = text.indexOf('\n', at);
        if (end < 0) break;  // a last line cut short
        const QList<QByteArray> f = text.mid(at, end - at).split(' ');
        at = end + 1;
        if (f.isEmpty() || f.last().isEmpty()) continue;
        const QString path = QFile::decodeName(QByteArray::fromPercentEncoding(f.last()));
        bool ok = true;
        const auto number = [&](int i) {
            bool good = false;
            const qlonglong n = f[i].toLongLong(&good);
            ok = ok && good;
            return n;
        };
        if (f[0] == "W" && f.size() == 4) {
            const qint64 size = number(1);
            if (ok) known[path].writing = std::make_pair(size, f[2]);
        } else if (f[0] == "P" && f.size() == 7) {
            Identity id;
            id.device = dev_t(f[1].toULongLong(&ok));
            if (ok) id.inode = ino_t(f[2].toULongLong(&ok));
            if (ok) id.size = off_t(number(3));
            if (ok) id.modified.tv_sec = time_t(number(4));
            if (ok) id.modified.tv_nsec = long(number(5));
            if (ok) known[path] = Known{id, std::nullopt};
        } else if (f[0] == "D" && f.size() == 2) {
            known.erase(path);
        }
    }
    return known;
}

// --- This run's record ---

struct Run {
    int recordFd = -1;
    QString recordPath;
    int folderFd = -1;
};

Run& ThisRun() {
    static Run run;
    return run;
}

// A new file in `folder`, named `name`, locked by this process before it has
// that name; -1 when it cannot be made.
int CreateLocked(const QString& folder, const QString& name, const QByteArray& firstBytes) {
    const QByteArray final = Native(folder + name);
    const QByteArray making = Native(folder + QLatin1Char('.') + name + QStringLiteral(".new"));
    const int fd = ::open(making.constData(), O_CREAT | O_EXCL | O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    const bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                    ::write(fd, firstBytes.constData(), size_t(firstBytes.size())) == firstBytes.size() &&
                    ::fdatasync(fd) == 0 && RenameNoReplace(making, final);
    if (!ok) {
        ::unlink(making.constData());
        ::close(fd);
        return -1;
    }
    SyncFolder(folder);
    return fd;
}

// This run's record, made on first need; -1 when there is no place for one.
int RecordFd() {
    Run& run = ThisRun();
    if (run.recordFd >= 0) return run.recordFd;
    const QString folder = RecordFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder)) return -1;
    ::chmod(Native(folder).constData(), 0700);
    for (int attempt = 0; attempt < 5 && run.recordFd < 0; ++attempt) {
        const QString name = QStringLiteral("%1-%2%3").arg(::getpid()).arg(RandomSuffix(), QLatin1String(kRecordSuffix));
        run.recordFd = CreateLocked(folder, name, kHeader);
        if (run.recordFd >= 0) run.recordPath = folder + name;
    }
    return run.recordFd;
}

QByteArray EncodedPath(const QString& path) { return Native(path).toPercentEncoding("/"); }

QByteArray WritingLine(const QString& path, qint64 size, const QByteArray& fingerprint) {
    return "W " + QByteArray::number(size) + ' ' + fingerprint + ' ' + EncodedPath(path) + '\n';
}

QByteArray PageLine(const QString& path, const Identity& id);

// Every event of a long run need not stay: past this size the record starts
// afresh from what it says now.
constexpr off_t kCompactAt = 64 * 1024;

// Replaces this run's record by one that holds only what it says now. The new
// record is on the disk, and held, before the old one goes, so a run ended
// between the two leaves its pages known twice rather than not at all.
void Compact() {
    Run& run = ThisRun();
    struct stat st {};
    if (::fstat(run.recordFd, &st) != 0) return;
    QByteArray text(qsizetype(st.st_size), Qt::Uninitialized);
    if (::pread(run.recordFd, text.data(), size_t(text.size()), 0) != text.size()) return;
    QByteArray now = kHeader;
    for (const auto& [path, known] : Replay(text)) {
        if (known.identity) now += PageLine(path, *known.identity);
        if (known.writing) now += WritingLine(path, known.writing->first, known.writing->second);
    }
    const QString folder = RecordFolder();
    const QString name = QStringLiteral("%1-%2%3").arg(::getpid()).arg(RandomSuffix(), QLatin1String(kRecordSuffix));
    const int fd = CreateLocked(folder, name, now);
    if (fd < 0) return;
    ::unlink(Native(run.recordPath).constData());
    ::close(run.recordFd);
    run.recordFd = fd;
    run.recordPath = folder + name;
}

void Append(const QByteArray& lines, bool durable) {
    const int fd = RecordFd();
    if (fd < 0) return;
    if (::write(fd, lines.constData(), size_t(lines.size())) != lines.size()) return;
    if (durable) ::fdatasync(fd);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > kCompactAt) Compact();
}

QByteArray PageLine(const QString& path, const Identity& id) {
    return "P " + QByteArray::number(qulonglong(id.device)) + ' ' + QByteArray::number(qulonglong(id.inode)) + ' ' +
           QByteArray::number(qlonglong(id.size)) + ' ' + QByteArray::number(qlonglong(id.modified.tv_sec)) + ' ' +
           QByteArray::number(qlonglong(id.modified.tv_nsec)) + ' ' + EncodedPath(path) + '\n';
}

// Whether the file at `path` is still the page `known` describes; its
// identity then.
std::optional<Identity> StillOurs(const QString& path, const Known& known) {
    const std::optional<Identity> now = IdentityOf(path);
    if (!now) return std::nullopt;
    if (known.identity && *known.identity == *now) return now;
    if (!known.writing || known.writing->first != qint64(now->size)) return std::nullopt;
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    const bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_ino == now->inode &&
                      FingerprintOf(fd, qint64(st.st_size)) == known.writing->second;
    ::close(fd);
    return same ? now : std::nullopt;
}

// The entries of `folder` whose names match `pattern`.
QStringList Entries(const QString& folder, const QRegularExpression& pattern) {
    QStringList names;
    DIR* dir = ::opendir(Native(folder).constData());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        const QString name = QFile::decodeName(e->d_name);
        if (pattern.match(name).hasMatch()) names << name;
    }
    ::closedir(dir);
    return names;
}

}  // namespace

std::optional<Identity> IdentityOf(const QString& path) {
    struct stat st {};
    if (::lstat(Native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

void Writing(const QString& path, std::string_view bytes) {
    Append(WritingLine(path, qint64(bytes.size()), Fingerprint(bytes)), true);
}

void Wrote(const QString& path, const Identity& id) {
    // Needs no wait for the disk: should it be lost, the fingerprint noted
    // before the write still tells the page.
    Append(PageLine(path, id), false);
}

void Dropped(const QString& path) {
    if (ThisRun().recordFd < 0) return;  // nothing recorded yet in this run
    Append("D " + EncodedPath(path) + '\n', false);
}

std::vector<std::pair<QString, Identity>> TakeOverEndedRuns() {
    std::vector<std::pair<QString, Identity>> taken;
    const QString folder = RecordFolder();
    if (folder.isEmpty()) return taken;
    static const QRegularExpression kName(QStringLiteral("^([0-9]+)-[A-Za-z0-9]{6}\\.rec$"));
    for (const QString& name : Entries(folder, kName)) {
        const QString path = folder + name;
        if (path == ThisRun().recordPath) continue;
        const int fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        const pid_t pid = pid_t(kName.match(name).captured(1).toLongLong());
        // Another run starting at the same time may have taken it over first.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || !RunHasEnded(fd, pid) ||
            ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        QFile file;
        QByteArray text;
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) text = file.readAll();
        file.close();
        QByteArray lines;
        for (const auto& [page, known] : Replay(text)) {
            if (const std::optional<Identity> id = StillOurs(page, known)) {
                taken.emplace_back(page, *id);
                lines += PageLine(page, *id);
            }
        }
        // Ours on the disk before theirs goes, so a run ended between the two
        // leaves the pages known twice rather than not at all.
        if (!lines.isEmpty()) Append(lines, true);
        if (lines.isEmpty() || ThisRun().recordFd >= 0) ::unlink(Native(path).constData());
        ::close(fd);
    }
    return taken;
}

QString MakePrivateFolder() {
    Run& run = ThisRun();
    const QString temp = QDir::tempPath() + QLatin1Char('/');
    for (int attempt = 0; attempt < 5; ++attempt) {
        QByteArray making = Native(temp + QStringLiteral(".qorvela-new-XXXXXX"));
        if (!::mkdtemp(making.data())) return {};
        const int fd = ::open(making.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        const QString name = QStringLiteral("%1%2-%3").arg(QLatin1String(kPrivatePrefix)).arg(::getpid()).arg(
            QFile::decodeName(making.right(6)));
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && RenameNoReplace(making, Native(temp + name))) {
            if (run.folderFd >= 0) ::close(run.folderFd);
            run.folderFd = fd;
            return temp + name + QLatin1Char('/');
        }
        if (fd >= 0) ::close(fd);
        ::rmdir(making.constData());
    }
    return {};
}

void ReleasePrivateFolder() {
    Run& run = ThisRun();
    if (run.folderFd >= 0) ::close(run.folderFd);
    run.folderFd = -1;
}

std::vector<QString> EndedPrivateFolders() {
    std::vector<QString> ended;
    const QString temp = QDir::tempPath() + QLatin1Char('/');
    static const QRegularExpression kName(QStringLiteral("^qorvela-([0-9]+)-[A-Za-z0-9]{6}$"));
    for (const QString& name : Entries(temp, kName)) {
        const QByteArray native = Native(temp + name);
        struct stat before {};
        if (::lstat(native.constData(), &before) != 0 || !S_ISDIR(before.st_mode) || before.st_uid != ::geteuid())
            continue;
        const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        struct stat opened {};
        const pid_t pid = pid_t(kName.match(name).captured(1).toLongLong());
        if (::fstat(fd, &opened) == 0 && opened.st_dev == before.st_dev && opened.st_ino == before.st_ino &&
            RunHasEnded(fd, pid))
            ended.push_back(temp + name + QLatin1Char('/'));
        ::close(fd);
    }
    return ended;
}

void EndRecord(bool keep) {
    Run& run = ThisRun();
    if (run.recordFd < 0) return;
    if (!keep) ::unlink(Native(run.recordPath).constData());
    ::close(run.recordFd);
    run.recordFd = -1;
    run.recordPath.clear();
}

void AbandonRunForTests() {
    EndRecord(true);
    ReleasePrivateFolder();
}

}  // namespace ScratchRecord
