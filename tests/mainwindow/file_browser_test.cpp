// The file browser: folder clicks and double clicks, the file-type filter,
// tooltips, folders that cannot be read and special files.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "MainWindowFixture.h"
#include "engine/th.h"
#include "platform/System.h"

namespace {

// Creates or empties the file. An ASSERT here returns only from this helper, so a failed open
// records a failure but the calling test goes on.
void Touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Reads the entries by index, so comparisons check the exact names and their order as the control
// shows them.
QStringList Entries(const platform::ListControl& list) {
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i) out << list.List(i);
    return out;
}

// Builds a temporary folder holding five files and one subfolder, then opens it in the folder
// list. It saves the process's current folder and the two th globals, and TearDown puts all three
// back so no test leaks its changes into the next.
class FileBrowserTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Opening a folder also moves the process's current folder, as the first test checks, so
        // the starting one is saved here.
        before_ = QDir::currentPath();
        ASSERT_TRUE(dir_.isValid());
        // Cleaned so that Path() and CurDir() can be compared with it as plain strings.
        root_ = QDir::cleanPath(dir_.path());
        // Other users must be able to pass through (see AsAnotherUser).
        ::chmod(root_.toLocal8Bit().constData(), 0755);
        // "notes.DOC" differs from "d.doc" only by the case of its extension, which lets the
        // filter tests show that matching ignores case.
        for (const char* name : {"a.txt", "b.rtf", "c.htm", "d.doc", "notes.DOC"}) Touch(root_ + "/" + name);
        ASSERT_TRUE(QDir(root_).mkdir("sub"));
        Touch(root_ + "/sub/inner.txt");
        savedFolder_ = th::CurrentFolder;
        savedFile_ = th::CurrentFile;
        // A name outside root_, so each test can check that browsing left it unchanged.
        th::CurrentFile = u"/somewhere/else.txt";
        Open(root_);
    }
    void TearDown() override {
        QDir::setCurrent(before_);
        th::CurrentFolder = savedFolder_;
        th::CurrentFile = savedFile_;
        MainWindowTest::TearDown();
    }
    // Opens `folder` in the folder list as a double click would.
    void Open(const QString& folder) {
        // The folder list drives the others: setting its path moves the file list and the current
        // folder with it.
        w.Dir1.SetPath(folder);
        // A refused path leaves the folder list on its previous folder, and the fixture fails
        // here.
        ASSERT_EQ(w.Dir1.Path(), folder);
    }
    // The underlying list widget gives the pixel rectangles of rows for the mouse tests.
    QListWidget* FileRows() { return static_cast<QListWidget*>(w.File1.widget()); }

    // Removes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir dir_;
    QString root_, before_;
    std::u16string savedFolder_, savedFile_;
};

TEST_F(FileBrowserTest, OpeningAFolderMovesTheFileListAndTheCurrentFolder) {
    EXPECT_EQ(w.File1.Path(), root_);
    EXPECT_EQ(platform::CurDir(), root_);
    // The file list shows files only; the "sub" folder does not appear.
    EXPECT_EQ(Entries(w.File1), (QStringList{"a.txt", "b.rtf", "c.htm", "d.doc", "notes.DOC"}));
    // Browsing never touches the document's names.
    EXPECT_EQ(th::CurrentFile, u"/somewhere/else.txt");
    EXPECT_EQ(th::CurrentFolder, savedFolder_);
}

TEST_F(FileBrowserTest, SingleClickHighlightsADoubleClickOpens) {
    QListWidget* rows = static_cast<QListWidget*>(w.Dir1.widget());
    // The folder list's only entry is the one subfolder.
    ASSERT_EQ(w.Dir1.ListCount(), 1);
    ASSERT_EQ(w.Dir1.List(0), root_ + "/sub");
    QApplication::setActiveWindow(w.window());
    w.Dir1.SetFocus();
    const QRect subRow = rows->visualItemRect(rows->item(rows->count() - 1));

    // A single click only highlights index 0. The path, the file list and the current folder all
    // stay on root_, and the focus stays in the folder list.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, subRow.center());
    EXPECT_EQ(w.Dir1.ListIndex(), 0);
    EXPECT_EQ(w.Dir1.Path(), root_);
    EXPECT_EQ(w.File1.Path(), root_);
    EXPECT_EQ(platform::CurDir(), root_);
    EXPECT_TRUE(Within(w.Dir1.widget(), QApplication::focusWidget()));

    // The second press of a double click, then its release: QTest's double
    // click alone leaves the button held for every later test.
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, subRow.center());
    QTest::mouseRelease(rows->viewport(), Qt::LeftButton, {}, subRow.center());
    // The double click opens the subfolder: the folder list, the file list and the current folder
    // all follow it, and the focus moves to the editing pane.
    EXPECT_EQ(w.Dir1.Path(), root_ + "/sub");
    EXPECT_EQ(w.File1.Path(), root_ + "/sub");
    EXPECT_EQ(Entries(w.File1), QStringList{"inner.txt"});
    EXPECT_EQ(platform::CurDir(), root_ + "/sub");
    EXPECT_TRUE(Within(w.RichTextBox1, QApplication::focusWidget()));
    EXPECT_EQ(th::CurrentFile, u"/somewhere/else.txt");
}

TEST_F(FileBrowserTest, TypedTextFiltersTheFileList) {
    struct Case {
        QString typed;
        QString pattern;
        QStringList files;
    };
    // A label followed by a pattern in parentheses yields only the part inside. Text with no
    // closing parenthesis is used whole. A ';' separates several patterns. For example, "*.doc"
    // matches both d.doc and notes.DOC.
    const Case cases[] = {
        {"*.doc", "*.doc", {"d.doc", "notes.DOC"}},
        {"RTF文件(*.rtf)", "*.rtf", {"b.rtf"}},
        {"HTM文件(*.htm)", "*.htm", {"c.htm"}},
        {"RTF文件(*.r", "RTF文件(*.r", {}},  // half typed: taken as it stands
        {"*.xyz", "*.xyz", {}},
        {"*.txt;*.htm", "*.txt;*.htm", {"a.txt", "c.htm"}},
        {"所有文件(*.*)", "*.*", {"a.txt", "b.rtf", "c.htm", "d.doc", "notes.DOC"}},
    };
    for (const Case& c : cases) {
        w.Combo1.SetText(c.typed);
        // Streams the typed text into any failure message, so it names the case that failed.
        EXPECT_EQ(w.File1.Pattern(), c.pattern) << c.typed.toStdString();
        EXPECT_EQ(Entries(w.File1), c.files) << c.typed.toStdString();
    }
}

TEST_F(FileBrowserTest, TypingKeysFiltersAtEveryKeystroke) {
    QLineEdit* field = static_cast<QComboBox*>(w.Combo1.widget())->lineEdit();
    ASSERT_NE(field, nullptr);
    // Empties the edit field so the keystrokes build the pattern from nothing.
    field->clear();
    QTest::keyClicks(field, "*.d");
    // No file has the extension "d" exactly, so the list is empty partway through typing.
    EXPECT_EQ(w.File1.Pattern(), "*.d");
    EXPECT_TRUE(Entries(w.File1).isEmpty());
    QTest::keyClicks(field, "oc");
    EXPECT_EQ(w.File1.Pattern(), "*.doc");
    EXPECT_EQ(Entries(w.File1), (QStringList{"d.doc", "notes.DOC"}));
}

TEST_F(FileBrowserTest, ChosenItemFiltersTheFileList) {
    // Index 0 keeps only .txt files, index 2 only .htm files, and index 3 shows all five.
    w.Combo1.SetListIndex(0);
    EXPECT_EQ(Entries(w.File1), QStringList{"a.txt"});
    w.Combo1.SetListIndex(2);
    EXPECT_EQ(Entries(w.File1), QStringList{"c.htm"});
    w.Combo1.SetListIndex(3);
    EXPECT_EQ(w.File1.ListCount(), 5);
}

TEST_F(FileBrowserTest, TooltipNamesTheFileUnderThePointer) {
    QListWidget* rows = FileRows();
    const int tpp = platform::Screen::TwipsPerPixelX();
    // RaiseMouseMove takes twips, so pixel coordinates are multiplied by the X factor on both
    // axes. For example, at 15 twips per pixel a row centre at (40, 25) is sent as (600, 375).
    auto moveTo = [&](QPoint p) { w.File1.RaiseMouseMove(0, 0, float(p.x() * tpp), float(p.y() * tpp)); };

    moveTo(rows->visualItemRect(rows->item(1)).center());
    EXPECT_EQ(w.File1.ToolTipText(), "b.rtf");
    moveTo(rows->visualItemRect(rows->item(3)).center());
    EXPECT_EQ(w.File1.ToolTipText(), "d.doc");
    // Below the last entry the nearest entry is the last one.
    const QRect last = rows->visualItemRect(rows->item(4));
    // Needs 20 empty pixels below the last row; otherwise the point would fall outside the list
    // and repeat the outside case below.
    ASSERT_LT(last.bottom() + 20, rows->viewport()->height());
    moveTo(QPoint(last.center().x(), last.bottom() + 20));
    EXPECT_EQ(w.File1.ToolTipText(), "notes.DOC");
    // Outside the client area: the last tooltip stays.
    moveTo(QPoint(5, rows->viewport()->height() + 30));
    EXPECT_EQ(w.File1.ToolTipText(), "notes.DOC");
    moveTo(QPoint(rows->viewport()->width() + 30, 5));
    EXPECT_EQ(w.File1.ToolTipText(), "notes.DOC");
}

TEST_F(FileBrowserTest, PressOnTheFolderListNamesTheHighlightedEntry) {
    w.Dir1.SetListIndex(0);
    for (int button : {platform::vbLeftButton, platform::vbRightButton, platform::vbMiddleButton}) {
        // Cleared before each press so that every button must set the tooltip itself.
        w.Dir1.SetToolTipText(QString());
        w.Dir1.RaiseMouseDown(button, 0, 30, 30);
        EXPECT_EQ(w.Dir1.ToolTipText(), root_ + "/sub") << button;
    }
    w.Dir1.SetListIndex(-1);  // the open folder itself
    w.Dir1.RaiseMouseDown(platform::vbLeftButton, 0, 30, 30);
    EXPECT_EQ(w.Dir1.ToolTipText(), root_);
}

TEST_F(FileBrowserTest, ChoosingTheDriveOfTheCurrentFolderOpensTheCurrentFolder) {
    // This system keeps one current folder, not one per drive: the drive
    // goes to it when it lies on that drive.
    ASSERT_TRUE(QDir(root_).mkdir("elsewhere"));
    // Moves only the process's current folder; both lists stay on root_.
    ASSERT_TRUE(platform::ChDir(root_ + "/elsewhere"));
    // Precondition: the new current folder lies on the drive the drive box already shows.
    ASSERT_EQ(w.Drive1.Drive(), platform::DriveOf(root_));
    // Calls the change handler directly, as a change in the drive box would.
    w.Drive1_Change();
    EXPECT_EQ(w.Dir1.Path(), root_ + "/elsewhere");
    EXPECT_EQ(w.File1.Path(), root_ + "/elsewhere");
    EXPECT_EQ(platform::CurDir(), root_ + "/elsewhere");
    EXPECT_EQ(th::CurrentFile, u"/somewhere/else.txt");
}

TEST_F(FileBrowserTest, ChoosingAnotherDriveOpensItsRoot) {
    const QString here = platform::DriveOf(root_);
    QString other;
    for (const QString& d : platform::Drives())
        if (d != here && platform::DriveOf(d) == d && !root_.startsWith(d + "/")) other = d;
    if (other.isEmpty()) GTEST_SKIP() << "only one drive on this machine";
    w.Drive1.SetDrive(other);
    EXPECT_EQ(w.Dir1.Path(), other);
    EXPECT_EQ(w.File1.Path(), other);
    EXPECT_EQ(platform::CurDir(), other);
    // Puts the drive box back on the temporary folder's drive.
    w.Drive1.SetDrive(here);
    EXPECT_EQ(w.Drive1.Drive(), here);
}

TEST_F(FileBrowserTest, FolderThatVanishedLeavesTheListsUsable) {
    // The folder list still lists "sub" although it is gone from disk; opening it must fail
    // without breaking either list.
    ASSERT_TRUE(QDir(root_ + "/sub").removeRecursively());
    w.Dir1.SetPath(root_ + "/sub");
    EXPECT_EQ(w.Dir1.Path(), root_);
    EXPECT_EQ(w.File1.Path(), root_);
    EXPECT_EQ(w.File1.ListCount(), 5);
    // Checks that the folder list still accepts a path afterwards.
    Open(root_);
}

// Runs `f` as an ordinary user when the tests run as root (root reads every
// folder), so that a folder's permissions apply.
template <class F>
void AsAnotherUser(F&& f) {
    if (::geteuid() != 0) {
        f();
        return;
    }
    // The group is changed first because once the effective user is no longer root the process may
    // not change its group. The saved IDs stay 0 so root can be regained below.
    ASSERT_EQ(::setresgid(65534, 65534, 0), 0);
    ASSERT_EQ(::setresuid(65534, 65534, 0), 0);
    // Assertions inside f return only from the lambda, so the IDs are still restored.
    f();
    // The user goes back first, since restoring the group needs root privileges again.
    ASSERT_EQ(::setresuid(0, 0, 0), 0);
    ASSERT_EQ(::setresgid(0, 0, 0), 0);
}

TEST_F(FileBrowserTest, UnreadableFolderKeepsBothListsOnTheOpenFolder) {
    ASSERT_TRUE(QDir(root_).mkdir("locked"));
    Touch(root_ + "/locked/secret.txt");
    // Mode 0 removes read and search permission, so the file list cannot read the folder.
    ASSERT_EQ(::chmod((root_ + "/locked").toLocal8Bit().constData(), 0), 0);
    // The folder list was built before "locked" existed and must reread its entries.
    w.Dir1.Refresh();

    AsAnotherUser([&] {
        w.Dir1.SetPath(root_ + "/locked");
        // The folder list does not stay on a folder whose files the file list
        // cannot show: the two always name the same folder.
        EXPECT_EQ(w.Dir1.Path(), root_);
        EXPECT_EQ(w.File1.Path(), root_);
        EXPECT_EQ(platform::CurDir(), root_);
        EXPECT_EQ(w.File1.ListCount(), 5);
        // Still usable afterwards.
        w.Dir1.SetPath(root_ + "/sub");
        EXPECT_EQ(w.File1.Path(), root_ + "/sub");
        w.Dir1.SetPath(root_);
    });
    ::chmod((root_ + "/locked").toLocal8Bit().constData(), 0755);
    EXPECT_EQ(th::CurrentFile, u"/somewhere/else.txt");
}

TEST_F(FileBrowserTest, SpecialFilesAreListedWithoutBeingOpened) {
    // A named pipe: the file list must list it by name only.
    ASSERT_EQ(::mkfifo((root_ + "/pipe").toLocal8Bit().constData(), 0644), 0);
    // Nobody writes to the pipe: opening it would hold the program.
    w.Dir1.SetPath(root_ + "/sub");
    w.Dir1.SetPath(root_);
    EXPECT_TRUE(Entries(w.File1).contains("pipe"));
    // "p*" leaves only the pipe, which becomes row 0 for the tooltip check.
    w.Combo1.SetText("p*");
    EXPECT_EQ(Entries(w.File1), QStringList{"pipe"});
    QListWidget* rows = FileRows();
    const QPoint at = rows->visualItemRect(rows->item(0)).center() * platform::Screen::TwipsPerPixelX();
    w.File1.RaiseMouseMove(0, 0, at.x(), at.y());
    EXPECT_EQ(w.File1.ToolTipText(), "pipe");
}

}  // namespace
