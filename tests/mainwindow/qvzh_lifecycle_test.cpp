// Start-up and shut-down of the main window.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "engine/Host.h"
#include "engine/th.h"
#include "mainwindow/ScratchPage.h"
#include "platform/System.h"

namespace {

// Opens with WriteOnly, which creates the file or empties an existing one, then writes one byte. A
// failed ASSERT here returns only from this helper, so the calling test keeps running but is
// marked failed.
void Touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// A secondary window that notes when it is unloaded.
class NoteForm : public platform::Form {
public:
    // Keeps a reference to the caller's log, so the log must outlive the form. The name given here
    // is what each unload records.
    NoteForm(QString name, std::vector<QString>& log) : Form(name), log_(log) {}

protected:
    // Appends the form's name on every unload, a second unload included, and never writes the int&
    // argument.
    void Form_Unload(int&) override { log_.push_back(Name()); }

private:
    std::vector<QString>& log_;
};

// Checks the stacking in twips. Dir1 ends at 2510 + 2130 = 4640, ten below which File1 starts at
// 4650. File1 ends at 4650 + 3050 = 7700, so the last check needs Combo1.Top() to be 7710.
TEST_F(MainWindowTest, LoadStacksTheFileBrowserUnderTheDriveList) {
    EXPECT_EQ(w.Dir1.Top(), 2510);
    EXPECT_EQ(w.Dir1.Height(), 2130);
    EXPECT_EQ(w.File1.Top(), 4650);
    EXPECT_EQ(w.File1.Height(), 3050);
    EXPECT_EQ(w.Combo1.Top() - (w.File1.Top() + w.File1.Height()), 10);
    EXPECT_EQ(w.Dir1.HorizontalExtent(), 500);
}

TEST_F(MainWindowTest, LoadCentresTheWindowAboveTheMiddle) {
    const int sw = platform::Screen::Width(), sh = platform::Screen::Height();
    // Equal margins left and right (within the one twip the halving drops),
    // and 200 twips more below than above.
    EXPECT_LE(std::abs((sw - w.Left() - w.Width()) - w.Left()), 1);
    // The bottom margin must equal the top margin plus 400. For example, with sh = 9000 and Height
    // = 5000 the two margins share 4000, giving a top of 1800 and a bottom of 2200.
    EXPECT_LE(std::abs((sh - w.Top() - w.Height()) - (w.Top() + 400)), 1);
}

TEST_F(MainWindowTest, StartsInItsDesignState) {
    EXPECT_TRUE(w.RichTextBox1->Text().empty());
    EXPECT_EQ(w.Label1.Caption(), QString());
    EXPECT_EQ(w.Label2.Caption(), QString());
    EXPECT_EQ(w.Label11.Caption(), QString());
    EXPECT_EQ(w.Text2.Text(), QString());
    EXPECT_TRUE(w.WebBrowser1->Visible());
    EXPECT_TRUE(w.Text2.Visible());
    EXPECT_FALSE(w.Label9.Visible());
    EXPECT_FALSE(w.Label10.Visible());
    EXPECT_FALSE(w.Image1[2].Visible());
    EXPECT_FALSE(w.Image2[2].Visible());
    EXPECT_FALSE(w.Command3.Enabled());
    EXPECT_FALSE(w.Command8.Enabled());
    EXPECT_TRUE(w.Command9.Enabled());
    EXPECT_EQ(w.Check1.Value(), 1);
    EXPECT_EQ(w.Picture1.Width(), 2715);

    ASSERT_EQ(w.Combo1.ListCount(), 4);
    EXPECT_EQ(w.Combo1.List(0), QStringLiteral("TEXT文件(*.txt)"));
    EXPECT_EQ(w.Combo1.List(1), QStringLiteral("RTF文件(*.rtf)"));
    EXPECT_EQ(w.Combo1.List(2), QStringLiteral("HTM文件(*.htm)"));
    EXPECT_EQ(w.Combo1.List(3), QStringLiteral("所有文件(*.*)"));
    EXPECT_EQ(w.Combo1.ListIndex(), 3);
    EXPECT_EQ(w.Combo1.Text(), QStringLiteral("所有文件(*.*)"));
    EXPECT_EQ(w.File1.Pattern(), QStringLiteral("*.*"));

    // After loading, the engine's working folder is the program folder with its trailing slash,
    // and no scratch page lies there yet.
    const QString folder = QString::fromStdU16String(th::CurrentFolder);
    EXPECT_EQ(folder, platform::ProgramFolder());
    EXPECT_TRUE(folder.endsWith(QLatin1Char('/')));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("bak.htm")));

    // The engine now draws on this window.
    engine::CurrentHost().SetCodeTypeCopyLabel(u"GBK");
    EXPECT_EQ(w.Label11.Caption(), QStringLiteral("GBK"));
    // Puts the caption back to its empty design value after the engine's write.
    w.Label11.SetCaption(QString());
}

TEST_F(MainWindowTest, ShowsBeforeTheBlankPageHasLoaded) {
    // The blank page is asked for while the window loads (SetUp), and the
    // window is on the screen while the web engine is still at it.
    EXPECT_TRUE(w.window()->isVisible());
    // Busy stays true because the blank page asked for in SetUp has not finished loading.
    EXPECT_TRUE(w.WebBrowser1->Busy());
}

TEST_F(MainWindowTest, FileTypeChoiceSetsTheFilePattern) {
    const char* patterns[] = {"*.txt", "*.rtf", "*.htm", "*.*"};
    for (int i : {0, 1, 2, 3}) {
        w.Combo1.SetListIndex(i);
        // Index i selects the list entry in the order checked above. Streaming i names the failing
        // choice.
        EXPECT_EQ(w.File1.Pattern(), QString::fromLatin1(patterns[i])) << i;
    }
}

TEST_F(MainWindowTest, UnloadDeletesOnlyTheScratchPageAndEnds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    Touch(folder + "bak.htm");
    // Registering the file as written is what makes the unload treat it as the program's page;
    // keep.htm is never registered.
    ScratchPage::Written(folder + "bak.htm");  // the program's own page
    Touch(folder + "keep.htm");
    // Points the unload at the temporary folder. The trailing '/' matters because file names are
    // joined to it by plain concatenation.
    th::CurrentFolder = folder.toStdU16String();

    w.Unload();

    EXPECT_FALSE(QFile::exists(folder + "bak.htm"));
    EXPECT_TRUE(QFile::exists(folder + "keep.htm"));
    EXPECT_FALSE(w.IsLoaded());
    // The unload must end the program exactly once.
    EXPECT_EQ(ends, 1);
}

TEST_F(MainWindowTest, UnloadLeavesAUsersOwnBakHtm) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    Touch(folder + "bak.htm");  // there before the program wrote anything
    th::CurrentFolder = folder.toStdU16String();

    w.Unload();

    EXPECT_TRUE(QFile::exists(folder + "bak.htm"));
    EXPECT_EQ(ends, 1);
}

TEST_F(MainWindowTest, UnloadWithoutScratchPageChangesNoFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    Touch(folder + "other.txt");
    th::CurrentFolder = folder.toStdU16String();

    w.Unload();

    // The listing must hold only other.txt, so the unload neither deletes nor creates a file
    // there.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"other.txt"});
    EXPECT_EQ(ends, 1);
}

TEST_F(MainWindowTest, UnloadWithNoWorkingFolderLeavesTheCurrentFolderAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Touch(dir.path() + "/bak.htm");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // With no working folder set, the unload must not fall back to the process's current folder,
    // which holds a bak.htm.
    th::CurrentFolder.clear();

    w.Unload();

    // Restores the current folder before the checks, so a failing check cannot leave later tests
    // in the temporary folder.
    QDir::setCurrent(before);
    EXPECT_TRUE(QFile::exists(dir.path() + "/bak.htm"));
    EXPECT_EQ(ends, 1);
}

TEST_F(MainWindowTest, UnloadClosesTheOtherWindowsNewestFirst) {
    std::vector<QString> log;
    NoteForm first(QStringLiteral("first"), log), second(QStringLiteral("second"), log),
        third(QStringLiteral("third"), log);
    first.Load();
    second.Load();
    third.Load();
    second.Unload();  // closed earlier: not closed again
    // Clears the entry left by second's own unload, so the log holds only what w.Unload() closes.
    log.clear();
    third.Load();     // loaded again: now the newest

    w.Unload();

    // third was loaded last, so it closes before first. second was already unloaded and does not
    // appear.
    EXPECT_EQ(log, (std::vector<QString>{"third", "first"}));
    EXPECT_FALSE(first.IsLoaded());
    EXPECT_FALSE(third.IsLoaded());
    EXPECT_EQ(ends, 1);
}

TEST_F(MainWindowTest, EngineIsLeftWithoutWindowAfterUnload) {
    w.Unload();
    // The default host answers with the design widths and touches no window:
    // the main window stays closed.
    engine::CurrentHost().SetProgressBarWidth(100);
    // Calling the engine after the unload must not bring the window back.
    EXPECT_FALSE(w.IsLoaded());
}

}  // namespace
