/*
 * Answers questions about the host and carries out the few services the program asks of it: locale
 * identifiers from locale names, the host name, opening files and addresses with the desktop, the
 * mounted "drives" and the current folder, clipboard text, queued key strokes and the screen size
 * in twips. Most functions stand alone. DriveOf and ChDrive build on Drives and CurDir. ShellOpen
 * goes to a hook instead of the desktop while one is set. Key strokes are parsed at once but
 * delivered later, from the event loop.
 */
#include "platform/System.h"

#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QStorageInfo>
#include <QUrl>
#include <QWidget>

#include "platform/Twips.h"

namespace platform {

namespace {

// The one hook ShellOpen consults. It is empty until SetShellOpenHook fills it, and setting an
// empty function turns it off again.
std::function<bool(const QUrl&)>& ShellOpenHook() {
    static std::function<bool(const QUrl&)> hook;
    return hook;
}

// Locale identifiers by language and country.
const std::map<QString, int>& LocaleTable() {
    // LocaleIdOf tries a full name before a bare language, so "fr_CA" gives 0x0C0C while an
    // unlisted "fr_LU" falls back to "fr" and 0x040C.
    static const std::map<QString, int> table = {
        {"zh_TW", 0x0404}, {"zh_CN", 0x0804}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004}, {"zh_MO", 0x1404},
        {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_NZ", 0x1409},
        {"en_IE", 0x1809}, {"en_ZA", 0x1C09}, {"en_IN", 0x4009}, {"en_SG", 0x4809}, {"en_PH", 0x3409},
        {"ja_JP", 0x0411}, {"ko_KR", 0x0412}, {"de_DE", 0x0407}, {"de_CH", 0x0807}, {"de_AT", 0x0C07},
        {"fr_FR", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C}, {"es_ES", 0x0C0A},
        {"es_MX", 0x080A}, {"it_IT", 0x0410}, {"pt_BR", 0x0416}, {"pt_PT", 0x0816}, {"ru_RU", 0x0419},
        {"nl_NL", 0x0413}, {"nl_BE", 0x0813}, {"pl_PL", 0x0415}, {"sv_SE", 0x041D}, {"da_DK", 0x0406},
        {"fi_FI", 0x040B}, {"nb_NO", 0x0414}, {"nn_NO", 0x0814}, {"cs_CZ", 0x0405}, {"hu_HU", 0x040E},
        {"tr_TR", 0x041F}, {"el_GR", 0x0408}, {"he_IL", 0x040D}, {"ar_SA", 0x0401}, {"ar_EG", 0x0C01},
        {"th_TH", 0x041E}, {"vi_VN", 0x042A}, {"id_ID", 0x0421}, {"ms_MY", 0x043E}, {"uk_UA", 0x0422},
        {"ro_RO", 0x0418}, {"sk_SK", 0x041B}, {"bg_BG", 0x0402}, {"hr_HR", 0x041A}, {"sl_SI", 0x0424},
        {"lt_LT", 0x0427}, {"lv_LV", 0x0426}, {"et_EE", 0x0425}, {"ca_ES", 0x0403}, {"hi_IN", 0x0439},
        // A language alone: its main country.
        {"zh", 0x0804}, {"en", 0x0409}, {"ja", 0x0411}, {"ko", 0x0412}, {"de", 0x0407}, {"fr", 0x040C},
        {"es", 0x0C0A}, {"it", 0x0410}, {"pt", 0x0416}, {"ru", 0x0419}, {"nl", 0x0413}, {"pl", 0x0415},
        {"sv", 0x041D}, {"da", 0x0406}, {"fi", 0x040B}, {"nb", 0x0414}, {"no", 0x0414}, {"nn", 0x0814},
        {"cs", 0x0405}, {"hu", 0x040E}, {"tr", 0x041F}, {"el", 0x0408}, {"he", 0x040D}, {"ar", 0x0401},
        {"th", 0x041E}, {"vi", 0x042A}, {"id", 0x0421}, {"ms", 0x043E}, {"uk", 0x0422}, {"ro", 0x0418},
        {"sk", 0x041B}, {"bg", 0x0402}, {"hr", 0x041A}, {"sl", 0x0424}, {"lt", 0x0427}, {"lv", 0x0426},
        {"et", 0x0425}, {"ca", 0x0403}, {"hi", 0x0439},
    };
    return table;
}

// File systems that hold no user files.
bool IsPseudoFileSystem(const QByteArray& type) {
    // Matched whole and case for case against the type name QStorageInfo reports; a type not
    // listed here counts as holding files.
    static const QList<QByteArray> pseudo = {
        "proc",      "sysfs",    "devtmpfs", "devpts",   "tmpfs",       "cgroup",   "cgroup2", "securityfs",
        "debugfs",   "tracefs",  "pstore",   "bpf",      "mqueue",      "hugetlbfs", "configfs", "fusectl",
        "autofs",    "binfmt_misc", "efivarfs", "ramfs", "rpc_pipefs",  "nsfs",     "overlayfs-lower"};
    return pseudo.contains(type);
}

bool IsUnderSystemFolder(const QString& root) {
    // A root counts as a system folder when it is one of these or lies beneath one. The '/' in the
    // test keeps "/devices" from matching "/dev".
    for (const char* prefix : {"/proc", "/sys", "/dev", "/run", "/snap", "/boot/efi"}) {
        const QString p = QString::fromLatin1(prefix);
        if (root == p || root.startsWith(p + QLatin1Char('/'))) {
            // Removable media mounted by the desktop live under /run/media.
            if (root.startsWith(QLatin1String("/run/media/"))) return false;
            return true;
        }
    }
    return false;
}

}  // namespace

// Falls back to the current folder when Qt gives no application folder. The trailing '/' lets
// callers append a file name directly.
QString ProgramFolder() {
    QString dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty()) dir = QDir::currentPath();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

int LocaleIdOf(const QString& localeName) {
    QString name = localeName.trimmed();
    // Drop ".codeset" and "@modifier"; accept "-" as the separator too.
    const qsizetype cut = name.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (cut >= 0) name.truncate(cut);
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    // A name that was nothing but a codeset or modifier, such as ".UTF-8", is empty by now and
    // gives 0.
    if (name.isEmpty()) return 0;
    if (name == QLatin1String("C") || name == QLatin1String("POSIX")) return 0x0409;
    // Empty parts are skipped, so "en__US" still splits into "en" and "US". "zh_Hant_TW" gives
    // language "zh" and country "TW", looked up as "zh_TW" (0x0404).
    QStringList parts = name.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return 0;
    const QString language = parts.front().toLower();
    // A script part ("zh_Hant_TW") is skipped; the country is the last part.
    QString country = parts.size() > 1 ? parts.back().toUpper() : QString();
    const auto& table = LocaleTable();
    // An unlisted country falls back to the language alone: "de_LU" finds no entry and then gives
    // "de", 0x0407. An unknown language gives 0.
    if (!country.isEmpty()) {
        auto it = table.find(language + QLatin1Char('_') + country);
        if (it != table.end()) return it->second;
    }
    auto it = table.find(language);
    return it != table.end() ? it->second : 0;
}

int DefaultLocaleId() {
    // The first variable that is set decides, even when its value is unknown: LC_ALL="xx" gives
    // 0x0409 without looking at LANG. QLocale::system() is asked only when all three are empty.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty()) continue;
        const int id = LocaleIdOf(value);
        return id != 0 ? id : 0x0409;
    }
    const int id = LocaleIdOf(QLocale::system().name());
    return id != 0 ? id : 0x0409;
}

QString ComputerName() {
    char name[256] = {};
    // The buffer starts zeroed and one byte is kept back from gethostname, so the name stays
    // terminated even when it is cut short. A failure gives an empty name.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return QString::fromLocal8Bit(name);
}

bool ShellOpen(const QString& fileOrUrl) {
    const QString text = fileOrUrl.trimmed();
    if (text.isEmpty()) return false;
    QUrl url;
    // StrictMode rejects loose text. An existing file wins over reading the text as an address, so
    // a file "notes:1.txt" in the current folder opens as that file. A one-letter scheme such as
    // "c:" is also taken as a path.
    const QUrl parsed(text, QUrl::StrictMode);
    // A scheme of two or more letters makes it an address; anything else is a
    // path of this system.
    if (parsed.isValid() && parsed.scheme().size() > 1 && !QFileInfo::exists(text))
        url = parsed;
    else
        url = QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
    // While a hook is set, nothing reaches the desktop and the hook's answer is the result.
    if (ShellOpenHook()) return ShellOpenHook()(url);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop's opener works out a file's type with tools that stop at a
    // name outside plain ASCII (the help file's) unless they run in a UTF-8
    // locale. File names here are UTF-8 whatever this process's locale says,
    // so the opener is started in one.
    if (url.isLocalFile() && QString::fromLatin1(nl_langinfo(CODESET)).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) {
        // startDetached reports only whether xdg-open could be started, not whether it found a
        // program for the file. The locale is changed in a copy of the environment, for the child
        // alone.
        QProcess opener;
        opener.setProgram(QStringLiteral("xdg-open"));
        opener.setArguments({url.toLocalFile()});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        opener.setProcessEnvironment(env);
        return opener.startDetached();
    }
#endif
    // The result is whether the desktop accepted the address.
    return QDesktopServices::openUrl(url);
}

void SetShellOpenHook(std::function<bool(const QUrl&)> hook) { ShellOpenHook() = std::move(hook); }

void Beep() { QApplication::beep(); }

QStringList Drives() {
    QStringList roots;
    // '/' is put first and kept there: the sort below starts after it, and any other volume whose
    // root is "/" is skipped.
    roots << QStringLiteral("/");
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        // cleanPath gives one spelling per mount point, so the duplicate test below catches a
        // folder mounted more than once and lists it once.
        const QString root = QDir::cleanPath(volume.rootPath());
        if (root == QLatin1String("/") || roots.contains(root)) continue;
        if (IsPseudoFileSystem(volume.fileSystemType()) || IsUnderSystemFolder(root)) continue;
        if (!QFileInfo(root).isDir()) continue;   // a single file mounted over another
        roots << root;
    }
    std::sort(roots.begin() + 1, roots.end());
    return roots;
}

QString DriveOf(const QString& path) {
    const QString clean = QDir::cleanPath(QDir(CurDir()).absoluteFilePath(path));
    QString best = QStringLiteral("/");
    // Only roots longer than the best so far are tested. With drives "/", "/media" and
    // "/media/usb", the path "/media/usb/a" ends at "/media/usb". The '/' test keeps
    // "/media/usbkey" off "/media/usb". A relative path is first taken against the current folder.
    for (const QString& root : Drives()) {
        if (root.size() <= best.size()) continue;
        if (clean == root || clean.startsWith(root + QLatin1Char('/'))) best = root;
    }
    return best;
}

QString CurDir() { return QDir::cleanPath(QDir::currentPath()); }

bool ChDir(const QString& folder) { return !folder.isEmpty() && QDir::setCurrent(folder); }

bool ChDrive(const QString& drive) {
    // The drive may be given as any folder on it: ChDrive("/media/usb/photos") resolves to the
    // root "/media/usb" and moves there. If the current folder already lies on that drive, it
    // returns true and leaves the folder as it is.
    if (drive.isEmpty() || !QFileInfo(drive).isDir()) return false;
    const QString target = DriveOf(drive);
    if (DriveOf(CurDir()) == target) return true;
    return ChDir(target);
}

QString ClipboardText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // With no clipboard object the text is empty.
    return clipboard ? clipboard->text() : QString();
}

namespace {

struct Stroke {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// Modifier signs add up until the next character and are then cleared, so "^+a" is Ctrl+Shift+A. A
// trailing "^" with nothing after it is dropped, and '^', '+' and '%' are never typed as
// themselves.
QList<Stroke> ParseKeys(const QString& keys) {
    QList<Stroke> out;
    Qt::KeyboardModifiers pending;
    for (const QChar c : keys) {
        if (c == QLatin1Char('^')) {
            pending |= Qt::ControlModifier;
            continue;
        }
        if (c == QLatin1Char('+')) {
            pending |= Qt::ShiftModifier;
            continue;
        }
        if (c == QLatin1Char('%')) {
            pending |= Qt::AltModifier;
            continue;
        }
        Stroke s;
        s.modifiers = pending;
        if (c.isLetter() && c.unicode() < 128) {
            // Letters map onto Qt's contiguous letter keys: 'x' gives Key_A + 23, Key_X. With Ctrl
            // the text is the control code, 'X' - 'A' + 1 = 24; otherwise it is the letter, in
            // capitals only with Shift.
            s.key = Qt::Key_A + (c.toUpper().unicode() - 'A');
            if (pending & Qt::ControlModifier)
                s.text = QString(QChar(c.toUpper().unicode() - 'A' + 1));   // Ctrl+letter's control code
            else
                s.text = (pending & Qt::ShiftModifier) ? QString(c.toUpper()) : QString(c);
        } else {
            // Other ASCII characters use their upper-cased code as the key code, which matches
            // Qt's codes for printable ASCII. A non-ASCII character goes with key 0 and only its
            // text.
            s.key = c.unicode() < 128 ? c.toUpper().unicode() : 0;
            s.text = QString(c);
        }
        out << s;
        pending = {};
    }
    return out;
}

}  // namespace

void SendKeys(const QString& keys) {
    const QList<Stroke> strokes = ParseKeys(keys);
    // Nothing is queued for an empty sequence or when there is no application object.
    if (strokes.isEmpty() || !qApp) return;
    // Delivered when control is back in the loop, to whatever has the focus then.
    QMetaObject::invokeMethod(
        qApp,
        [strokes] {
            for (const Stroke& s : strokes) {
                // The focus is looked up for every stroke, so a stroke that moves the focus sends
                // the rest to the new focus. The remaining strokes are dropped once nothing has
                // it.
                QWidget* target = QApplication::focusWidget();
                if (!target) return;
                // Press and release are sent at once, one after the other, with the same key,
                // modifiers and text.
                QKeyEvent press(QEvent::KeyPress, s.key, s.modifiers, s.text);
                QCoreApplication::sendEvent(target, &press);
                QKeyEvent release(QEvent::KeyRelease, s.key, s.modifiers, s.text);
                QCoreApplication::sendEvent(target, &release);
            }
        },
        Qt::QueuedConnection);
}

namespace Screen {

int Width() {
    const QScreen* s = QGuiApplication::primaryScreen();
    // 0 when there is no primary screen. QScreen's geometry is in device-independent pixels.
    return s ? PixelsToTwips(s->geometry().width()) : 0;
}
int Height() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? PixelsToTwips(s->geometry().height()) : 0;
}
// Fixed and the same on both axes, whatever the screen's density.
int TwipsPerPixelX() { return kTwipsPerPixel; }
int TwipsPerPixelY() { return kTwipsPerPixel; }

}  // namespace Screen

}  // namespace platform
