// The batch run: what it writes, renames, asks and lists, and what it never
// destroys.
#include <sys/stat.h>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "BatchFixture.h"
#include "codepage/Codepage.h"
#include "engine/Module2.h"
#include "mainwindow/TextWork.h"
#include "platform/RichTextBox.h"
#include "tests/support/FullDisk.h"

namespace {

using platform::DialogAnswer;
// Shorthands for the button codes that a scripted dialog hands back. Every answer queued in the
// cases below is one of these two codes.
constexpr int kYes = platform::vbYes;
constexpr int kNo = platform::vbNo;

// The caption Label5 shows once a run has gone through its list. A run stopped by a check before
// the loop leaves the caption it found, so comparing against this text tells the two apart.
const QString kEnd = QStringLiteral("转换结束！");

// ---- Contents converted into another folder -------------------------------------

struct ContentsCase {
    const char* name;        // source name; the copy has the same name
    // The bytes written as the source in src/ before the run.
    QByteArray in;
    // Put into Combo2 as it stands. The run chooses its conversion from this text; a text naming
    // no direction copies the bytes unchanged (the t.txt case).
    const char* direction;
    QByteArray expected;     // the copy's bytes
};
// Failures name the case, not its bytes.
inline void PrintTo(const ContentsCase& c, std::ostream* os) { *os << c.name; }


// Each parameter runs on a fresh fixture: both windows are reloaded and there is a new temporary
// folder with src/ and out/.
class ContentsTest : public BatchTest, public testing::WithParamInterface<ContentsCase> {};

// Contents only, names off, target out/. No answers are queued, and the run is expected to ask
// nothing, so an unexpected question shows up in the prompts check.
TEST_P(ContentsTest, WritesTheConvertedCopyAndListsIt) {
    const ContentsCase& c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    Write(src + name, c.in);
    Prepare({src + name}, out, QString::fromUtf8(c.direction), true, false);
    // Records every message box asked from here on; Prompts() keeps only the message boxes.
    platform::ScriptedDialogs dialogs;
    batch.Command4_Click();
    EXPECT_EQ(Read(out + name), c.expected);
    EXPECT_EQ(Read(src + name), c.in) << "the source stays";
    EXPECT_EQ(Items(batch.List2), QStringList({out + name}));
    EXPECT_EQ(batch.Label5.Caption(), kEnd);
    EXPECT_EQ(Prompts(dialogs), QStringList());
    // A completed contents run leaves Mod::BatchMode at 2; the value is pinned here for every
    // case.
    EXPECT_EQ(Mod::BatchMode, 2);
}

// A page whose declaration names gb2312, followed by the GBK sample and a line break. The expected
// copies show the declaration switched to big5 while the text is converted.
const QByteArray kGbPage = "<meta charset=gb2312>" + kGbk + "\r\n";
const QByteArray kBig5Page = "<meta charset=big5>" + kBig5 + "\r\n";
// Tag and charset name in upper case. The expected copy keeps "<META charset=" but writes "big5"
// in lower case, so the declaration is found whatever its case and the new name is written as the
// run spells it.
const QByteArray kGbPageUpper = "<META charset=GB2312>" + kGbk;

// The .txt case s.txt holds only an ASCII declaration and comes out unchanged: only web page names
// get the rewrite. The r.htm case shows that the internal-code direction turns the declaration
// into codes like any other text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentsTest,
    testing::Values(
        ContentsCase{"a.txt", kGbk + "\r\nabc\n", "GBK简->BIG5", kBig5 + "\r\nabc\n"},
        ContentsCase{"b.txt", kBig5, "BIG5->GBK繁", QByteArray::fromHex("ba86f377d6d0cec4")},
        ContentsCase{"c.txt", "ab\r\n", "字符->内码", "61620D0A"},
        ContentsCase{"d.txt", "61620D0A", "内码->字符", "ab\r\n"},
        ContentsCase{"empty.txt", "", "内码->字符", ""},
        // Web pages get their declaration rewritten in the four GBK/BIG5
        // directions, and only there.
        ContentsCase{"p.htm", kGbPage, "GBK简->BIG5", kBig5Page},
        ContentsCase{"p.html", kGbPage, "GBK繁->BIG5", kBig5Page},
        ContentsCase{"p.shtml", kGbPageUpper, "GBK简->BIG5", "<META charset=big5>" + kBig5},
        ContentsCase{"q.htm", kBig5Page, "BIG5->GBK简", "<meta charset=gb2312>" + kGbk + "\r\n"},
        ContentsCase{"q.html", kBig5Page, "BIG5->GBK繁",
                     "<meta charset=gb2312>" + QByteArray::fromHex("ba86f377d6d0cec4") + "\r\n"},
        ContentsCase{"r.htm", "<meta charset=gb2312>ab", "字符->内码", "3C6D65746120636861727365743D6762323331323E6162"},
        ContentsCase{"s.txt", "<meta charset=gb2312>", "GBK简->BIG5", "<meta charset=gb2312>"},
        // A direction text that names no direction copies the contents as they are.
        ContentsCase{"t.txt", kGbk + "\xff", "GBK->XYZ", kGbk + "\xff"}),
    [](const testing::TestParamInfo<ContentsCase>& info) {
        // Test names may hold only letters, digits and underscores, so each dot of the file name
        // becomes an underscore: "p.shtml" names its case "p_shtml".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == '.') ch = '_';
        return name;
    });

// The written copy must still be RTF. Read back through RichTextBox and encoded in code page 936,
// its text must begin with the BIG5 bytes: the converted bytes are held as text, not as RTF
// escapes.
TEST_F(BatchTest, AnRtfSourceIsSavedAsRtfHoldingTheConvertedText) {
    // The eight \' escapes spell out the bytes of kGbk in RTF's hex form, under code page 936 and
    // charset 134.
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0\\b " +
                           QByteArray("\\'bc\\'f2\\'cc\\'e5\\'d6\\'d0\\'ce\\'c4") + "\\par}";
    Write(src + "a.rtf", rtf);
    Prepare({src + "a.rtf"}, out, kGbkToBig5, true, false);
    batch.Command4_Click();
    const QByteArray written = Read(out + "a.rtf");
    EXPECT_TRUE(written.startsWith("{\\rtf")) << written.toStdString();
    platform::RichTextBox box;
    ASSERT_TRUE(box.LoadFile(out + "a.rtf"));
    // Eight bytes are the four double-byte characters of the sample.
    EXPECT_EQ(codepage::encode936(box.Text()).substr(0, 8), kBig5.toStdString());
}

// RTF is recognised by what the file holds. Its copy's format, however, follows the source's name:
// RTF inside a .txt comes out as plain text.
TEST_F(BatchTest, RtfIsReadByItsContentsAndWrittenByTheSourcesName) {
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0\\b " +
                           QByteArray("\\'bc\\'f2\\'cc\\'e5\\'d6\\'d0\\'ce\\'c4") + "\\par}";
    Write(src + "r.txt", rtf);    // RTF inside, a text file by name
    Write(src + "keep.rtf", rtf);
    Prepare({src + "r.txt"}, out, kGbkToBig5, true, false);
    batch.Command4_Click();
    // The .txt copy begins with the converted bytes themselves, with no RTF header before them.
    EXPECT_TRUE(Read(out + "r.txt").startsWith(kBig5)) << Read(out + "r.txt").toStdString();
    // A direction that names none keeps the document as loaded, formatting
    // included.
    Prepare({src + "keep.rtf"}, out, QStringLiteral("none"), true, false);
    batch.Command4_Click();
    platform::RichTextBox box;
    ASSERT_TRUE(box.LoadFile(out + "keep.rtf"));
    EXPECT_EQ(codepage::encode936(box.Text()).substr(0, 8), kGbk.toStdString());
    // Selects the first two characters; the source's \b makes them bold, and SelBold must still
    // report true after the save.
    box.SetSelStart(0);
    box.SetSelLength(2);
    EXPECT_EQ(box.SelBold(), std::optional<bool>(true));
}

// Names and contents both go to internal codes. The copy lands under the converted name, and
// SourceName and TargetName hold the last file's two names.
TEST_F(BatchTest, NamesAndContentsToInternalCodes) {
    Write(src + "a.txt", "ab");
    Prepare({src + "a.txt"}, out, QStringLiteral("字符->内码"), true, true);
    batch.Command4_Click();
    // "ab" becomes "6162", with no line break in the source and none added.
    EXPECT_EQ(Read(out + "612E747874"), QByteArray("6162"));
    EXPECT_EQ(Items(batch.List2), QStringList({out + "612E747874"}));
    EXPECT_EQ(batch.SourceName, QStringLiteral("a.txt"));
    EXPECT_EQ(batch.TargetName, QStringLiteral("612E747874"));
}

// Even under a converted name that has no extension, an RTF source is written as RTF.
TEST_F(BatchTest, AnRtfSourceKeepsRtfUnderAConvertedName) {
    Write(src + "a.rtf", "{\\rtf1 ab\\par}");
    Prepare({src + "a.rtf"}, out, QStringLiteral("字符->内码"), true, true);
    batch.Command4_Click();
    EXPECT_TRUE(Read(out + "612E727466").startsWith("{\\rtf"));
}

// Names only: each file is renamed in its own folder and out/ is never written. Text1 is left
// holding the folder of the last entry.
TEST_F(BatchTest, NamesOnlyRenamesInPlaceAndLeavesTheLastFolderInTheTargetFolder) {
    QDir(root).mkdir(QStringLiteral("other"));
    const QString other = root + "other/";
    Write(src + "a.txt", "a");
    Write(other + "b", "b");
    Prepare({src + "a.txt", other + "b"}, out, QStringLiteral("字符->内码"), false, true);
    // Set beforehand so the check below proves the run itself wrote the end caption.
    batch.Label5.SetCaption(QStringLiteral("old"));
    platform::ScriptedDialogs dialogs;
    batch.Command4_Click();
    EXPECT_EQ(Read(src + "612E747874"), QByteArray("a"));
    EXPECT_EQ(Read(other + "62"), QByteArray("b"));
    // The rename moves the file; no copy stays under the old name.
    EXPECT_FALSE(QFileInfo::exists(src + "a.txt"));
    EXPECT_FALSE(QFileInfo::exists(other + "b"));
    EXPECT_EQ(Items(batch.List2), QStringList({src + "612E747874", other + "62"}));
    EXPECT_EQ(batch.Text1.Text(), other);
    EXPECT_EQ(batch.Label5.Caption(), kEnd);
    EXPECT_EQ(Prompts(dialogs), QStringList());
    // With contents off, the target folder only ends up displaced in Text1; nothing is created
    // inside it.
    EXPECT_TRUE(QDir(out).isEmpty()) << "nothing is written into the target folder";
}

// ---- The same-folder question -----------------------------------------------------

struct SameFolderCase {
    const char* label;
    const char* target;       // relative to the temporary folder
    // Button codes queued in the order the questions come. Each case expects all of them used, so
    // a missing question fails the Remaining check.
    std::vector<int> answers;
    QStringList questions;    // "Q" the overwrite question, "ALL" its follow-up, "GIVEUP" the other
    bool converted;           // the three sources converted in place
};
// Failures name the case, not its bytes.
inline void PrintTo(const SameFolderCase& c, std::ostream* os) { *os << c.label; }


class SameFolderTest : public BatchTest, public testing::WithParamInterface<SameFolderCase> {};

// The entries put other/d.txt between the same-folder files, so whatever the earlier answers
// settled must still hold after a file from another folder. The cases show the rules. Yes then Yes
// to all overwrites every source. A No offers the give-up follow-up; Yes to it drops every later
// same-folder file. No to both asks each later file again, without follow-ups.
TEST_P(SameFolderTest, AsksAndOverwritesOnlyAfterYes) {
    const SameFolderCase& c = GetParam();
    // "link" points at src, giving the Link cases another spelling of the source folder.
    ASSERT_TRUE(QFile::link(root + "src", root + "link"));
    QDir(root).mkdir(QStringLiteral("other"));
    const QString other = root + "other/";
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) Write(src + n, kGbk);
    Write(other + "d.txt", kGbk);
    // The target is one spelling of src, taken from the case.
    Prepare({src + "a.txt", src + "b.txt", other + "d.txt", src + "c.txt"}, root + QString::fromUtf8(c.target),
            kGbkToBig5, true, false);
    platform::ScriptedDialogs dialogs;
    for (int a : c.answers) dialogs.Answer(DialogAnswer::Button(a));
    batch.Command4_Click();

    QStringList asked;
    // Reduces each prompt to a token. The overwrite question carries the file's path between its
    // warning line and its last sentence, so only its start and end are compared.
    for (const QString& p : Prompts(dialogs)) {
        if (p.startsWith(QStringLiteral("警告！\r\n"))) {
            asked << "Q";
            EXPECT_TRUE(p.endsWith(QStringLiteral("与源文件在同一目录中！\r\n如果继续则会覆盖源文件,覆盖吗？")));
        } else if (p == QStringLiteral("所有文件都覆盖保存吗？")) {
            asked << "ALL";
        } else if (p == QStringLiteral("所有同目录文件都放弃吗？")) {
            asked << "GIVEUP";
        } else {
            asked << p;
        }
    }
    EXPECT_EQ(asked, c.questions);
    // Every queued answer was taken, so no expected question was skipped.
    EXPECT_EQ(dialogs.Remaining(), 0);
    for (const char* n : {"a.txt", "b.txt", "c.txt"})
        EXPECT_EQ(Read(src + n), c.converted ? kBig5 : kGbk) << n;
    // The file of another folder is converted whatever the answers.
    EXPECT_EQ(Read(src + "d.txt"), kBig5);
    // The run only reads the other folder's source, so it keeps its GBK bytes.
    EXPECT_EQ(Read(other + "d.txt"), kGbk);
}

// The Link, DotDot and DoubleSlash targets name src/ in other ways: through a symbolic link,
// through out/.., and with doubled separators (root already ends in "/", so that target holds
// "//src//"). They must still be seen as the source's folder. Targets without the final separator
// ("src", "link") ask the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, SameFolderTest,
    testing::Values(SameFolderCase{"YesYes", "src/", {kYes, kYes}, {"Q", "ALL"}, true},
                    SameFolderCase{"NoYes", "src/", {kNo, kYes}, {"Q", "GIVEUP"}, false},
                    SameFolderCase{"NoNo", "src/", {kNo, kNo, kNo, kNo}, {"Q", "GIVEUP", "Q", "Q"}, false},
                    SameFolderCase{"YesNoThenYes", "src", {kYes, kNo, kYes, kYes}, {"Q", "ALL", "Q", "Q"}, true},
                    // Other spellings of the same folder ask just the same.
                    SameFolderCase{"Link", "link/", {kNo, kYes}, {"Q", "GIVEUP"}, false},
                    SameFolderCase{"DotDot", "out/../src/", {kNo, kYes}, {"Q", "GIVEUP"}, false},
                    SameFolderCase{"DoubleSlash", "/src//", {kNo, kYes}, {"Q", "GIVEUP"}, false},
                    SameFolderCase{"LinkYesYes", "link", {kYes, kYes}, {"Q", "ALL"}, true}),
    [](const testing::TestParamInfo<SameFolderCase>& info) { return std::string(info.param.label); });

// A bare "src" is resolved against the current folder, so that folder is set to the temporary one
// for the run and set back at the end.
TEST_F(BatchTest, ARelativeSpellingOfTheSourceFolderAsksToo) {
    Write(src + "a.txt", kGbk);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root));
    Prepare({src + "a.txt"}, QStringLiteral("src"), kGbkToBig5, true, false);
    platform::ScriptedDialogs dialogs;
    dialogs.Answer(DialogAnswer::Button(kNo)).Answer(DialogAnswer::Button(kYes));
    batch.Command4_Click();
    // The overwrite question and its give-up follow-up: No, then Yes to giving up.
    EXPECT_EQ(Prompts(dialogs).size(), 2u);
    EXPECT_EQ(Read(src + "a.txt"), kGbk);
    QDir::setCurrent(before);
}

// The converted name differs from the source's, so the copy goes beside it under the new name: no
// file is overwritten and nothing is asked.
TEST_F(BatchTest, WithNamesConvertedTheQuestionIsNotAskedWhenTheNameChanges) {
    Write(src + "a.txt", "ab");
    Prepare({src + "a.txt"}, src, QStringLiteral("字符->内码"), true, true);
    platform::ScriptedDialogs dialogs;
    batch.Command4_Click();
    EXPECT_EQ(Prompts(dialogs), QStringList());
    EXPECT_EQ(Read(src + "612E747874"), QByteArray("6162"));
    // The source stays under its own name, next to its converted copy.
    EXPECT_EQ(Read(src + "a.txt"), QByteArray("ab"));
}

// A name of plain ASCII comes out of the GBK-to-BIG5 pass unchanged, so the copy would land on the
// source itself. That is still asked about, and two Noes keep the source's bytes.
TEST_F(BatchTest, WithNamesConvertedToThemselvesTheSourceIsStillOnlyOverwrittenAfterYes) {
    Write(src + "a.txt", kGbk);
    Prepare({src + "a.txt"}, src, kGbkToBig5, true, true);
    platform::ScriptedDialogs dialogs;
    dialogs.Answer(DialogAnswer::Button(kNo)).Answer(DialogAnswer::Button(kNo));
    batch.Command4_Click();
    ASSERT_EQ(Prompts(dialogs).size(), 2u);
    EXPECT_TRUE(Prompts(dialogs)[0].startsWith(QStringLiteral("警告！")));
    EXPECT_EQ(Read(src + "a.txt"), kGbk);
}

// The same-folder question comes before the type check. Yes to it, then No to the follow-up, and
// only then does the third message refuse the .doc file, which keeps its bytes.
TEST_F(BatchTest, ARefusedFileInTheTargetFolderIsAskedAboutFirstThenRefused) {
    Write(src + "x.doc", "x");
    Prepare({src + "x.doc"}, src, kGbkToBig5, true, false);
    platform::ScriptedDialogs dialogs;
    dialogs.Answer(DialogAnswer::Button(kYes)).Answer(DialogAnswer::Button(kNo));
    batch.Command4_Click();
    const QStringList prompts = Prompts(dialogs);
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[2], QStringLiteral("x.doc不能批量转换！跳过此文件！"));
    EXPECT_EQ(Read(src + "x.doc"), QByteArray("x"));
}

// ---- Files already at a target name -------------------------------------------------

const QString kExistingSuffix = QStringLiteral("\r\n目标文件已存在，覆盖吗？");
// Appended to a List2 line when a file already at the target name was kept after a No.
const QString kKept = QStringLiteral("  (目标文件已存在，已跳过)");

// The questions of a run in short: "R <path>" the question about a file
// already at the target name (path relative to the temporary folder), "RALL"
// and "SALL" its two follow-ups, "Q", "ALL" and "GIVEUP" the same-folder
// questions; anything else as it was asked.
QStringList Questions(const QStringList& prompts, const QString& root) {
    // Turns prompts into short tokens, stripping both the root prefix and the question's suffix.
    // With root "/t/", the prompt "/t/out/a.txt" followed by the suffix gives "R out/a.txt": mid
    // starts at root's length and takes what lies before the suffix.
    QStringList asked;
    for (const QString& p : prompts) {
        // Only prompts that begin with root are shortened; a path elsewhere falls through to the
        // later tests.
        if (p.endsWith(kExistingSuffix) && p.startsWith(root))
            asked << "R " + p.mid(root.size(), p.size() - root.size() - kExistingSuffix.size());
        else if (p == QStringLiteral("所有已存在的目标文件都覆盖吗？"))
            asked << "RALL";
        else if (p == QStringLiteral("所有已存在的目标文件都跳过吗？"))
            asked << "SALL";
        else if (p.startsWith(QStringLiteral("警告！\r\n")))
            asked << "Q";
        else if (p == QStringLiteral("所有文件都覆盖保存吗？"))
            asked << "ALL";
        else if (p == QStringLiteral("所有同目录文件都放弃吗？"))
            asked << "GIVEUP";
        else
            asked << p;
    }
    return asked;
}

// ---- Enter on the real questions ---------------------------------------------------

// Answers the real message boxes as a hurried person would: each entry of
// `keys` is "Enter" (the box's default button) or "Yes" (a click on 是).
// Boxes beyond the script are cancelled, so a test never hangs.
class RealBoxAnswers {
public:
    // A 10 ms timer polls for visible message boxes. The real boxes run their own modal loops, and
    // those loops fire the timer. The timer is a member, so polling stops when the object goes.
    explicit RealBoxAnswers(QStringList keys) : keys_(std::move(keys)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start(10);
    }
    // The texts of the boxes answered, in the order they were met.
    QStringList prompts;

private:
    // Answers at most one box per tick: the return after the first unanswered box leaves any other
    // for the next tick.
    void Poll() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // A box is answered once; the next may well reuse its address.
            if (!box || !box->isVisible() || box->property("answered").toBool()) continue;
            box->setProperty("answered", true);
            prompts << box->text();
            // Each box takes the next key. Once the keys run out, the key is empty and the box is
            // cancelled.
            const QString key = keys_.isEmpty() ? QString() : keys_.takeFirst();
            if (key == QLatin1String("Enter")) {
                // Return goes to the box's focused widget, or to the box itself when nothing has
                // focus, so whichever button is the default takes it.
                QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
                QTest::keyClick(focus, Qt::Key_Return);
            } else if (key == QLatin1String("Yes")) {
                // Clicks the button labelled 是(&Y), the box's Yes.
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == QStringLiteral("是(&Y)")) b->click();
            } else {
                // Cancels the box, as when the script holds no key for it.
                box->reject();
            }
            return;
        }
    }
    QStringList keys_;
    QTimer poll_;
};

struct EnterCase {
    const char* label;
    std::vector<std::pair<const char*, QByteArray>> before;  // relative to the temporary folder
    std::vector<const char*> entries;                         // relative to the temporary folder
    const char* target;                                       // relative to the temporary folder
    // One key per box, in order: "Enter" or "Yes".
    QStringList keys;
    QStringList questions;                                    // as Questions() gives them
    std::vector<std::pair<const char*, QByteArray>> after;    // bytes afterwards
};
// Failures name the case, not its bytes.
inline void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.label; }

class EnterTest : public BatchTest, public testing::WithParamInterface<EnterCase> {};

// Real message boxes are used, so the default button each question was given is what gets pressed.
// A run answered with Enter alone must leave every file's bytes as they were.
TEST_P(EnterTest, TheDefaultButtonNeverOverwrites) {
    const EnterCase& c = GetParam();
    for (const auto& [path, bytes] : c.before) Write(root + QString::fromUtf8(path), bytes);
    QStringList entries;
    for (const char* e : c.entries) entries << root + QString::fromUtf8(e);
    Prepare(entries, root + QString::fromUtf8(c.target), kGbkToBig5, true, false);
    // Made before the run, so its timer is already running when the first box opens its loop.
    RealBoxAnswers answers(c.keys);
    batch.Command4_Click();
    EXPECT_EQ(Questions(answers.prompts, root), c.questions);
    for (const auto& [path, bytes] : c.after) EXPECT_EQ(Read(root + QString::fromUtf8(path)), bytes) << path;
}

// Enter also answers No to a follow-up that would stretch a Yes to every file: in the second case
// the Yes given to a.txt stays with a.txt. In the last case Enter keeps the user's file and then
// answers the skip-all follow-up.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnterTest,
    testing::Values(
        // Enter says No to overwriting the source, then Yes to giving up all.
        EnterCase{"SourceInTheTargetFolder", {{"src/a.txt", kGbk}, {"src/b.txt", kGbk}},
                  {"src/a.txt", "src/b.txt"}, "src/", {"Enter", "Enter"}, {"Q", "GIVEUP"},
                  {{"src/a.txt", kGbk}, {"src/b.txt", kGbk}}},
        // After a Yes for one file, Enter does not extend it to all of them.
        EnterCase{"YesForOneFileOnly", {{"src/a.txt", kGbk}, {"src/b.txt", kGbk}},
                  {"src/a.txt", "src/b.txt"}, "src/", {"Yes", "Enter", "Enter", "Enter"},
                  {"Q", "ALL", "Q", "GIVEUP"}, {{"src/a.txt", kBig5}, {"src/b.txt", kGbk}}},
        EnterCase{"ExistingTarget", {{"src/a.txt", kGbk}, {"out/a.txt", "mine"}}, {"src/a.txt"}, "out/",
                  {"Enter", "Enter"}, {"R out/a.txt", "SALL"}, {{"out/a.txt", "mine"}, {"src/a.txt", kGbk}}}),
    [](const testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.label); });

struct ExistingCase {
    const char* label;
    std::vector<std::pair<const char*, QByteArray>> before;  // files made first, relative to the temporary folder
    std::vector<const char*> entries;                         // relative to the temporary folder
    const char* target;                                       // relative to the temporary folder
    // Put into Combo2; contents are always converted.
    const char* direction;
    bool names;                                               // names converted too (contents always)
    // Button codes in the order the questions come; each case expects all of them used.
    std::vector<int> answers;
    QStringList questions;                                    // as Questions() gives them
    QStringList listed;                                       // List2, relative; "~" ends a skipped line
    std::vector<std::pair<const char*, QByteArray>> after;    // bytes afterwards
};
// Failures name the case, not its bytes.
inline void PrintTo(const ExistingCase& c, std::ostream* os) { *os << c.label; }

class ExistingTargetTest : public BatchTest, public testing::WithParamInterface<ExistingCase> {};

// Covers the question asked when a file already has the target name, its two follow-ups, and how
// kept and replaced files are listed.
TEST_P(ExistingTargetTest, IsReplacedOnlyAfterYes) {
    const ExistingCase& c = GetParam();
    // "other/" serves the cases with two sources of one name.
    QDir(root).mkdir(QStringLiteral("other"));
    for (const auto& [path, bytes] : c.before) {
        const QString file = root + QString::fromUtf8(path);
        // Makes the parent folders first, as for "out/a.txt/inside", which puts a folder at a
        // target name.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        Write(file, bytes);
    }
    QStringList entries;
    for (const char* e : c.entries) entries << root + QString::fromUtf8(e);
    Prepare(entries, root + QString::fromUtf8(c.target), QString::fromUtf8(c.direction), true, c.names);
    platform::ScriptedDialogs dialogs;
    for (int a : c.answers) dialogs.Answer(DialogAnswer::Button(a));
    batch.Command4_Click();

    EXPECT_EQ(Questions(Prompts(dialogs), root), c.questions);
    EXPECT_EQ(dialogs.Remaining(), 0);
    // Every box is titled 提示. The existing-target question is Yes/No with the second button as
    // default, so Enter answers No.
    for (const platform::AskedDialog& a : dialogs.Asked()) {
        EXPECT_EQ(a.title, QStringLiteral("提示"));
        if (a.prompt.endsWith(kExistingSuffix)) {
            EXPECT_EQ(a.style, platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2);
        }
    }
    QStringList listed;
    // A trailing "~" becomes kKept: "out/a.txt~" expects root + "out/a.txt" + kKept.
    for (const QString& l : c.listed)
        listed << root + (l.endsWith(QLatin1Char('~')) ? l.chopped(1) + kKept : l);
    EXPECT_EQ(Items(batch.List2), listed);
    for (const auto& [path, bytes] : c.after)
        EXPECT_EQ(Read(root + QString::fromUtf8(path)), bytes) << path;
    // However many files were kept, the run reaches its end.
    EXPECT_EQ(batch.Label5.Caption(), kEnd);
}

// Bytes that no conversion produces, so any write over such a file shows.
const QByteArray kMine = "the user's own file";
const QByteArray kTrad = QByteArray::fromHex("ba86f377d6d0cec4");  // 簡體中文 in GBK

// SkipAll converts c.txt without a question, since no file lies at its name, while every other
// file is kept. AskedEachTime runs Yes, No, No, No, Yes: after each refused follow-up the next
// file is asked again. In the two-sources cases the first source's copy, made in this run, is the
// existing file for the second. The last two cases ask only the same-folder questions for the
// source itself, never the existing-target one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExistingTargetTest,
    testing::Values(
        ExistingCase{"UnrelatedFileKeptOnNo",
                     {{"src/a.txt", kGbk}, {"out/a.txt", kMine}}, {"src/a.txt"}, "out/", "GBK简->BIG5", false,
                     {kNo, kNo}, {"R out/a.txt", "SALL"}, {"out/a.txt~"},
                     {{"out/a.txt", kMine}, {"src/a.txt", kGbk}}},
        ExistingCase{"UnrelatedFileReplacedOnYes",
                     {{"src/a.txt", kGbk}, {"out/a.txt", kMine}}, {"src/a.txt"}, "out/", "GBK简->BIG5", false,
                     {kYes, kNo}, {"R out/a.txt", "RALL"}, {"out/a.txt"}, {{"out/a.txt", kBig5}}},
        ExistingCase{"NoQuestionWithoutAFileThere",
                     {{"src/a.txt", kGbk}, {"out/b.txt", kMine}}, {"src/a.txt"}, "out/", "GBK简->BIG5", false,
                     {}, {}, {"out/a.txt"}, {{"out/a.txt", kBig5}, {"out/b.txt", kMine}}},
        // A folder at the target name is not replaced by a save: nothing to ask.
        ExistingCase{"AFolderThereIsNotAsked",
                     {{"src/a.txt", kGbk}, {"out/a.txt/inside", kMine}}, {"src/a.txt"}, "out/", "GBK简->BIG5",
                     false, {}, {}, {"out/a.txt  (保存失败！)"}, {{"out/a.txt/inside", kMine}}},
        ExistingCase{"ReplaceAll",
                     {{"src/a.txt", kGbk}, {"src/b.txt", kGbk}, {"src/c.txt", kGbk}, {"src/d.txt", kGbk},
                      {"out/a.txt", kMine}, {"out/b.txt", kMine}, {"out/d.txt", kMine}},
                     {"src/a.txt", "src/b.txt", "src/c.txt", "src/d.txt"}, "out/", "GBK简->BIG5", false,
                     {kYes, kYes}, {"R out/a.txt", "RALL"}, {"out/a.txt", "out/b.txt", "out/c.txt", "out/d.txt"},
                     {{"out/a.txt", kBig5}, {"out/b.txt", kBig5}, {"out/c.txt", kBig5}, {"out/d.txt", kBig5}}},
        ExistingCase{"SkipAll",
                     {{"src/a.txt", kGbk}, {"src/b.txt", kGbk}, {"src/c.txt", kGbk}, {"src/d.txt", kGbk},
                      {"out/a.txt", kMine}, {"out/b.txt", kMine}, {"out/d.txt", kMine}},
                     {"src/a.txt", "src/b.txt", "src/c.txt", "src/d.txt"}, "out/", "GBK简->BIG5", false,
                     {kNo, kYes}, {"R out/a.txt", "SALL"}, {"out/a.txt~", "out/b.txt~", "out/c.txt", "out/d.txt~"},
                     {{"out/a.txt", kMine}, {"out/b.txt", kMine}, {"out/c.txt", kBig5}, {"out/d.txt", kMine}}},
        // A No to a follow-up means: ask each time, without that follow-up.
        ExistingCase{"AskedEachTime",
                     {{"src/a.txt", kGbk}, {"src/b.txt", kGbk}, {"src/c.txt", kGbk},
                      {"out/a.txt", kMine}, {"out/b.txt", kMine}, {"out/c.txt", kMine}},
                     {"src/a.txt", "src/b.txt", "src/c.txt"}, "out/", "GBK简->BIG5", false,
                     {kYes, kNo, kNo, kNo, kYes},
                     {"R out/a.txt", "RALL", "R out/b.txt", "SALL", "R out/c.txt"},
                     {"out/a.txt", "out/b.txt~", "out/c.txt"},
                     {{"out/a.txt", kBig5}, {"out/b.txt", kMine}, {"out/c.txt", kBig5}}},
        // The copy made earlier in the run from another source of the same name
        // counts as existing.
        ExistingCase{"TwoSourcesOfOneNameSecondKept",
                     {{"src/a.txt", kGbk}, {"other/a.txt", "6162"}}, {"src/a.txt", "other/a.txt"}, "out/",
                     "GBK简->BIG5", false, {kNo, kNo}, {"R out/a.txt", "SALL"}, {"out/a.txt", "out/a.txt~"},
                     {{"out/a.txt", kBig5}}},
        ExistingCase{"TwoSourcesOfOneNameSecondReplaces",
                     {{"src/a.txt", "6162"}, {"other/a.txt", "6364"}}, {"src/a.txt", "other/a.txt"}, "out/",
                     "内码->字符", false, {kYes, kNo}, {"R out/a.txt", "RALL"}, {"out/a.txt", "out/a.txt"},
                     {{"out/a.txt", "cd"}}},
        // The name pass leads onto a file that is there already.
        ExistingCase{"ConvertedNameToInternalCodeKept",
                     {{"src/a.txt", "ab"}, {"out/612E747874", kMine}}, {"src/a.txt"}, "out/", "字符->内码", true,
                     {kNo, kNo}, {"R out/612E747874", "SALL"}, {"out/612E747874~"},
                     {{"out/612E747874", kMine}, {"src/a.txt", "ab"}}},
        ExistingCase{"ConvertedNameToInternalCodeReplaced",
                     {{"src/a.txt", "ab"}, {"out/612E747874", kMine}}, {"src/a.txt"}, "out/", "字符->内码", true,
                     {kYes, kNo}, {"R out/612E747874", "RALL"}, {"out/612E747874"}, {{"out/612E747874", "6162"}}},
        ExistingCase{"ConvertedTraditionalNameBesideItKept",
                     {{"src/简.txt", kGbk}, {"src/簡.txt", kMine}}, {"src/简.txt"}, "src/", "GBK简->GBK繁", true,
                     {kNo, kNo}, {"R src/簡.txt", "SALL"}, {"src/簡.txt~"},
                     {{"src/簡.txt", kMine}, {"src/简.txt", kGbk}}},
        ExistingCase{"ConvertedTraditionalNameBesideItReplaced",
                     {{"src/简.txt", kGbk}, {"src/簡.txt", kMine}}, {"src/简.txt"}, "src/", "GBK简->GBK繁", true,
                     {kYes, kNo}, {"R src/簡.txt", "RALL"}, {"src/簡.txt"},
                     {{"src/簡.txt", kTrad}, {"src/简.txt", kGbk}}},
        // The source itself keeps its own question, and only that one.
        ExistingCase{"TheSourceItselfAsksOnlyItsOwnQuestion",
                     {{"src/a.txt", kGbk}}, {"src/a.txt"}, "src/", "GBK简->BIG5", false, {kYes, kNo},
                     {"Q", "ALL"}, {"src/a.txt"}, {{"src/a.txt", kBig5}}},
        ExistingCase{"TheSourceItselfUnderAnUnchangedNameAsksOnlyItsOwnQuestion",
                     {{"src/a.txt", kGbk}}, {"src/a.txt"}, "src/", "GBK简->BIG5", true, {kYes, kNo},
                     {"Q", "ALL"}, {"src/a.txt"}, {{"src/a.txt", kBig5}}}),
    [](const testing::TestParamInfo<ExistingCase>& info) { return std::string(info.param.label); });

// The answers for the rest of the run last one run: the next run asks again.
TEST_F(BatchTest, TheAnswersForAllExistingTargetsLastOneRun) {
    // first answers the existing-target question, all answers its follow-up, follow is the token
    // of that follow-up, and bytes is what both copies hold afterwards.
    struct Case {
        const char* label;
        int first, all;
        const char* follow;
        QByteArray bytes;
    };
    // Replacing all leaves both copies converted; skipping all leaves both as the user's file.
    for (const Case& c : {Case{"replace all", kYes, kYes, "RALL", kBig5}, Case{"skip all", kNo, kYes, "SALL", kMine}}) {
        SCOPED_TRACE(c.label);
        // Written afresh for each variant, so skip-all again meets the user's file at both names.
        for (const char* n : {"a.txt", "b.txt"}) {
            Write(src + n, kGbk);
            Write(out + n, kMine);
        }
        Prepare({src + "a.txt", src + "b.txt"}, out, kGbkToBig5, true, false);
        // Two runs with the same lists. If the answer for all lasted beyond its run, the second
        // run would ask nothing, leave both answers queued and fail the Remaining check.
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            platform::ScriptedDialogs dialogs;
            dialogs.Answer(DialogAnswer::Button(c.first)).Answer(DialogAnswer::Button(c.all));
            batch.Command4_Click();
            EXPECT_EQ(Questions(Prompts(dialogs), root), QStringList({"R out/a.txt", c.follow}));
            EXPECT_EQ(dialogs.Remaining(), 0);
            EXPECT_EQ(Read(out + "a.txt"), c.bytes);
            EXPECT_EQ(Read(out + "b.txt"), c.bytes);
        }
    }
}

// ---- Files that are not converted -------------------------------------------------

TEST_F(BatchTest, RefusedTypesCountOnlyTheirLastThreeCharacters) {
    Write(src + "report.docx", kGbk);
    Write(src + "x.jpeg", kGbk);
    Write(src + "noext.exe", kGbk);
    Write(src + "plainzip", kGbk);
    Prepare({src + "report.docx", src + "x.jpeg", src + "noext.exe", src + "plainzip"}, out, kGbkToBig5, true,
            false);
    platform::ScriptedDialogs dialogs;
    batch.Command4_Click();
    EXPECT_EQ(Prompts(dialogs), QStringList({QStringLiteral("report.docx不能批量转换！跳过此文件！"),
                                              QStringLiteral("noext.exe不能批量转换！跳过此文件！"),
                                              QStringLiteral("plainzip不能批量转换！跳过此文件！")}));
    // Each refusal is an exclamation box with only the default button.
    EXPECT_EQ(dialogs.Asked()[0].style, platform::vbExclamation);
    EXPECT_EQ(Items(batch.List2), QStringList({out + "x.jpeg"}));
    EXPECT_EQ(Read(out + "x.jpeg"), kBig5);
    // A refused file gets no copy and no line in the result list.
    EXPECT_FALSE(QFileInfo::exists(out + "report.docx"));
}

// A missing file, a hidden one, a FIFO, a folder with a .txt name and a device all count as
// missing: each gets the missing message, in order, and nothing is read from it.
TEST_F(BatchTest, MissingHiddenFolderAndFifoSourcesAreReportedAsMissing) {
    Write(src + ".hidden.txt", kGbk);
    // A FIFO with owner read and write; opening it for reading would wait for a writer.
    ASSERT_EQ(::mkfifo((src + "pipe.txt").toLocal8Bit().constData(), 0600), 0);
    QDir(src).mkdir(QStringLiteral("sub.txt"));
    Write(src + "ok.txt", kGbk);
    const QStringList entries{src + "gone.txt", src + ".hidden.txt", src + "pipe.txt", src + "sub.txt",
                              QStringLiteral("/dev/zero"), src + "ok.txt"};
    Prepare(entries, out, kGbkToBig5, true, false);
    platform::ScriptedDialogs dialogs;
    batch.Command4_Click();  // a FIFO read would block here for ever
    QStringList expected;
    // The first five entries get the message; only ok.txt is converted.
    for (int i = 0; i < 5; ++i) expected << entries[i] + QStringLiteral("原文件不存在!");
    EXPECT_EQ(Prompts(dialogs), expected);
    EXPECT_EQ(dialogs.Asked()[0].style, platform::vbOKOnly);
    EXPECT_EQ(dialogs.Asked()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(Items(batch.List2), QStringList({out + "ok.txt"}));
    // Hidden and system entries are listed too, so no stray file in out/ escapes the check.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList({"ok.txt"}));
}

// An entry ending in "/" names a folder that exists, yet it is reported missing: the files inside
// it are not read and nothing is saved for it.
TEST_F(BatchTest, AnEntryEndingInTheSeparatorIsNeitherSavedNorListed) {
    QDir(src).mkdir(QStringLiteral("sub"));
    Write(src + "sub/inner.txt", kGbk);
    Write(src + "ok.txt", kGbk);
    Prepare({src + "sub/", src + "ok.txt"}, out, kGbkToBig5, true, false);
    platform::ScriptedDialogs dialogs;
    batch.Command4_Click();
    EXPECT_EQ(Prompts(dialogs), QStringList({src + "sub/原文件不存在!"}));
    EXPECT_EQ(Items(batch.List2), QStringList({out + "ok.txt"}));
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList({"ok.txt"}));
    EXPECT_EQ(Read(src + "sub/inner.txt"), kGbk);
}

// Names are converted too here, but "whatever" names no direction: the copy keeps both its name
// and its GBK bytes.
TEST_F(BatchTest, AnUnknownDirectionLeavesNamesAsTheyAre) {
    Write(src + "a.txt", kGbk);
    Prepare({src + "a.txt"}, out, QStringLiteral("whatever"), true, true);
    batch.Command4_Click();
    EXPECT_EQ(Read(out + "a.txt"), kGbk);
}

// ---- Checks before the loop -----------------------------------------------------------

TEST_F(BatchTest, ChecksBeforeTheRunEndItWithTheirMessages) {
    batch.Show();
    // Set before the checks to show that a failed check leaves the flag as it found it.
    batch.StopFlag = 1;
    batch.Label5.SetCaption(QStringLiteral("old"));
    platform::ScriptedDialogs dialogs;
    // A line from an earlier run; it is gone after the first, failing run.
    batch.List2.AddItem(QStringLiteral("stale"));
    Prepare({}, out, kGbkToBig5, true, false);
    batch.Command4_Click();
    EXPECT_EQ(batch.List2.ListCount(), 0) << "emptied before the checks";
    Prepare({src + "a.txt"}, QString(), kGbkToBig5, true, false);
    batch.Command4_Click();
    // A target without its separator that does not exist yet: the separator is added and the
    // folder made before the third check fails.
    Prepare({src + "a.txt"}, root + "made", kGbkToBig5, false, false);
    batch.Command4_Click();
    EXPECT_EQ(Prompts(dialogs), QStringList({QStringLiteral("请先添加文件！"), QStringLiteral("请先输入或浏览选择文件存放目录！"),
                                              QStringLiteral("请选择转换文件内容或转换文件名！")}));
    EXPECT_EQ(dialogs.Asked()[0].style, platform::vbExclamation);
    EXPECT_EQ(dialogs.Asked()[1].style, platform::vbExclamation);
    // The first two messages are exclamation boxes; the third is a plain OK box.
    EXPECT_EQ(dialogs.Asked()[2].style, platform::vbOKOnly);
    // The separator and the folder come before the last check.
    EXPECT_EQ(batch.Text1.Text(), root + "made/");
    EXPECT_TRUE(QFileInfo(root + "made").isDir());
    EXPECT_EQ(batch.StopFlag, 1) << "a failed check leaves the flag";
    EXPECT_EQ(batch.Label5.Caption(), QStringLiteral("old"));
}

// A missing target folder is made only if its parent exists. For out/x/y nothing is created, and
// the file's save fails and is listed as such.
TEST_F(BatchTest, TheTargetFolderIsMadeOneLevelDeepOnly) {
    Write(src + "a.txt", kGbk);
    Prepare({src + "a.txt"}, out + "new", kGbkToBig5, true, false);
    batch.Command4_Click();
    EXPECT_EQ(Read(out + "new/a.txt"), kBig5);
    Prepare({src + "a.txt"}, out + "x/y", kGbkToBig5, true, false);
    batch.Command4_Click();
    EXPECT_FALSE(QFileInfo::exists(out + "x"));
    ASSERT_EQ(batch.List2.ListCount(), 1);
    EXPECT_EQ(batch.List2.List(0), out + "x/y/a.txt  (保存失败！)") << "a failed save is never listed as done";
}

// ---- Interrupting and running alone -------------------------------------------------------

TEST_F(BatchTest, AnInterruptBeforeTheRunStopsItAfterItsFirstFileAndIsThenCleared) {
    for (const char* n : {"a.txt", "b.txt"}) Write(src + n, kGbk);
    Prepare({src + "a.txt", src + "b.txt"}, out, kGbkToBig5, true, false);
    batch.Command7_Click();
    batch.Command4_Click();
    EXPECT_EQ(Items(batch.List2), QStringList({out + "a.txt"}));
    EXPECT_EQ(batch.StopFlag, 0);
    EXPECT_EQ(batch.Label5.Caption(), kEnd);
    // The first run's copy is there now: replacing it takes a Yes.
    platform::ScriptedDialogs dialogs;
    // Yes replaces a.txt's earlier copy. No to replacing all keeps asking one by one, but b.txt
    // has no copy yet, so it is simply converted.
    dialogs.Answer(DialogAnswer::Button(kYes)).Answer(DialogAnswer::Button(kNo));
    batch.Command4_Click();
    EXPECT_EQ(Items(batch.List2), QStringList({out + "a.txt", out + "b.txt"}));
    EXPECT_EQ(Prompts(dialogs), QStringList({out + QStringLiteral("a.txt\r\n目标文件已存在，覆盖吗？"),
                                              QStringLiteral("所有已存在的目标文件都覆盖吗？")}));
}

// A zero-delay timer fires only once an event loop runs, which here means inside the run. All the
// run's inputs are locked then, and every action tried must leave them as they are.
TEST_F(BatchTest, DuringARunNothingChangesItsInputsAndTheInterruptIsSeenAfterTheCurrentFile) {
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) Write(src + n, kGbk);
    Prepare({src + "a.txt", src + "b.txt", src + "c.txt"}, out, kGbkToBig5, true, false);
    platform::ScriptedDialogs dialogs;
    // Answers that Command1's file dialog and Command2's folder dialog would take, had either
    // opened during the run.
    dialogs.Answer(DialogAnswer::File(src + "c.txt"));
    dialogs.Answer(DialogAnswer::Folder(root));
    bool ran = false;
    // What a user might click while the run lets events run.
    QTimer::singleShot(0, [&] {
        ran = true;
        EXPECT_TRUE(batch.Running());
        EXPECT_TRUE(TextWork::Running());
        EXPECT_FALSE(batch.Command4.Enabled());
        EXPECT_FALSE(batch.List1.Enabled());
        EXPECT_FALSE(batch.Text1.Enabled());
        EXPECT_FALSE(batch.Combo2.Enabled());
        EXPECT_FALSE(batch.Check1.Enabled());
        EXPECT_FALSE(batch.Check2.Enabled());
        EXPECT_FALSE(batch.Command6.Enabled());
        EXPECT_TRUE(batch.Command7.Enabled());
        batch.Command4_Click();              // a second run
        batch.Command5_Click();              // clear the lists
        batch.List1.SetSelected(0, true);
        batch.Command3_Click();              // remove an entry
        batch.Command1_Click();              // add a file
        batch.Command2_Click();              // choose another folder
        main.SelectBatchFiles();             // the main window's batch selection
        batch.Command6_Click();              // close
        batch.Label15_MouseUp(1, 0, 0, 0);   // close glyph
        batch.Unload();                      // any other close
        batch.Command7_Click();              // interrupt
    });
    batch.Command4_Click();
    // The callback ran, so the run did let events through.
    ASSERT_TRUE(ran);
    EXPECT_TRUE(batch.IsLoaded());
    EXPECT_EQ(Items(batch.List1), QStringList({src + "a.txt", src + "b.txt", src + "c.txt"}));
    EXPECT_EQ(batch.Text1.Text(), out);
    // The interrupt pressed from the callback stops the run after the file under way, so only
    // a.txt is done.
    EXPECT_EQ(Items(batch.List2), QStringList({out + "a.txt"}));
    // Both answers are still queued: neither dialog was opened.
    EXPECT_EQ(dialogs.Remaining(), 2) << "no dialog was opened during the run";
    EXPECT_FALSE(TextWork::Running());
    EXPECT_TRUE(batch.Command4.Enabled());
    EXPECT_TRUE(batch.List1.Enabled());
    EXPECT_EQ(batch.StopFlag, 0);
}

// While another TextWork object is alive, a batch run does not start at all. Once that object is
// gone, the same click converts the file.
TEST_F(BatchTest, NoRunStartsWhileOtherTextWorkConverts) {
    Write(src + "a.txt", kGbk);
    Prepare({src + "a.txt"}, out, kGbkToBig5, true, false);
    {
        TextWork other;
        batch.Command4_Click();
    }
    EXPECT_FALSE(QFileInfo::exists(out + "a.txt"));
    batch.Command4_Click();
    EXPECT_EQ(Read(out + "a.txt"), kBig5);
}

// Unloading the main window ends the program while the run is under way. Neither copy is written,
// not even the first file's.
TEST_F(BatchTest, ARunStopsWritingOnceTheProgramHasEnded) {
    for (const char* n : {"a.txt", "b.txt"}) Write(src + n, kGbk);
    Prepare({src + "a.txt", src + "b.txt"}, out, kGbkToBig5, true, false);
    QTimer::singleShot(0, [&] { main.Unload(); });  // the main window's exit
    batch.Command4_Click();
    EXPECT_TRUE(platform::Ended());
    EXPECT_FALSE(QFileInfo::exists(out + "a.txt"));
    EXPECT_FALSE(QFileInfo::exists(out + "b.txt"));
}

// ---- Nothing lost -----------------------------------------------------------------------------

// What the result list adds to the line of a file the run skipped.
const QString kInvalidName = QStringLiteral("  (转换后的文件名无效，未转换)");
// Suffixes for files skipped because another file holds the converted name, or because a symbolic
// link lies there.
const QString kTaken = QStringLiteral("  (目标文件已存在，未转换)");
const QString kLinkThere = QStringLiteral("  (目标是符号链接，未转换)");

// Every file the run skips on its own account has its line in the result
// list, saying it was not converted, beside the message.
struct SkipCase {
    const char* label;
    const char* source;      // in src/, holding kGbk
    const char* direction;
    bool contents;           // names are always converted
    // A file already lying at that path before the run, or null for none.
    const char* taken;       // a file already there, relative to the temporary folder, or null
    const char* link;        // a link to elsewhere.txt there, relative to the temporary folder, or null
    const char* listed;      // the line, relative to the temporary folder
    const char* message;     // the last message, "{root}" standing for the temporary folder
};
// Failures name the case, not its bytes.
inline void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.label; }

class SkippedFileTest : public BatchTest, public testing::WithParamInterface<SkipCase> {};

// elsewhere.txt and the bystander file hold known bytes; if either changed, something was written
// through a link or over another file.
TEST_P(SkippedFileTest, IsListedAsNotConverted) {
    const SkipCase& c = GetParam();
    const QString source = src + QString::fromUtf8(c.source);
    Write(source, kGbk);
    Write(root + "elsewhere.txt", "precious");
    if (c.taken) Write(root + QString::fromUtf8(c.taken), "bystander");
    // Made only for the link cases, pointing at elsewhere.txt.
    if (c.link) ASSERT_TRUE(QFile::link(root + "elsewhere.txt", root + QString::fromUtf8(c.link)));
    Prepare({source}, out, QString::fromUtf8(c.direction), c.contents, true);
    platform::ScriptedDialogs dialogs;
    batch.Command4_Click();

    EXPECT_EQ(Items(batch.List2), QStringList({root + QString::fromUtf8(c.listed)}));
    ASSERT_FALSE(Prompts(dialogs).isEmpty());
    // The last message must name the file and the reason; "{root}" stands for the temporary
    // folder's path.
    EXPECT_EQ(Prompts(dialogs).back(), QString::fromUtf8(c.message).replace(QStringLiteral("{root}"), root));
    EXPECT_EQ(Read(source), kGbk) << "the source stays as it was";
    EXPECT_EQ(Read(root + "elsewhere.txt"), QByteArray("precious"));
    if (c.taken) EXPECT_EQ(Read(root + QString::fromUtf8(c.taken)), QByteArray("bystander"));
    EXPECT_EQ(batch.Label5.Caption(), kEnd);
}

// Converted names that are "..", ".", hold a "/", or are rejected are skipped, with contents
// converted or not. Renaming in place onto a name already taken is refused. A link at the target,
// whether under the source's own name or the converted one, is never written through.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkippedFileTest,
    testing::Values(
        SkipCase{"DotDotName", "2E2E", "内码->字符", true, nullptr, nullptr,
                 "src/2E2E  (转换后的文件名无效，未转换)", "2E2E转换后的文件名无效！跳过此文件！"},
        SkipCase{"DotDotNameOnly", "2E2E", "内码->字符", false, nullptr, nullptr,
                 "src/2E2E  (转换后的文件名无效，未转换)", "2E2E转换后的文件名无效！跳过此文件！"},
        SkipCase{"NameHoldsSlash", "2E2E2F78", "内码->字符", true, nullptr, nullptr,
                 "src/2E2E2F78  (转换后的文件名无效，未转换)", "2E2E2F78转换后的文件名无效！跳过此文件！"},
        SkipCase{"NameOnlyHoldsSlash", "782F79", "内码->字符", false, nullptr, nullptr,
                 "src/782F79  (转换后的文件名无效，未转换)", "782F79转换后的文件名无效！跳过此文件！"},
        SkipCase{"DotName", "2E", "内码->字符", false, nullptr, nullptr,
                 "src/2E  (转换后的文件名无效，未转换)", "2E转换后的文件名无效！跳过此文件！"},
        SkipCase{"RejectedName", "ZZ", "内码->字符", true, nullptr, nullptr,
                 "src/ZZ  (转换后的文件名无效，未转换)", "ZZ转换后的文件名无效！跳过此文件！"},
        SkipCase{"RenameOntoATakenName", "a.txt", "字符->内码", false, "src/612E747874", nullptr,
                 "src/612E747874  (目标文件已存在，未转换)", "{root}src/612E747874已存在！跳过此文件！"},
        SkipCase{"LinkAtTheTarget", "a.txt", "GBK简->BIG5", true, nullptr, "out/a.txt",
                 "out/a.txt  (目标是符号链接，未转换)", "{root}out/a.txt是符号链接！跳过此文件！"},
        SkipCase{"LinkAtTheConvertedName", "a.txt", "字符->内码", true, nullptr, "out/612E747874",
                 "out/612E747874  (目标是符号链接，未转换)", "{root}out/612E747874是符号链接！跳过此文件！"}),
    [](const testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.label); });

// Both passes run, with and without contents, over the same sources: each name is refused, listed
// with the invalid-name suffix, and left unrenamed and unchanged.
TEST_F(BatchTest, UnsafeConvertedNamesAreSkippedAndNothingIsWrittenOrRenamed) {
    // "内码->字符" reads names as internal codes: these become "../x", "/tmp"
    // style paths, "..", "." and (rejected) nothing.
    QDir(src).mkdir(QStringLiteral("deep"));
    const QString deep = src + "deep/";
    // "00" and "ZZ" are the rejected names; the rest convert to unsafe paths.
    const QStringList names{"2E2E2F78", "2F78", "2E2E", "2E", "ZZ", "00"};
    for (const QString& n : names) Write(deep + n, "41");
    QStringList entries;
    for (const QString& n : names) entries << deep + n;
    // The second pass meets the sources untouched by the first, since the first wrote and renamed
    // nothing.
    for (bool contents : {true, false}) {
        SCOPED_TRACE(contents ? "names and contents" : "names only");
        Prepare(entries, out, QStringLiteral("内码->字符"), contents, true);
        platform::ScriptedDialogs dialogs;
        batch.Command4_Click();
        QStringList invalid;
        for (const QString& p : Prompts(dialogs))
            if (p.endsWith(QStringLiteral("转换后的文件名无效！跳过此文件！"))) invalid << p;
        QStringList expected;
        for (const QString& n : names) expected << n + QStringLiteral("转换后的文件名无效！跳过此文件！");
        EXPECT_EQ(invalid, expected);
        QStringList listed;
        for (const QString& n : names) listed << deep + n + kInvalidName;
        EXPECT_EQ(Items(batch.List2), listed);
        // Nothing was written to out/ or, through a name holding "..", into src/ or the temporary
        // folder.
        EXPECT_TRUE(QDir(out).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(src + "x"));
        EXPECT_FALSE(QFileInfo::exists(root + "x"));
        for (const QString& n : names) EXPECT_EQ(Read(deep + n), QByteArray("41")) << n.toStdString();
    }
}

// Renaming a.txt in place would land on the bystander's name: the rename is refused with a
// message, and the next entry is still renamed.
TEST_F(BatchTest, RenamingNeverReplacesAnotherFile) {
    Write(src + "a.txt", "source");
    Write(src + "612E747874", "bystander");
    Write(src + "b", "b");
    Prepare({src + "a.txt", src + "b"}, out, QStringLiteral("字符->内码"), false, true);
    platform::ScriptedDialogs dialogs;
    batch.Command4_Click();
    EXPECT_EQ(Read(src + "a.txt"), QByteArray("source"));
    EXPECT_EQ(Read(src + "612E747874"), QByteArray("bystander"));
    ASSERT_EQ(Prompts(dialogs).size(), 1u);
    EXPECT_EQ(Prompts(dialogs)[0], src + "612E747874已存在！跳过此文件！");
    // The skipped line shows the taken name with kTaken; b's line shows its new name.
    EXPECT_EQ(Items(batch.List2), QStringList({src + "612E747874" + kTaken, src + "62"})) << "the next file is renamed";
    EXPECT_EQ(Read(src + "62"), QByteArray("b"));
}

// With names only, a name the pass leaves unchanged needs no rename: it is listed as it is, the
// file is untouched, and nothing is asked.
TEST_F(BatchTest, ANameThatConvertsToItselfIsListedAndLeftAlone) {
    Write(src + "a.txt", "x");
    Prepare({src + "a.txt"}, out, kGbkToBig5, false, true);
    platform::ScriptedDialogs dialogs;
    batch.Command4_Click();
    EXPECT_EQ(Items(batch.List2), QStringList({src + "a.txt"}));
    EXPECT_EQ(Read(src + "a.txt"), QByteArray("x"));
    EXPECT_EQ(Prompts(dialogs), QStringList());
}

// Contents rejected by the internal-code converter write no copy: the copy from an earlier run
// stays, and the line says the codes were wrong.
TEST_F(BatchTest, RejectedContentsWriteNothingUnderTheirName) {
    Write(src + "good.txt", "6162");
    Write(src + "bad.txt", "not internal code");
    Write(out + "bad.txt", "previous copy");
    Prepare({src + "good.txt", src + "bad.txt"}, out, QStringLiteral("内码->字符"), true, false);
    // Left set on purpose: good.txt is still converted, so the run does not take an earlier
    // rejection as its own.
    Module2::InternalCodeError = 1;  // left over from an earlier rejection elsewhere
    platform::ScriptedDialogs dialogs;
    batch.Command4_Click();
    EXPECT_EQ(Read(out + "good.txt"), QByteArray("ab"));
    EXPECT_EQ(Read(out + "bad.txt"), QByteArray("previous copy"));
    EXPECT_EQ(Items(batch.List2), QStringList({out + "good.txt", out + "bad.txt  (内码有误，未转换)"}));
    // The converter reports the rejection itself; the run adds no message of its own.
    EXPECT_EQ(Prompts(dialogs).size(), 1u) << "the converter's own message";
}

// /proc/self/mem is a regular file that cannot be read from the start. Its copy "mem" keeps what
// an earlier run left there, and the line says the source could not be read.
TEST_F(BatchTest, ASourceThatCannotBeReadWritesNothingUnderItsName) {
    // A regular file whose reading fails.
    const QString unreadable = QStringLiteral("/proc/self/mem");
    Write(src + "good.txt", kGbk);
    Write(out + "mem", "previous copy");
    Prepare({src + "good.txt", unreadable}, out, kGbkToBig5, true, false);
    batch.Command4_Click();
    EXPECT_EQ(Read(out + "good.txt"), kBig5);
    EXPECT_EQ(Read(out + "mem"), QByteArray("previous copy"));
    EXPECT_EQ(Items(batch.List2), QStringList({out + "good.txt", out + "mem  (原文件无法读取，未转换)"}));
}

// The callback reads Label5 at the moment the second file's missing message is asked. By then the
// in-progress caption is showing, though the first file could not be read.
TEST_F(BatchTest, TheStatusLineTellsOfTheContentsPassEvenWhenTheFileCannotBeRead) {
    Prepare({QStringLiteral("/proc/self/mem"), src + "missing.txt"}, out, kGbkToBig5, true, false);
    batch.Label5.SetCaption(QStringLiteral("old"));
    platform::ScriptedDialogs dialogs;
    QString statusAtTheSecondFile;
    dialogs.OnAsked([&](const platform::AskedDialog&) { statusAtTheSecondFile = batch.Label5.Caption(); });
    batch.Command4_Click();
    EXPECT_EQ(Prompts(dialogs), QStringList({src + "missing.txt原文件不存在!"}));
    EXPECT_EQ(statusAtTheSecondFile, QStringLiteral("转换进行......"));
    EXPECT_EQ(batch.Label5.Caption(), kEnd);
}

// A folder sits where the copy of a.txt should go, so that save fails. The folder's contents stay,
// the next file goes on, and no temporary file remains beside them.
TEST_F(BatchTest, AFailedSaveKeepsWhatWasThereAndSaysSo) {
    Write(src + "a.txt", kGbk);
    Write(src + "b.txt", kGbk);
    QDir(out).mkdir(QStringLiteral("a.txt"));  // a folder where the copy should go
    Write(out + "a.txt/inside", "kept");
    Prepare({src + "a.txt", src + "b.txt"}, out, kGbkToBig5, true, false);
    batch.Command4_Click();
    EXPECT_EQ(Read(out + "a.txt/inside"), QByteArray("kept"));
    EXPECT_EQ(Items(batch.List2), QStringList({out + "a.txt  (保存失败！)", out + "b.txt"}));
    // Only the b.txt copy is a file in out/.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList({"b.txt"})) << "no temporary file left";
}

// On a disk with no room left every save fails and says so, short files too
// (they reach the disk only when closed): the source converted in its own
// folder and a file at the target name keep their bytes, nothing is left
// beside them, and the run goes on to its end.
class BatchOntoAFullDisk : public BatchTest, public testing::WithParamInterface<FullFolder::Way> {};

// Each case fills a folder, runs, and then expects the failure to be listed, the old bytes to
// stay, and nothing new beside them.
TEST_P(BatchOntoAFullDisk, EverySaveFailsAndSaysSo) {
    struct Case {
        const char* what;
        const char* name;
        QByteArray bytes;
        // Source and target are both in the full folder, so the run asks to overwrite.
        bool sameFolder;      // the target folder is the source's own
        bool targetExists;    // another file already has the target name
    };
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 " +
                           QByteArray("\\'bc\\'f2\\'cc\\'e5\\'d6\\'d0\\'ce\\'c4") + "\\par}";
    QByteArray longText;
    // 4000 lines of 10 bytes each (8 sample bytes plus a line break): 40000 bytes, far more than
    // one short write.
    for (int i = 0; i < 4000; ++i) longText += kGbk + "\r\n";
    const Case cases[] = {
        {"short text in its own folder", "a.txt", kGbk + "\r\nabc\r\n", true, false},
        {"long text in its own folder", "a.txt", longText, true, false},
        {"short RTF in its own folder", "a.rtf", rtf, true, false},
        {"short text to a new name", "a.txt", kGbk + "\r\nabc\r\n", false, false},
        {"short text over another file", "a.txt", kGbk + "\r\nabc\r\n", false, true},
    };
    const QByteArray other("another file");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FullFolder full(GetParam());
        // A way this machine cannot set up skips the test.
        if (!full.Ready()) GTEST_SKIP() << full.Why();
        const QString name = QString::fromUtf8(c.name);
        const QString from = (c.sameFolder ? full.Folder() : src) + name;
        const QString target = full.Folder() + name;
        Write(from, c.bytes);
        // The source is written before filling, so the run has a real file to read.
        ASSERT_EQ(Read(from), c.bytes) << "the source fits";
        if (c.targetExists) Write(target, other);
        ASSERT_TRUE(full.Fill());
        // A listing of the folder while full; the same listing afterwards shows nothing was left
        // behind.
        const QStringList entries = QDir(full.Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        Prepare({from}, full.Folder(), kGbkToBig5, true, false);
        platform::ScriptedDialogs dialogs;
        // Yes to overwriting the source, or to replacing the other file, and
        // Yes for all files alike.
        if (c.sameFolder || c.targetExists) dialogs.Answer(DialogAnswer::Button(kYes)).Answer(DialogAnswer::Button(kYes));
        // The run happens while the folder stays full.
        full.WhileFull([&] { batch.Command4_Click(); });

        EXPECT_EQ(dialogs.Remaining(), 0);
        EXPECT_EQ(Items(batch.List2), QStringList({target + "  (保存失败！)"}));
        EXPECT_EQ(batch.Label5.Caption(), kEnd);
        EXPECT_EQ(Read(from), c.bytes);
        if (c.targetExists) {
            EXPECT_EQ(Read(target), other);
        } else if (!c.sameFolder) {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        EXPECT_EQ(QDir(full.Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
        // Removes the copy in src/ made by cases with a separate source.
        QFile::remove(src + name);
    }
}

// Two ways to be full: a size limit and a file system.
INSTANTIATE_TEST_SUITE_P(Ways, BatchOntoAFullDisk, testing::Values(FullFolder::SizeLimit, FullFolder::FileSystem),
                         FullFolderWayName);

// A symbolic link lying at a target name is never written through: the file
// it points to (another file, the source itself, or a name not yet taken)
// keeps its bytes, the link stays, and the run goes on with the next file.
struct LinkCase {
    const char* label;
    const char* source;      // in src/
    const char* link;        // in out/
    // What the link points at. Read first, so that for "nothing.txt" the expected bytes are
    // "<missing>" and the check also proves no file was made.
    const char* pointsTo;    // relative to the temporary folder
    const char* direction;
    bool names;
    // Only the link-to-the-source case is asked anything.
    std::vector<int> answers;
};
// Failures name the case, not its bytes.
inline void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.label; }


class LinkAtTargetTest : public BatchTest, public testing::WithParamInterface<LinkCase> {};

// The source and a second file b.txt; the link lies where the first copy would go.
TEST_P(LinkAtTargetTest, IsSkippedWithAMessageAndNothingIsWrittenThroughIt) {
    const LinkCase& c = GetParam();
    const QString source = src + QString::fromUtf8(c.source);
    const QString link = out + QString::fromUtf8(c.link);
    const QString pointsTo = root + QString::fromUtf8(c.pointsTo);
    Write(source, kGbk);
    Write(src + "b.txt", kGbk);
    Write(root + "elsewhere.txt", "precious");
    // Read before the link exists.
    const QByteArray before = Read(pointsTo);
    ASSERT_TRUE(QFile::link(pointsTo, link));
    Prepare({source, src + "b.txt"}, out, QString::fromUtf8(c.direction), true, c.names);
    platform::ScriptedDialogs dialogs;
    for (int a : c.answers) dialogs.Answer(DialogAnswer::Button(a));
    batch.Command4_Click();

    EXPECT_EQ(Read(pointsTo), before) << "nothing written through the link";
    // The link still points where it did.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(pointsTo).absoluteFilePath()) << "the link stays";
    EXPECT_EQ(Read(source), kGbk);
    EXPECT_EQ(dialogs.Remaining(), 0);
    ASSERT_FALSE(Prompts(dialogs).isEmpty());
    EXPECT_EQ(Prompts(dialogs).back(), link + QStringLiteral("是符号链接！跳过此文件！"));
    // The next file is converted as usual.
    const QString next = out + (c.names ? QStringLiteral("622E747874") : QStringLiteral("b.txt"));
    EXPECT_EQ(Items(batch.List2), QStringList({link + kLinkThere, next}));
    // The next copy is a plain file, not a link.
    EXPECT_EQ(QFileInfo(next).isSymLink(), false);
    EXPECT_EQ(batch.Label5.Caption(), kEnd);
}

// DanglingLinkCreatesNothing points at a name with no file. LinkToTheSourceAfterYes points back at
// src/a.txt: the overwrite question and its follow-up come first, and two Yes answers still do not
// write through the link.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkAtTargetTest,
    testing::Values(LinkCase{"TextCopyOverALinkToAnotherFile", "a.txt", "a.txt", "elsewhere.txt", "GBK简->BIG5", false, {}},
                    LinkCase{"RtfCopyOverALinkToAnotherFile", "a.rtf", "a.rtf", "elsewhere.txt", "GBK简->BIG5", false, {}},
                    LinkCase{"DanglingLinkCreatesNothing", "a.txt", "a.txt", "nothing.txt", "GBK简->BIG5", false, {}},
                    LinkCase{"ConvertedNameIsALink", "a.txt", "612E747874", "elsewhere.txt", "字符->内码", true, {}},
                    // The link leads back to the source: the same-file question
                    // comes first, and even after Yes the source is not written
                    // through the link.
                    LinkCase{"LinkToTheSourceAfterYes", "a.txt", "a.txt", "src/a.txt", "GBK简->BIG5", false,
                             {kYes, kYes}}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.label); });

TEST_F(BatchTest, OverwritingTheSourceInPlaceReplacesItWhole) {
    // The copy is written beside the source and renamed over it: a hard link
    // to the old source keeps the old bytes.
    Write(src + "a.txt", kGbk);
    ASSERT_TRUE(::link((src + "a.txt").toLocal8Bit().constData(), (root + "old").toLocal8Bit().constData()) == 0);
    Prepare({src + "a.txt"}, out, kGbkToBig5, true, false);
    // Text1 is set after Prepare, so the target becomes the source's own folder.
    batch.Text1.SetText(src);
    platform::ScriptedDialogs dialogs;
    // Yes to overwriting the source, then Yes for all.
    dialogs.Answer(DialogAnswer::Button(kYes)).Answer(DialogAnswer::Button(kYes));
    batch.Command4_Click();
    EXPECT_EQ(Read(src + "a.txt"), kBig5);
    EXPECT_EQ(Read(root + "old"), kGbk);
}

}  // namespace
