// Message boxes and dialogs answered by script; the common dialog control.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/CommonDialog.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/System.h"
#include "tests/support/TypedFileDialog.h"

using namespace platform;

namespace {

// Restores the process's current folder after a test that lets a dialog move it.
struct KeepCurrentFolder {
    // The folder is read when the object is constructed, so it must be declared before anything in
    // the test can move the current folder; the destructor puts it back even when an assertion
    // ends the test early.
    QString saved = CurDir();
    ~KeepCurrentFolder() { ChDir(saved); }
};

// A minimal form that owns one CommonDialog, so the control can be tested as it behaves on a form,
// including being reset when the form unloads.
class Host : public Form {
public:
    Host() : Form("DialogHost") {}
    CommonDialog CommonDialog1{this};

protected:
    // The control is built here, when the form creates its controls, not when the member is
    // constructed.
    void CreateControls() override { CommonDialog1.Create(*this); }
};

}  // namespace

// Answers are used first in, first out: the first MsgBox gets vbNo and the second gets vbYes. Each
// call is logged in Asked with its prompt, style and title.
TEST(ScriptedMsgBox, AnswersInOrderAndRecordsWhatWasAsked) {
    ScriptedDialogs script;
    // Constructing a ScriptedDialogs is what switches dialogs into scripted mode while the object
    // lives.
    EXPECT_TRUE(DialogsScripted());
    // Answer returns the script itself, so answers can be chained in the order the dialogs will be
    // asked.
    script.Answer(DialogAnswer::Button(vbNo)).Answer(DialogAnswer::Button(vbYes));
    EXPECT_EQ(MsgBox(QString::fromUtf16(u"转换方向可能有误，仍坚持转换吗？"), vbYesNo + vbExclamation,
                     QString::fromUtf16(u"提示")),
              vbNo);
    EXPECT_EQ(MsgBox("second", vbYesNo), vbYes);
    EXPECT_EQ(script.Remaining(), 0);
    ASSERT_EQ(script.Asked().size(), 2u);
    const AskedDialog& first = script.Asked()[0];
    EXPECT_EQ(first.kind, DialogKind::MsgBox);
    EXPECT_EQ(first.prompt, QString::fromUtf16(u"转换方向可能有误，仍坚持转换吗？"));
    // The style is logged as the number passed in: vbYesNo plus vbExclamation, which this
    // assertion fixes at 52.
    EXPECT_EQ(first.style, 52);
    EXPECT_EQ(first.title, QString::fromUtf16(u"提示"));
    EXPECT_TRUE(first.answered);
    EXPECT_EQ(script.Asked()[1].title, "Qorvela");   // no title: the program's name
}

// When no answer is left, each box returns what the table lists: vbCancel when its buttons include
// Cancel, otherwise vbAbort, vbNo or vbOK.
TEST(ScriptedMsgBox, WithNoAnswerLeftTheBoxIsCancelled) {
    struct Case {
        int style;
        int answer;
    } cases[] = {
        {vbOKOnly + vbCritical, vbOK}, {vbYesNo + vbExclamation, vbNo}, {vbOKCancel, vbCancel},
        {vbYesNoCancel, vbCancel},     {vbAbortRetryIgnore, vbAbort},   {vbRetryCancel, vbCancel},
    };
    ScriptedDialogs script;
    // Streaming the style into the failure message shows which row failed.
    for (const Case& c : cases) EXPECT_EQ(MsgBox("?", c.style, "t"), c.answer) << c.style;
    ASSERT_EQ(script.Asked().size(), std::size(cases));
    // Boxes that had no answer are still logged, but flagged as not answered.
    for (const AskedDialog& a : script.Asked()) EXPECT_FALSE(a.answered);
}

// Scripting lasts only as long as its object; a later script starts with an empty queue and log,
// even though the earlier one left an answer unused.
TEST(ScriptedMsgBox, ScriptEndsWithItsObject) {
    {
        ScriptedDialogs script;
        script.Answer(DialogAnswer::Button(vbYes));
    }
    EXPECT_FALSE(DialogsScripted());
    ScriptedDialogs again;
    EXPECT_EQ(again.Remaining(), 0);   // nothing left over from before
    EXPECT_TRUE(again.Asked().empty());
}

// With multiple selection, the file name holds the folder and then each name relative to it,
// separated by NUL characters. For example, folder F with a.txt and "b c.txt" gives F, NUL, a.txt,
// NUL, "b c.txt".
TEST(ScriptedFileDialog, MultipleSelectionGivesFolderAndNulSeparatedNames) {
    KeepCurrentFolder keep;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // cleanPath drops doubled or trailing separators, so the folder compares equal to the one in
    // the result and the one CurDir reports.
    const QString folder = QDir::cleanPath(dir.path());
    ScriptedDialogs script;
    script.Answer(DialogAnswer::Files({folder + "/a.txt", folder + "/b c.txt"}));
    FileDialogRequest request;
    request.title = QString::fromUtf16(u"批量选择文件");
    request.filter = QString::fromUtf16(u"所有文件(*.*)|*.*|TXT文件(*.txt)|*.txt|");
    // The flags are passed to the dialog unchanged and logged; the assertion on Asked below checks
    // the same value.
    request.flags = 0x180204;
    const FileDialogResult result = ShowFileDialog(request);
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.fileName, folder + QChar(0) + "a.txt" + QChar(0) + "b c.txt");
    // Neither the request nor the answer gave an index, and the result reports 1.
    EXPECT_EQ(result.filterIndex, 1);
    // The dialog leaves the chosen folder as the current one, so the names can
    // be read against it.
    EXPECT_EQ(CurDir(), folder);
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_EQ(script.Asked()[0].kind, DialogKind::OpenFile);
    EXPECT_EQ(script.Asked()[0].file.flags, 0x180204);
    EXPECT_EQ(script.Asked()[0].title, QString::fromUtf16(u"批量选择文件"));
}

// A single test covers three things: a save dialog returning one file, a flag that keeps the
// current folder, and cancellation once the queue is empty.
TEST(ScriptedFileDialog, SingleFileNoChangeDirAndCancel) {
    KeepCurrentFolder keep;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir::cleanPath(dir.path());
    const QString before = CurDir();
    ScriptedDialogs script;
    // The second argument of Files sets the filter index reported back (3), which overrides the 1
    // in the request.
    script.Answer(DialogAnswer::Files({folder + "/a.txt", folder + "/b.txt"}, 3)).Answer(DialogAnswer::Cancel());
    FileDialogRequest request;
    request.save = true;
    request.filterIndex = 1;
    // This flag stops the dialog from moving the current folder to the chosen file's folder, so
    // CurDir stays as before.
    request.flags = cdlOFNNoChangeDir;
    const FileDialogResult saved = ShowFileDialog(request);
    // Without the flags used in the multiple-selection test, only the first scripted file comes
    // back, as a plain path with no NUL-separated list.
    ASSERT_TRUE(saved.accepted);
    EXPECT_EQ(saved.fileName, folder + "/a.txt");   // one file: its path
    EXPECT_EQ(saved.filterIndex, 3);
    EXPECT_EQ(CurDir(), before);
    // The scripted Cancel answers this call; the next one finds the queue empty and is cancelled
    // too.
    EXPECT_FALSE(ShowFileDialog(request).accepted);
    EXPECT_FALSE(ShowFileDialog(request).accepted);   // nothing left: cancelled
    EXPECT_EQ(script.Asked()[0].kind, DialogKind::SaveFile);
    // The third request, the one with no answer left, is logged as unanswered.
    EXPECT_FALSE(script.Asked()[2].answered);
}

// The control offers its own FileName, FilterIndex and save mode to the dialog and overwrites them
// only when the dialog is accepted; Unload brings the settings back to those of the design.
TEST(CommonDialogTest, CancelChangesNothingAndSettingsResetOnUnload) {
    KeepCurrentFolder keep;
    Host form;
    ScriptedDialogs script;
    form.CommonDialog1.SetFileName("/tmp/a.txt");
    form.CommonDialog1.SetFilter(QString::fromUtf16(u"TEXT文件(*.txt)|*.txt|RTF文件(*.rtf)|*.rtf|"));
    form.CommonDialog1.SetFilterIndex(2);
    script.Answer(DialogAnswer::Cancel()).Answer(DialogAnswer::File("/tmp/b.rtf"));
    // Cancelled: ShowSave returns false, and FileName and FilterIndex keep what was set above.
    EXPECT_FALSE(form.CommonDialog1.ShowSave());
    EXPECT_EQ(form.CommonDialog1.FileName(), "/tmp/a.txt");
    EXPECT_EQ(form.CommonDialog1.FilterIndex(), 2);
    EXPECT_TRUE(form.CommonDialog1.ShowSave());
    EXPECT_EQ(form.CommonDialog1.FileName(), "/tmp/b.rtf");
    EXPECT_EQ(form.CommonDialog1.FilterIndex(), 2);   // as offered, the script kept it
    ASSERT_EQ(script.Asked().size(), 2u);
    // The log shows what the dialog was offered, taken from the control's settings.
    EXPECT_EQ(script.Asked()[0].file.fileName, "/tmp/a.txt");
    EXPECT_EQ(script.Asked()[0].file.filterIndex, 2);
    EXPECT_TRUE(script.Asked()[0].file.save);

    // The font dialog opens on its previous values and takes the choice.
    FontChoice chosen;
    chosen.name = "SimHei";
    chosen.size = 12;
    chosen.bold = true;
    chosen.color = RGB(255, 0, 0);
    script.Answer(DialogAnswer::Font(chosen)).Answer(DialogAnswer::Cancel());
    // Flags and font size set on the control are what the font dialog is asked with. The dialog is
    // at index 2 because the two save dialogs come first.
    form.CommonDialog1.SetFlags(0x103);
    form.CommonDialog1.SetFontSize(10);
    EXPECT_TRUE(form.CommonDialog1.ShowFont());
    EXPECT_EQ(script.Asked()[2].font.size, 10);
    EXPECT_EQ(script.Asked()[2].flags, 0x103);
    EXPECT_EQ(form.CommonDialog1.FontName(), "SimHei");
    EXPECT_TRUE(form.CommonDialog1.FontBold());
    EXPECT_EQ(form.CommonDialog1.Color(), RGB(255, 0, 0));
    // Cancelling the font dialog leaves the font accepted before it in place.
    EXPECT_FALSE(form.CommonDialog1.ShowFont());
    EXPECT_EQ(form.CommonDialog1.FontName(), "SimHei");

    // Unload discards every setting made in this test, including values taken from accepted
    // dialogs.
    form.Unload();
    EXPECT_EQ(form.CommonDialog1.FileName(), "");   // loaded afresh from the design
    EXPECT_EQ(form.CommonDialog1.FontSize(), 9);
}

TEST(ScriptedFolderDialog, ChosenFolderOrNothing) {
    ScriptedDialogs script;
    script.Answer(DialogAnswer::Folder("/tmp/x/")).Answer(DialogAnswer::Cancel());
    // The scripted "/tmp/x/" comes back as "/tmp/x": the trailing separator is removed, and a
    // cancel gives nullopt.
    EXPECT_EQ(BrowseForFolder(QString::fromUtf16(u"请选择文件目录并按确定键：")), std::optional<QString>("/tmp/x"));
    EXPECT_EQ(BrowseForFolder("t"), std::nullopt);
    // Folder dialogs are logged with their prompt as the title.
    EXPECT_EQ(script.Asked()[0].kind, DialogKind::Folder);
    EXPECT_EQ(script.Asked()[0].title, QString::fromUtf16(u"请选择文件目录并按确定键："));
}

// The real dialog lists each filter once: a description that already names its
// patterns in brackets keeps them, one without gets them added.
TEST(RealFileDialog, ListsEachFiltersPatternsOnce) {
    // This test drives the real QFileDialog, so no script may be active.
    ASSERT_FALSE(DialogsScripted());
    KeepCurrentFolder keep;
    QStringList shown;
    QString chosen;
    QTimer poll;
    // ShowFileDialog blocks in the dialog's own event loop, and this timer slot runs inside that
    // loop. It records the visible dialog's name filters and selected filter, then rejects it so
    // the call returns.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible()) continue;
            shown = dialog->nameFilters();
            chosen = dialog->selectedNameFilter();
            dialog->reject();
        }
    });
    poll.start(20);
    FileDialogRequest request;
    // Entries come in description|patterns pairs. "TEXT文件(*.txt)" already names its pattern and is
    // kept as is. "Pictures" names none, so its patterns are appended in brackets, with commas and
    // semicolons turned into spaces. "All (*.*)" names a pattern other than *.txt, so " (*.txt)"
    // is added.
    request.filter = QStringLiteral(
        "TEXT文件(*.txt)|*.txt|网页 (*.htm;*.html)|*.htm;*.html|Pictures|*.jpg,*.gif|All (*.*)|*.txt|");
    // The index counts from 1, so 2 selects the second entry, as the expected chosen filter shows.
    request.filterIndex = 2;
    const FileDialogResult result = ShowFileDialog(request);
    // Stopped as soon as the dialog returns, so the timer cannot reject a dialog shown by a later
    // test.
    poll.stop();
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(shown, QStringList({QStringLiteral("TEXT文件(*.txt)"), QStringLiteral("网页 (*.htm *.html)"),
                                  QStringLiteral("Pictures (*.jpg *.gif)"), QStringLiteral("All (*.*) (*.txt)")}));
    EXPECT_EQ(chosen, QStringLiteral("网页 (*.htm *.html)"));
}

// A folder the program keeps to itself is never where a file dialog opens:
// whatever its name or starting folder point into, the dialog opens in the
// current folder with only the file's name; other dialogs are asked as set.
TEST(CommonDialogTest, NoDialogOpensInAKeptOutFolder) {
    KeepCurrentFolder keep;
    QTemporaryDir hidden, current, elsewhere;
    ASSERT_TRUE(hidden.isValid() && current.isValid() && elsewhere.isValid());
    // Called on the class, not on a control, so it is set before any form exists.
    CommonDialog::KeepStartOutOf(hidden.path());
    // Non-file dialogs are redirected to this known temporary folder, which the expected values
    // use.
    ASSERT_TRUE(ChDir(current.path()));
    const QString inside = hidden.path() + "/bak.htm";
    const QString deeper = hidden.path() + "/sub/x.txt";
    const QString other = elsewhere.path() + "/a.txt";
    struct Case {
        const char* what;
        QString fileName, initDir;
        QString askedName, askedDir;   // what the dialog is asked with
    };
    // If the name or the starting folder lies in the kept-out folder or below it, the dialog gets
    // only the last part of the name; for example hidden/sub/x.txt becomes x.txt, opened in the
    // current folder. Names elsewhere and bare names pass unchanged. A starting folder elsewhere
    // is kept even when the name inside it is cut down.
    const Case cases[] = {
        {"name in the folder", inside, {}, "bak.htm", current.path()},
        {"name in a folder inside it", deeper, {}, "x.txt", current.path()},
        {"starting folder is it", "a.txt", hidden.path(), "a.txt", current.path()},
        {"starting folder is it, name too", inside, hidden.path() + "/", "bak.htm", current.path()},
        {"name elsewhere", other, {}, other, {}},
        {"bare name", "a.txt", {}, "a.txt", {}},
        {"no name", {}, {}, {}, {}},
        {"starting folder elsewhere", inside, elsewhere.path(), "bak.htm", elsewhere.path()},
    };
    for (const Case& c : cases) {
        // Every case is checked for both save and open.
        for (bool save : {true, false}) {
            // A new form and script each time, so the log holds exactly one request.
            Host form;
            ScriptedDialogs script;
            form.CommonDialog1.SetFileName(c.fileName);
            form.CommonDialog1.SetInitDir(c.initDir);
            script.Answer(DialogAnswer::Cancel());
            EXPECT_FALSE(save ? form.CommonDialog1.ShowSave() : form.CommonDialog1.ShowOpen());
            ASSERT_EQ(script.Asked().size(), 1u);
            EXPECT_EQ(script.Asked()[0].file.fileName, c.askedName) << c.what;
            EXPECT_EQ(script.Asked()[0].file.initDir, c.askedDir) << c.what;
            // The control keeps its own settings; only the dialog's start moves.
            EXPECT_EQ(form.CommonDialog1.FileName(), c.fileName) << c.what;
        }
    }
    // A current folder inside the kept-out one is no refuge: the home folder is.
    ASSERT_TRUE(QDir().mkpath(hidden.path() + "/sub"));
    // Here the name is bare, so only the starting folder is redirected, and the current folder is
    // too.
    ASSERT_TRUE(ChDir(hidden.path() + "/sub"));
    Host form;
    ScriptedDialogs script;
    form.CommonDialog1.SetFileName("a.txt");
    script.Answer(DialogAnswer::Cancel());
    EXPECT_FALSE(form.CommonDialog1.ShowOpen());
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_EQ(script.Asked()[0].file.initDir, QDir::homePath());
}

// A multiple-selection open dialog takes every typed name that is an existing
// file, whichever file type the list shows; names it lists are taken as
// before, and a name of no file is refused.
TEST(RealFileDialog, SeveralFilesTakeEveryTypedNameWhateverTheFileType) {
    ASSERT_FALSE(DialogsScripted());
    KeepCurrentFolder keep;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir::cleanPath(dir.path());
    // Each file gets one byte so that it exists. The name with a space checks that quoted typed
    // names are split on the quotes.
    for (const char* name : {"a.htm", "b.txt", "c.txt", "d e.html"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const QChar nul(0);
    struct Case {
        const char* typed;
        QString fileName;   // empty: the dialog is not accepted
    };
    // Names keep their typed order after the folder, joined by NULs. The .htm and .html files are
    // taken although the TXT filter is shown. A name of no file leaves the dialog open and
    // unaccepted.
    const Case cases[] = {
        {"a.htm", folder + "/a.htm"},
        {"\"a.htm\" \"b.txt\"", folder + nul + "a.htm" + nul + "b.txt"},
        {"\"b.txt\" \"a.htm\"", folder + nul + "b.txt" + nul + "a.htm"},
        {"\"b.txt\" \"d e.html\" \"c.txt\"", folder + nul + "b.txt" + nul + "d e.html" + nul + "c.txt"},
        {"\"b.txt\" \"c.txt\"", folder + nul + "b.txt" + nul + "c.txt"},
        {"none.htm", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The helper is given the filter to pick and the text to type; the test then reads its
        // answered, stayedOpen and messages fields.
        testsupport::TypedFileDialog person(QString::fromUtf16(u"TXT文件(*.txt)"), QString::fromUtf8(c.typed));
        FileDialogRequest request;
        request.title = QString::fromUtf16(u"批量选择文件");
        // The third entry separates its patterns with a comma.
        request.filter = QString::fromUtf16(u"所有文件(*.*)|*.*|TXT文件(*.txt)|*.txt|HTM文件(*.htm)|*.htm,*.html|");
        request.initDir = folder;
        request.flags = 0x180204;
        const FileDialogResult result = ShowFileDialog(request);
        EXPECT_TRUE(person.answered);
        EXPECT_EQ(result.accepted, !c.fileName.isEmpty());
        EXPECT_EQ(person.stayedOpen, c.fileName.isEmpty()) << "a name of no file is refused";
        // NUL shown as "|" to read the names.
        EXPECT_EQ(QString(result.fileName).replace(nul, '|').toStdString(),
                  QString(c.fileName).replace(nul, '|').toStdString());
        if (result.accepted) {
            EXPECT_TRUE(person.messages.isEmpty()) << person.messages.join(' ').toStdString();
            // TXT is the second entry of the filter string, so accepted results report 2.
            EXPECT_EQ(result.filterIndex, 2);
        }
    }
}
