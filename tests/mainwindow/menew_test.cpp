// The pop-up edit menu: opened at the pointer by a right click in the editing
// pane, items enabled by what the pane and the clipboard hold, each item's
// action (cut, copy and paste for real, through the keys it sends), the font
// dialog, and the presses and moves that close it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "MainWindowFixture.h"
#include "engine/Mod.h"
#include "engine/th.h"
#include "mainwindow/FindForm.h"
#include "mainwindow/TextWork.h"
#include "mainwindow/menew.h"
#include "platform/Dialogs.h"
#include "platform/System.h"

namespace {

using platform::RGB;

class MenewTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Close();
        QApplication::clipboard()->clear();
        w.RichTextBox1->SetText(std::u16string());
        w.RichTextBox1->SetFocus();
        QApplication::processEvents();
    }
    void TearDown() override {
        Close();
        FindForm& f = platform::FormInstance<FindForm>();
        if (f.IsLoaded()) f.Unload();
        MainWindowTest::TearDown();
    }
    void Close() {
        if (m.IsLoaded()) m.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void Select(int start, int length) {
        w.RichTextBox1->SetSelStart(start);
        w.RichTextBox1->SetSelLength(length);
    }
    void RightClick(float x = 300, float y = 450) { w.RichTextBox1_MouseDown(platform::vbRightButton, 0, x, y); }
    std::vector<bool> Enabled() {
        std::vector<bool> out;
        for (int i = 0; i <= 8; ++i) out.push_back(m.Label1[i].Enabled());
        return out;
    }
    // Chooses an item and lets the queued keys arrive.
    void Choose(int index) {
        m.Label1_Click(index);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    std::u16string Text() { return w.RichTextBox1->Text(); }

    menew& m = platform::FormInstance<menew>();
};

TEST_F(MenewTest, TheWindowAndItsItems) {
    RightClick();
    ASSERT_TRUE(m.IsLoaded());
    EXPECT_EQ(m.Width(), 1560);
    EXPECT_EQ(m.Height(), 2865);
    EXPECT_EQ(m.BorderStyle(), 3);
    EXPECT_TRUE(m.IsOnTop());
    EXPECT_FALSE(m.ShowInTaskbar());
    EXPECT_FALSE(m.TakesFocus());
    const char16_t* captions[] = {u"  转换复原", u"  剪切(X)", u"  复制(C)", u"  粘贴(V)", u"  删除(D)",
                                  u"  全选(A)", u"  字型(T) ", u"  内码识别(S)", u"  查找替换(F) "};
    const int tops[] = {60, 375, 690, 990, 1290, 1590, 2265, 2595, 1935};
    for (int i = 0; i <= 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.Label1[i].Caption(), QString::fromUtf16(captions[i]));
        EXPECT_EQ(m.Label1[i].Top(), tops[i]);
        EXPECT_EQ(m.Label1[i].Left(), 60);
        if (i != 6 && i != 7) {
            EXPECT_EQ(m.Label1[i].FontName(), QStringLiteral("宋体"));
            EXPECT_EQ(m.Label1[i].FontSize(), 9);
        }
    }
    const platform::OleColor colours[] = {RGB(128, 128, 128), RGB(128, 128, 128), RGB(224, 224, 224), RGB(64, 64, 64)};
    const int lineTops[] = {330, 1860, 2190, 2520};
    for (int i = 0; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.Line1[i].BorderColor(), colours[i]);
        EXPECT_EQ(m.Line1[i].Y1(), lineTops[i]);
        EXPECT_EQ(m.Line1[i].Y2(), lineTops[i]);
    }
    // A disabled item is drawn greyed, not in its black.
    ASSERT_FALSE(m.Label1[1].Enabled());
    const QPalette p = m.Label1[1].widget()->palette();
    EXPECT_NE(p.color(QPalette::Disabled, QPalette::WindowText), p.color(QPalette::Active, QPalette::WindowText));
    EXPECT_EQ(p.color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(m.Line1[3].X1(), -30);
    EXPECT_EQ(m.Line1[3].X2(), 1530);
}

TEST_F(MenewTest, OpensAtThePointerWithItemsEnabledByWhatThereIs) {
    // Empty pane, empty clipboard.
    RightClick(300.4f, 450.5f);
    EXPECT_EQ(Mod::RightClickX, 300);
    EXPECT_EQ(Mod::RightClickY, 450);   // halves go to even
    EXPECT_EQ(m.Left(), w.RichTextBox1->Left() + w.Left() + 300);
    EXPECT_EQ(m.Top(), w.RichTextBox1->Top() + w.Top() + 450);
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false, false, false, false, true, true, true}));
    Close();

    // Clipboard text enables paste; a text enables select all; only a
    // selection enables cut, copy and delete.
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    w.RichTextBox1->SetText(u"hello world");
    Select(3, 0);
    RightClick();
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false, true, false, true, true, true, true}));
    Close();
    Select(6, 5);
    RightClick();
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, true, true, true, true, true, true}));

    // A right click while it is open records the place but neither moves the
    // menu nor enables its items anew.
    const int left = m.Left(), top = m.Top();
    Select(0, 0);
    RightClick(900, 1200);
    EXPECT_EQ(Mod::RightClickX, 900);
    EXPECT_EQ(m.Left(), left);
    EXPECT_EQ(m.Top(), top);
    EXPECT_TRUE(m.Label1[1].Enabled());
}

TEST_F(MenewTest, PressesAndMovesThatCloseIt) {
    struct Closer {
        const char* name;
        std::function<void()> act;
    };
    const Closer closers[] = {
        {"left press in the pane", [&] { w.RichTextBox1_MouseDown(platform::vbLeftButton, 0, 10, 10); }},
        {"middle press in the pane", [&] { w.RichTextBox1_MouseDown(platform::vbMiddleButton, 0, 10, 10); }},
        {"move over the frame under the pane", [&] { w.Frame2.RaiseMouseMove(0, 0, 10, 10); }},
        {"move over the backdrop", [&] { w.Label3.RaiseMouseMove(0, 0, 10, 10); }},
    };
    for (const Closer& c : closers) {
        SCOPED_TRACE(c.name);
        RightClick();
        ASSERT_TRUE(m.IsLoaded());
        c.act();
        EXPECT_FALSE(m.IsLoaded());
        // With the menu closed the same does nothing (and opens nothing).
        c.act();
        EXPECT_FALSE(m.IsLoaded());
    }
    // Other presses leave it open.
    RightClick();
    w.Label8.RaiseMouseDown(1, 0, 5, 5);
    w.Label7.RaiseMouseMove(0, 0, 5, 5);
    EXPECT_TRUE(m.IsLoaded());
}

TEST_F(MenewTest, ThePaneKeepsTheFocusSoKeysGoThere) {
    w.RichTextBox1->SetText(u"abc");
    w.RichTextBox1->SetSelStart(3);
    RightClick();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), w.window());
    EXPECT_EQ(QApplication::focusWidget(), w.RichTextBox1.data());
    // Typed keys go to the focus widget; the menu stays open.
    QTest::keyClicks(nullptr, QStringLiteral("de"));
    EXPECT_EQ(Text(), u"abcde");
    EXPECT_TRUE(m.IsLoaded());
    // Hovering an item keeps it so as well, and colours the item.
    m.Label1_MouseMove(3, 0, 0, 10, 10);
    for (int i = 0; i <= 8; ++i) EXPECT_EQ(m.Label1[i].ForeColor(), i == 3 ? RGB(0, 0, 255) : RGB(0, 0, 0)) << i;
    m.Label1_MouseMove(5, 0, 0, 10, 10);
    EXPECT_EQ(m.Label1[3].ForeColor(), RGB(0, 0, 0));
    EXPECT_EQ(m.Label1[5].ForeColor(), RGB(0, 0, 255));
    EXPECT_EQ(QApplication::focusWidget(), w.RichTextBox1.data());
}

TEST_F(MenewTest, CutCopyAndPasteReallyChangeThePaneAndTheClipboard) {
    w.RichTextBox1->SetText(u"hello world");
    Select(6, 5);
    RightClick();
    Choose(2);   // copy
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("world"));
    EXPECT_EQ(Text(), u"hello world");

    Select(0, 6);
    RightClick();
    Choose(1);   // cut
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello "));
    EXPECT_EQ(Text(), u"world");

    QApplication::clipboard()->setText(QStringLiteral("新的"));
    Select(5, 0);
    RightClick();
    Choose(3);   // paste
    EXPECT_EQ(Text(), u"world新的");
}

TEST_F(MenewTest, PasteOfAListAndATableIntoATallTextIsLaidOutInBoundedRounds) {
    // A text taller than Qt's layout ever finishes (its page of 8,388,607
    // pixels; a large font makes it of a size a test affords) takes a pasted
    // list and table through the menu; the pane lays it out in bounded rounds
    // of events and keeps the pasted text.
    platform::RichTextBox& box = *w.RichTextBox1;
    const double size = box.FontSize();
    box.SetFontSize(72);
    const int lines = static_cast<int>(9500000 / QFontMetricsF(box.font()).lineSpacing()) + 2000;
    std::u16string text;
    for (int i = 0; i < lines; ++i) text += i % 2 ? u"天地\r\n" : u"玄黄\r\n";
    box.SetText(text);
    auto laidOutWithin = [&](int rounds) {
        for (int i = 0; i < rounds; ++i) {
            if (box.document()->lastBlock().layout()->lineCount() > 0) return true;
            QTest::qWait(5);
        }
        return false;
    };
    ASSERT_TRUE(laidOutWithin(1000));
    ASSERT_GT(box.document()->size().height(), 8388607.0);

    auto* mime = new QMimeData;
    mime->setHtml(QStringLiteral("<ul><li>列表一</li><li>列表二</li></ul>"
                                 "<table border=\"1\"><tr><td>左格</td><td>右格</td></tr></table>"));
    mime->setText(QStringLiteral("列表一\n列表二\n左格\t右格"));
    QApplication::clipboard()->setMimeData(mime);
    Select(static_cast<int>(text.size() / 2), 0);
    RightClick();
    ASSERT_TRUE(m.Label1[3].Enabled());
    Choose(3);  // paste
    EXPECT_TRUE(laidOutWithin(200));
    const std::u16string pasted = Text();
    EXPECT_NE(pasted.find(u"列表二"), std::u16string::npos);
    EXPECT_NE(pasted.find(u"右格"), std::u16string::npos);
    EXPECT_GT(box.document()->size().height(), 8388607.0);

    box.SetText(std::u16string());
    box.SetFontSize(size);
}

TEST_F(MenewTest, DeleteSelectAllDetectAndFind) {
    QApplication::clipboard()->setText(QStringLiteral("keep"));
    w.RichTextBox1->SetText(u"one two");
    Select(3, 4);
    RightClick();
    Choose(4);   // delete: the clipboard is left alone
    EXPECT_EQ(Text(), u"one");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("keep"));
    EXPECT_FALSE(m.IsLoaded());

    w.RichTextBox1->SetText(u"line\r\nzwei");
    RightClick();
    Choose(5);   // select all
    EXPECT_EQ(w.RichTextBox1->SelStart(), 0);
    EXPECT_EQ(w.RichTextBox1->SelLength(), 10);

    // The detector: GBK text.
    w.Label2.SetCaption(QString());
    w.RichTextBox1->SetText(u"简体中文的文本，够长的一段");
    RightClick();
    Choose(7);
    EXPECT_EQ(w.Label2.Caption(), QStringLiteral("GBK"));

    RightClick();
    Choose(8);
    EXPECT_TRUE(platform::FormInstance<FindForm>().IsLoaded());
    EXPECT_FALSE(m.IsLoaded());
}

TEST_F(MenewTest, TextChangingItemsWaitWhileAConversionRuns) {
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    w.RichTextBox1->SetText(u"abc def");
    {
        TextWork conversion;
        for (int item : {1, 3, 4}) {
            Select(0, 3);
            RightClick();
            Choose(item);
            EXPECT_FALSE(m.IsLoaded());
            EXPECT_EQ(Text(), u"abc def") << item;
        }
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("clip"));
        // Copy changes no text and goes ahead.
        Select(4, 3);
        RightClick();
        Choose(2);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("def"));
    }
}

TEST_F(MenewTest, FontDialogOkAppliesItsValuesAndCancelNothing) {
    w.RichTextBox1->SetText(u"abc def");
    Select(0, 3);
    w.RichTextBox1->SetSelFontSize(14);
    const auto nameBefore = w.RichTextBox1->SelFontName();

    platform::ScriptedDialogs dialogs;
    dialogs.Answer(platform::DialogAnswer::Cancel());
    RightClick();
    Choose(6);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].kind, platform::DialogKind::Font);
    EXPECT_EQ(dialogs.Asked()[0].flags, 0x103);
    EXPECT_EQ(dialogs.Asked()[0].font.size, 14);   // preset from the selection
    Select(0, 3);
    EXPECT_EQ(w.RichTextBox1->SelFontName(), nameBefore);
    EXPECT_EQ(w.RichTextBox1->SelFontSize(), std::optional<double>(14));
    EXPECT_EQ(w.RichTextBox1->SelBold(), std::optional<bool>(false));

    platform::FontChoice choice;
    choice.name = QStringLiteral("DejaVu Serif");
    choice.size = 20;
    choice.bold = true;
    choice.italic = true;
    choice.underline = true;
    choice.strikethru = true;
    choice.color = RGB(0, 128, 0);
    dialogs.Answer(platform::DialogAnswer::Font(choice));
    RightClick();
    Choose(6);
    Select(0, 3);
    EXPECT_EQ(w.RichTextBox1->SelFontName(), std::optional<QString>(QStringLiteral("DejaVu Serif")));
    EXPECT_EQ(w.RichTextBox1->SelFontSize(), std::optional<double>(20));
    EXPECT_EQ(w.RichTextBox1->SelBold(), std::optional<bool>(true));
    EXPECT_EQ(w.RichTextBox1->SelItalic(), std::optional<bool>(true));
    EXPECT_EQ(w.RichTextBox1->SelUnderline(), std::optional<bool>(true));
    EXPECT_EQ(w.RichTextBox1->SelStrikeThru(), std::optional<bool>(true));
    EXPECT_EQ(w.RichTextBox1->SelColor(), std::optional<platform::OleColor>(RGB(0, 128, 0)));
    // The rest of the text is untouched.
    Select(4, 3);
    EXPECT_EQ(w.RichTextBox1->SelBold(), std::optional<bool>(false));

    // The dialog opens as its last use left it; a mixed selection keeps the
    // last size too.
    Select(0, 7);
    RightClick();
    dialogs.Answer(platform::DialogAnswer::Cancel());
    Choose(6);
    ASSERT_EQ(dialogs.Asked().size(), 3u);
    EXPECT_EQ(dialogs.Asked()[2].font.name, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(dialogs.Asked()[2].font.size, 20);
}

TEST_F(MenewTest, RestoreClosesTheMenuAfterItsWork) {
    RightClick();
    Choose(0);
    EXPECT_FALSE(m.IsLoaded());
}

TEST_F(MenewTest, RestorePutsTheKeptTextBack) {
    Mod::OriginalText = u"原来的文字";
    w.RichTextBox1->SetText(u"converted");
    RightClick();
    Choose(0);
    EXPECT_EQ(Text(), u"原来的文字");
    EXPECT_EQ(w.Text2.Text(), QStringLiteral("原来的文字"));
    EXPECT_EQ(Mod::OriginalText, u"原来的文字") << "restore can be repeated";
}

TEST_F(MenewTest, RestoreWithNothingKeptEmptiesBothPanes) {
    Mod::OriginalText.clear();
    w.RichTextBox1->SetText(u"something");
    w.Text2.SetText(QStringLiteral("something"));
    RightClick();
    Choose(0);
    EXPECT_EQ(Text(), u"");
    EXPECT_EQ(w.Text2.Text(), QString());
}

// A web page, whatever the case of its name's ending, becomes the scratch
// page; another file keeps its name.
TEST_F(MenewTest, RestoreOfAWebPageMakesTheScratchPageTheCurrentFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    th::CurrentFolder = (folder.path() + QLatin1Char('/')).toStdU16String();
    const std::u16string scratch = th::CurrentFolder + u"bak.htm";
    const struct {
        std::u16string file, after;
    } cases[] = {
        {u"/x/page.htm", scratch}, {u"/x/PAGE.HTML", scratch}, {u"/x/page.Htm", scratch}, {u"/x/notes.txt", u"/x/notes.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.file).toStdString());
        th::CurrentFile = c.file;
        Mod::OriginalText = u"<p>kept</p>";
        RightClick();
        Choose(0);
        EXPECT_EQ(th::CurrentFile, c.after);
        EXPECT_EQ(Text(), u"<p>kept</p>");
    }
    th::CurrentFolder.clear();
    th::CurrentFile.clear();
}

TEST_F(MenewTest, RestoreWaitsWhileAConversionRuns) {
    Mod::OriginalText = u"kept";
    w.RichTextBox1->SetText(u"newer");
    RightClick();
    {
        TextWork running;
        Choose(0);
    }
    EXPECT_EQ(Text(), u"newer");
}

}  // namespace
