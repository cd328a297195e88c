// Opening documents: the kinds of file and what each load leaves.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <iterator>
#include <tuple>

#include <QFileInfo>

#include "PermissionBits.h"
#include "RoadSupport.h"
#include "mainwindow/TextWork.h"

namespace {

using namespace road;

// One row per kind of file: the bytes written under `name`, the state of Check1, and what the load
// must leave in the panes, labels, buttons and module variables, each field read in
// LeavesWhatItsKindLeaves.
struct Kind {
    const char* name;
    QByteArray bytes;
    bool check1;                 // "自动转为ANSI" ticked
    std::u16string pane;         // editor text after the load
    std::u16string display;      // Text2 after the load
    bool web;                    // the web pane shown (else as before: hidden)
    // Label1 afterwards: one of the three captions below.
    const char* label1;
    int format;                  // Option2 chosen
    const char* codeType;        // Label2 afterwards
    bool scratch;                // "bak.htm" written
    // Whether Command8 and Command3 are enabled afterwards: Command8 only in the three HTML rows,
    // Command3 only for empty.txt, pic.bmp and gbk.txt.
    bool command8, command3;
    int ownFile;                 // PreviewOwnFile
    bool warning;                // Label10
    bool originalIsText;         // OriginalText := the editor text
};

// Label1's captions: recognised as ANSI, converted to ANSI, and recognised as Unicode, which only
// the unticked u16raw.txt row expects.
const char* kAnsi = "文本自动识别为：ANSI格式";
const char* kToAnsi = "文本自动转为：ANSI格式";
const char* kUnicode = "文本自动识别为：Unicode格式";

// Builds the table afresh on each call; the parameter of LoadKinds is a row's index, so the order
// of rows is the order of the tests.
std::vector<Kind> Kinds() {
    const QByteArray gbk("\xD6\xD0\xB9\xFA abc\r\n", 9);
    return {
        // A JPEG starts with 0xFF: read as UTF-16LE, never shown in the web pane.
        {"photo.jpg", QByteArray("\xFF\xD8" "A\0B\0", 6), true, u"AB", u"AB", false, kToAnsi, 0, "GBK", true, false,
         false, 0, true, false},
        {"empty.txt", QByteArray(), true, u"", u"", false, kAnsi, 0, "", true, false, true, 0, false, true},
        {"one.bin", QByteArray("\xFF", 1), true, u"", u"", false, kToAnsi, 0, "", true, false, false, 0, false, false},
        // An odd last byte is a character with a high byte of 0.
        {"odd.txt", QByteArray("\xFF\xFE" "A\0B", 5), true, u"AB", u"AB", false, kToAnsi, 0, "GBK", true, false, false,
         0, false, false},
        // The text ends at the first 0x0000.
        {"nul.txt", QByteArray("\xFF\xFE" "A\0\0\0B\0", 8), true, u"A", u"A", false, kToAnsi, 0, "GBK", true, false,
         false, 0, false, false},
        // 中 holds in code page 936; a Thai letter becomes "?".
        {"u16.txt", QByteArray("\xFF\xFE\x2D\x4E\x01\x0E", 6), true, u"中?", u"中?", false, kToAnsi, 0, "GBK", true,
         false, false, 0, false, false},
        // Not ticked: the pane loads the raw file, the display the decoded text.
        {"u16raw.txt", QByteArray("\xFF\xFE\x2D\x4E", 4), false, Ansi("\xFF\xFE\x2D\x4E"), u"中", false, kUnicode, 1,
         "GBK", true, false, false, 0, false, true},
        {"page.html", QByteArray("<meta charset=gb2312>\xD6\xD0"), true, Ansi("<meta charset=gb2312>\xD6\xD0"), u"",
         true, kAnsi, 0, "GBK", true, true, false, 0, false, false},
        {"big.htm", QByteArray("<meta charset=big5>\xA4\xA4"), true, Ansi("<meta charset=big5>\xA4\xA4"), u"", true,
         kAnsi, 0, "BIG5", true, true, false, 0, false, false},
        // Only the exact lower-case declaration counts.
        {"caps.SHTML", QByteArray("<meta charset=BIG5>\xA4\x40"), true, Ansi("<meta charset=BIG5>\xA4\x40"), u"", true,
         kAnsi, 0, "GBK", true, true, false, 0, false, false},
        {"pic.gif", QByteArray("GIF89a"), true, u"GIF89a", u"", true, kAnsi, 0, "", false, false, false, 1, true,
         false},
        {"pic.bmp", QByteArray("BM\xD6\xD0", 4), true, Ansi("BM\xD6\xD0"), Ansi("BM\xD6\xD0"), false, kAnsi, 0, "GBK",
         true, false, true, 0, true, true},
        {"gbk.txt", gbk, true, Ansi(gbk), Ansi(gbk), false, kAnsi, 0, "GBK", true, false, true, 0, false, true},
    };
}

// Parameterised by a row index into Kinds().
class LoadKinds : public RoadTest, public testing::WithParamInterface<int> {};

TEST_P(LoadKinds, LeavesWhatItsKindLeaves) {
    const Kind k = Kinds()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(k.name);
    const QString file = Path(QString::fromUtf8(k.name));
    WriteBytes(file, k.bytes);
    // What an earlier document left.
    w.Text2.SetText(QStringLiteral("before"));
    w.Text2.SetVisible(true);
    w.WebBrowser1->SetVisible(false);
    w.Label2.SetCaption(QStringLiteral("was"));
    Mod::OriginalText = u"earlier";
    // Check1 comes from the row; u16raw.txt is the one row left unticked.
    w.Check1.SetValue(k.check1 ? 1 : 0);

    Click(QString::fromUtf8(k.name));

    EXPECT_EQ(Q(w.RichTextBox1->Text()), Q(k.pane));
    // When the web pane shows, Text2 is hidden and keeps the earlier text, so `display` is not
    // read; all four web rows leave it empty.
    if (k.web) {
        EXPECT_FALSE(w.Text2.Visible());
        EXPECT_EQ(w.Text2.Text(), QStringLiteral("before"));
    } else {
        EXPECT_TRUE(w.Text2.Visible());
        EXPECT_EQ(w.Text2.Text(), Q(k.display));
    }
    EXPECT_EQ(w.WebBrowser1->Visible(), k.web);
    EXPECT_EQ(w.Label9.Visible(), k.web);
    EXPECT_EQ(w.Label1.Caption(), QString::fromUtf8(k.label1));
    EXPECT_TRUE(w.Option2[k.format].Value());
    const QString codeType = QString::fromUtf8(k.codeType);
    // Only pic.gif sets PreviewOwnFile, and there Label2 keeps the earlier "was"; every other row
    // gives Label2 its code type.
    EXPECT_EQ(w.Label2.Caption(), k.ownFile ? QStringLiteral("was") : codeType);
    // Label11 and Option1 are checked only for a detected type: Option1(0) for BIG5, Option1(1)
    // for GBK.
    if (!codeType.isEmpty() && !k.ownFile) {
        EXPECT_EQ(w.Label11.Caption(), codeType);
        EXPECT_TRUE(w.Option1[codeType == QLatin1String("BIG5") ? 0 : 1].Value());
    }
    // pic.gif is the one row that writes no scratch page.
    EXPECT_EQ(QFileInfo::exists(Scratch()), k.scratch);
    // The page holds the pane's text in code page 936, so photo.jpg's pane u"AB" gives the two
    // bytes "AB".
    if (k.scratch) {
        EXPECT_EQ(ReadBytes(Scratch()), QByteArray::fromStdString(codepage::encode936(k.pane)));
    }
    EXPECT_EQ(w.Command8.Enabled(), k.command8);
    EXPECT_EQ(w.Command3.Enabled(), k.command3);
    EXPECT_EQ(Mod::PreviewOwnFile, k.ownFile);
    EXPECT_EQ(w.Label10.Visible(), k.warning);
    // OriginalText becomes the pane's text for empty.txt, u16raw.txt, pic.bmp and gbk.txt, and
    // stays "earlier" for the rest.
    EXPECT_EQ(Q(Mod::OriginalText), k.originalIsText ? Q(k.pane) : QStringLiteral("earlier"));
    EXPECT_EQ(Q(th::CurrentFile), file);
    EXPECT_EQ(Q(th::SaveAsName), file);
    EXPECT_EQ(Q(th::CurrentFolder), folder);
    w.Check1.SetValue(1);
}

// Kinds() is called here only for its size, so one test is made per row.
INSTANTIATE_TEST_SUITE_P(Files, LoadKinds, testing::Range(0, static_cast<int>(Kinds().size())));

// CharsetPos counts from 1: in "ab charset=BIG5 charset=big5" the upper-case match at 4 is passed
// over and the lower-case one starts at 17.
TEST_F(RoadTest, WebPageFindsTheFirstExactBig5Declaration) {
    WriteBytes(Path("p.htm"), "ab charset=BIG5 charset=big5");
    Click("p.htm");
    EXPECT_EQ(th::CharsetPos, 17);
    // With spaces round "=" nothing matches: CharsetPos is 0 and the page counts as GBK.
    WriteBytes(Path("q.htm"), "charset = big5");
    Click("q.htm");
    EXPECT_EQ(th::CharsetPos, 0);
    EXPECT_EQ(w.Label2.Caption(), QStringLiteral("GBK"));
}

// Everything a load may change, one line each, to compare before and after.
QStringList DocumentState(qvzh& w, const QString& scratch) {
    auto yes = [](bool b) { return QString::fromLatin1(b ? "yes" : "no"); };
    // The scratch page goes in as hex, so its code page 936 bytes compare exactly.
    return {
        "CurrentFile=" + Q(th::CurrentFile),
        "CurrentFolder=" + Q(th::CurrentFolder),
        "SaveAsName=" + Q(th::SaveAsName),
        "OriginalText=" + Q(Mod::OriginalText),
        "PreviewOwnFile=" + QString::number(Mod::PreviewOwnFile),
        "CharsetPos=" + QString::number(th::CharsetPos),
        "editor=" + Q(w.RichTextBox1->Text()),
        "editor width=" + QString::number(w.RichTextBox1->Width()),
        "editor font=" + QString::number(w.RichTextBox1->FontSize()),
        "Text2=" + w.Text2.Text(),
        "Text2 shown=" + yes(w.Text2.Visible()),
        "Text2 font=" + QString::number(w.Text2.FontSize()),
        "web pane shown=" + yes(w.WebBrowser1->Visible()),
        "Label1=" + w.Label1.Caption(),
        "Label2=" + w.Label2.Caption(),
        "Label11=" + w.Label11.Caption(),
        "Label9 shown=" + yes(w.Label9.Visible()),
        "Label10 shown=" + yes(w.Label10.Visible()),
        "Option2(1)=" + yes(w.Option2[1].Value()),
        "Command3=" + yes(w.Command3.Enabled()),
        "Command8=" + yes(w.Command8.Enabled()),
        "scratch page=" + QString::fromLatin1(ReadBytes(scratch).toHex()),
    };
}

// One way to make a file that is listed in the folder but cannot be read.
struct Unreadable {
    const char* kind;
    const char* name;
    // Makes the file at `path` in `folder`.
    void (*make)(const QString& folder, const QString& path);
};

// Writes the file, then sets its mode; ASSERT_EQ returns from this helper only, so after a failed
// chmod the test goes on and the probe below finds the file readable.
void MakeWithMode(const QString& path, mode_t mode) {
    WriteBytes(path, "secret");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// The link names itself, so resolving it never ends; the "missing" file is only written here and
// is removed after it has been listed.
const Unreadable kUnreadable[] = {
    {"mode 000", "none.txt", [](const QString&, const QString& p) { MakeWithMode(p, 0); }},
    {"write-only", "wonly.txt", [](const QString&, const QString& p) { MakeWithMode(p, 0200); }},
    {"pipe", "pipe.txt",
     [](const QString&, const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
    {"link loop", "loop.txt",
     [](const QString&, const QString& p) { ASSERT_EQ(::symlink("loop.txt", QFile::encodeName(p).constData()), 0); }},
    // Listed, then gone before the click.
    {"missing", "gone.txt", [](const QString&, const QString& p) { WriteBytes(p, "soon gone"); }},
};

// A file that cannot be read, by the file list or the open button: the user
// is told, with its path, and the document shown stays as it was, with its
// names (so Save As still offers the document's own), its panes and the
// working folder's scratch page. Nothing is deleted either: the check comes
// before the file list's click takes the old folder's scratch page away.
class UnreadableFile : public RoadTest, public testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(UnreadableFile, IsSaidAndChangesNothing) {
    const Unreadable& u = kUnreadable[std::get<0>(GetParam())];
    const bool byList = std::get<1>(GetParam());
    SCOPED_TRACE(std::string(u.kind) + (byList ? " by the file list" : " by the open button"));
    // Loads a document first, so there is a state and a scratch page for the failed load to keep.
    WriteBytes(Path("utf8.txt"), "\xD6\xD0\xCE\xC4 text");
    Click("utf8.txt");
    ASSERT_EQ(ReadBytes(Scratch()), QByteArray("\xD6\xD0\xCE\xC4 text"));
    Mod::OriginalText = u"earlier";
    // Moves these away from what a load sets (a load resets the width to 4425, a file click the
    // font to 10), so a partly done load shows in the comparison.
    w.RichTextBox1->SetWidth(8905);
    w.RichTextBox1->SetFontSize(14);
    w.Label10.SetVisible(true);
    const QString file = Path(QString::fromUtf8(u.name));
    u.make(folder, file);
    // The snapshot is taken after the file is made, so only the click's effects are compared.
    const QStringList before = DocumentState(w, Scratch());

    // The file must be listed while it still exists, so the list is read before the "missing" file
    // is removed.
    w.File1.SetPath(dir.path());
    int index = -1;
    for (int i = 0; i < w.File1.ListCount(); ++i)
        if (w.File1.List(i) == QString::fromUtf8(u.name)) index = i;
    ASSERT_GE(index, 0) << "not listed";
    if (QByteArray(u.kind) == "missing") ASSERT_TRUE(QFile::remove(file));

    const KeepToPermissionBits asAUser;
    {
        QFile probe(file);
        // open() runs only when isFile() holds, so the probe never opens the pipe; the test stops
        // here if the file turns out readable.
        ASSERT_FALSE(QFileInfo(file).isFile() && probe.open(QIODevice::ReadOnly)) << "the file can be read";
    }
    platform::ScriptedDialogs dialogs;
    // The open button first asks for a file, so two dialogs are recorded against the file list's
    // one.
    if (byList) {
        w.File1.SetListIndex(index);
    } else {
        dialogs.Answer(platform::DialogAnswer::File(file));
        w.Command4_Click();
    }

    const std::vector<platform::AskedDialog>& asked = dialogs.Asked();
    ASSERT_EQ(asked.size(), byList ? 1u : 2u);
    const platform::AskedDialog& message = asked.back();
    EXPECT_EQ(message.kind, platform::DialogKind::MsgBox);
    EXPECT_EQ(message.title, QStringLiteral("提示"));
    EXPECT_TRUE(message.prompt.contains(file)) << message.prompt.toStdString();
    EXPECT_TRUE(message.prompt.contains(QStringLiteral("无法读取"))) << message.prompt.toStdString();
    // Every line of DocumentState, the scratch page's bytes included, must be as before.
    EXPECT_EQ(DocumentState(w, Scratch()), before);
}

// Five kinds, each opened by the file list and by the open button: ten tests.
INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableFile,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(kUnreadable))),
                                          testing::Bool()));

// 8905 is a widened editor; the load brings it back to 4425 and sets Command3, Command8 and
// Command5 at 6245, 6560 and 6875, 315 apart.
TEST_F(RoadTest, LoadResetsTheWidenedEditorLayout) {
    WriteBytes(Path("a.txt"), "x");
    w.RichTextBox1->SetWidth(8905);
    w.Command7.SetVisible(false);
    w.Command9.SetVisible(false);
    w.Command10.SetVisible(false);
    w.Label6[1].SetVisible(false);
    w.Command5.SetLeft(11000);
    Open(Path("a.txt"));
    EXPECT_EQ(w.RichTextBox1->Width(), 4425);
    EXPECT_TRUE(w.Command7.Visible());
    EXPECT_TRUE(w.Command9.Visible());
    EXPECT_TRUE(w.Command10.Visible());
    EXPECT_TRUE(w.Label6[1].Visible());
    EXPECT_EQ(w.Command3.Left(), 6245);
    EXPECT_EQ(w.Command8.Left(), 6560);
    EXPECT_EQ(w.Command5.Left(), 6875);
}

// Unlike a file click, which sets font 10, the open button leaves the editor's font size at 14.
TEST_F(RoadTest, OpenButtonKeepsTheTextBeforeAndNoFontSize) {
    WriteBytes(Path("a.txt"), "new");
    Edit(u"old");
    w.RichTextBox1->SetFontSize(14);
    Open(Path("a.txt"));
    EXPECT_EQ(Q(w.RichTextBox1->Text()), QStringLiteral("new"));
    // A text document keeps its own text as the original.
    EXPECT_EQ(Q(Mod::OriginalText), QStringLiteral("new"));
    EXPECT_EQ(w.RichTextBox1->FontSize(), 14);

    // A web page leaves OriginalText at the text from before the load.
    WriteBytes(Path("b.htm"), "<p>page");
    Open(Path("b.htm"));
    EXPECT_EQ(Q(Mod::OriginalText), QStringLiteral("new"));
}

// Cancelling the dialog leaves the text, the file, the folder and OriginalText as they were.
TEST_F(RoadTest, CancelledOpenChangesNothing) {
    Edit(u"old");
    th::CurrentFile = u"/x/y.txt";
    platform::ScriptedDialogs dialogs;
    dialogs.Answer(platform::DialogAnswer::Cancel());
    w.Command4_Click();
    EXPECT_EQ(Q(w.RichTextBox1->Text()), QStringLiteral("old"));
    EXPECT_EQ(Q(th::CurrentFile), QStringLiteral("/x/y.txt"));
    EXPECT_EQ(Q(th::CurrentFolder), folder);
    EXPECT_TRUE(Mod::OriginalText.empty());
}

// What the batch selection and the font dialog leave in the shared dialog
// control must not turn the open dialog into a multi-select one.
TEST_F(RoadTest, OpenButtonAfterABatchSelectionOpensOneFile) {
    WriteBytes(Path("a.txt"), "one");
    // Leaves multi-select, explorer and effects flags, a title, CancelError and a NUL-separated
    // file list in the shared control, as a batch selection and a font dialog would.
    w.CommonDialog1.SetFlags(platform::cdlOFNAllowMultiselect | platform::cdlOFNExplorer | platform::cdlCFEffects);
    w.CommonDialog1.SetDialogTitle(QStringLiteral("批量转换"));
    w.CommonDialog1.SetCancelError(true);
    w.CommonDialog1.SetFileName(folder + QChar(0) + QStringLiteral("a.txt") + QChar(0) + QStringLiteral("b.txt"));

    platform::ScriptedDialogs dialogs;
    dialogs.Answer(platform::DialogAnswer::File(Path("a.txt")));
    w.Command4_Click();
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    // The request must drop the multi-select and effects bits, the title and the NUL-separated
    // name, and use the four-entry open filter.
    const platform::FileDialogRequest& asked = dialogs.Asked()[0].file;
    EXPECT_FALSE(asked.save);
    EXPECT_EQ(asked.flags & platform::cdlOFNAllowMultiselect, 0);
    EXPECT_EQ(asked.flags & platform::cdlCFEffects, 0);
    EXPECT_TRUE(asked.title.isEmpty());
    EXPECT_FALSE(asked.fileName.contains(QChar(0)));
    EXPECT_EQ(asked.filter,
              QStringLiteral("TEXT文件(*.txt)|*.txt|RTF文件(*.rtf)|*.rtf|HTM文件(*.htm)|*.htm|所有文件(*.*)|*.*|"));
    EXPECT_EQ(Q(w.RichTextBox1->Text()), QStringLiteral("one"));
    EXPECT_EQ(Q(th::CurrentFile), Path("a.txt"));
}

// A second click in the same folder replaces that folder's page and sets both font sizes back to
// 10.
TEST_F(RoadTest, FileClickDeletesTheOldScratchPageAndSetsFontSizes) {
    WriteBytes(Path("a.txt"), "a");
    WriteBytes(Path("b.txt"), "b");
    Click("a.txt");
    const QByteArray first = ReadBytes(Scratch());
    EXPECT_EQ(first, QByteArray("a"));
    w.RichTextBox1->SetFontSize(20);
    w.Text2.SetFontSize(20);
    Click("b.txt");
    EXPECT_EQ(ReadBytes(Scratch()), QByteArray("b"));
    EXPECT_EQ(w.RichTextBox1->FontSize(), 10);
    EXPECT_EQ(w.Text2.FontSize(), 10);

    // A file from another folder: this folder's page goes, the new one comes.
    QTemporaryDir other;
    WriteBytes(other.path() + "/c.txt", "c");
    w.File1.SetPath(other.path());
    // c.txt is the only file in the other folder, so it is entry 0; the click removes bak.htm from
    // the first folder and writes one in the other.
    w.File1.SetListIndex(0);
    EXPECT_FALSE(QFileInfo::exists(Scratch()));
    EXPECT_EQ(ReadBytes(other.path() + "/bak.htm"), QByteArray("c"));
}

TEST_F(RoadTest, OpenButtonLeavesThePreviousFoldersScratchPage) {
    WriteBytes(Path("a.txt"), "a");
    Click("a.txt");
    QTemporaryDir other;
    WriteBytes(other.path() + "/c.txt", "c");
    // Unlike the file list, the open button leaves a.txt's page in the first folder and only
    // writes the new folder's.
    Open(other.path() + "/c.txt");
    EXPECT_EQ(ReadBytes(Scratch()), QByteArray("a"));
    EXPECT_EQ(ReadBytes(other.path() + "/bak.htm"), QByteArray("c"));
    EXPECT_EQ(Q(th::CurrentFolder), other.path() + "/");
}

// While a conversion holds the pane, loads are set aside.
TEST_F(RoadTest, LoadsWaitForNoRunningWork) {
    WriteBytes(Path("a.txt"), "new");
    Edit(u"old");
    {
        // While this TextWork lives, work counts as running: the open button does not even show
        // its dialog, and the file click is passed over.
        const TextWork work;
        platform::ScriptedDialogs dialogs;
        dialogs.Answer(platform::DialogAnswer::File(Path("a.txt")));
        w.Command4_Click();
        EXPECT_EQ(dialogs.Remaining(), 1);
        Click("a.txt");
    }
    EXPECT_EQ(Q(w.RichTextBox1->Text()), QStringLiteral("old"));
    // No load ran, so the editor keeps "old" and no scratch page was written.
    EXPECT_FALSE(QFileInfo::exists(Scratch()));
}

}  // namespace
