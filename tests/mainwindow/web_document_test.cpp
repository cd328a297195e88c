// The web document commands (page source and text into the editor, the
// Traditional-Chinese warning, the browse/edit switch) and the pane toggles.
#include <functional>
#include <optional>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include "MainWindowFixture.h"
#include "engine/Mod.h"
#include "mainwindow/TextWork.h"
#include "platform/Dialogs.h"
#include "platform/System.h"
#include "tests/support/WebWait.h"

namespace {

using testsupport::WaitFor;

using platform::DialogAnswer;
using platform::ScriptedDialogs;

// Sets the process locale for the warning and puts the old one back.
class LocaleScope {
public:
    // Records whether LC_ALL was set at all, because qgetenv alone cannot tell an unset variable
    // from an empty one.
    explicit LocaleScope(const char* name) : had_(qEnvironmentVariableIsSet("LC_ALL")), old_(qgetenv("LC_ALL")) {
        qputenv("LC_ALL", name);
    }
    // Restores the old value, or unsets the variable if it was unset before, so a scope on each
    // loop pass leaves the process as it found it.
    ~LocaleScope() {
        if (had_)
            qputenv("LC_ALL", old_);
        else
            qunsetenv("LC_ALL");
    }

private:
    bool had_;
    QByteArray old_;
};

// Mixes ASCII and Chinese, so the checks below also catch a page that was decoded wrongly.
const QString kBodyText = QStringLiteral("Hello 你好");

class WebDocumentTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Saves the shared Mod::OriginalText; the tests overwrite it and TearDown puts it back.
        savedOriginal_ = Mod::OriginalText;
        ASSERT_TRUE(dir_.isValid());
        page_ = dir_.path() + "/page.htm";
        QFile f(page_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The meta charset makes the engine read the page as UTF-8, matching the bytes written.
        f.write("<html><head><meta charset=\"utf-8\"><title>t</title></head><body><p>" + kBodyText.toUtf8() +
                "</p></body></html>");
    }
    void TearDown() override {
        Mod::OriginalText = savedOriginal_;
        // Clears the editor only while the window is still loaded.
        if (w.IsLoaded()) w.RichTextBox1->SetText(u"");
        MainWindowTest::TearDown();
    }
    void ShowPage() {
        w.WebBrowser1->Navigate(page_);
        // Navigates and waits until the browser is no longer busy, so the commands act on the
        // loaded page. A failed wait returns only from this helper.
        ASSERT_TRUE(WaitFor([&] { return !w.WebBrowser1->Busy(); }));
    }

    QTemporaryDir dir_;
    QString page_;
    std::u16string savedOriginal_;
};

TEST_F(WebDocumentTest, WarningOnATaiwanSystemUnlessBig5IsShown) {
    ShowPage();
    struct Case {
        const char* locale;
        int option;
        int id;
        bool warns;
    };
    // Each row gives a locale, the Option1 choice, the Mod::SystemLocale id expected for that
    // locale, and whether a warning comes. Only zh_TW together with option 1 or 2 warns; zh_TW
    // with option 0 does not.
    const Case cases[] = {
        {"zh_TW.UTF-8", 1, 0x0404, true}, {"zh_TW.UTF-8", 2, 0x0404, true}, {"zh_TW.UTF-8", 0, 0x0404, false},
        {"zh_CN.UTF-8", 1, 0x0804, false}, {"zh_HK.UTF-8", 1, 0x0C04, false}, {"en_US.UTF-8", 2, 0x0409, false},
    };
    for (const Case& c : cases) {
        // Runs each row once through the source command (Command3) and once through the text
        // command (Command8).
        for (bool source : {true, false}) {
            LocaleScope locale(c.locale);
            w.Option1[c.option].SetValue(true);
            w.RichTextBox1->SetText(u"editor");
            Mod::OriginalText = u"kept";
            ScriptedDialogs dialogs;
            // Answers No to any box. Rows that do not warn never use this answer.
            dialogs.Answer(DialogAnswer::Button(platform::vbNo));
            source ? w.Command3_Click() : w.Command8_Click();
            EXPECT_EQ(Mod::SystemLocale, c.id);
            if (c.warns) {
                ASSERT_EQ(dialogs.Asked().size(), 1u) << c.locale;
                const platform::AskedDialog& box = dialogs.Asked()[0];
                EXPECT_EQ(box.title, QStringLiteral("提示"));
                EXPECT_EQ(box.style, platform::vbYesNo + platform::vbExclamation);
                // The second line of the prompt depends on which command was clicked.
                EXPECT_EQ(box.prompt, QStringLiteral("原文档自动识别为简体中文，在繁体系统下\r\n") +
                                          (source ? QStringLiteral("无法正确显示htm源码！继续吗？")
                                                  : QStringLiteral("未经转换无法正确显示网页纯文本！继续吗？")));
                // No: nothing changes.
                EXPECT_EQ(w.RichTextBox1->Text(), u"editor");
                EXPECT_EQ(Mod::OriginalText, u"kept");
            } else {
                EXPECT_TRUE(dialogs.Asked().empty()) << c.locale << " " << c.option;
                // With no warning, the editor's old text moves into OriginalText and the editor is
                // filled from the page.
                EXPECT_EQ(Mod::OriginalText, u"editor");
                EXPECT_NE(w.RichTextBox1->Text(), u"editor");
            }
        }
    }
}

TEST_F(WebDocumentTest, YesToTheWarningGoesOn) {
    ShowPage();
    LocaleScope locale("zh_TW.UTF-8");
    w.Option1[1].SetValue(true);
    w.RichTextBox1->SetText(u"editor");
    ScriptedDialogs dialogs;
    dialogs.Answer(DialogAnswer::Button(platform::vbYes));
    w.Command8_Click();
    EXPECT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(QString::fromStdU16String(w.RichTextBox1->Text()).trimmed(), kBodyText);
    // After Yes, the command goes on as if no box had come: the body text fills the editor and the
    // old text is kept.
    EXPECT_EQ(Mod::OriginalText, u"editor");
}

TEST_F(WebDocumentTest, TextThenSourceThenRestoreGivesTheTextBack) {
    ShowPage();
    LocaleScope locale("zh_CN.UTF-8");
    w.RichTextBox1->SetText(u"before");

    w.Command8_Click();
    const std::u16string text = w.RichTextBox1->Text();
    EXPECT_EQ(QString::fromStdU16String(text).trimmed(), kBodyText);
    // Each command saves what the editor held into OriginalText before replacing it. Here,
    // "before" is saved and the body text takes its place.
    EXPECT_EQ(Mod::OriginalText, u"before");

    w.Command3_Click();
    const QString source = QString::fromStdU16String(w.RichTextBox1->Text());
    EXPECT_TRUE(source.startsWith("<html>")) << source.toStdString();
    EXPECT_TRUE(source.contains("<p>" + kBodyText + "</p>"));
    // The source command saved the body text, not "before", so restoring with Command1_Click(3)
    // gives back the body text.
    EXPECT_EQ(Mod::OriginalText, text);

    w.Command1_Click(3);
    EXPECT_EQ(w.RichTextBox1->Text(), text);
}

TEST_F(WebDocumentTest, CommandsWaitWhileTextWorkRuns) {
    ShowPage();
    LocaleScope locale("zh_CN.UTF-8");
    w.RichTextBox1->SetText(u"being converted");
    Mod::OriginalText = u"kept";
    {
        // While this TextWork exists, both commands must leave the editor and OriginalText as they
        // were. It is destroyed at the closing brace.
        TextWork busy;
        w.Command3_Click();
        w.Command8_Click();
    }
    EXPECT_EQ(w.RichTextBox1->Text(), u"being converted");
    EXPECT_EQ(Mod::OriginalText, u"kept");
}

TEST_F(WebDocumentTest, BrowseEditSwitchTwiceReturnsToBrowsing) {
    ShowPage();
    // Each click on Label9 swaps between the two captions, and Command3 is enabled only in the
    // edit state.
    ASSERT_EQ(w.Label9.Caption(), QStringLiteral("网页浏览状态"));
    w.Label9.RaiseClick();
    EXPECT_EQ(w.Label9.Caption(), QStringLiteral("网页编辑状态"));
    EXPECT_TRUE(w.Command3.Enabled());
    w.Label9.RaiseClick();
    EXPECT_EQ(w.Label9.Caption(), QStringLiteral("网页浏览状态"));
    EXPECT_FALSE(w.Command3.Enabled());
}

TEST_F(WebDocumentTest, EditedPageSourceComesBackThroughCommand3) {
    ShowPage();
    LocaleScope locale("zh_CN.UTF-8");
    w.Label9_Click();
    ASSERT_TRUE(w.Command3.Enabled());
    // Typing into the page while it is edited in place (as a script in the
    // program's own world does it: the page's world runs no script).
    std::optional<QString> typed;
    // The script runs in the application world and returns 'ok', so its callback fills typed.
    // WaitFor polls for that value with a limit of 5000.
    w.WebBrowser1->page()->runJavaScript(QStringLiteral("document.body.querySelector('p').textContent = 'edited'; 'ok'"),
                                         QWebEngineScript::ApplicationWorld,
                                         [&](const QVariant& v) { typed = v.toString(); });
    ASSERT_TRUE(WaitFor([&] { return typed.has_value(); }, 5000));
    w.Command3_Click();
    EXPECT_TRUE(QString::fromStdU16String(w.RichTextBox1->Text()).contains("<p>edited</p>"));
    // Returns the page to browsing so the test leaves the window as it found it.
    w.Label9_Click();
}

TEST_F(WebDocumentTest, Label9TurnsDarkRedUnderThePointer) {
    w.Label9.RaiseMouseMove(0, 0, 10, 10);
    // The mouse move alone sets this colour; nothing in the test resets it.
    EXPECT_EQ(w.Label9.ForeColor(), 0x80u);
}

TEST_F(WebDocumentTest, EditorWidensOverThePreviewAndNarrowsToTheFramesPlaces) {
    ASSERT_TRUE(w.WebBrowser1->Visible());
    w.Label9.SetVisible(true);
    w.Command5.RaiseClick();
    // The mode label of the page, now hidden, is not left over the editor.
    EXPECT_FALSE(w.Label9.Visible());
    // The widened editor runs from its left of 2760 to 2760 + 8905 = 11665, which is where the
    // right pane ends (7240 + 4425).
    EXPECT_EQ(w.RichTextBox1->Width(), 8905);
    EXPECT_FALSE(w.Text2.Visible());
    EXPECT_FALSE(w.WebBrowser1->Visible());
    for (platform::Control* c : {static_cast<platform::Control*>(&w.Command7), static_cast<platform::Control*>(&w.Command9),
                                 static_cast<platform::Control*>(&w.Command10),
                                 static_cast<platform::Control*>(&w.Label6[1])})
        EXPECT_FALSE(c->Visible());
    // The three buttons move right with the wider editor, 300 apart.
    EXPECT_EQ(w.Command3.Left(), 10740);
    EXPECT_EQ(w.Command8.Left(), 11040);
    EXPECT_EQ(w.Command5.Left(), 11340);

    w.Command5.RaiseClick();
    EXPECT_EQ(w.RichTextBox1->Width(), 4425);  // the frame's width, not the design's 4420
    EXPECT_TRUE(w.Text2.Visible());
    EXPECT_FALSE(w.WebBrowser1->Visible());
    EXPECT_EQ(w.Text2.Left(), 7240);
    EXPECT_EQ(w.Text2.Width(), 4425);
    EXPECT_EQ(w.Text2.Height(), w.RichTextBox1->Height());
    // Back in their narrow places, the buttons sit 315 apart.
    EXPECT_EQ(w.Command3.Left(), 6245);
    EXPECT_EQ(w.Command8.Left(), 6560);
    EXPECT_EQ(w.Command5.Left(), 6875);
    EXPECT_TRUE(w.Command7.Visible());
    EXPECT_TRUE(w.Command9.Visible());
    EXPECT_TRUE(w.Command10.Visible());
    EXPECT_TRUE(w.Label6[1].Visible());
    // The simulated display shows, not the page: no mode label over it.
    EXPECT_FALSE(w.Label9.Visible());
    // When the window is not active, there is no focus widget to check, so the check passes.
    EXPECT_TRUE(Within(w.RichTextBox1, QApplication::focusWidget()) || !w.window()->isActiveWindow());
}

TEST_F(WebDocumentTest, PreviewWidensOverTheEditorAndBack) {
    // The simulated display alone.
    w.WebBrowser1->SetVisible(false);
    w.Command7.RaiseClick();
    // Text2 takes the same span, 2760 to 11665, that the widened editor takes.
    EXPECT_EQ(w.Text2.Left(), 2760);
    EXPECT_EQ(w.Text2.Width(), 8905);
    EXPECT_FALSE(w.Label6[0].Visible());
    EXPECT_FALSE(w.Command8.Visible());
    EXPECT_FALSE(w.Command5.Visible());
    EXPECT_FALSE(w.Command3.Visible());
    EXPECT_EQ(w.Label6[1].Left(), 2760);
    // The preview covers the editor, which stays in its place.
    EXPECT_EQ(w.RichTextBox1->Left(), 2760);
    const QPoint middle = w.RichTextBox1->geometry().center();
    // A hit test at the editor's centre must find Text2, so the preview lies over the editor
    // rather than beside it.
    EXPECT_TRUE(Within(w.Text2.widget(), At(middle.x(), middle.y())));

    w.Command7.RaiseClick();
    EXPECT_EQ(w.Text2.Left(), 7240);
    EXPECT_EQ(w.Text2.Width(), 4425);
    EXPECT_TRUE(w.Label6[0].Visible());
    EXPECT_TRUE(w.Command8.Visible());
    EXPECT_TRUE(w.Command5.Visible());
    EXPECT_TRUE(w.Command3.Visible());
    EXPECT_EQ(w.Label6[1].Left(), 7240);
}

TEST_F(WebDocumentTest, PreviewToggleWidensTheWebPaneWhenItShows) {
    w.Text2.SetVisible(false);
    w.WebBrowser1->SetVisible(true);
    const int textLeft = w.Text2.Left();
    w.Command7_Click();
    // When the web pane is the one showing, the toggle widens it instead, and Text2 keeps its left
    // edge.
    EXPECT_EQ(w.WebBrowser1->Left(), 2760);
    EXPECT_EQ(w.WebBrowser1->Width(), 8905);
    EXPECT_EQ(w.Text2.Left(), textLeft);
    w.Command7_Click();
    EXPECT_EQ(w.WebBrowser1->Left(), 7240);
    EXPECT_EQ(w.WebBrowser1->Width(), 4425);
}

}  // namespace
