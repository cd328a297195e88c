// The scratch page helper: which "bak.htm" is the program's, and a user's
// own file of that name never overwritten or deleted.
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QThread>

#include "PermissionBits.h"
#include "RoadSupport.h"

namespace {

using namespace road;

const QByteArray kUsers("the user's own page");

TEST_F(RoadTest, FreeNameIsUsedInTheFolder) {
    EXPECT_EQ(ScratchPage::PathFor(folder), Scratch());
    Edit(u"abc");
    ASSERT_TRUE(ScratchPage::Save(*w.RichTextBox1));
    EXPECT_EQ(ReadBytes(Scratch()), QByteArray("abc"));
    EXPECT_TRUE(ScratchPage::IsOurs(Scratch()));
    // Our own page is ours to replace.
    EXPECT_EQ(ScratchPage::PathFor(folder), Scratch());
    EXPECT_TRUE(ScratchPage::Remove(folder));
    EXPECT_FALSE(QFileInfo::exists(Scratch()));
    EXPECT_FALSE(ScratchPage::Remove(folder));
}

TEST_F(RoadTest, UsersFileSendsThePageToAPrivateFolder) {
    WriteBytes(Scratch(), kUsers);
    const QString path = ScratchPage::PathFor(folder);
    EXPECT_NE(path, Scratch());
    EXPECT_TRUE(path.endsWith(QLatin1String("/bak.htm")));
    EXPECT_FALSE(path.startsWith(folder));
    Edit(u"abc");
    ASSERT_TRUE(ScratchPage::Save(*w.RichTextBox1));
    EXPECT_EQ(ReadBytes(path), QByteArray("abc"));
    EXPECT_EQ(ReadBytes(Scratch()), kUsers);
    EXPECT_FALSE(ScratchPage::Remove(folder));
    EXPECT_EQ(ReadBytes(Scratch()), kUsers);
}

// A "bak.htm" put in place of the program's page after it wrote it belongs to
// the user from then on.
TEST_F(RoadTest, FileThatReplacedOurPageIsTheUsers) {
    Edit(u"abc");
    ASSERT_TRUE(ScratchPage::Save(*w.RichTextBox1));
    ASSERT_TRUE(QFile::remove(Scratch()));
    WriteBytes(Scratch(), kUsers);
    EXPECT_FALSE(ScratchPage::IsOurs(Scratch()));
    EXPECT_FALSE(ScratchPage::Remove(folder));
    EXPECT_NE(ScratchPage::PathFor(folder), Scratch());
    ASSERT_TRUE(ScratchPage::Save(*w.RichTextBox1));
    EXPECT_EQ(ReadBytes(Scratch()), kUsers);

    // Rewritten in place by another program: the same.
    QTemporaryDir other;
    const QString otherFolder = other.path() + "/";
    th::CurrentFolder = otherFolder.toStdU16String();
    ASSERT_TRUE(ScratchPage::Save(*w.RichTextBox1));
    QThread::msleep(20);  // a later modification time
    {
        QFile f(otherFolder + "bak.htm");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("abc");
    }
    EXPECT_FALSE(ScratchPage::IsOurs(otherFolder + "bak.htm"));
    EXPECT_FALSE(ScratchPage::Remove(otherFolder));
    EXPECT_TRUE(QFileInfo::exists(otherFolder + "bak.htm"));
}

TEST_F(RoadTest, LinkOrFolderNamedBakHtmIsNeverUsed) {
    ASSERT_TRUE(QFile::link(Path("target.htm"), Scratch()));  // dangling link
    EXPECT_NE(ScratchPage::PathFor(folder), Scratch());
    Edit(u"abc");
    ASSERT_TRUE(ScratchPage::Save(*w.RichTextBox1));
    EXPECT_FALSE(QFileInfo::exists(Path("target.htm")));
    ASSERT_TRUE(QFile::remove(Scratch()));
    ASSERT_TRUE(QDir(folder).mkdir("bak.htm"));
    EXPECT_NE(ScratchPage::PathFor(folder), Scratch());
    EXPECT_FALSE(ScratchPage::Remove(folder));
    EXPECT_TRUE(QFileInfo(Scratch()).isDir());
}

TEST_F(RoadTest, RewriteOfAPageThatCannotBeReadEndsAtOnce) {
    EXPECT_FALSE(ScratchPage::RewriteAsSimpleHtml(Scratch()));
    EXPECT_FALSE(QFileInfo::exists(Scratch()));
}

TEST_F(RoadTest, SaveAfterTheEndWritesNothing) {
    Edit(u"abc");
    platform::End();
    EXPECT_FALSE(ScratchPage::Save(*w.RichTextBox1));
    EXPECT_FALSE(QFileInfo::exists(Scratch()));
    platform::ResetEnd();
}

// The whole road with a user's own "bak.htm" in the document's folder: it
// survives a load, a conversion, a preview, a second click and the exit,
// while the preview still shows the program's page.
TEST_F(RoadTest, UsersOwnBakHtmSurvivesTheRoad) {
    WriteBytes(Scratch(), kUsers);
    WriteBytes(Path("a.txt"), "\xD6\xD0\xB9\xFA");
    WriteBytes(Path("b.txt"), "two");
    Click("a.txt");
    EXPECT_EQ(ReadBytes(Scratch()), kUsers);
    const QString ours = ScratchPage::Path();
    ASSERT_NE(ours, Scratch());
    EXPECT_EQ(ReadBytes(ours), QByteArray("\xD6\xD0\xB9\xFA"));

    w.Command2_Click(0);
    EXPECT_EQ(ReadBytes(Scratch()), kUsers);
    EXPECT_EQ(ReadBytes(ours), QByteArray("\xA4\xA4\xB0\xEA"));

    w.Command9_Click();
    EXPECT_EQ(ReadBytes(Scratch()), kUsers);
    EXPECT_EQ(ReadBytes(ours), QByteArray("<font size=2>&nbsp;&nbsp;&nbsp;&nbsp;\xA4\xA4\xB0\xEA<BR>\r\n"));

    Click("b.txt");
    EXPECT_EQ(ReadBytes(Scratch()), kUsers);
    EXPECT_EQ(ReadBytes(ours), QByteArray("two"));

    w.Unload();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(ReadBytes(Scratch()), kUsers);
}

TEST_F(RoadTest, ExitDeletesTheProgramsOwnPage) {
    WriteBytes(Path("a.txt"), "x");
    Click("a.txt");
    ASSERT_TRUE(QFileInfo::exists(Scratch()));
    w.Unload();
    EXPECT_FALSE(QFileInfo::exists(Scratch()));
}

// The exit deletes the page in the private folder only while it is still the
// one the program wrote, and the folder only when that empties it: whatever
// the user put there stays, with the folder.
TEST_F(RoadTest, ExitTakesOnlyItsOwnPageOutOfThePrivateFolder) {
    enum class Then { Nothing, UserFileBeside, PageReplaced, PageRewrittenInPlace };
    const struct {
        const char* what;
        Then then;
        bool pageGoes, folderGoes;
    } cases[] = {
        {"only our page there", Then::Nothing, true, true},
        {"a user's file beside it", Then::UserFileBeside, true, false},
        {"the page replaced by another file", Then::PageReplaced, false, false},
        {"the page rewritten in place", Then::PageRewrittenInPlace, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchPage::ResetForTests();
        WriteBytes(Scratch(), kUsers);
        Edit(u"abc");
        ASSERT_TRUE(ScratchPage::Save(*w.RichTextBox1));
        const QString page = ScratchPage::Path();
        const QString priv = ScratchPage::PrivateFolderForTests();
        ASSERT_FALSE(priv.isEmpty());
        ASSERT_EQ(page, priv + "bak.htm");
        switch (c.then) {
        case Then::Nothing: break;
        case Then::UserFileBeside: WriteBytes(priv + "saved.htm", "mine"); break;
        case Then::PageReplaced:
            ASSERT_TRUE(QFile::remove(page));
            WriteBytes(page, "mine");
            break;
        case Then::PageRewrittenInPlace:
            QThread::msleep(20);  // a later modification time
            WriteBytes(page, "abc");
            break;
        }
        ScratchPage::RemoveAtExit(folder);
        EXPECT_EQ(ReadBytes(Scratch()), kUsers);
        EXPECT_EQ(QFileInfo::exists(page), !c.pageGoes);
        EXPECT_EQ(QFileInfo::exists(priv), !c.folderGoes);
        if (c.then == Then::UserFileBeside) { EXPECT_EQ(ReadBytes(priv + "saved.htm"), QByteArray("mine")); }
        if (c.then == Then::PageReplaced) { EXPECT_EQ(ReadBytes(page), QByteArray("mine")); }
        if (!c.folderGoes) QDir(priv).removeRecursively();
    }
    // A later page gets a private folder anew.
    ScratchPage::ResetForTests();
    Edit(u"again");
    ASSERT_TRUE(ScratchPage::Save(*w.RichTextBox1));
    EXPECT_EQ(ReadBytes(ScratchPage::Path()), QByteArray("again"));
    EXPECT_NE(ScratchPage::Path(), Scratch());
}

// A working folder the program cannot write: its scratch page lives in the
// private folder, so a correct conversion gives no message and the web
// preview shows the text, as in any folder. Nothing is written into the
// folder, and the exit takes the page away.
TEST_F(RoadTest, ReadOnlyWorkingFolderKeepsItsPageInThePrivateFolder) {
    // 中國一 in BIG5; 中国一 in GBK after "BIG5→GBK简".
    const QByteArray big5("\xA4\xA4\xB0\xEA\xA4\x40");
    const QByteArray gbk("\xD6\xD0\xB9\xFA\xD2\xBB");
    WriteBytes(Path("big5.txt"), big5);
    const QByteArray native = QFile::encodeName(dir.path());
    ASSERT_EQ(::chmod(native.constData(), 0555), 0);
    struct Writable {
        QByteArray path;
        ~Writable() { ::chmod(path.constData(), 0755); }
    } writableAgain{native};

    QString page;
    {
        const KeepToPermissionBits asAUser;
        ASSERT_FALSE(QFile(Path("probe")).open(QIODevice::WriteOnly)) << "the folder can be written";
        platform::ScriptedDialogs dialogs;
        Click("big5.txt");
        ASSERT_EQ(w.Label2.Caption(), QStringLiteral("BIG5"));
        page = ScratchPage::Path();
        EXPECT_FALSE(page.startsWith(folder)) << page.toStdString();
        EXPECT_EQ(ReadBytes(page), big5);

        w.Command2_Click(1);
        EXPECT_TRUE(dialogs.Asked().empty()) << dialogs.Asked()[0].prompt.toStdString();
        EXPECT_EQ(Q(w.RichTextBox1->Text()), QAnsi(gbk));
        EXPECT_EQ(ReadBytes(page), gbk);

        w.Command9_Click();
        EXPECT_EQ(ReadBytes(page), QByteArray("<font size=2>&nbsp;&nbsp;&nbsp;&nbsp;") + gbk + "<BR>\r\n");
    }
    WaitForWebPane(w);
    EXPECT_EQ(w.WebBrowser1->Document().body().innerText().value_or("<none>").trimmed(), QAnsi(gbk));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList{"big5.txt"});

    w.Unload();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(QFileInfo::exists(page));
}

}  // namespace
