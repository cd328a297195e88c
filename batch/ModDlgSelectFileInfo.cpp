#include "batch/ModDlgSelectFileInfo.h"

#include <limits>
#include <stdexcept>

#include "platform/Dialogs.h"
#include "platform/System.h"

namespace ModDlgSelectFileInfo {

FileSelection SplitFileNames(const QString& FileName, const QString& CurrentFolder) {
    FileSelection result;
    try {
        // 1, 2. The tail after as many characters as the current folder has.
        const QString& d = CurrentFolder;
        const qsizetype tailLength = FileName.size() - d.size();
        if (tailLength < 0) throw std::out_of_range("file name shorter than its folder");
        QString t = FileName.right(tailLength);

        std::vector<QString> names;
        if (t.isEmpty() || t.front() != QChar(0)) {
            // 3. One file: its name follows the folder's separator.
            if (t.startsWith(QLatin1Char('/'))) t.remove(0, 1);
            names.push_back(t);
        } else {
            // 4. Several: every NUL starts a new name, so two NULs in a row or
            // a NUL at the end give an empty one.
            for (const QChar c : t) {
                if (c == QChar(0)) {
                    names.emplace_back();
                } else {
                    names.back() += c;
                }
            }
        }
        // The count is a 16-bit number: more names than it holds is a failure.
        if (names.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
            throw std::overflow_error("too many names");

        // 5, 6. The record is filled only now, so a failure leaves it empty.
        result.Count = static_cast<std::int16_t>(names.size());
        result.Names.assign(names.size() + 1, QString());
        result.Folder = d.endsWith(QLatin1Char('/')) ? d : d + QLatin1Char('/');
        for (std::size_t i = 0; i < names.size(); ++i) result.Names[i + 1] = names[i];
    } catch (const std::exception&) {
        platform::MsgBox(QStringLiteral("执行错误！"), platform::vbCritical, QStringLiteral("错误"));
    }
    return result;
}

FileSelection SplitFileNames(const QString& FileName) { return SplitFileNames(FileName, platform::CurDir()); }

QString DialogFolder(const QString& FileName) {
    const qsizetype nul = FileName.indexOf(QChar(0));
    if (nul >= 0) return FileName.left(nul);
    const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return platform::CurDir();
    // The root keeps its one separator: "/a.txt" lies in "/".
    return slash == 0 ? QStringLiteral("/") : FileName.left(slash);
}

}  // namespace ModDlgSelectFileInfo
