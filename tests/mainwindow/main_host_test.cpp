// The engine working on the main window through its host: the progress strip,
// the detector's labels and option buttons, the simulated display's font and
// message boxes.
#include <string>

#include "MainWindowFixture.h"
#include "codepage/Codepage.h"
#include "engine/Host.h"
#include "engine/Mod.h"
#include "engine/Module1.h"
#include "mainwindow/TextWork.h"
#include "platform/Dialogs.h"

namespace {

std::u16string FromBytes936(const char* bytes) { return codepage::decode936(bytes); }

// 打開文檔 in BIG5, held as the characters whose GBK bytes are the same: the
// trail byte 0x7D of 開 gives it away as BIG5.
const std::u16string kBig5Text = FromBytes936("\xA5\xB4\xB6\x7D\xA4\xE5\xC0\xC9");
// 简体中文: GB2312 characters only.
const std::u16string kGbkText = u"简体中文";

class MainHostTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        w.RichTextBox1->SetText(u"");
        Mod::BatchMode = 0;
    }
    void TearDown() override {
        w.RichTextBox1->SetText(u"");
        w.Picture1.SetWidth(2715);
        MainWindowTest::TearDown();
    }
};

TEST_F(MainHostTest, ProgressStripIsPicture1OverPicture2InTwips) {
    engine::Host& host = engine::CurrentHost();
    EXPECT_EQ(host.ProgressTrackWidth(), 2700);
    EXPECT_EQ(host.ProgressBarWidth(), 2715);
    host.SetProgressBarWidth(1350);
    EXPECT_EQ(w.Picture1.Width(), 1350);
    EXPECT_EQ(w.Picture1.widget()->width(), 90);
    EXPECT_EQ(host.ProgressBarWidth(), 1350);
}

TEST_F(MainHostTest, ConversionDrawsTheBarUpToTheTrack) {
    w.Picture1.SetWidth(500);
    const std::u16string result = Mod::GbkToBig5(std::u16string(300, u'中'));
    EXPECT_EQ(result.size(), 300u);
    EXPECT_EQ(w.Picture1.Width(), w.Picture2.Width());
}

TEST_F(MainHostTest, DetectorShowsBig5AndSwitchesTheDisplayToTheBig5Font) {
    w.RichTextBox1->SetText(kBig5Text);
    Module1::DetectCodeType();

    EXPECT_EQ(w.Label2.Caption(), QStringLiteral("BIG5"));
    EXPECT_EQ(w.Label11.Caption(), QStringLiteral("BIG5"));
    EXPECT_TRUE(w.Option1[0].Value());
    EXPECT_FALSE(w.Option1[1].Value());
    EXPECT_EQ(w.Text2.FontName(), QStringLiteral("MingLiU"));
    EXPECT_EQ(w.Text2.FontCharset(), 136);
    // The simulated display now shows the BIG5 characters.
    w.Text2.SetText(QString::fromStdU16String(kBig5Text));
    EXPECT_EQ(w.Text2.DisplayedText(), QStringLiteral("打開文檔"));
    w.Text2.SetText(QString());
}

TEST_F(MainHostTest, DetectorShowsGbkAfterBig5) {
    w.RichTextBox1->SetText(kBig5Text);
    Module1::DetectCodeType();
    w.RichTextBox1->SetText(kGbkText);
    Module1::DetectCodeType();

    EXPECT_EQ(w.Label2.Caption(), QStringLiteral("GBK"));
    EXPECT_EQ(w.Label11.Caption(), QStringLiteral("GBK"));
    EXPECT_TRUE(w.Option1[1].Value());
    EXPECT_FALSE(w.Option1[0].Value());
    EXPECT_EQ(w.Text2.FontName(), QStringLiteral("Arial"));
    EXPECT_EQ(w.Text2.FontCharset(), 134);
}

TEST_F(MainHostTest, DetectorReadsTheSelectionWhenThereIsOne) {
    w.RichTextBox1->SetText(kGbkText + kBig5Text);
    w.RichTextBox1->SetSelStart(static_cast<int>(kGbkText.size()));
    w.RichTextBox1->SetSelLength(static_cast<int>(kBig5Text.size()));
    Module1::DetectCodeType();
    EXPECT_EQ(w.Label2.Caption(), QStringLiteral("BIG5"));
}

TEST_F(MainHostTest, EmptyPaneOnlyClearsTheStatusLabel) {
    w.RichTextBox1->SetText(kBig5Text);
    Module1::DetectCodeType();
    w.RichTextBox1->SetText(u"");
    Module1::DetectCodeType();
    EXPECT_EQ(w.Label2.Caption(), QString());
    EXPECT_EQ(w.Label11.Caption(), QStringLiteral("BIG5"));
    EXPECT_TRUE(w.Option1[0].Value());
}

TEST_F(MainHostTest, OptionButtonsChooseTheDisplayFont) {
    struct Case {
        int index;
        const char* font;
        int charset;
    } cases[] = {{0, "MingLiU", 136}, {1, "Arial", 134}, {2, "Arial", 1}, {0, "MingLiU", 136}};
    for (const Case& c : cases) {
        w.Option1[c.index].SetValue(true);
        EXPECT_EQ(w.Text2.FontName(), QString::fromLatin1(c.font)) << c.index;
        EXPECT_EQ(w.Text2.FontCharset(), c.charset) << c.index;
    }
    // An index without a button changes nothing, nor the size.
    const double size = w.Text2.FontSize();
    w.Option1_Click(7);
    EXPECT_EQ(w.Text2.FontName(), QStringLiteral("MingLiU"));
    EXPECT_EQ(w.Text2.FontCharset(), 136);
    EXPECT_DOUBLE_EQ(w.Text2.FontSize(), size);
}

TEST_F(MainHostTest, MessageBoxesGoThroughTheDialogPlace) {
    platform::ScriptedDialogs dialogs;
    dialogs.Answer(platform::DialogAnswer::Button(platform::vbNo));
    const int answer = engine::CurrentHost().MsgBox(u"转换方向可能有误，仍坚持转换吗？", 4 + 48, u"提示");
    EXPECT_EQ(answer, 7);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].prompt, QStringLiteral("转换方向可能有误，仍坚持转换吗？"));
    EXPECT_EQ(dialogs.Asked()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(dialogs.Asked()[0].style, 52);
}

}  // namespace

namespace {

// The engine reads the text in place, without a copy, only where nothing run
// inside its DoEvents can change it: the shared text while long text work
// holds every writer of it back.
TEST_F(MainHostTest, HoldsStillOnlyTheSharedTextWhileTextWorkRuns) {
    engine::Host& host = engine::CurrentHost();
    std::u16string own = u"text of the caller's own";
    EXPECT_FALSE(host.HoldsStill(Mod::TextToConvert));
    EXPECT_FALSE(host.HoldsStill(own));
    {
        TextWork running;
        EXPECT_TRUE(host.HoldsStill(Mod::TextToConvert));
        EXPECT_FALSE(host.HoldsStill(own));
    }
    EXPECT_FALSE(host.HoldsStill(Mod::TextToConvert));
}

}  // namespace
