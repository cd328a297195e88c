// The scratch page helper: which "bak.htm" is the program's, and a user's
// own file of that name never overwritten or deleted.
#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include "mainwindow/ScratchRecord.h"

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

// --- What a run that was killed leaves ---

// The program's own data and the temporary folder in places of the test's
// own, so that what other runs (test programs running meanwhile) leave there
// plays no part.
class OwnPlaces {
public:
    OwnPlaces() {
        ScratchPage::ResetForTests();
        testMode_ = QStandardPaths::isTestModeEnabled();
        QStandardPaths::setTestModeEnabled(false);
        for (auto& [name, dir] : {std::pair{"XDG_DATA_HOME", "data"}, std::pair{"TMPDIR", "tmp"}}) {
            saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            QDir().mkpath(root_.filePath(QLatin1String(dir)));
            qputenv(name, QFile::encodeName(root_.filePath(QLatin1String(dir))));
        }
    }
    ~OwnPlaces() {
        ScratchPage::ResetForTests();
        for (const Saved& s : saved_) {
            if (s.was)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
        QStandardPaths::setTestModeEnabled(testMode_);
    }
    QString Temp() const { return root_.filePath(QStringLiteral("tmp")) + QLatin1Char('/'); }
    QString Data() const { return root_.filePath(QStringLiteral("data")) + QLatin1Char('/'); }
    // The private folders there, by name.
    QStringList PrivateFolders() const {
        return QDir(Temp()).entryList({QStringLiteral("*qorvela*")}, QDir::AllEntries | QDir::System | QDir::Hidden |
                                                                         QDir::NoDotAndDotDot, QDir::Name);
    }

private:
    struct Saved {
        const char* name;
        bool was;
        QByteArray value;
    };
    QTemporaryDir root_;
    std::vector<Saved> saved_;
    bool testMode_ = false;
};

// A process that holds whatever locks this one holds when it is made, as a
// live run of the program holds its own, until it is killed.
class LiveRun {
public:
    LiveRun() {
        pid_ = ::fork();
        if (pid_ == 0)
            for (;;) ::pause();  // nothing but waiting: the child of a threaded program
    }
    ~LiveRun() { Kill(); }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// A page the program wrote before it was killed is taken back at the next
// start: written again in its folder (no private folder needed), deleted at
// the exit. However the run ended: after it noted the page it wrote, between
// writing it and noting it (known by its contents), or in the middle of a
// rewrite that never reached the disk.
TEST_F(RoadTest, PageOfAKilledRunIsTakenBackAndRemovedAtTheExit) {
    const OwnPlaces places;
    enum class Ended { AfterNoting, BeforeNoting, InARewrite };
    const struct {
        const char* how;
        Ended ended;
    } cases[] = {
        {"after noting the page", Ended::AfterNoting},
        {"before noting the page", Ended::BeforeNoting},
        {"in the middle of a rewrite", Ended::InARewrite},
    };
    WriteBytes(Path("a.txt"), "\xD6\xD0\xB9\xFA");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.ended == Ended::BeforeNoting) {
            ScratchRecord::Writing(Scratch(), "\xD6\xD0\xB9\xFA");
            WriteBytes(Scratch(), "\xD6\xD0\xB9\xFA");
        } else {
            Click(QStringLiteral("a.txt"));
        }
        if (c.ended == Ended::InARewrite) ScratchRecord::Writing(Scratch(), "what never got written");
        ASSERT_TRUE(QFileInfo::exists(Scratch()));
        ScratchPage::AbandonRunForTests();
        // Before the fix: taken for the user's, the page went elsewhere.
        ASSERT_FALSE(ScratchPage::IsOurs(Scratch()));

        ScratchPage::TidyUpAfterEndedRuns();
        EXPECT_TRUE(ScratchPage::IsOurs(Scratch()));
        EXPECT_EQ(ScratchPage::PathFor(folder), Scratch());
        {
            platform::ScriptedDialogs dialogs;
            Click(QStringLiteral("a.txt"));
            w.Command2_Click(5);  // GBK简→GBK繁: 中国 → 中國
        }
        EXPECT_EQ(ReadBytes(Scratch()), QByteArray("\xD6\xD0\x87\xF8"));
        EXPECT_TRUE(ScratchPage::PrivateFolderForTests().isEmpty());
        w.Unload();
        EXPECT_FALSE(QFileInfo::exists(Scratch()));
        platform::ResetEnd();
        w.Show();
    }
    EXPECT_TRUE(places.PrivateFolders().isEmpty()) << places.PrivateFolders().join(' ').toStdString();
}

// A long run's record starts afresh now and then rather than keep every
// write; what it says stays: its page is still taken back.
TEST_F(RoadTest, ALongRunsRecordStaysSmallAndKnowsItsPage) {
    const OwnPlaces places;
    Edit(u"abc");
    ASSERT_TRUE(ScratchPage::Save(*w.RichTextBox1));
    for (int i = 0; i < 2000; ++i) ScratchPage::Written(Scratch());
    const QString records = places.Data() + "Qorvela/scratch pages/";
    const QFileInfoList left = QDir(records).entryInfoList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    EXPECT_LT(left[0].size(), 70 * 1024);
    ScratchPage::AbandonRunForTests();
    ScratchPage::TidyUpAfterEndedRuns();
    EXPECT_TRUE(ScratchPage::IsOurs(Scratch()));
}

// A "bak.htm" that is not the page a run wrote, or that was changed since,
// is the user's: no later run takes it, whatever the record says. Nor does
// one run take a page of a run that is still alive.
TEST_F(RoadTest, AUsersFileOfThatNameOrALiveRunsPageIsNotTakenBack) {
    const OwnPlaces places;
    enum class Then { Nothing, RewrittenInPlace, Replaced, SameSizeOtherBytes };
    const struct {
        const char* what;
        bool recorded;
        Then then;
    } cases[] = {
        {"never written by the program", false, Then::Nothing},
        {"rewritten in place since", true, Then::RewrittenInPlace},
        {"replaced since", true, Then::Replaced},
        {"other bytes of the size about to be written", true, Then::SameSizeOtherBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.recorded) {
            if (c.then == Then::SameSizeOtherBytes) {
                ScratchRecord::Writing(Scratch(), "abc");
                WriteBytes(Scratch(), "xyz");
            } else {
                Edit(u"abc");
                ASSERT_TRUE(ScratchPage::Save(*w.RichTextBox1));
                ASSERT_EQ(ScratchPage::Path(), Scratch());
            }
        }
        if (c.then == Then::RewrittenInPlace) {
            QThread::msleep(20);  // a later modification time
            WriteBytes(Scratch(), "abc");
        } else if (c.then == Then::Replaced) {
            ASSERT_TRUE(QFile::remove(Scratch()));
            WriteBytes(Scratch(), "mine");
        } else if (c.then == Then::Nothing) {
            WriteBytes(Scratch(), "mine");
        }
        const QByteArray users = ReadBytes(Scratch());
        ScratchPage::AbandonRunForTests();
        ScratchPage::TidyUpAfterEndedRuns();
        EXPECT_FALSE(ScratchPage::IsOurs(Scratch()));
        Edit(u"converted");
        ASSERT_TRUE(ScratchPage::Save(*w.RichTextBox1));
        EXPECT_NE(ScratchPage::Path(), Scratch());
        ScratchPage::RemoveAtExit(folder);
        EXPECT_EQ(ReadBytes(Scratch()), users);
        ASSERT_TRUE(QFile::remove(Scratch()));
        ScratchPage::ResetForTests();
    }

    // A live run's page: its record is held, so it stays that run's.
    Edit(u"live");
    ASSERT_TRUE(ScratchPage::Save(*w.RichTextBox1));
    LiveRun other;
    ASSERT_TRUE(other.Started());
    ScratchPage::AbandonRunForTests();
    ScratchPage::TidyUpAfterEndedRuns();
    EXPECT_FALSE(ScratchPage::IsOurs(Scratch()));
    // Once it is over, the page is taken back.
    other.Kill();
    ScratchPage::TidyUpAfterEndedRuns();
    EXPECT_TRUE(ScratchPage::IsOurs(Scratch()));
}

// At start the private folders of runs that have ended go, with their pages
// and what a write cut short left there; a file of the user's in one stays,
// with the folder. Those of live runs stay: this run's own, another's that
// is still running, and folders of other names or kinds.
TEST_F(RoadTest, PrivateFoldersOfEndedRunsGoAtStart) {
    const OwnPlaces places;
    WriteBytes(Scratch(), kUsers);  // so every page goes to a private folder
    const auto newPrivateFolder = [&] {
        Edit(u"page");
        EXPECT_TRUE(ScratchPage::Save(*w.RichTextBox1));
        const QString priv = ScratchPage::PrivateFolderForTests();
        EXPECT_EQ(ReadBytes(priv + "bak.htm"), QByteArray("page"));
        EXPECT_TRUE(priv.startsWith(places.Temp())) << priv.toStdString();
        return priv;
    };
    const QString ended = newPrivateFolder();
    WriteBytes(ended + "bak.htm.Xy12Zw", "cut short");
    ScratchPage::AbandonRunForTests();

    const QString endedWithUsersFile = newPrivateFolder();
    WriteBytes(endedWithUsersFile + "saved.txt", "mine");
    ScratchPage::AbandonRunForTests();

    const QString others = newPrivateFolder();
    LiveRun other;
    ASSERT_TRUE(other.Started());
    ScratchPage::AbandonRunForTests();

    const QString own = newPrivateFolder();
    // An earlier version's folder, and a link of the name a run would use.
    ASSERT_TRUE(QDir().mkpath(places.Temp() + "qorvela-Ab3dE6"));
    ASSERT_TRUE(QFile::link(places.Temp() + "qorvela-Ab3dE6", places.Temp() + "qorvela-1-Ab3dE6"));

    ScratchPage::TidyUpAfterEndedRuns();
    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_FALSE(QFileInfo::exists(endedWithUsersFile + "bak.htm"));
    EXPECT_EQ(ReadBytes(endedWithUsersFile + "saved.txt"), QByteArray("mine"));
    EXPECT_EQ(ReadBytes(others + "bak.htm"), QByteArray("page"));
    EXPECT_EQ(ReadBytes(own + "bak.htm"), QByteArray("page"));
    EXPECT_TRUE(QFileInfo(places.Temp() + "qorvela-Ab3dE6").isDir());
    EXPECT_TRUE(QFileInfo(places.Temp() + "qorvela-1-Ab3dE6").isSymLink());
    // This run's page is still its own.
    EXPECT_TRUE(ScratchPage::IsOurs(own + "bak.htm"));

    // The other run ends: its folder goes at the next start.
    other.Kill();
    ScratchPage::TidyUpAfterEndedRuns();
    EXPECT_FALSE(QFileInfo::exists(others));
    EXPECT_TRUE(QFileInfo::exists(own + "bak.htm"));
    EXPECT_EQ(ReadBytes(Scratch()), kUsers);
}

}  // namespace
