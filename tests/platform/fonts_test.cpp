// The Chinese font names the windows use resolve to free faces of the same
// kind (the packages come from scripts/setup), and no name is left without a
// Chinese face when one of those packages is missing.
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A face's family name paired with the package that provides it. The second test compares the
// package with PackageOf, and the first names it when the face is missing.
struct Face {
    const char* family;
    const char* package;
};
// Both UMing families come from one package, as do both UKai families. So a name's fallback must
// come from another package, not just another family.
const Face kSongCn{"AR PL UMing CN", "fonts-arphic-uming"};
const Face kMingTw{"AR PL UMing TW", "fonts-arphic-uming"};
const Face kKaiCn{"AR PL UKai CN", "fonts-arphic-ukai"};
const Face kKaiTw{"AR PL UKai TW", "fonts-arphic-ukai"};
const Face kHei{"WenQuanYi Micro Hei", "fonts-wqy-microhei"};

struct Case {
    const char16_t* name;
    Face face;
};
// Each name the windows ask for, with the face it must resolve to. Several names share one face.
const Case kCases[] = {
    {u"宋体", kSongCn},       {u"新宋体", kSongCn},     {u"SimSun", kSongCn},   {u"NSimSun", kSongCn},
    {u"PMingLiU", kMingTw},   {u"MingLiU", kMingTw},    {u"細明體", kMingTw},   {u"新細明體", kMingTw},
    {u"细明体", kMingTw},     {u"新细明体", kMingTw},   {u"楷体", kKaiCn},      {u"楷体_GB2312", kKaiCn},
    {u"KaiTi", kKaiCn},       {u"標楷體", kKaiTw},      {u"标楷体", kKaiTw},    {u"DFKai-SB", kKaiTw},
    {u"黑体", kHei},          {u"SimHei", kHei},        {u"微軟正黑體", kHei},  {u"微软雅黑", kHei},
};

// Which package a face comes from, by its family name.
QString PackageOf(const QString& family) {
    // Matching by prefix maps any family beginning "AR PL UMing" to fonts-arphic-uming, whatever
    // its region suffix.
    if (family.startsWith(QLatin1String("AR PL UMing"))) return QStringLiteral("fonts-arphic-uming");
    if (family.startsWith(QLatin1String("AR PL UKai"))) return QStringLiteral("fonts-arphic-ukai");
    if (family.startsWith(QLatin1String("WenQuanYi Micro Hei"))) return QStringLiteral("fonts-wqy-microhei");
    // An unknown family comes back as its own name, so it never equals a case's package and counts
    // as another package.
    return family;
}

// True when the database lists either Chinese writing system for the family. A family it does not
// know gives an empty list, so the result is false.
bool DrawsChinese(const QString& family) {
    const auto systems = QFontDatabase::writingSystems(family);
    return systems.contains(QFontDatabase::SimplifiedChinese) || systems.contains(QFontDatabase::TraditionalChinese);
}

}  // namespace

TEST(FontKinds, EachNamedFontResolvesToAFreeFaceOfItsKind) {
    for (const Case& c : kCases) {
        const QString name = QString::fromUtf16(c.name);
        const QString face = QString::fromLatin1(c.face.family);
        // A missing face is reported once for the name and its sizes are skipped. Otherwise
        // QFontInfo would report some fallback, giving one extra mismatch per size.
        if (!QFontDatabase::hasFamily(face)) {
            ADD_FAILURE() << "the face " << face.toStdString() << " for " << name.toStdString()
                          << " is not installed: install the package " << c.face.package
                          << " (scripts/setup lists it)";
            continue;
        }
        for (const double points : {9.0, 9.75, 10.5}) {
            // A new font at each size, so the name is matched afresh every time.
            QFont font(name);
            font.setPointSizeF(points);
            // QFontInfo gives the family actually matched after substitution, not the name that
            // was asked for.
            EXPECT_EQ(QFontInfo(font).family().toStdString(), face.toStdString()) << name.toStdString() << " at " << points << " points";
        }
    }
}

TEST(FontKinds, EveryNamedFontHasAChineseFaceFromAnotherPackageBehindIt) {
    for (const Case& c : kCases) {
        const QString name = QString::fromUtf16(c.name);
        const QString own = QString::fromLatin1(c.face.package);
        QStringList others;
        // Only substitutes registered for this name count, and only those installed, from another
        // package and able to draw Chinese.
        for (const QString& family : QFont::substitutes(name))
            if (QFontDatabase::hasFamily(family) && PackageOf(family) != own && DrawsChinese(family)) others << family;
        EXPECT_FALSE(others.isEmpty()) << name.toStdString() << " would lose its Chinese face without " << c.face.package;
    }
}

TEST(FontKinds, WesternNamesDrawChineseCharactersInAChineseFace) {
    for (const char* name : {"Arial", "MS Sans Serif", "Tahoma"}) {
        QFont font(QString::fromLatin1(name));
        font.setPointSizeF(9);
        QTextLayout layout(QStringLiteral("中文"), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        // After endLayout the text is split into glyph runs, one for each raw font that draws part
        // of it.
        const QList<QGlyphRun> runs = layout.glyphRuns();
        ASSERT_FALSE(runs.isEmpty()) << name;
        // The Song face that a Simplified-Chinese system links them to.
        for (const QGlyphRun& run : runs) {
            const QString family = run.rawFont().familyName();
            // Compared without regard to case, so the family must match but its capitalisation
            // need not.
            EXPECT_EQ(family.compare(QLatin1String(kSongCn.family), Qt::CaseInsensitive), 0)
                << name << " draws Chinese in " << family.toStdString();
        }
    }
}
