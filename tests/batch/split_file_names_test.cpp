// Splitting the text a multiple-selection dialog hands back.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "batch/ModDlgSelectFileInfo.h"
#include "platform/Dialogs.h"

using ModDlgSelectFileInfo::FileSelection;
using ModDlgSelectFileInfo::SplitFileNames;

namespace {

// Case texts write NUL as a vertical bar because a NUL would end the C string. For example,
// "/d|a|b" becomes /d, NUL, a, NUL, b.
QString Nul(const char* s) {
    QString t = QString::fromUtf8(s);
    t.replace(QLatin1Char('|'), QChar(0));
    return t;
}

// Names are read from 1 to Count because the array's element 0 is left unused.
QStringList NamesOf(const FileSelection& s) {
    QStringList names;
    for (int i = 1; i <= s.Count; ++i) names << s.Names[i];
    return names;
}

// One split case: the dialog's text, the current folder passed in, and the expected count, folder
// (with trailing separator) and names in order.
struct SplitCase {
    const char* label;
    const char* fileName;  // "|" stands for NUL
    const char* current;
    int count;
    const char* folder;
    QStringList names;
};
// Failures name the case, not its bytes.
inline void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.label; }


class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, GivesFolderAndNames) {
    const SplitCase& c = GetParam();
    // No answers are queued, so any prompt would be recorded; the empty check below shows that
    // successful splits ask nothing.
    platform::ScriptedDialogs dialogs;
    const FileSelection s = SplitFileNames(Nul(c.fileName), QString::fromUtf8(c.current));
    EXPECT_EQ(s.Count, c.count);
    EXPECT_EQ(s.Folder, QString::fromUtf8(c.folder));
    EXPECT_EQ(NamesOf(s), c.names);
    // Element 0 is never filled; the array holds 0..Count.
    EXPECT_EQ(s.Names.size(), static_cast<std::size_t>(c.count) + 1);
    EXPECT_TRUE(s.Names[0].isEmpty());
    EXPECT_TRUE(dialogs.Asked().empty());
}

// With no NUL, the name is the text after the current folder's length plus one separator, so
// /data/a.txt against /docs still gives a.txt. With NULs, the part before the first NUL is the
// folder and each later part is a name, empty parts included.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    testing::Values(
        SplitCase{"OneFile", "/docs/a.txt", "/docs", 1, "/docs/", {"a.txt"}},
        SplitCase{"OneFileInTheRoot", "/a.txt", "/", 1, "/", {"a.txt"}},
        SplitCase{"TwoFiles", "/docs|a.txt|b.txt", "/docs", 2, "/docs/", {"a.txt", "b.txt"}},
        SplitCase{"TrailingNulGivesAnEmptyName", "/docs|a.txt|b.txt|", "/docs", 3, "/docs/", {"a.txt", "b.txt", ""}},
        SplitCase{"TwoNulsInARowGiveAnEmptyName", "/docs|a.txt||b.txt", "/docs", 3, "/docs/", {"a.txt", "", "b.txt"}},
        SplitCase{"TwoFilesInTheRoot", "/|a.txt|b.txt", "/", 2, "/", {"a.txt", "b.txt"}},
        // A current folder that is a shorter leading part of the chosen one:
        // the name keeps the rest of the path, and folder + name still hold.
        SplitCase{"ShorterCurrentFolderKeepsTheRestInTheName", "/docs/sub/a.txt", "/docs", 1, "/docs/", {"sub/a.txt"}},
        // One that is not a leading part gives wrong names (reported later as
        // missing files).
        SplitCase{"UnrelatedCurrentFolderGivesWrongNames", "/data/a.txt", "/docs", 1, "/docs/", {"a.txt"}},
        SplitCase{"ChineseFolderAndName", "/docs/我的/中文.txt", "/docs/我的", 1, "/docs/我的/", {"中文.txt"}},
        SplitCase{"TextEqualToTheFolderGivesOneEmptyName", "/docs", "/docs", 1, "/docs/", {""}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.label); });

// When the current folder is longer than the text, the split shows a critical error box and
// returns a record with no folder, a zero count and no names at all, not even element 0.
TEST(SplitFileNames, CurrentFolderLongerThanTheTextFailsWithItsMessageAndAnEmptyRecord) {
    platform::ScriptedDialogs dialogs;
    dialogs.Answer(platform::DialogAnswer::Button(platform::vbOK));
    const FileSelection s = SplitFileNames(QStringLiteral("/a"), QStringLiteral("/a/long/folder"));
    EXPECT_EQ(s.Count, 0);
    EXPECT_TRUE(s.Folder.isEmpty());
    EXPECT_TRUE(s.Names.empty());
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].prompt, QStringLiteral("执行错误！"));
    EXPECT_EQ(dialogs.Asked()[0].title, QStringLiteral("错误"));
    EXPECT_EQ(dialogs.Asked()[0].style, platform::vbCritical | platform::vbOKOnly);
}

// A text of 40000 one-letter names, more than Count is built to hold, fails in the same way with
// an error prompt and an empty record.
TEST(SplitFileNames, MoreNamesThanTheCountHoldsIsAFailure) {
    platform::ScriptedDialogs dialogs;
    QString text = QStringLiteral("/d");
    for (int i = 0; i < 40000; ++i) text += QChar(0) + QStringLiteral("x");
    const FileSelection s = SplitFileNames(text, QStringLiteral("/d"));
    EXPECT_EQ(s.Count, 0);
    EXPECT_TRUE(s.Names.empty());
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].prompt, QStringLiteral("执行错误！"));
}

// The text passed in must be unchanged after the split, even though splitting works on its NUL
// separators.
TEST(SplitFileNames, LeavesItsInputAlone) {
    const QString text = Nul("/docs|a.txt|b.txt");
    const QString copy = text;
    (void)SplitFileNames(text, QStringLiteral("/docs"));
    EXPECT_EQ(text, copy);
}

struct FolderCase {
    const char* label;
    const char* fileName;
    const char* folder;
};
// Failures name the case, not its bytes.
inline void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.label; }

class DialogFolderTest : public testing::TestWithParam<FolderCase> {};
// The dialog folder is the part before the first NUL or, with no NUL, the chosen file's parent
// folder. It is kept exactly as spelled, so a link path is not resolved and the root stays a
// single slash.
TEST_P(DialogFolderTest, IsTheFolderAsTheDialogSpelledIt) {
    EXPECT_EQ(ModDlgSelectFileInfo::DialogFolder(Nul(GetParam().fileName)), QString::fromUtf8(GetParam().folder));
}
INSTANTIATE_TEST_SUITE_P(Cases, DialogFolderTest,
                         testing::Values(FolderCase{"OneFile", "/docs/a.txt", "/docs"},
                                         FolderCase{"OneFileInTheRoot", "/a.txt", "/"},
                                         FolderCase{"SeveralFiles", "/link/sub|a.txt|b.txt", "/link/sub"},
                                         FolderCase{"SeveralFilesInTheRoot", "/|a|b", "/"}),
                         [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.label); });

}  // namespace
