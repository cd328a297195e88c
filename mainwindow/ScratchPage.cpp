#include "mainwindow/ScratchPage.h"

#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "engine/th.h"
#include "platform/Form.h"
#include "platform/RichTextBox.h"

namespace ScratchPage {
namespace {

// Pages the program wrote in this run, by absolute path.
std::set<QString>& OurPages() {
    static std::set<QString> pages;
    return pages;
}

QString Key(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// Made on first need and removed, with its page, when the program ends.
const QString& PrivateFolder() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/qorvela-XXXXXX"));
    static const QString path = dir.isValid() ? dir.path() + QLatin1Char('/') : QString();
    return path;
}

}  // namespace

QString PathFor(const QString& folder) {
    const QString inFolder = folder + QString::fromUtf16(kName);
    const QFileInfo info(inFolder);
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
    if (!path.isEmpty()) OurPages().insert(Key(path));
}

bool IsOurs(const QString& path) { return OurPages().count(Key(path)) != 0; }

bool Save(platform::RichTextBox& box) {
    if (platform::Ended()) return false;
    const QString path = Path();
    if (path.isEmpty()) return false;
    if (!box.SaveFile(path, platform::RichTextBox::rtfText)) return false;
    Written(path);
    return true;
}

bool Remove(const QString& folder) {
    const QString path = folder + QString::fromUtf16(kName);
    if (!IsOurs(path)) return false;
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile()) return false;
    if (!QFile::remove(path)) return false;
    OurPages().erase(Key(path));
    return true;
}

void ResetForTests() { OurPages().clear(); }

}  // namespace ScratchPage
