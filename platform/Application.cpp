#include "platform/Application.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace platform {

namespace {

// Installed fonts that hold the Chinese characters, best first; the first one
// present leads every substitution list.
QStringList ChineseFonts() {
    const QStringList wanted = {
        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
        QStringLiteral("Noto Sans CJK SC"),    QStringLiteral("Noto Sans CJK TC"),
        QStringLiteral("Noto Serif CJK SC"),   QStringLiteral("AR PL UMing CN"),
        QStringLiteral("Droid Sans Fallback"),
    };
    const QStringList installed = QFontDatabase::families();
    QStringList out;
    for (const QString& f : wanted)
        if (installed.contains(f, Qt::CaseInsensitive)) out << f;
    // Still name the preferred one: a font installed later is then picked up.
    if (out.isEmpty()) out << wanted.front();
    return out;
}

}  // namespace

void InitApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Qorvela"));
    // Windows close by the program's own rules (unloading), not because the
    // last one shown was hidden.
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList chinese = ChineseFonts();
    // The Chinese font names the windows use, in their Simplified, Traditional
    // and English spellings.
    const QStringList chineseNames = {
        QStringLiteral("宋体"),        QStringLiteral("新宋体"),      QStringLiteral("黑体"),
        QStringLiteral("楷体_GB2312"), QStringLiteral("仿宋_GB2312"), QStringLiteral("楷体"),
        QStringLiteral("仿宋"),        QStringLiteral("微软雅黑"),    QStringLiteral("细明体"),
        QStringLiteral("細明體"),      QStringLiteral("新细明体"),    QStringLiteral("新細明體"),
        QStringLiteral("标楷体"),      QStringLiteral("標楷體"),      QStringLiteral("MingLiU"),
        QStringLiteral("PMingLiU"),    QStringLiteral("SimSun"),      QStringLiteral("NSimSun"),
        QStringLiteral("SimHei"),      QStringLiteral("KaiTi"),       QStringLiteral("KaiTi_GB2312"),
        QStringLiteral("FangSong"),    QStringLiteral("FangSong_GB2312"), QStringLiteral("Microsoft YaHei"),
        QStringLiteral("DFKai-SB"),    QStringLiteral("MingLiU_HKSCS"),
    };
    for (const QString& name : chineseNames) QFont::insertSubstitutions(name, chinese);

    // Western names: a Latin font of the same kind, then the Chinese ones for
    // the Chinese characters in their captions.
    const QStringList sans = QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")} + chinese;
    for (const char* name : {"Arial", "MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "Verdana", "MS Shell Dlg"})
        QFont::insertSubstitutions(QString::fromLatin1(name), sans);

    // The system font of a Simplified-Chinese desktop.
    if (qApp) {
        QFont font(QStringLiteral("宋体"));
        font.setPointSizeF(9);
        QApplication::setFont(font);
    }
}

}  // namespace platform
