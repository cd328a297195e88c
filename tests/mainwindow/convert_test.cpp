// The eight conversion buttons on the whole text and on a selection, the
// direction question, the page step, the restore after a rejected internal
// code, the layout reset, the error trap and the guard against a second run.
#include <algorithm>
#include <functional>

#include <QFileInfo>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <QtTest/QTest>

#include "RoadSupport.h"
#include "mainwindow/TextWork.h"
#include "platform/DoEvents.h"

namespace {

using namespace road;

// `count` lines of 98 times `c`, each ending in CR LF.
std::u16string Lines(char16_t c, int count) {
    std::u16string line(98, c);
    line += u"\r\n";
    std::u16string text;
    for (int i = 0; i < count; ++i) text += line;
    return text;
}

// Runs `act` once, in the first round of events served while the converter
// works on its text. A conversion lets events run only once DoEvents'
// interval has passed since they last ran, and a fast machine converts a
// long text well within it; so each round served before then takes longer
// than the interval, and the converter's first call runs events however fast
// it goes. The poll goes with the object, so it never outlives its test.
class WhileConverting {
public:
    explicit WhileConverting(std::function<void()> act) : act_(std::move(act)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start(0);
    }

private:
    void Poll() {
        if (!TextWork::Running() || Mod::TextToConvert.empty()) {
            QThread::msleep(platform::kDoEventsIntervalMs + 1);
            return;
        }
        poll_.stop();
        act_();
    }

    QTimer poll_;
    std::function<void()> act_;
};

struct Case {
    int index;
    const char* codeType;  // Label2 before the click (no question then)
    const char* in;        // code page 936 bytes of the text
    const char* out;       // and of the result
    bool displayShown;     // the simulated display made visible
};

// 中国 is D6D0 B9FA in GBK, 中國 A4A4 B0EA in BIG5 and D6D0 87F8 in GBK; 一 is
// A440 in BIG5 (a trail below 0xA1: the detector's BIG5 sign) and D2BB in GBK.
const Case kCases[] = {
    {0, "GBK", "\xD6\xD0\xB9\xFA", "\xA4\xA4\xB0\xEA", true},
    {1, "BIG5", "\xA4\xA4\xB0\xEA\xA4\x40", "\xD6\xD0\xB9\xFA\xD2\xBB", false},
    {2, "GBK", "\xD6\xD0\x87\xF8", "\xA4\xA4\xB0\xEA", true},
    {3, "BIG5", "\xA4\xA4\xB0\xEA\xA4\x40", "\xD6\xD0\x87\xF8\xD2\xBB", true},
    {4, "GBK", "\xD6\xD0\x87\xF8", "\xD6\xD0\xB9\xFA", true},
    {5, "GBK", "\xD6\xD0\xB9\xFA", "\xD6\xD0\x87\xF8", true},
    {6, "", "\xD6\xD0" "A", "D6D041", false},
    {7, "", "D6D041", "\xD6\xD0" "A", false},
};

class Directions : public RoadTest, public testing::WithParamInterface<Case> {};

TEST_P(Directions, ConvertTheWholeText) {
    const Case c = GetParam();
    SCOPED_TRACE(c.index);
    Edit(Ansi(c.in));
    w.Label2.SetCaption(QString::fromUtf8(c.codeType));
    w.Text2.SetText(QStringLiteral("before"));
    w.Text2.SetVisible(false);
    w.WebBrowser1->SetVisible(false);
    Mod::BatchMode = 2;

    platform::ScriptedDialogs dialogs;
    w.Command2_Click(c.index);

    EXPECT_TRUE(dialogs.Asked().empty());
    EXPECT_EQ(Q(w.RichTextBox1->Text()), Q(Ansi(c.out)));
    EXPECT_EQ(Q(Mod::OriginalText), Q(Ansi(c.in)));
    EXPECT_EQ(ReadBytes(Scratch()), QByteArray(c.out));
    EXPECT_EQ(w.Text2.Visible(), c.displayShown);
    EXPECT_EQ(Mod::BatchMode, 0);
    EXPECT_EQ(w.RichTextBox1->FontSize(), 10);
    EXPECT_EQ(w.Text2.FontSize(), 10);
    EXPECT_FALSE(w.RichTextBox1->isReadOnly());
    if (c.index == 6) {
        // No detection, and the display still shows the text from before.
        EXPECT_EQ(w.Label2.Caption(), QString());
        EXPECT_EQ(w.Text2.Text(), QStringLiteral("before"));
    } else {
        EXPECT_EQ(w.Text2.Text(), Q(Ansi(c.out)));
        // Every result here has only trail bytes a BIG5 text may have too,
        // or a GBK-only lead: the detector says GBK.
        EXPECT_EQ(w.Label2.Caption(), QStringLiteral("GBK"));
        EXPECT_EQ(w.Label11.Caption(), w.Label2.Caption());
    }
}

TEST_P(Directions, ConvertTheSelectionOnly) {
    const Case c = GetParam();
    const std::u16string before = u"<<\r\n", after = u">>";
    const std::u16string in = Ansi(c.in);
    Edit(before + in + after);
    w.Label2.SetCaption(QString::fromUtf8(c.codeType));
    w.WebBrowser1->SetVisible(false);
    w.RichTextBox1->SetSelStart(static_cast<int>(before.size()));
    w.RichTextBox1->SetSelLength(static_cast<int>(in.size()));

    platform::ScriptedDialogs dialogs;
    w.Command2_Click(c.index);

    EXPECT_TRUE(dialogs.Asked().empty());
    const std::u16string whole = before + Ansi(c.out) + after;
    EXPECT_EQ(Q(w.RichTextBox1->Text()), Q(whole));
    EXPECT_EQ(Q(Mod::TextToConvert), Q(in));
    EXPECT_EQ(ReadBytes(Scratch()), QByteArray::fromStdString(codepage::encode936(whole)));
    if (c.index != 6) {
        EXPECT_EQ(w.Text2.Text(), Q(whole));
    }
}

INSTANTIATE_TEST_SUITE_P(All, Directions, testing::ValuesIn(kCases));

TEST_F(RoadTest, Big5ResultSwitchesTheDisplayToTheBig5Font) {
    w.WebBrowser1->SetVisible(false);  // no web refresh: the plain scratch page
    // 們 is AD CC... use 一 (A440): a BIG5 trail below 0xA1.
    Edit(Ansi("\xD2\xBB\xD6\xD0"));  // 一中
    w.Label2.SetCaption(QStringLiteral("GBK"));
    w.Command2_Click(0);
    EXPECT_EQ(ReadBytes(Scratch()), QByteArray("\xA4\x40\xA4\xA4"));
    EXPECT_EQ(w.Label2.Caption(), QStringLiteral("BIG5"));
    EXPECT_TRUE(w.Option1[0].Value());
    EXPECT_EQ(w.Text2.FontCharset(), 136);
    EXPECT_EQ(w.Text2.DisplayedText(), QStringLiteral("一中"));
}

TEST_F(RoadTest, SelectionAloneIsConverted) {
    w.WebBrowser1->SetVisible(false);  // no web refresh: the plain scratch page
    Edit(Ansi("\xD6\xD0\xB9\xFA\xD6\xD0\xB9\xFA\xD6\xD0\xB9\xFA"));  // 中国中国中国
    w.Label2.SetCaption(QStringLiteral("GBK"));
    w.RichTextBox1->SetSelStart(2);
    w.RichTextBox1->SetSelLength(2);
    w.Command2_Click(5);
    const QByteArray expected("\xD6\xD0\xB9\xFA\xD6\xD0\x87\xF8\xD6\xD0\xB9\xFA");
    EXPECT_EQ(Q(w.RichTextBox1->Text()), QAnsi(expected));
    EXPECT_EQ(w.Text2.Text(), QAnsi(expected));
    EXPECT_EQ(ReadBytes(Scratch()), expected);
    EXPECT_EQ(w.RichTextBox1->SelLength(), 0);
    EXPECT_EQ(w.RichTextBox1->SelStart(), 4);
    EXPECT_EQ(Q(Mod::TextToConvert), QAnsi("\xD6\xD0\xB9\xFA"));
}

struct Question {
    const char* codeType;
    int index;
    bool asks;
};

class DirectionQuestion : public RoadTest, public testing::WithParamInterface<Question> {};

TEST_P(DirectionQuestion, AskedWhenTheCodeTypeIsNotTheExpectedOne) {
    const Question q = GetParam();
    for (int answer : {platform::vbNo, platform::vbYes}) {
        SCOPED_TRACE(answer);
        const std::u16string text = q.index == 7 ? u"41" : u"abc";
        Edit(text);
        w.Label2.SetCaption(QString::fromUtf8(q.codeType));
        Mod::BatchMode = 2;
        platform::ScriptedDialogs dialogs;
        dialogs.Answer(platform::DialogAnswer::Button(answer));
        w.Command2_Click(q.index);
        if (!q.asks) {
            EXPECT_EQ(dialogs.Remaining(), 1);
            EXPECT_EQ(Mod::BatchMode, 0);
            continue;
        }
        ASSERT_EQ(dialogs.Asked().size(), 1u);
        const platform::AskedDialog& asked = dialogs.Asked()[0];
        EXPECT_EQ(asked.prompt, QStringLiteral("转换方向可能有误，仍坚持转换吗？"));
        EXPECT_EQ(asked.title, QStringLiteral("提示"));
        EXPECT_EQ(asked.style, platform::vbYesNo | platform::vbExclamation);
        EXPECT_EQ(Q(Mod::OriginalText), Q(text));
        if (answer == platform::vbNo) {
            EXPECT_EQ(Mod::BatchMode, 2);
            EXPECT_FALSE(QFileInfo::exists(Scratch()));
            EXPECT_FALSE(w.RichTextBox1->isReadOnly());
        } else {
            EXPECT_EQ(Mod::BatchMode, 0);
            EXPECT_TRUE(QFileInfo::exists(Scratch()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DirectionQuestion,
                         testing::Values(Question{"BIG5", 0, true}, Question{"", 0, true}, Question{"gbk", 2, true},
                                         Question{"GBK", 1, true}, Question{"", 3, true}, Question{"BIG5", 4, true},
                                         Question{"BIG5", 5, true}, Question{"", 6, false}, Question{"BIG5", 7, false},
                                         Question{"GBK", 0, false}, Question{"BIG5", 1, false}));

TEST_F(RoadTest, EmptyPaneConvertsNothingButFinishes) {
    w.Label2.SetCaption(QStringLiteral("BIG5"));
    w.RichTextBox1->SetWidth(8905);
    w.WebBrowser1->SetVisible(false);
    Mod::BatchMode = 2;
    platform::ScriptedDialogs dialogs;
    w.Command2_Click(0);
    EXPECT_TRUE(dialogs.Asked().empty());
    EXPECT_EQ(w.Label2.Caption(), QStringLiteral("BIG5"));
    EXPECT_FALSE(QFileInfo::exists(Scratch()));
    EXPECT_EQ(w.RichTextBox1->Width(), 4425);
    EXPECT_EQ(Mod::BatchMode, 0);
}

TEST_F(RoadTest, CharsToCodeAndBack) {
    Edit(u"中文\r\nab");
    w.Text2.SetText(QStringLiteral("before"));
    w.Command2_Click(6);
    EXPECT_EQ(Q(w.RichTextBox1->Text()), QStringLiteral("D6D0CEC40D0A6162"));
    EXPECT_EQ(w.Label2.Caption(), QString());
    EXPECT_EQ(w.Text2.Text(), QStringLiteral("before"));
    w.Command2_Click(7);
    EXPECT_EQ(Q(w.RichTextBox1->Text()), QStringLiteral("中文\r\nab"));
    EXPECT_EQ(w.Text2.Text(), QStringLiteral("中文\r\nab"));
    EXPECT_EQ(w.Label2.Caption(), QStringLiteral("GBK"));
}

TEST_F(RoadTest, RejectedInternalCodePutsTheTextBack) {
    w.WebBrowser1->SetVisible(false);  // no web refresh: the plain scratch page
    Edit(u"D6 D0");
    w.Text2.SetText(QStringLiteral("x"));
    platform::ScriptedDialogs dialogs;
    dialogs.Answer(platform::DialogAnswer::Button(platform::vbOK));
    w.Command2_Click(7);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].prompt, QStringLiteral("转换时请不要含非内码!"));
    EXPECT_EQ(Q(w.RichTextBox1->Text()), QStringLiteral("D6 D0"));
    EXPECT_EQ(w.Text2.Text(), QStringLiteral("D6 D0"));
    EXPECT_EQ(ReadBytes(Scratch()), QByteArray("D6 D0"));
    EXPECT_EQ(Module2::InternalCodeError, 0);
}

struct PageCase {
    const char* file;
    int index;
    bool rewritten;
};

class PageStep : public RoadTest, public testing::WithParamInterface<PageCase> {};

TEST_P(PageStep, FollowsTheNameEnding) {
    const PageCase p = GetParam();
    th::CurrentFile = QString::fromUtf8(p.file).toStdU16String();
    const bool toBig5 = p.index == 0 || p.index == 2 || p.index >= 4;
    Edit(toBig5 ? u"<meta charset=gb2312>" : u"<meta charset=big5>");
    w.Label2.SetCaption(toBig5 ? QStringLiteral("GBK") : QStringLiteral("BIG5"));
    w.Command2_Click(p.index);
    const QString expected = p.rewritten == toBig5 ? QStringLiteral("<meta charset=big5>")
                                                   : QStringLiteral("<meta charset=gb2312>");
    EXPECT_EQ(Q(w.RichTextBox1->Text()), expected);
}

INSTANTIATE_TEST_SUITE_P(Endings, PageStep,
                         testing::Values(PageCase{"/d/a.html", 0, true}, PageCase{"/d/a.HTM", 2, true},
                                         PageCase{"/d/a.shtml", 1, true}, PageCase{"/d/xhtm", 3, true},
                                         PageCase{"/d/a.txt", 0, false}, PageCase{"", 1, false},
                                         PageCase{"/d/a.htm", 4, false}, PageCase{"/d/a.htm", 5, false}));

TEST_F(RoadTest, WidenedEditorIsNarrowedAndTheDisplayComesBack) {
    Edit(u"abc");
    w.Label2.SetCaption(QStringLiteral("BIG5"));
    w.RichTextBox1->SetWidth(8905);
    w.WebBrowser1->SetVisible(false);
    w.Text2.SetVisible(false);
    for (platform::Control* c : {static_cast<platform::Control*>(&w.Command7), static_cast<platform::Control*>(&w.Command9),
                                 static_cast<platform::Control*>(&w.Command10), static_cast<platform::Control*>(&w.Label6[1])})
        c->SetVisible(false);
    w.Command5.SetLeft(11000);
    // Direction 1 leaves the display's visibility alone; the reset shows it.
    w.Command2_Click(1);
    EXPECT_EQ(w.RichTextBox1->Width(), 4425);
    EXPECT_TRUE(w.Text2.Visible());
    EXPECT_EQ(w.Text2.Left(), 7240);
    EXPECT_EQ(w.Text2.Width(), 4425);
    EXPECT_EQ(w.Text2.Height(), w.RichTextBox1->Height());
    EXPECT_TRUE(w.Command7.Visible());
    EXPECT_TRUE(w.Command9.Visible());
    EXPECT_TRUE(w.Command10.Visible());
    EXPECT_TRUE(w.Label6[1].Visible());
    EXPECT_EQ(w.Command3.Left(), 6245);
    EXPECT_EQ(w.Command8.Left(), 6560);
    EXPECT_EQ(w.Command5.Left(), 6875);
}

TEST_F(RoadTest, NotWidenedEditorIsLeftAlone) {
    Edit(u"abc");
    w.Label2.SetCaption(QStringLiteral("BIG5"));
    w.RichTextBox1->SetWidth(5000);
    w.WebBrowser1->SetVisible(false);
    w.Text2.SetVisible(false);
    w.Command5.SetLeft(11000);
    w.Command2_Click(1);
    EXPECT_EQ(w.RichTextBox1->Width(), 5000);
    EXPECT_FALSE(w.Text2.Visible());
    EXPECT_EQ(w.Command5.Left(), 11000);
}

TEST_F(RoadTest, ShowingWebPaneIsRefreshedInTheDisplaysPlace) {
    th::CurrentFile = (folder + "a.txt").toStdU16String();
    Edit(u"abc");
    w.Label2.SetCaption(QStringLiteral("GBK"));
    w.Text2.SetVisible(false);
    w.WebBrowser1->SetVisible(true);
    w.WebBrowser1->SetLeft(2760);
    w.WebBrowser1->SetWidth(8905);
    // Direction 0 shows the display; the refresh gives its place to the pane.
    w.Command2_Click(0);
    EXPECT_TRUE(w.WebBrowser1->Visible());
    EXPECT_FALSE(w.Text2.Visible());
    EXPECT_EQ(w.WebBrowser1->Left(), 7240);
    EXPECT_EQ(w.WebBrowser1->Width(), 4395);
    EXPECT_EQ(Mod::PreviewUpToDate, 1);
    // The text counted as no web page: the scratch page is simple HTML.
    EXPECT_EQ(ReadBytes(Scratch()), QByteArray("<font size=2>&nbsp;&nbsp;&nbsp;&nbsp;abc<BR>\r\n"));

    // Direction 1 leaves the pane in its (widened) place.
    w.WebBrowser1->SetLeft(2760);
    w.WebBrowser1->SetWidth(8905);
    w.Label2.SetCaption(QStringLiteral("BIG5"));
    w.Command2_Click(1);
    EXPECT_TRUE(w.WebBrowser1->Visible());
    EXPECT_EQ(w.WebBrowser1->Left(), 2760);
    EXPECT_EQ(w.WebBrowser1->Width(), 8905);
}

// A scratch page that can be written nowhere, neither in the working folder
// nor in a private folder: direction 1 on the whole text says so and stops
// before its last step; elsewhere the failure is passed over.
TEST_F(RoadTest, ErrorTrapOfBig5ToSimplified) {
    WriteBytes(Path("file"), "x");
    th::CurrentFolder = (folder + "file/").toStdU16String();  // no folder can be made there
    ASSERT_TRUE(ScratchPage::PrivateFolderForTests().isEmpty());
    struct TempFolderUnder {
        explicit TempFolderUnder(const QString& path) : saved(qgetenv("TMPDIR")) {
            qputenv("TMPDIR", QFile::encodeName(path));
        }
        ~TempFolderUnder() {
            if (saved.isEmpty())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", saved);
        }
        QByteArray saved;
    } nowhere(folder + "file");
    struct Trap {
        int index;
        bool selection;
        bool message;
    };
    for (const Trap t : {Trap{1, false, true}, Trap{1, true, false}, Trap{0, false, false}}) {
        SCOPED_TRACE(t.index * 10 + t.selection);
        Edit(Ansi("\xA4\xA4\xA4\x40"));
        w.Label2.SetCaption(t.index == 1 ? QStringLiteral("BIG5") : QStringLiteral("GBK"));
        if (t.selection) {
            w.RichTextBox1->SetSelStart(0);
            w.RichTextBox1->SetSelLength(2);
        }
        Mod::BatchMode = 2;
        platform::ScriptedDialogs dialogs;
        dialogs.Answer(platform::DialogAnswer::Button(platform::vbOK));
        w.Command2_Click(t.index);
        EXPECT_NE(Q(w.RichTextBox1->Text()), Q(Ansi("\xA4\xA4\xA4\x40")));  // converted all the same
        if (t.message) {
            ASSERT_EQ(dialogs.Asked().size(), 1u);
            EXPECT_EQ(dialogs.Asked()[0].prompt, QStringLiteral("转换可能有误！"));
            EXPECT_EQ(dialogs.Asked()[0].title, QStringLiteral("提示"));
            EXPECT_EQ(dialogs.Asked()[0].style, platform::vbOKOnly | platform::vbExclamation);
            EXPECT_EQ(Mod::BatchMode, 2);
        } else {
            EXPECT_TRUE(dialogs.Asked().empty());
            EXPECT_EQ(Mod::BatchMode, 0);
        }
        EXPECT_FALSE(w.RichTextBox1->isReadOnly());
    }
}

// While a conversion runs (it lets events run), the pane takes no typing, a
// click elsewhere in the text does not move where the result goes, and every
// other text-replacing command is set aside.
TEST_F(RoadTest, RunningConversionIsAlone) {
    // Long enough for the converter to let events run many times.
    const std::u16string text = Lines(u'国', 4000) + u"tail";
    Edit(text);
    w.Label2.SetCaption(QStringLiteral("GBK"));
    w.RichTextBox1->SetSelStart(0);
    w.RichTextBox1->SetSelLength(300000);
    WriteBytes(Path("other.txt"), "other");

    bool sawReadOnly = false, sawRunning = false;
    platform::ScriptedDialogs dialogs;
    dialogs.Answer(platform::DialogAnswer::File(Path("other.txt")));
    const WhileConverting poke([&] {
        sawRunning = true;
        sawReadOnly = w.RichTextBox1->isReadOnly();
        w.RichTextBox1->setFocus();
        w.RichTextBox1->SetSelStart(static_cast<int>(text.size()));
        QTest::keyClicks(w.RichTextBox1, "typed");
        w.Command2_Click(5);  // set aside
        w.Command4_Click();   // set aside: the dialog is not even shown
        w.File1.SetPath(dir.path());
        w.File1.SetListIndex(0);
    });
    w.Command2_Click(0);

    EXPECT_TRUE(sawRunning);
    EXPECT_TRUE(sawReadOnly);
    EXPECT_EQ(dialogs.Remaining(), 1);
    EXPECT_FALSE(w.RichTextBox1->isReadOnly());
    const std::u16string result = w.RichTextBox1->Text();
    ASSERT_EQ(result.size(), text.size());
    std::u16string converted = text.substr(0, 300000);
    std::replace(converted.begin(), converted.end(), u'国', codepage::decode936("\xB0\xEA")[0]);
    EXPECT_EQ(result.substr(0, 300000), converted);
    EXPECT_EQ(result.substr(300000), text.substr(300000));
    EXPECT_EQ(Q(th::CurrentFile), QString());
}

// Keys pressed before the click are served before the text is taken.
TEST_F(RoadTest, TypingQueuedBeforeTheClickIsKept) {
    Edit(Ansi("\xB9\xFA"));  // 国
    w.Label2.SetCaption(QStringLiteral("GBK"));
    w.WebBrowser1->SetVisible(false);
    w.RichTextBox1->setFocus();
    w.RichTextBox1->SetSelStart(1);
    for (const char* key : {"a", "b"}) {
        const int code = Qt::Key_A + (key[0] - 'a');
        QCoreApplication::postEvent(w.RichTextBox1,
                                    new QKeyEvent(QEvent::KeyPress, code, Qt::NoModifier, QString::fromLatin1(key)));
        QCoreApplication::postEvent(w.RichTextBox1,
                                    new QKeyEvent(QEvent::KeyRelease, code, Qt::NoModifier, QString::fromLatin1(key)));
    }
    w.Command2_Click(0);
    EXPECT_EQ(Q(w.RichTextBox1->Text()), QAnsi("\xB0\xEA" "ab"));
    EXPECT_EQ(ReadBytes(Scratch()), QByteArray("\xB0\xEA" "ab"));
}

// Closing the program while the converter runs: nothing more is written.
TEST_F(RoadTest, EndDuringConversionWritesNoScratchPage) {
    Edit(Lines(u'国', 4000));
    w.Label2.SetCaption(QStringLiteral("GBK"));
    const WhileConverting close([&] { w.Unload(); });
    w.Command2_Click(0);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(QFileInfo::exists(Scratch()));
}

}  // namespace
