// The batch window: how files come into its list, its folder choice, its
// switches, and how it opens and closes.
#include <functional>

#include <QFileInfo>
#include <QFontMetricsF>
#include <QTimer>
#include <QtTest/QTest>

#include "BatchFixture.h"
#include "codepage/Codepage.h"
#include "engine/th.h"
#include "platform/System.h"
#include "platform/Twips.h"
#include "tests/support/TypedFileDialog.h"

namespace {

using platform::DialogAnswer;
using platform::DialogKind;

// Flag word that both file dialogs on the batch path must pass. It is compared as a whole, so
// changing any one bit in the dialog setup fails every test here that checks it.
constexpr int kMultiSelectFlags = 0x180204;

// The main window's selection routine with two files picked in reverse name order. The list keeps
// the dialog's order instead of sorting, the target folder becomes the files' folder, and the old
// name left on the shared common dialog is cleared.
TEST_F(BatchTest, BatchSelectionListsTheChosenFilesInOrderAndOpensTheWindow) {
    Write(src + "b.txt", "b");
    Write(src + "a.txt", "a");
    main.CommonDialog1.SetFileName(QStringLiteral("/somewhere/old.txt"));
    // Unloading first means the selection has to load the window itself, which the IsLoaded check
    // below depends on.
    batch.Unload();
    platform::ScriptedDialogs dialogs;
    dialogs.Answer(DialogAnswer::Files({src + "b.txt", src + "a.txt"}));
    main.SelectBatchFiles();

    ASSERT_TRUE(batch.IsLoaded());
    EXPECT_TRUE(batch.Visible());
    EXPECT_EQ(Items(batch.List1), QStringList({src + "b.txt", src + "a.txt"}));
    EXPECT_EQ(batch.Text1.Text(), src);
    // BatchMode reads 2 once the window is up; the design test shows that loading it sets this
    // value.
    EXPECT_EQ(Mod::BatchMode, 2);
    EXPECT_TRUE(main.CommonDialog1.FileName().isEmpty());
    // Exactly one dialog may be asked. Its kind, title, filter and flags are checked, then the
    // settings the selection leaves on CommonDialog1.
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    const platform::AskedDialog& asked = dialogs.Asked()[0];
    EXPECT_EQ(asked.kind, DialogKind::OpenFile);
    EXPECT_EQ(asked.title, QStringLiteral("批量选择文件"));
    // The filter is compared character for character, including the trailing separator and the HTM
    // entry with two patterns.
    EXPECT_EQ(asked.file.filter,
              QStringLiteral("所有文件(*.*)|*.*|TXT文件(*.txt)|*.txt|HTM文件(*.htm)|*.htm,*.html|RTF文件(*.rtf)|*.rtf|"));
    EXPECT_EQ(asked.file.flags, kMultiSelectFlags);
    EXPECT_TRUE(main.CommonDialog1.CancelError());
    EXPECT_EQ(main.CommonDialog1.MaxFileSize(), 32767);
}

// The main window's button "批 量 转 换", clicked as a user clicks it.
TEST_F(BatchTest, TheMainWindowsBatchButtonAsksForFilesAndOpensTheBatchWindowWithThem) {
    Write(src + "a.txt", "a");
    Write(src + "b.htm", "b");
    QDir(root).mkdir(QStringLiteral("other"));
    Write(root + "other/c.rtf", "c");
    batch.Unload();
    // Unload only schedules the window's deletion, so deferred deletions are flushed here. That
    // way the clicks below start from a window that is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The clicks below go by index into the button array, so this guards that index 8 is the batch
    // button.
    ASSERT_EQ(main.Command1[8].Caption(), QStringLiteral("批 量 转 换"));
    platform::ScriptedDialogs dialogs;
    // Answers are used in queue order, one per click: a cancel, then a two-file pick, then a
    // single file from another folder.
    dialogs.Answer(DialogAnswer::Cancel());
    dialogs.Answer(DialogAnswer::Files({src + "a.txt", src + "b.htm"}));
    dialogs.Answer(DialogAnswer::File(root + "other/c.rtf"));

    // The click goes through the real widget, not by calling the handler, so the button's wiring
    // is tested as well.
    QTest::mouseClick(main.Command1[8].widget(), Qt::LeftButton);
    EXPECT_FALSE(batch.IsLoaded()) << "a cancelled selection opens nothing";

    QTest::mouseClick(main.Command1[8].widget(), Qt::LeftButton);
    ASSERT_TRUE(batch.IsLoaded());
    EXPECT_TRUE(batch.Visible());
    EXPECT_TRUE(main.Visible()) << "the main window stays beside it";
    EXPECT_EQ(Items(batch.List1), QStringList({src + "a.txt", src + "b.htm"}));
    EXPECT_EQ(batch.Text1.Text(), src);

    // A second selection while the window is open adds to its list; the
    // target folder stays that of the first entry.
    QTest::mouseClick(main.Command1[8].widget(), Qt::LeftButton);
    EXPECT_EQ(Items(batch.List1), QStringList({src + "a.txt", src + "b.htm", root + "other/c.rtf"}));
    EXPECT_EQ(batch.Text1.Text(), src);

    // All three clicks asked a dialog, the cancelled one included. An empty prompt list means no
    // message came up along the way.
    ASSERT_EQ(dialogs.Asked().size(), 3u);
    for (const platform::AskedDialog& asked : dialogs.Asked()) {
        EXPECT_EQ(asked.kind, DialogKind::OpenFile);
        EXPECT_EQ(asked.title, QStringLiteral("批量选择文件"));
        EXPECT_EQ(asked.file.flags, kMultiSelectFlags);
    }
    EXPECT_EQ(Prompts(dialogs), QStringList());
}

// The batch button on the main window must do nothing while a conversion run is in progress, and
// must work again once the run ends.
TEST_F(BatchTest, TheMainWindowsBatchButtonIsSetAsideWhileARunConverts) {
    for (const char* n : {"a.txt", "b.txt"}) Write(src + n, kGbk);
    Write(src + "c.txt", kGbk);
    Prepare({src + "a.txt", src + "b.txt"}, out, kGbkToBig5, true, false);
    platform::ScriptedDialogs dialogs;
    dialogs.Answer(DialogAnswer::File(src + "c.txt"));
    bool clicked = false;
    // A zero-delay timer can only fire from an event loop. It fires during Command4_Click because
    // the run processes events while converting, and Running() confirms the click lands mid-run.
    QTimer::singleShot(0, [&] {
        clicked = true;
        EXPECT_TRUE(batch.Running());
        main.Command1_Click(8);
    });
    batch.Command4_Click();
    ASSERT_TRUE(clicked);
    // One answer still queued means the mid-run click opened no dialog at all.
    EXPECT_EQ(dialogs.Remaining(), 1) << "no dialog was asked during the run";
    EXPECT_EQ(Items(batch.List1), QStringList({src + "a.txt", src + "b.txt"}));
    // After the run, List2 holds one output path per source, and the target folder is the output
    // folder.
    EXPECT_EQ(Items(batch.List2), QStringList({out + "a.txt", out + "b.txt"}));
    EXPECT_EQ(batch.Text1.Text(), out);

    // Once the run has ended the button works again.
    main.Command1_Click(8);
    EXPECT_EQ(dialogs.Remaining(), 0);
    EXPECT_EQ(Items(batch.List1), QStringList({src + "a.txt", src + "b.txt", src + "c.txt"}));
    // The main window's selection resets the target folder to the first entry's folder even though
    // it was filled with out. The add button's test below shows the opposite behaviour.
    EXPECT_EQ(batch.Text1.Text(), src);
}

// A second selection appends to the list. Names from the second dialog are read against that
// dialog's own folder.
TEST_F(BatchTest, ASecondSelectionKeepsTheOldEntriesAndTakesTheFirstEntrysFolder) {
    QDir(root).mkdir(QStringLiteral("other"));
    const QString other = root + "other/";
    Write(src + "a.txt", "a");
    Write(other + "c.txt", "c");
    platform::ScriptedDialogs dialogs;
    dialogs.Answer(DialogAnswer::File(src + "a.txt"));
    dialogs.Answer(DialogAnswer::Files({other + "c.txt", src + "a.txt"}));
    main.SelectBatchFiles();
    main.SelectBatchFiles();
    EXPECT_EQ(Items(batch.List1), QStringList({src + "a.txt", other + "c.txt", other + "a.txt"}))
        << "the second dialog's folder is other/, so its names are read against it";
    // The target folder stays at src, the first entry's folder, and does not follow the second
    // dialog's folder.
    EXPECT_EQ(batch.Text1.Text(), src);
}

// No check for duplicates is made: choosing the same file twice gives two identical entries.
TEST_F(BatchTest, TheSameFileChosenTwiceIsListedTwice) {
    Write(src + "a.txt", "a");
    platform::ScriptedDialogs dialogs;
    dialogs.Answer(DialogAnswer::File(src + "a.txt"));
    dialogs.Answer(DialogAnswer::File(src + "a.txt"));
    main.SelectBatchFiles();
    main.SelectBatchFiles();
    EXPECT_EQ(Items(batch.List1), QStringList({src + "a.txt", src + "a.txt"}));
}

// The window is fully unloaded first, so a cancelled dialog that loaded nothing leaves IsLoaded
// false.
TEST_F(BatchTest, ACancelledSelectionAddsNothingAndOpensNothing) {
    batch.Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::ScriptedDialogs dialogs;
    dialogs.Answer(DialogAnswer::Cancel());
    main.SelectBatchFiles();
    EXPECT_FALSE(batch.IsLoaded());
}

// Paths chosen through a symbolic link keep the link's spelling and are not resolved to the real
// folder, yet each entry still names an existing file.
TEST_F(BatchTest, FilesChosenThroughALinkedFolderAreListedThroughThatFolder) {
    QDir(root).mkdir(QStringLiteral("real"));
    Write(root + "real/a.txt", "a");
    Write(root + "real/b.txt", "b");
    ASSERT_TRUE(QFile::link(root + "real", root + "link"));
    const QString link = root + "link/";
    platform::ScriptedDialogs dialogs;
    dialogs.Answer(DialogAnswer::Files({link + "a.txt", link + "b.txt"}));
    dialogs.Answer(DialogAnswer::File(link + "a.txt"));
    main.SelectBatchFiles();
    // The add button uses the second queued answer, so entries from both ways of adding are
    // checked together.
    batch.Command1_Click();
    EXPECT_EQ(Items(batch.List1), QStringList({link + "a.txt", link + "b.txt", link + "a.txt"}));
    for (const QString& e : Items(batch.List1)) EXPECT_TRUE(QFileInfo(e).isFile()) << e.toStdString();
    EXPECT_EQ(Prompts(dialogs), QStringList()) << "no split failed";
}

// The add button writes the first entry's folder into the target folder only when that field is
// empty. It also uses its own title and filter.
TEST_F(BatchTest, AddButtonFillsAnEmptyTargetFolderAndLeavesAFilledOneAlone) {
    Write(src + "a.txt", "a");
    Write(src + "b.txt", "b");
    batch.Show();
    platform::ScriptedDialogs dialogs;
    dialogs.Answer(DialogAnswer::Files({src + "a.txt", src + "b.txt"}));
    dialogs.Answer(DialogAnswer::File(src + "b.txt"));
    // Blank the target so the first click has an empty field to fill.
    batch.Text1.SetText(QString());
    batch.Command1_Click();
    EXPECT_EQ(batch.Text1.Text(), src);
    // With a folder already present, the second add must leave out in place.
    batch.Text1.SetText(out);
    batch.Command1_Click();
    EXPECT_EQ(batch.Text1.Text(), out);
    EXPECT_EQ(Items(batch.List1), QStringList({src + "a.txt", src + "b.txt", src + "b.txt"}));
    ASSERT_EQ(dialogs.Asked().size(), 2u);
    // The add dialog's title and filter differ from the main window's: TEXT instead of TXT, and
    // HTM with a single pattern.
    EXPECT_EQ(dialogs.Asked()[0].title, QStringLiteral("批量添加文件"));
    EXPECT_EQ(dialogs.Asked()[0].file.filter,
              QStringLiteral("所有文件(*.*)|*.*|TEXT文件(*.txt)|*.txt|HTM文件(*.htm)|*.htm|RTF文件(*.rtf)|*.rtf|"));
    EXPECT_EQ(dialogs.Asked()[0].file.flags, kMultiSelectFlags);
}

// Both dialogs that add files take a typed name of an existing file even when
// the chosen file type hides it, alone or with others in quotes, through the
// real dialog as a person fills it in.
TEST_F(BatchTest, BothAddingDialogsTakeTypedNamesTheFileTypeHides) {
    // This test drives the real dialog, so no scripted answers may be in force while it runs.
    ASSERT_FALSE(platform::DialogsScripted());
    Write(src + "a.htm", "a");
    Write(src + "b.txt", "b");
    Write(src + "c.txt", "c");
    // Both the process folder and th::CurrentFolder are changed for every case. They are saved
    // here and restored at the end so later tests are not affected.
    const QString before = platform::CurDir();
    const std::u16string folderBefore = th::CurrentFolder;
    struct Way {
        const char* name;
        QString txtType;   // the text entry of the dialog's file-type list
        std::function<void()> ask;
    };
    const Way ways[] = {
        {"the main window's batch selection", QStringLiteral("TXT文件(*.txt)"), [this] { main.SelectBatchFiles(); }},
        {"the batch window's add button", QStringLiteral("TEXT文件(*.txt)"), [this] { batch.Command1_Click(); }},
    };
    struct Typed {
        QString text;
        QStringList listed;
    };
    // A name is typed bare or several are typed in quotes. The list follows the typed order, not
    // name order (c.txt before a.txt), and a.htm is accepted although the text file type hides it.
    const Typed typings[] = {
        {QStringLiteral("a.htm"), {src + "a.htm"}},
        {QStringLiteral("\"a.htm\" \"b.txt\""), {src + "a.htm", src + "b.txt"}},
        {QStringLiteral("\"c.txt\" \"a.htm\""), {src + "c.txt", src + "a.htm"}},
    };
    for (const Way& way : ways) {
        for (const Typed& t : typings) {
            SCOPED_TRACE(std::string(way.name) + ": " + t.text.toStdString());
            batch.Show();
            // Clearing per case means each case checks only the entries it added.
            batch.List1.Clear();
            // The dialog opens in the folder of the files.
            platform::ChDir(src);
            th::CurrentFolder = src.toStdU16String();
            testsupport::TypedFileDialog person(way.txtType, t.text);
            way.ask();
            EXPECT_TRUE(person.answered);
            // Each way's type list must contain its own spelling of the text entry, which is what
            // the person selects.
            EXPECT_TRUE(person.fileTypes.contains(way.txtType));
            EXPECT_EQ(Items(batch.List1), t.listed);
        }
    }
    platform::ChDir(before);
    th::CurrentFolder = folderBefore;
}

// The browse button writes the chosen folder into the target field, and a cancel clears it.
TEST_F(BatchTest, FolderBrowser) {
    batch.Show();
    platform::ScriptedDialogs dialogs;
    dialogs.Answer(DialogAnswer::Folder(out));
    dialogs.Answer(DialogAnswer::Folder(QStringLiteral("/")));
    dialogs.Answer(DialogAnswer::Cancel());
    batch.Command2_Click();
    // The expected value is cleanPath(out), so a trailing separator in out is not expected back.
    // The root folder comes back unchanged as a single slash.
    EXPECT_EQ(batch.Text1.Text(), QDir::cleanPath(out));
    batch.Command2_Click();
    EXPECT_EQ(batch.Text1.Text(), QStringLiteral("/"));
    batch.Command2_Click();
    EXPECT_EQ(batch.Text1.Text(), QString()) << "cancelling the browser empties the target folder";
    EXPECT_EQ(dialogs.Asked()[0].kind, DialogKind::Folder);
    EXPECT_EQ(dialogs.Asked()[0].title, QStringLiteral("请选择文件目录并按确定键："));
}

TEST_F(BatchTest, RemoveButtonTakesOutTheSelectedEntriesAndClearEmptiesBothLists) {
    batch.Show();
    for (const char* e : {"/x/1", "/x/2", "/x/3"}) batch.List1.AddItem(QString::fromUtf8(e));
    // Selecting rows 0 and 2 and removing them takes out both at once and leaves only the middle
    // entry.
    batch.List1.SetSelected(0, true);
    batch.List1.SetSelected(2, true);
    batch.Command3_Click();
    EXPECT_EQ(Items(batch.List1), QStringList({"/x/2"}));
    batch.List2.AddItem(QStringLiteral("/y/2"));
    // The clear button empties both lists, including the output list that remove does not touch.
    batch.Command5_Click();
    EXPECT_EQ(batch.List1.ListCount(), 0);
    EXPECT_EQ(batch.List2.ListCount(), 0);
}

// Ticking Check2 while Check1 is off writes the first entry's folder into the target. While Check1
// is ticked, nothing changes.
TEST_F(BatchTest, TickingNamesOnlyPutsTheFirstEntrysFolderIntoTheTargetFolder) {
    batch.Show();
    batch.List1.AddItem(QStringLiteral("/a/b/c.txt"));
    batch.List1.AddItem(QStringLiteral("/d/e.txt"));
    batch.Text1.SetText(QStringLiteral("/t/"));
    batch.Check2.SetValue(1);  // Check1 ticked: nothing changes
    EXPECT_EQ(batch.Text1.Text(), QStringLiteral("/t/"));
    batch.Check2.SetValue(0);
    batch.Check1.SetValue(0);
    EXPECT_EQ(batch.Text1.Text(), QStringLiteral("/t/")) << "a click on Check1 never changes it";
    // With Check1 off, ticking writes the folder part of the first entry with its separator kept:
    // /a/b/c.txt gives /a/b/. The second entry is ignored.
    batch.Check2.SetValue(1);
    EXPECT_EQ(batch.Text1.Text(), QStringLiteral("/a/b/"));
    batch.Check2.SetValue(0);
    batch.List1.Clear();
    // With an empty list there is no first entry, so ticking leaves the target empty.
    batch.Check2.SetValue(1);
    EXPECT_EQ(batch.Text1.Text(), QString());
}

struct StripCase {
    const char* label;
    const char* path;
    const char* name;
};
// Failures name the case, not its bytes.
inline void PrintTo(const StripCase& c, std::ostream* os) { *os << c.label; }

// One case list runs against both windows' StripPath, so the two must agree on every input.
class StripPathTest : public BatchTest, public testing::WithParamInterface<StripCase> {};
TEST_P(StripPathTest, BothWindowsGiveThePartAfterTheLastSeparator) {
    const QString path = QString::fromUtf8(GetParam().path);
    EXPECT_EQ(batch.StripPath(path), QString::fromUtf8(GetParam().name));
    EXPECT_EQ(main.StripPath(path), QString::fromUtf8(GetParam().name));
}
// Only the forward slash separates: a trailing slash or a bare root gives an empty name, and a
// backslash stays part of the name.
INSTANTIATE_TEST_SUITE_P(Cases, StripPathTest,
                         testing::Values(StripCase{"FullPath", "/a/b/c.txt", "c.txt"},
                                         StripCase{"BareName", "c.txt", "c.txt"},
                                         StripCase{"FolderWithItsSeparator", "/a/b/", ""},
                                         StripCase{"Root", "/", ""}, StripCase{"Empty", "", ""},
                                         StripCase{"BackslashIsNoSeparator", "a\\b.txt", "a\\b.txt"},
                                         StripCase{"ChineseNames", "/中文/名字.htm", "名字.htm"}),
                         [](const testing::TestParamInfo<StripCase>& info) { return std::string(info.param.label); });

TEST_F(BatchTest, DesignAndLoad) {
    // BatchMode is zeroed before a fresh load so that reading 2 afterwards proves loading sets it.
    Mod::BatchMode = 0;
    batch.Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    batch.Show();
    EXPECT_EQ(Mod::BatchMode, 2);
    EXPECT_EQ(batch.Caption(), QStringLiteral("批量转换"));
    // Sizes are in the window's own units, twips, which the fit test below converts with
    // TwipsToPixels.
    EXPECT_EQ(batch.Width(), 8655);
    EXPECT_EQ(batch.Height(), 6660);
    // The window's outline must equal pl::OutlinePoints exactly and hold 18 points.
    EXPECT_EQ(batch.Outline(), pl::OutlinePoints());
    EXPECT_EQ(batch.Outline().size(), 18u);
    EXPECT_EQ(batch.List1.HorizontalExtent(), 500);
    EXPECT_EQ(batch.List2.HorizontalExtent(), 500);
    EXPECT_EQ(batch.List1.MultiSelect(), 2);
    EXPECT_EQ(batch.Combo2.Text(), QStringLiteral("GBK简->BIG5"));
    // The combo box holds eight entries, with the first conversion showing as its text.
    EXPECT_EQ(batch.Combo2.ListCount(), 8);
    EXPECT_EQ(batch.Check1.Value(), 1);
    EXPECT_EQ(batch.Check2.Value(), 0);
    EXPECT_EQ(batch.Label5.Caption(), QString());
    // The list header is held as the BIG5 bytes of its words and read through
    // the BIG5 character set.
    EXPECT_EQ(codepage::encode936(batch.Label2[0].Caption().toStdU16String()),
              std::string("\xA7\xE5\xB6\x71\xC2\xE0\xB4\xAB\xAD\xEC\xA4\xE5\xA5\xF3\xA6\x43\xAA\xED"));
    EXPECT_EQ(batch.Label2[0].FontCharset(), 136);
    EXPECT_EQ(batch.Label2[0].DisplayedText(), QStringLiteral("批量轉換原文件列表"));
    EXPECT_EQ(batch.Command6.Caption(), QStringLiteral("关   闭"));
    EXPECT_EQ(batch.Command3.ToolTipText(), QStringLiteral("删除选定的列表项"));
    EXPECT_EQ(batch.Command5.ToolTipText(), QStringLiteral("清除全部列表项"));
    // The rich text box exists after loading but stays hidden.
    ASSERT_TRUE(batch.RichTextBox1);
    EXPECT_FALSE(batch.RichTextBox1->isVisible());
    // Centred on the screen.
    EXPECT_EQ(batch.Left(), (platform::Screen::Width() - 8655) / 2);
    EXPECT_EQ(batch.Top(), (platform::Screen::Height() - 6660) / 2);
}

// Whether `label`'s caption, drawn as the label draws it, lies whole within
// `room` pixels of its left edge and the label's height: on one line when the
// label keeps it on one, else wrapped within the label's width.
bool CaptionFits(const platform::Label& label, int room, std::string& why) {
    const QFont font = label.DrawnFont();
    const QString text = label.DisplayedText();
    // The label's height is in twips and is converted so both sides of the final comparison are in
    // pixels.
    const int height = platform::TwipsToPixels(label.Height());
    QRectF used;
    // A positive FitWidth keeps the caption on one line, so the used area is its full advance by
    // one line height. Otherwise the text wraps within room, and the 10000-pixel height lets the
    // bounding box report the full wrapped height.
    if (label.FitWidth() > 0) {
        used = QRectF(0, 0, QFontMetricsF(font).horizontalAdvance(text), QFontMetricsF(font).height());
    } else {
        used = QFontMetricsF(font).boundingRect(QRectF(0, 0, room, 10000), Qt::TextWordWrap, text);
    }
    // The explanation is built on every call so a failing check can print the measured and allowed
    // sizes.
    why = text.toStdString() + ": " + std::to_string(used.width()) + " x " + std::to_string(used.height()) +
          " in " + std::to_string(room) + " x " + std::to_string(height);
    return used.width() <= room && used.height() <= height;
}

// Each label's caption must fit within its own area, measured as the label draws it. The design
// positions and font sizes must also stay as they are.
TEST_F(BatchTest, EveryCaptionFitsItsLabelAndEndsBeforeTheBoxBesideIt) {
    batch.Show();
    struct Case {
        platform::Label* label;
        platform::Control* box;   // lies over the label's right part, or nullptr
    } cases[] = {
        {&batch.Label3, &batch.Text1},     {&batch.Label1, &batch.Combo2},   {&batch.Label2[0], nullptr},
        {&batch.Label2[1], nullptr},       {&batch.Label9, nullptr},         {&batch.Label6[0], nullptr},
        {&batch.Label6[1], nullptr},       {&batch.Label7, nullptr},         {&batch.Label8, nullptr},
        {&batch.Label10, nullptr},         {&batch.Label11, nullptr},
    };
    for (const Case& c : cases) {
        const int left = c.label->Left();
        // A label with a box beside it only gets the space up to the box. For example, Label3 at
        // 360 with Text1 at 1110 has 750 twips of room, not its width of 1005.
        const int room = platform::TwipsToPixels((c.box ? c.box->Left() : left + c.label->Width()) - left);
        std::string why;
        EXPECT_TRUE(CaptionFits(*c.label, room, why)) << why;
    }
    // The design's places stay: the captions fit by their text, not by moving.
    EXPECT_EQ(batch.Label3.Left(), 360);
    EXPECT_EQ(batch.Label3.Width(), 1005);
    EXPECT_EQ(batch.Text1.Left(), 1110);
    EXPECT_EQ(batch.Label1.Left(), 360);
    EXPECT_EQ(batch.Label1.Width(), 1275);
    EXPECT_EQ(batch.Combo2.Left(), 1110);
    EXPECT_DOUBLE_EQ(batch.Label3.FontSize(), 9.75);
    EXPECT_DOUBLE_EQ(batch.Label1.FontSize(), 9.75);
}

// Closing unloads the window and shows the main window again. The next load starts with empty
// lists and Check2 cleared, but StopFlag keeps its value.
TEST_F(BatchTest, ClosingShowsTheMainWindowAgainAndTheNextOpeningStartsFresh) {
    batch.Show();
    batch.List1.AddItem(QStringLiteral("/x/1"));
    batch.Check2.SetValue(1);
    // StopFlag is set before closing so that reopening can show it was not reset.
    batch.StopFlag = 1;
    // The main window is hidden first, so seeing it visible afterwards proves that closing showed
    // it.
    main.Hide();
    batch.Command6_Click();
    // Deferred deletions are flushed so the close has fully run before IsLoaded is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(batch.IsLoaded());
    EXPECT_TRUE(main.Visible());
    EXPECT_EQ(Mod::BatchMode, 2) << "the main window's conversion sets it back";
    batch.Show();
    EXPECT_EQ(batch.List1.ListCount(), 0);
    EXPECT_EQ(batch.Check2.Value(), 0);
    EXPECT_EQ(batch.StopFlag, 1) << "form-level variables outlive the window";
    // The close glyph does the same.
    main.Hide();
    // A button-1 release on the Label15 glyph closes the window in the same way as the close
    // button.
    batch.Label15_MouseUp(1, 0, 0, 0);
    EXPECT_FALSE(batch.IsLoaded());
    EXPECT_TRUE(main.Visible());
}

TEST_F(BatchTest, GlyphsShowTheirHoverPicturesAndTheMinimiseGlyphMinimises) {
    batch.Show();
    // Moving over each glyph shows its picture at index 2 of its image array.
    batch.Label14_MouseMove(0, 0, 0, 0);
    batch.Label15_MouseMove(0, 0, 0, 0);
    EXPECT_TRUE(batch.Image1[2].Visible());
    EXPECT_TRUE(batch.Image2[2].Visible());
    // Releasing on the Label14 glyph hides its hover picture and minimises the window, giving
    // WindowState 1.
    batch.Label14_MouseUp(1, 0, 0, 0);
    EXPECT_FALSE(batch.Image1[2].Visible());
    EXPECT_EQ(batch.WindowState(), 1);
    // The window is restored to normal so later tests start from an unminimised window.
    batch.SetWindowState(0);
}

// The list's tooltip shows the entry under the mouse. A position below every row leaves whatever
// tooltip was there.
TEST_F(BatchTest, TheListsTooltipFollowsTheEntryUnderTheMouse) {
    batch.Show();
    batch.List1.AddItem(QStringLiteral("/first/entry.txt"));
    batch.List1.AddItem(QStringLiteral("/second/entry.txt"));
    // A y of 30 falls within the first row, so the tooltip becomes that entry's full path.
    batch.List1_MouseMove(0, 0, 30, 30);
    EXPECT_EQ(batch.List1.ToolTipText(), QStringLiteral("/first/entry.txt"));
    batch.List1.SetToolTipText(QStringLiteral("kept"));
    // No entry lies under the mouse here, so the tooltip is left unchanged rather than cleared.
    batch.List1_MouseMove(0, 0, 30, 100000);  // outside the list
    EXPECT_EQ(batch.List1.ToolTipText(), QStringLiteral("kept"));
}

}  // namespace
