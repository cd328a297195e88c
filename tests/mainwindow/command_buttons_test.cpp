// The command buttons: Save As with its extension rule, restore, detect by
// hand, help, the web page, exit, and the about box, batch and import windows
// they open and close.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <optional>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include "MainWindowFixture.h"
#include "PermissionBits.h"
#include "batch/pl.h"
#include "codepage/Codepage.h"
#include "engine/Mod.h"
#include "engine/th.h"
#include "mainwindow/ScratchPage.h"
#include "mainwindow/TextWork.h"
#include "mainwindow/inte.h"
#include "mainwindow/qvgy.h"
#include "platform/Dialogs.h"
#include "platform/System.h"
#include "tests/support/FullDisk.h"

namespace {

using platform::DialogAnswer;
using platform::DialogKind;
using platform::ScriptedDialogs;

// Returns the literal "<missing>" when the file cannot be opened, so a failed expectation prints a
// readable value instead of an empty array that would look like an empty file.
QByteArray Read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

// Opening write-only truncates an existing file. A failed open records a fatal failure and returns
// from this helper only, so the calling test keeps running.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The bytes a plain-text save is expected to write: the text encoded by codepage::encode936,
// copied with its explicit size rather than read as a C string.
QByteArray Bytes936(const std::u16string& text) {
    const std::string b = codepage::encode936(text);
    return QByteArray(b.data(), static_cast<qsizetype>(b.size()));
}

// 中文 and a line break: plain text is these bytes in code page 936.
const std::u16string kText = u"中文 text\r\n第二行";

// Each test gets its own temporary folder and an editor holding kText, with the save name, current
// file and current folder all pointing at a.txt in that folder. SetUp never creates a.txt. The
// shared globals this fixture overwrites are kept in saved_ and put back by TearDown.
class CommandButtonsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path() + "/";
        // Taken before the globals are overwritten below. The order (SaveAsName, CurrentFile,
        // CurrentFolder, OriginalText) must match the indexes TearDown restores from.
        saved_ = {th::SaveAsName, th::CurrentFile, th::CurrentFolder, Mod::OriginalText};
        w.RichTextBox1->SetText(kText);
        // This is the name Save As offers. Tests expect it back unchanged after a cancelled or
        // failed Save As, and changed to the written path after a successful one.
        th::SaveAsName = (folder_ + "a.txt").toStdU16String();
        th::CurrentFolder = folder_.toStdU16String();
        th::CurrentFile = (folder_ + "a.txt").toStdU16String();
    }
    void TearDown() override {
        // Cleared first, so a hook whose lambda captured a finished test's locals (as in
        // HelpAndWebPageGoToTheShell) is never called by a later test.
        platform::SetShellOpenHook(nullptr);
        // These forms are single instances shared by the whole run. One left loaded would break
        // the next test's ASSERT_FALSE(IsLoaded()) preconditions.
        CloseIfOpen(platform::FormInstance<qvgy>());
        CloseIfOpen(platform::FormInstance<inte>());
        CloseIfOpen(platform::FormInstance<pl>());
        th::SaveAsName = saved_[0];
        th::CurrentFile = saved_[1];
        th::CurrentFolder = saved_[2];
        Mod::OriginalText = saved_[3];
        // ExitEndsTheProgram unloads the main window, so its panes are emptied only while it is
        // still loaded.
        if (w.IsLoaded()) {
            w.RichTextBox1->SetText(u"");
            w.Text2.SetText(QString());
        }
        // The base teardown runs last: it drops the end hook and resets the end state after this
        // fixture's own cleanup.
        MainWindowTest::TearDown();
    }
    // Save As answered with `picked` and the filter the user leaves chosen.
    void SaveAs(const QString& picked, int filter, ScriptedDialogs& dialogs) {
        // The answer is queued before the click, because the dialog consumes it during
        // Command1_Click(1). `filter` is the 1-based index the user leaves chosen, in the order of
        // the filter string checked below: 1 txt, 2 rtf, 3 htm, 4 all files.
        dialogs.Answer(DialogAnswer::File(picked, filter));
        w.Command1_Click(1);
    }

    static void CloseIfOpen(platform::Form& form) {
        if (form.IsLoaded()) form.Unload();
    }
    // True only for a form that is both loaded and visible; a loaded but hidden form does not
    // count.
    static bool Open(platform::Form& form) { return form.IsLoaded() && form.Visible(); }

    QTemporaryDir dir_;
    QString folder_;
    std::vector<std::u16string> saved_;
};

TEST_F(CommandButtonsTest, SaveAsNamesTheFileByTheChosenFilter) {
    struct Case {
        const char* typed;
        int filter;
        const char* saved;  // the one file written
        bool rtf;
    };
    // Traced through the rule: "b.html" has a "." among its last five characters (".html"), so the
    // extension is replaced, giving b.txt. "b.backup" has none among "ackup", so .txt is appended.
    // Filter 4 keeps the typed name exactly.
    const Case cases[] = {
        {"b", 1, "b.txt", false},
        {"b.html", 1, "b.txt", false},       // "." within the last five characters
        {"b.backup", 1, "b.backup.txt", false},  // no "." within them
        {"b", 2, "b.rtf", true},
        {"b.txt", 2, "b.rtf", true},
        {"b", 3, "b.htm", false},
        {"b.html", 4, "b.html", false},      // used exactly as typed
        {"b", 4, "b", false},
        {"b.html", 3, "b.htm", false},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so entryList shows only what this case wrote.
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        ScriptedDialogs dialogs;
        SaveAs(out.path() + "/" + c.typed, c.filter, dialogs);
        const QString expected = out.path() + "/" + c.saved;
        // Exactly one entry: the typed name must not be written beside the renamed file.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{c.saved}) << c.typed << " " << c.filter;
        const QByteArray bytes = Read(expected);
        if (c.rtf) {
            EXPECT_TRUE(bytes.startsWith("{\\rtf1")) << c.typed;
            // The RTF holds the text: 中 is \'d6\'d0 in code page 936.
            EXPECT_TRUE(bytes.contains("\\'d6\\'d0")) << bytes.toStdString();
        } else {
            // Filters 1, 3 and 4 all write the bare code page 936 bytes; only filter 2 produces
            // RTF.
            EXPECT_EQ(bytes, Bytes936(kText)) << c.typed << " " << c.filter;
        }
        EXPECT_EQ(QString::fromStdU16String(th::SaveAsName), expected);
        EXPECT_EQ(w.CommonDialog1.FileName(), expected);
        // The single question is the file dialog itself. An overwrite question would make two.
        ASSERT_EQ(dialogs.Asked().size(), 1u) << "no question when nothing is replaced";
    }
}

TEST_F(CommandButtonsTest, SaveAsPreselectsTheFilterByTheOfferedName) {
    struct Case {
        const char* offered;
        int filterIndex;
    };
    // The expected index comes from the offered name's extension, regardless of case. .htm, .html
    // and .shtml all give 3. Any other extension, no extension, or an empty name gives 4.
    const Case cases[] = {{"/d/a.txt", 1}, {"/d/A.TXT", 1}, {"/d/a.rtf", 2}, {"/d/a.htm", 3},
                          {"/d/a.html", 3}, {"/d/a.SHTML", 3}, {"/d/a.doc", 4}, {"/d/noext", 4},
                          {"", 4}};
    for (const Case& c : cases) {
        // SaveAsName becomes the dialog's initial file name, as the fileName check below confirms.
        th::SaveAsName = QString::fromUtf8(c.offered).toStdU16String();
        ScriptedDialogs dialogs;
        // Cancelled, so nothing is written; only the request the dialog received is examined.
        dialogs.Answer(DialogAnswer::Cancel());
        w.Command1_Click(1);
        ASSERT_EQ(dialogs.Asked().size(), 1u);
        const platform::FileDialogRequest& asked = dialogs.Asked()[0].file;
        EXPECT_EQ(dialogs.Asked()[0].kind, DialogKind::SaveFile);
        EXPECT_EQ(asked.filterIndex, c.filterIndex) << c.offered;
        EXPECT_EQ(asked.fileName, QString::fromUtf8(c.offered));
        EXPECT_EQ(asked.filter,
                  QStringLiteral("TEXT文件(*.txt)|*.txt|RTF文件(*.rtf)|*.rtf|HTM文件(*.htm)|*.htm|所有文件(*.*)|*.*|"));
    }
}

// CommonDialog1 keeps its title, flags and CancelError between uses. Save As must reset what the
// batch selection and the font dialog set, or it would offer a multiselect dialog with their
// title.
TEST_F(CommandButtonsTest, SaveAsClearsWhatOtherUsesLeftInTheSharedDialog) {
    // As the batch selection and the font dialog leave it.
    w.CommonDialog1.SetDialogTitle(QStringLiteral("批量转换文件选择"));
    w.CommonDialog1.SetFlags(platform::cdlOFNAllowMultiselect | platform::cdlOFNExplorer | platform::cdlCFEffects);
    w.CommonDialog1.SetCancelError(true);
    ScriptedDialogs dialogs;
    SaveAs(folder_ + "b", 1, dialogs);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    const platform::FileDialogRequest& asked = dialogs.Asked()[0].file;
    EXPECT_TRUE(asked.save);
    // An empty title, no multiselect and no font-effects bits mean Save As replaced the flags
    // rather than adding to them.
    EXPECT_EQ(asked.title, QString());
    EXPECT_EQ(asked.flags & platform::cdlOFNAllowMultiselect, 0);
    EXPECT_EQ(asked.flags & platform::cdlCFEffects, 0);
    EXPECT_FALSE(w.CommonDialog1.CancelError());
    EXPECT_EQ(Read(folder_ + "b.txt"), Bytes936(kText));
}

// Cancel leaves the existing a.txt with its bytes, creates no other file, and keeps the offered
// name.
TEST_F(CommandButtonsTest, CancelWritesNothingAndKeepsTheName) {
    Write(folder_ + "a.txt", "old");
    ScriptedDialogs dialogs;
    dialogs.Answer(DialogAnswer::Cancel());
    w.Command1_Click(1);
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files), QStringList{"a.txt"});
    EXPECT_EQ(Read(folder_ + "a.txt"), "old");
    EXPECT_EQ(QString::fromStdU16String(th::SaveAsName), folder_ + "a.txt");
}

// The file the user picked in the dialog is asked about before it is
// replaced; Enter alone (no answer) and No keep it whole.
TEST_F(CommandButtonsTest, PickedExistingFileIsAskedAboutFirst) {
    // The same file serves all three answers. Enter and No must leave it whole, so only the final
    // Yes case changes it.
    Write(folder_ + "keep.txt", "keep me");
    struct Answer {
        const char* what;
        bool given;
        int button;
        bool replaced;
    };
    // Enter is modelled as a message box with no scripted answer. The expectations require that
    // this keeps the file, just as No does.
    for (const Answer a : {Answer{"Enter", false, 0, false}, Answer{"No", true, platform::vbNo, false},
                           Answer{"Yes", true, platform::vbYes, true}}) {
        SCOPED_TRACE(a.what);
        ScriptedDialogs dialogs;
        dialogs.Answer(DialogAnswer::File(folder_ + "keep.txt", 1));
        if (a.given) dialogs.Answer(DialogAnswer::Button(a.button));
        w.Command1_Click(1);
        // Two requests: the file dialog, then the program's own message box.
        ASSERT_EQ(dialogs.Asked().size(), 2u);
        // The dialog's own question stays off: the user is asked once.
        EXPECT_EQ(dialogs.Asked()[0].file.flags & platform::cdlOFNOverwritePrompt, 0);
        const platform::AskedDialog& question = dialogs.Asked()[1];
        EXPECT_EQ(question.kind, DialogKind::MsgBox);
        EXPECT_EQ(question.title, QStringLiteral("提示"));
        // As in VB MsgBox styles, the low four bits select the buttons and bits 0xF00 select the
        // default one. vbDefaultButton2 makes No the default.
        EXPECT_EQ(question.style & 0xF, platform::vbYesNo);
        EXPECT_EQ(question.style & 0xF00, platform::vbDefaultButton2);
        EXPECT_TRUE(question.prompt.contains(folder_ + "keep.txt")) << question.prompt.toStdString();
        EXPECT_EQ(Read(folder_ + "keep.txt"), a.replaced ? Bytes936(kText) : QByteArray("keep me"));
        // The offered name moves to the picked file only when it was actually written.
        EXPECT_EQ(QString::fromStdU16String(th::SaveAsName), folder_ + (a.replaced ? "keep.txt" : "a.txt"));
        // a.txt is never created: SetUp only names it.
        EXPECT_EQ(QDir(folder_).entryList(QDir::Files), QStringList{"keep.txt"});
    }
}

// When the picked name exists and the extension rule turns it into another
// existing file, the one question is about the file that would be replaced.
TEST_F(CommandButtonsTest, OneQuestionWhenPickedAndRenamedFilesBothExist) {
    // The user picks b.html with the txt filter, and the rule renames it to b.txt. Both names
    // already exist.
    Write(folder_ + "b.html", "picked");
    Write(folder_ + "b.txt", "renamed onto");
    ScriptedDialogs dialogs;
    dialogs.Answer(DialogAnswer::File(folder_ + "b.html", 1)).Answer(DialogAnswer::Button(platform::vbYes));
    w.Command1_Click(1);
    ASSERT_EQ(dialogs.Asked().size(), 2u);
    // The question names b.txt, the file that is replaced, not the picked b.html.
    EXPECT_TRUE(dialogs.Asked()[1].prompt.contains(folder_ + "b.txt"));
    EXPECT_EQ(Read(folder_ + "b.txt"), Bytes936(kText));
    EXPECT_EQ(Read(folder_ + "b.html"), "picked");
}

TEST_F(CommandButtonsTest, RenamedNameOfAnExistingFileAsksFirst) {
    Write(folder_ + "b.txt", "keep me");
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(DialogAnswer::File(folder_ + "b.html", 1)).Answer(DialogAnswer::Button(platform::vbNo));
        w.Command1_Click(1);
        ASSERT_EQ(dialogs.Asked().size(), 2u);
        const platform::AskedDialog& question = dialogs.Asked()[1];
        EXPECT_EQ(question.kind, DialogKind::MsgBox);
        EXPECT_EQ(question.title, QStringLiteral("提示"));
        EXPECT_EQ(question.style & 0xF, platform::vbYesNo);
        // Replacing is never the default answer.
        EXPECT_EQ(question.style & 0xF00, platform::vbDefaultButton2);
        EXPECT_TRUE(question.prompt.contains(folder_ + "b.txt"));
        EXPECT_EQ(Read(folder_ + "b.txt"), "keep me");
        // Declining writes nothing under either the picked or the renamed name.
        EXPECT_FALSE(QFile::exists(folder_ + "b.html"));
        EXPECT_EQ(QString::fromStdU16String(th::SaveAsName), folder_ + "a.txt");
    }
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(DialogAnswer::File(folder_ + "b.html", 1)).Answer(DialogAnswer::Button(platform::vbYes));
        w.Command1_Click(1);
        EXPECT_EQ(dialogs.Asked().size(), 2u);
        EXPECT_EQ(Read(folder_ + "b.txt"), Bytes936(kText));
        EXPECT_EQ(QString::fromStdU16String(th::SaveAsName), folder_ + "b.txt");
    }
    // b.backup with filter 1 becomes b.backup.txt: asked about too.
    Write(folder_ + "b.backup.txt", "keep me too");
    ScriptedDialogs dialogs;
    // Only the file answer is queued. The overwrite question finds no answer, and the file must
    // stay whole as with No.
    dialogs.Answer(DialogAnswer::File(folder_ + "b.backup", 1));  // no answer left: No
    w.Command1_Click(1);
    EXPECT_EQ(dialogs.Asked().size(), 2u);
    EXPECT_EQ(Read(folder_ + "b.backup.txt"), "keep me too");
}

// The extension rule looks at the file name alone. On the whole path "my.d/b", the last five
// characters "y.d/b" contain a ".", which would wrongly turn the save into folder_ + "my.txt".
TEST_F(CommandButtonsTest, DotInAFolderNameNeverMovesTheFile) {
    ASSERT_TRUE(QDir(folder_).mkdir("my.d"));
    ScriptedDialogs dialogs;
    SaveAs(folder_ + "my.d/b", 1, dialogs);
    EXPECT_EQ(Read(folder_ + "my.d/b.txt"), Bytes936(kText));
    EXPECT_FALSE(QFile::exists(folder_ + "my.txt"));
    EXPECT_EQ(QString::fromStdU16String(th::SaveAsName), folder_ + "my.d/b.txt");
}

// A Save As that fails says so, with the path; nothing is left half
// written, an existing file stays whole, and Save As offers the name it
// offered before. Each way fails for root too.
TEST_F(CommandButtonsTest, FailedSaveAsSaysSoWithThePath) {
    struct Case {
        const char* what;
        // Relative to the per-case folder f, not to folder_.
        const char* typed;   // in the test's folder
        int filter;
        const char* target;  // the file that was not saved
        void (*prepare)(const QString& folder);
        // Set only for the 0555 folder cases. Root ignores those bits unless KeepToPermissionBits
        // drops the override rights around the click.
        bool keepToBits;     // the folder's permission bits hold
        bool diskFull;
    };
    // Each prepare makes the save fail differently: a 0555 folder, a regular file where a folder
    // is expected, a file size limit, a FIFO, a folder with the target's name, and a symlink to a
    // file that does not exist.
    const Case cases[] = {
        {"read-only folder", "ro/b", 1, "ro/b.txt",
         [](const QString& f) {
             ASSERT_TRUE(QDir(f).mkdir("ro"));
             ASSERT_EQ(::chmod(QFile::encodeName(f + "ro").constData(), 0555), 0);
         },
         true, false},
        {"read-only folder, existing file", "ro/old.txt", 1, "ro/old.txt",
         [](const QString& f) {
             ASSERT_TRUE(QDir(f).mkdir("ro"));
             Write(f + "ro/old.txt", "old");
             ASSERT_EQ(::chmod(QFile::encodeName(f + "ro").constData(), 0555), 0);
         },
         true, false},
        {"folder is a file", "plain/b", 4, "plain/b", [](const QString& f) { Write(f + "plain", "a file"); }, false,
         false},
        {"disk full, existing file", "full.txt", 1, "full.txt", [](const QString& f) { Write(f + "full.txt", "old"); },
         false, true},
        {"pipe", "pipe", 4, "pipe",
         [](const QString& f) { ASSERT_EQ(::mkfifo(QFile::encodeName(f + "pipe").constData(), 0644), 0); }, false,
         false},
        {"folder", "box", 1, "box.txt", [](const QString& f) { ASSERT_TRUE(QDir(f).mkdir("box.txt")); }, false, false},
        {"link to nowhere", "link.txt", 1, "link.txt",
         [](const QString& f) { ASSERT_EQ(::symlink("nowhere.txt", QFile::encodeName(f + "link.txt").constData()), 0); },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        const QString f = out.path() + "/";
        // An ASSERT inside a prepare lambda returns from the lambda only; the case still runs.
        c.prepare(f);
        const QString target = f + c.target;
        // A pipe is never opened: that would wait for a writer.
        auto contents = [](const QString& path) {
            return QFileInfo(path).isFile() ? Read(path) : QByteArray("<no file>");
        };
        const QByteArray before = contents(target);
        // QDir::System is included so the FIFO and the dangling symlink are listed. Comparing
        // these snapshots afterwards shows that no temporary or partial file was left in either
        // folder.
        const QStringList entries = QDir(f).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        const QStringList inside = QFileInfo(target).absoluteDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // Long enough to pass the file size limit below.
        w.RichTextBox1->SetText(std::u16string(100000, u'x'));

        ScriptedDialogs dialogs;
        dialogs.Answer(DialogAnswer::File(f + c.typed, c.filter));
        // The overwrite question appears only when the target is a regular file. Answering Yes
        // lets the save reach the write that fails.
        if (QFileInfo(target).isFile()) dialogs.Answer(DialogAnswer::Button(platform::vbYes));
        {
            // Kept in an optional so the capability drop exists only inside this block. It is
            // restored before the assertions and the chmod below run.
            std::optional<KeepToPermissionBits> asAUser;
            if (c.keepToBits) asAUser.emplace();
            rlimit saved{};
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
            // Writing past RLIMIT_FSIZE normally raises SIGXFSZ, whose default action ends the
            // process. Ignoring it makes the write fail with an error instead.
            const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            if (c.diskFull) {
                rlimit small = saved;
                small.rlim_cur = 4096;
                ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            }
            w.Command1_Click(1);
            // The limit and the handler are restored right after the click, before any assertion
            // could return early and leave them in place.
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previousHandler);
        }

        ASSERT_FALSE(dialogs.Asked().empty());
        // The last request is the failure message; earlier ones are the file dialog and possibly
        // the overwrite question.
        const platform::AskedDialog& message = dialogs.Asked().back();
        EXPECT_EQ(message.kind, DialogKind::MsgBox);
        EXPECT_EQ(message.title, QStringLiteral("提示"));
        EXPECT_EQ(message.style & 0xF, platform::vbOKOnly);
        EXPECT_TRUE(message.prompt.contains(target)) << message.prompt.toStdString();
        EXPECT_TRUE(message.prompt.contains(QStringLiteral("未能保存"))) << message.prompt.toStdString();
        // Zero remaining means the queued Yes was consumed, so the overwrite question really was
        // asked for existing files.
        EXPECT_EQ(dialogs.Remaining(), 0);
        EXPECT_EQ(contents(target), before);
        EXPECT_EQ(QDir(f).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), entries);
        EXPECT_EQ(QFileInfo(target).absoluteDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), inside);
        // A failed save keeps offering the name from before, never the failed target.
        EXPECT_EQ(QString::fromStdU16String(th::SaveAsName), folder_ + "a.txt");
        ::chmod(QFile::encodeName(f + "ro").constData(), 0755);
    }
}

// Save As onto a disk that has no room left: short texts too (they reach the
// disk only when the file is closed) say that the file was not saved, an
// existing file keeps its bytes and a new name is not taken.
class SaveAsOntoAFullDisk : public CommandButtonsTest, public testing::WithParamInterface<FullFolder::Way> {};

// Each case builds its own FullFolder inside the loop. It is skipped with the reason FullFolder
// gives when that way of filling a disk cannot be set up here.
TEST_P(SaveAsOntoAFullDisk, SaysSoAndKeepsTheOldFile) {
    struct Case {
        const char* what;
        std::u16string text;
        const char* typed;
        int filter;
        const char* target;
        bool existing;
    };
    const Case cases[] = {
        {"short text onto an existing file", kText, "old.txt", 1, "old.txt", true},
        {"short text under a new name", kText, "new", 1, "new.txt", false},
        {"short text as RTF onto an existing file", kText, "old", 2, "old.rtf", true},
        {"long text onto an existing file", std::u16string(100000, u'x'), "old.txt", 4, "old.txt", true},
    };
    const QByteArray old("old bytes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FullFolder full(GetParam());
        if (!full.Ready()) GTEST_SKIP() << full.Why();
        const QString f = full.Folder();
        const QString target = f + c.target;
        // The old file is written before Fill, while there is still room.
        if (c.existing) Write(target, old);
        ASSERT_TRUE(full.Fill());
        // Hidden entries are included, so a hidden temporary file left by the save would show as a
        // difference.
        const QStringList entries = QDir(f).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        w.RichTextBox1->SetText(c.text);

        ScriptedDialogs dialogs;
        dialogs.Answer(DialogAnswer::File(f + c.typed, c.filter));
        if (c.existing) dialogs.Answer(DialogAnswer::Button(platform::vbYes));
        // Only the click runs while the folder is full.
        full.WhileFull([&] { w.Command1_Click(1); });

        EXPECT_EQ(dialogs.Remaining(), 0);
        ASSERT_FALSE(dialogs.Asked().empty());
        const platform::AskedDialog& message = dialogs.Asked().back();
        EXPECT_EQ(message.kind, DialogKind::MsgBox);
        // The exact prompt: the target path, CRLF, then the message.
        EXPECT_EQ(message.prompt, target + QStringLiteral("\r\n文件未能保存！"));
        EXPECT_EQ(message.title, QStringLiteral("提示"));
        if (c.existing)
            EXPECT_EQ(Read(target), old);
        else
            EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(QDir(f).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
        EXPECT_EQ(QString::fromStdU16String(th::SaveAsName), folder_ + "a.txt");
    }
}

// Every case runs once per way of filling the disk. FullFolderWayName names the instantiations.
INSTANTIATE_TEST_SUITE_P(Ways, SaveAsOntoAFullDisk, testing::Values(FullFolder::SizeLimit, FullFolder::FileSystem),
                         FullFolderWayName);

// Command1_Click(3) is restore. It puts Mod::OriginalText into both panes and runs the detector,
// without writing a file or changing the current file.
TEST_F(CommandButtonsTest, RestorePutsTheTextBackWithoutTouchingFiles) {
    Mod::OriginalText = u"原来的文本";
    w.Text2.SetText(QStringLiteral("其他"));
    w.Command1_Click(3);
    EXPECT_EQ(w.RichTextBox1->Text(), u"原来的文本");
    EXPECT_EQ(w.Text2.Text(), QStringLiteral("原来的文本"));
    EXPECT_EQ(w.Label2.Caption(), QStringLiteral("GBK"));  // the detector ran
    EXPECT_EQ(QString::fromStdU16String(th::CurrentFile), folder_ + "a.txt");
    // An empty folder: restoring plain text writes no file.
    EXPECT_TRUE(QDir(folder_).entryList(QDir::Files).isEmpty());
    // OriginalText stays: restore can be repeated.
    w.RichTextBox1->SetText(u"x");
    // Called directly the second time, to show that the stored text is still there.
    w.RestoreOriginalText();
    EXPECT_EQ(w.RichTextBox1->Text(), u"原来的文本");
}

// Nothing loaded yet: restore empties both panes and the detector label, and leaves the current
// file empty.
TEST_F(CommandButtonsTest, RestoreBeforeAnythingWasLoadedEmptiesBothPanes) {
    Mod::OriginalText.clear();
    th::CurrentFile.clear();
    w.Text2.SetText(QStringLiteral("typed"));
    w.Command1_Click(3);
    EXPECT_TRUE(w.RichTextBox1->Text().empty());
    EXPECT_EQ(w.Text2.Text(), QString());
    EXPECT_EQ(w.Label2.Caption(), QString());
    EXPECT_TRUE(th::CurrentFile.empty());
}

// For a current file ending in .htm, .HTML or .shtml, restore writes the page in code page 936 to
// bak.htm in the current folder and makes that the current file. It also hides the web pane, shows
// Text2 and sets the charset choice. In the first case "charset=big5" starts at index 26, so
// th::CharsetPos is 27.
TEST_F(CommandButtonsTest, RestoreOfAWebPageWritesTheScratchPageAndReadsItsCharset) {
    struct Case {
        const char* file;
        std::u16string page;
        int option;
        QString label;
    };
    // 打開文檔 in BIG5 bytes: the detector alone would say BIG5.
    const std::u16string big5 = codepage::decode936("\xA5\xB4\xB6\x7D\xA4\xE5\xC0\xC9");
    // Only the lowercase declaration gives BIG5. The uppercase declaration and the page without
    // one both give GBK, even though the detector alone would say BIG5 for those bytes.
    const Case cases[] = {
        {"page.htm", u"<meta content=\"text/html; charset=big5\">简体", 0, "BIG5"},
        {"page.HTML", u"<meta content=\"text/html; charset=BIG5\">" + big5, 1, "GBK"},
        {"page.shtml", u"<p>no declaration</p>" + big5, 1, "GBK"},
    };
    for (const Case& c : cases) {
        // Reset for each case, since each case uses a new folder.
        ScratchPage::ResetForTests();
        QTemporaryDir d;
        const QString folder = d.path() + "/";
        th::CurrentFolder = folder.toStdU16String();
        th::CurrentFile = (folder + c.file).toStdU16String();
        Mod::OriginalText = c.page;
        w.RichTextBox1->SetText(u"converted");
        w.WebBrowser1->SetVisible(true);
        w.Text2.SetVisible(false);

        w.Command1_Click(3);

        EXPECT_EQ(w.RichTextBox1->Text(), c.page);
        EXPECT_EQ(QString::fromStdU16String(th::CurrentFile), folder + "bak.htm") << c.file;
        EXPECT_EQ(Read(folder + "bak.htm"), Bytes936(c.page));
        EXPECT_FALSE(w.WebBrowser1->Visible());
        EXPECT_TRUE(w.Text2.Visible());
        EXPECT_TRUE(w.Option1[c.option].Value()) << c.file;
        EXPECT_EQ(w.Label2.Caption(), c.label);
        EXPECT_EQ(w.Label11.Caption(), c.label);
        const std::size_t at = c.page.find(u"charset=big5");
        EXPECT_EQ(th::CharsetPos, at == std::u16string::npos ? 0 : int(at) + 1);
    }
    ScratchPage::ResetForTests();
}

// An existing bak.htm that restore did not write is kept. The page goes to another path that also
// ends in /bak.htm, and that path becomes the current file.
TEST_F(CommandButtonsTest, RestoreLeavesAUsersOwnBakHtmAlone) {
    ScratchPage::ResetForTests();
    Write(folder_ + "bak.htm", "the user's own page");
    th::CurrentFile = (folder_ + "index.htm").toStdU16String();
    Mod::OriginalText = u"<html>charset=big5</html>";
    w.Command1_Click(3);
    EXPECT_EQ(Read(folder_ + "bak.htm"), "the user's own page");
    const QString page = QString::fromStdU16String(th::CurrentFile);
    EXPECT_NE(page, folder_ + "bak.htm");
    EXPECT_TRUE(page.endsWith("/bak.htm"));
    // The page is plain ASCII, so its code page 936 bytes equal the literal.
    EXPECT_EQ(Read(page), "<html>charset=big5</html>");
    ScratchPage::ResetForTests();
}

// While a TextWork instance lives, restore does nothing. Once it is destroyed at the end of the
// block, the same click restores.
TEST_F(CommandButtonsTest, RestoreWaitsWhileTextWorkRuns) {
    Mod::OriginalText = u"older";
    w.RichTextBox1->SetText(u"being converted");
    {
        TextWork busy;
        w.Command1_Click(3);
        EXPECT_EQ(w.RichTextBox1->Text(), u"being converted");
    }
    w.Command1_Click(3);
    EXPECT_EQ(w.RichTextBox1->Text(), u"older");
}

// A queued call to qApp runs only when events are processed. Seeing "queued" shows that the click
// processes pending events before it reads Mod::OriginalText.
TEST_F(CommandButtonsTest, ClickLetsPendingEventsRunBeforeItActs) {
    Mod::OriginalText = u"old";
    // Queued before the click, served by it before the restore reads the text.
    QMetaObject::invokeMethod(
        qApp, [] { Mod::OriginalText = u"queued"; }, Qt::QueuedConnection);
    w.Command1_Click(3);
    EXPECT_EQ(w.RichTextBox1->Text(), u"queued");
}

// Command1_Click(6) runs the detector on the editor text. BIG5 selects Option1[0].
TEST_F(CommandButtonsTest, DetectRunsTheDetectorByHand) {
    w.RichTextBox1->SetText(codepage::decode936("\xA5\xB4\xB6\x7D\xA4\xE5\xC0\xC9"));
    w.Label2.SetCaption(QString());
    w.Command1_Click(6);
    EXPECT_EQ(w.Label2.Caption(), QStringLiteral("BIG5"));
    EXPECT_TRUE(w.Option1[0].Value());
}

// The hook records each URL and reports success, so nothing is actually opened. Button 5 opens
// help and button 7 opens the web page, in that order.
TEST_F(CommandButtonsTest, HelpAndWebPageGoToTheShell) {
    std::vector<QUrl> opened;
    platform::SetShellOpenHook([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    w.Command1_Click(5);
    w.Command1_Click(7);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(platform::ProgramFolder() + QStringLiteral("Qorvela3.0使用说明.chm")));
    EXPECT_EQ(opened[1], QUrl(QStringLiteral("https://www.qorvela.example/")));
}

// The folder and the file name are joined with exactly one "/", whether or not the folder ends
// with one, including the root folder.
TEST_F(CommandButtonsTest, HelpPathHasOneSeparator) {
    EXPECT_EQ(qvzh::HelpFilePath("/"), QStringLiteral("/Qorvela3.0使用说明.chm"));
    EXPECT_EQ(qvzh::HelpFilePath("/opt/qorvela"), QStringLiteral("/opt/qorvela/Qorvela3.0使用说明.chm"));
    EXPECT_EQ(qvzh::HelpFilePath("/opt/qorvela/"), QStringLiteral("/opt/qorvela/Qorvela3.0使用说明.chm"));
}

// Command1_Click(9) copies the editor text into Mod::OriginalText on every click and shows the
// import window. A second click reuses the same instance.
TEST_F(CommandButtonsTest, ImportKeepsTheEditorTextFirst) {
    Mod::OriginalText = u"old";
    w.RichTextBox1->SetText(u"before the import");
    inte& import = platform::FormInstance<inte>();
    ASSERT_FALSE(import.IsLoaded());
    w.Command1_Click(9);
    EXPECT_EQ(Mod::OriginalText, u"before the import");
    EXPECT_TRUE(Open(import));
    // In the offscreen platform the window may not become active, so focus is checked only when it
    // is.
    EXPECT_TRUE(Within(import.Text1.widget(), QApplication::focusWidget()) || !import.window()->isActiveWindow());
    // The editor itself is left alone: the import replaces it only when a page arrives.
    EXPECT_EQ(w.RichTextBox1->Text(), u"before the import");
    // A second click brings the same window back, with what the editor holds now.
    w.RichTextBox1->SetText(u"typed since");
    w.Command1_Click(9);
    EXPECT_EQ(Mod::OriginalText, u"typed since");
    EXPECT_TRUE(Open(import));
}

// Buttons 1 (Save As) and 6 (detect) close an open about box before doing their own work. Buttons
// 0 and 3 leave it open.
TEST_F(CommandButtonsTest, AboutButtonOpensTheAboutBoxAndSaveAsOrDetectCloseIt) {
    qvgy& about = platform::FormInstance<qvgy>();
    ASSERT_FALSE(about.IsLoaded());
    w.Command1_Click(0);
    ASSERT_TRUE(Open(about));

    // Save As closes it before its dialog shows, even when the dialog is cancelled.
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(DialogAnswer::Cancel());
        w.Command1_Click(1);
        EXPECT_EQ(dialogs.Asked().size(), 1u);
        EXPECT_FALSE(about.IsLoaded());
    }
    w.Command1_Click(0);
    ASSERT_TRUE(Open(about));
    w.RichTextBox1->SetText(codepage::decode936("\xA5\xB4\xB6\x7D\xA4\xE5\xC0\xC9"));
    w.Command1_Click(6);
    EXPECT_FALSE(about.IsLoaded());
    EXPECT_EQ(w.Label2.Caption(), QStringLiteral("BIG5"));
    // With the box closed, both still do their own work.
    w.Command1_Click(6);
    EXPECT_FALSE(about.IsLoaded());
    ScriptedDialogs dialogs;
    SaveAs(folder_ + "b", 1, dialogs);
    EXPECT_TRUE(QFile::exists(folder_ + "b.txt"));
    // The other buttons leave an open box alone.
    w.Command1_Click(0);
    w.Command1_Click(3);
    EXPECT_TRUE(Open(about));
}

// Command1_Click(8) asks for files with a multiselect open dialog. A cancel opens nothing. Chosen
// files appear in the `batch` form's list as full paths in the order given, with the folder
// (trailing slash included) in its Text1.
TEST_F(CommandButtonsTest, BatchButtonPutsTheChosenFilesIntoTheBatchWindow) {
    Write(folder_ + "one.txt", "1");
    Write(folder_ + "two.htm", "2");
    pl& batch = platform::FormInstance<pl>();
    ASSERT_FALSE(batch.IsLoaded());
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(DialogAnswer::Cancel());
        w.Command1_Click(8);
        ASSERT_EQ(dialogs.Asked().size(), 1u);
        EXPECT_EQ(dialogs.Asked()[0].kind, DialogKind::OpenFile);
        EXPECT_FALSE(batch.IsLoaded()) << "a cancelled selection opens nothing";
    }
    ScriptedDialogs dialogs;
    dialogs.Answer(DialogAnswer::Files({folder_ + "one.txt", folder_ + "two.htm"}));
    w.Command1_Click(8);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_NE(dialogs.Asked()[0].file.flags & platform::cdlOFNAllowMultiselect, 0);
    ASSERT_TRUE(Open(batch));
    QStringList listed;
    for (int i = 0; i < batch.List1.ListCount(); ++i) listed << batch.List1.List(i);
    EXPECT_EQ(listed, (QStringList{folder_ + "one.txt", folder_ + "two.htm"}));
    EXPECT_EQ(batch.Text1.Text(), folder_);
    // Nothing in the main window changed.
    EXPECT_EQ(w.RichTextBox1->Text(), kText);
    EXPECT_EQ(QString::fromStdU16String(th::CurrentFile), folder_ + "a.txt");

    // Save As afterwards offers one file again, not what the selection left.
    ScriptedDialogs save;
    SaveAs(folder_ + "c", 1, save);
    ASSERT_EQ(save.Asked().size(), 1u);
    EXPECT_EQ(save.Asked()[0].file.flags & platform::cdlOFNAllowMultiselect, 0);
    EXPECT_EQ(save.Asked()[0].title, QString());
    EXPECT_EQ(Read(folder_ + "c.txt"), Bytes936(kText));
}

// Command1_Click(4) unloads the main window. The end hook from MainWindowTest counts one end
// instead of ending the test process.
TEST_F(CommandButtonsTest, ExitEndsTheProgram) {
    w.Command1_Click(4);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(ends, 1);
}

}  // namespace
