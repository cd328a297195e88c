#include "platform/Application.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace platform {

namespace {

// Free faces of each kind, best first. A name missing from the system is
// passed over by Qt's matching, so each chain ends in faces of the other
// kinds: whatever is installed, a Chinese name still finds a Chinese face.
const QStringList kSongFaces = {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
                                QStringLiteral("AR PL UMing HK"), QStringLiteral("Noto Serif CJK SC"),
                                QStringLiteral("Noto Serif CJK TC")};
const QStringList kMingFaces = {QStringLiteral("AR PL UMing TW"), QStringLiteral("AR PL UMing HK"),
                                QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK TC"),
                                QStringLiteral("Noto Serif CJK SC")};
const QStringList kKaiFaces = {QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai TW"),
                               QStringLiteral("AR PL UKai HK")};
const QStringList kKaiTwFaces = {QStringLiteral("AR PL UKai TW"), QStringLiteral("AR PL UKai HK"),
                                 QStringLiteral("AR PL UKai CN")};
const QStringList kHeiFaces = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
                               QStringLiteral("Noto Sans CJK SC"),    QStringLiteral("Noto Sans CJK TC"),
                               QStringLiteral("Droid Sans Fallback")};
const QStringList kHeiTwFaces = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
                                 QStringLiteral("Noto Sans CJK TC"),    QStringLiteral("Noto Sans CJK SC"),
                                 QStringLiteral("Droid Sans Fallback")};

struct Kind {
    QStringList names;   // as the windows spell them
    QStringList faces;   // what draws them
};

QList<Kind> Kinds() {
    const QStringList songThenOthers = kSongFaces + kMingFaces + kHeiFaces;
    const QStringList mingThenOthers = kMingFaces + kSongFaces + kHeiTwFaces;
    return {
        // Song, and FangSong, whose nearest free kin is a Song face.
        {{QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
          QStringLiteral("仿宋"), QStringLiteral("仿宋_GB2312"), QStringLiteral("FangSong"),
          QStringLiteral("FangSong_GB2312")},
         songThenOthers},
        // Ming, the Song style of the Traditional-Chinese system, in its
        // Traditional and Simplified spellings.
        {{QStringLiteral("MingLiU"), QStringLiteral("PMingLiU"), QStringLiteral("MingLiU_HKSCS"),
          QStringLiteral("細明體"), QStringLiteral("新細明體"), QStringLiteral("细明体"), QStringLiteral("新细明体"),
          QStringLiteral("細明體_HKSCS")},
         mingThenOthers},
        // Kai of the Simplified-Chinese system.
        {{QStringLiteral("楷体"), QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi"), QStringLiteral("KaiTi_GB2312")},
         kKaiFaces + songThenOthers},
        // Kai of the Traditional-Chinese system.
        {{QStringLiteral("標楷體"), QStringLiteral("标楷体"), QStringLiteral("DFKai-SB")}, kKaiTwFaces + mingThenOthers},
        // Hei.
        {{QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei")},
         kHeiFaces + kSongFaces + kMingFaces},
        {{QStringLiteral("微軟正黑體"), QStringLiteral("微软正黑体"), QStringLiteral("黑體"),
          QStringLiteral("Microsoft JhengHei")},
         kHeiTwFaces + kMingFaces + kSongFaces},
    };
}

}  // namespace

void InitApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Qorvela"));
    // Windows close by the program's own rules (unloading), not because the
    // last one shown was hidden.
    QApplication::setQuitOnLastWindowClosed(false);

    // The program's own substitutions, so the windows look the same whatever
    // the user's font settings prefer.
    for (const Kind& kind : Kinds())
        for (const QString& name : kind.names) QFont::insertSubstitutions(name, kind.faces);

    // Western names: a Latin font of the same kind, then, for the Chinese
    // characters in their captions, the Song face a Simplified-Chinese system
    // links them to.
    const QStringList sans = QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")} +
                             kSongFaces + kMingFaces + kHeiFaces;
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
