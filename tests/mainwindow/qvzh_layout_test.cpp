// The main window as designed: its outline, the places, captions, colours and
// stacking of its controls.
#include <QRegion>

#include "MainWindowFixture.h"
#include "platform/Color.h"

namespace {

using platform::RGB;

// The 19 outline points become the window mask; the cases probe just inside and just outside each
// cut corner and the raised tab.
TEST_F(MainWindowTest, OutlineCutsCornersAndRaisesTheGlyphTab) {
    ASSERT_EQ(w.Outline().size(), 19u);
    const QRegion shape = w.window()->mask();
    // An empty mask would make every contains() false, so the point cases would be meaningless;
    // stop here instead.
    ASSERT_FALSE(shape.isEmpty());
    struct Case {
        QPoint p;
        bool inside;
    } cases[] = {
        {{400, 300}, true},
        {{0, 0}, false},      // top-left corner cut
        {{700, 1}, false},    // the top edge runs at y 3 ...
        {{700, 4}, true},
        {{750, 1}, true},     // ... and steps up to y 0 over the glyphs
        {{708, 0}, false},    // the step itself
        {{785, 1}, false},    // top-right corner cut
        {{784, 300}, true},
        {{787, 300}, false},  // right of the outline, still inside the window
        {{4, 566}, false},    // bottom-left corner cut
        {{10, 566}, true},
        {{2, 558}, false},
        {{785, 567}, false},  // bottom-right corner cut
        {{400, 570}, false},  // below the bottom edge
    };
    // Each point is tested against the mask, not the widget rectangle: (787,300) lies inside the
    // 789-pixel-wide window but outside the outline.
    for (const Case& c : cases)
        EXPECT_EQ(shape.contains(c.p), c.inside) << "at " << c.p.x() << "," << c.p.y();
}

TEST_F(MainWindowTest, WindowHasTheDesignSizeAndCaption) {
    // At 15 twips per pixel, 11835 × 8580 twips gives the 789 × 572 pixel window checked below.
    EXPECT_EQ(w.Width(), 11835);
    EXPECT_EQ(w.Height(), 8580);
    EXPECT_EQ(w.Caption(), QStringLiteral("Qorvela3.0"));
    EXPECT_EQ(w.window()->size(), QSize(789, 572));
    EXPECT_FALSE(w.Picture().IsNull());
}

// Places are in twips, relative to the control's container, not to the window.
TEST_F(MainWindowTest, ControlsSitAtTheirDesignPlaces) {
    struct Case {
        const char* name;
        platform::Control* control;
        int left, top, width, height;
    } cases[] = {
        {"Picture1", &w.Picture1, 4500, 8150, 2715, 210},
        {"Picture2", &w.Picture2, 4500, 8150, 2700, 210},
        {"Frame4", &w.Frame4, 330, 480, 6045, 1185},
        {"Command2(7)", &w.Command2[7], 4545, 705, 1440, 362},
        {"Command1(6)", &w.Command1[6], 90, 705, 1235, 362},
        {"Command1(8)", &w.Command1[8], 120, 705, 1275, 362},
        {"Command1(4)", &w.Command1[4], 10660, 8100, 945, 305},
        {"Text2", &w.Text2, 7240, 2160, 4395, 5615},
        {"Command4", &w.Command4, 2370, 1830, 345, 265},
        {"Command10", &w.Command10, 10740, 1830, 315, 265},
        {"Drive1", &w.Drive1, 210, 2145, 2505, 345},
        {"Combo1", &w.Combo1, 210, 7710, 2500, 345},
        {"Check1", &w.Check1, 150, 220, 1515, 225},
        {"Option1(0)", &w.Option1[0], 210, 240, 1185, 225},
        {"Option1(2)", &w.Option1[2], 3120, 220, 735, 225},
        {"Label15", &w.Label15, 11280, 60, 285, 315},
        {"Image2(2)", &w.Image2[2], 11270, 60, 285, 300},
        {"Image1(2)", &w.Image1[2], 10820, 60, 285, 315},
        {"Image6", &w.Image6, 3840, 6000, 1815, 315},
        {"Label6(0)", &w.Label6[0], 2770, 1870, 2385, 255},
        {"Image4(3)", &w.Image4[3], 195, 8070, 11430, 345},
        {"Label3", &w.Label3, 180, 1740, 11505, 6705},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->Left(), c.left);
        EXPECT_EQ(c.control->Top(), c.top);
        EXPECT_EQ(c.control->Width(), c.width);
        EXPECT_EQ(c.control->Height(), c.height);
    }
    // Twips become the nearest pixels, relative to the container.
    EXPECT_EQ(w.Command2[7].widget()->geometry(), QRect(303, 47, 96, 24));
    EXPECT_EQ(w.Command2[7].widget()->parentWidget(), w.Frame4.widget());
    EXPECT_EQ(w.Check1.widget()->parentWidget(), w.Frame2.widget());
    EXPECT_EQ(w.Command1[5].widget()->parentWidget(), w.Frame6[0].widget());

    // The two panes differ from Text2: WebBrowser1 sits 10 twips left of it and is 5 twips
    // shorter.
    EXPECT_EQ(w.RichTextBox1->Left(), 2760);
    EXPECT_EQ(w.RichTextBox1->Width(), 4420);
    EXPECT_EQ(w.RichTextBox1->Height(), 5615);
    EXPECT_EQ(w.WebBrowser1->Left(), 7230);
    EXPECT_EQ(w.WebBrowser1->Top(), 2160);
    EXPECT_EQ(w.WebBrowser1->Width(), 4395);
    EXPECT_EQ(w.WebBrowser1->Height(), 5610);
}

TEST_F(MainWindowTest, ButtonsCarryTheirCaptionsAndTooltips) {
    const char16_t* conversions[] = {u"GBK简→BIG5", u"BIG5→GBK简", u"GBK繁→BIG5", u"BIG5→GBK繁",
                                     u"GBK繁→GBK简", u"GBK简→GBK繁", u"字符→内码",  u"内码→字符"};
    // Command2 holds exactly these eight conversions, at indices 0 to 7.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(w.Command2[i].Caption(), QString::fromUtf16(conversions[i])) << i;

    struct Caption {
        int index;
        const char* caption;
    } commands[] = {{0, "关于软件"}, {1, "另  存"},   {3, "转换复原"},   {4, "退  出"},    {5, "使用帮助"},
                    {6, "内码识别"}, {7, "作者网站"}, {8, "批 量 转 换"}, {9, "导入网页原码"}};
    for (const Caption& c : commands) EXPECT_EQ(w.Command1[c.index].Caption(), QString::fromUtf8(c.caption)) << c.index;
    // Command1 has no index 2, which is why the caption table above skips it.
    EXPECT_FALSE(w.Command1.Contains(2));
    EXPECT_EQ(w.Command1[1].ToolTipText(), QStringLiteral("保存编辑区文本"));

    struct Tip {
        platform::Control* control;
        const char* tip;
    } tips[] = {{&w.Command7, "模拟显示窗口大小切换"},
                {&w.Command5, "编辑转换窗口大小切换"},
                {&w.Command8, "从网页提取纯文本"},
                {&w.Command3, "文本转为网页源码或与网页编辑同步"},
                {&w.Command9, "网页方式预览"},
                {&w.Command10, "文本方式预览"},
                {&w.Combo1, "文件类型选择"},
                {&w.Label9, "点击切换浏览与编辑状态"},
                // Traditional characters, shown as they are, not their BIG5
                // bytes read as GBK ("ゴ秨ゅ郎").
                {&w.Command4, "打開文檔"}};
    for (const Tip& t : tips) EXPECT_EQ(t.control->ToolTipText(), QString::fromUtf8(t.tip));

    // Every picture button shows a face.
    for (int i : w.Command1.Indices()) EXPECT_EQ(w.Command1[i].Style(), 1) << i;
    for (int i : w.Command2.Indices()) EXPECT_FALSE(w.Command2[i].Picture().IsNull()) << i;
    EXPECT_FALSE(w.Command4.Picture().IsNull());
}

TEST_F(MainWindowTest, CaptionsAndColoursFollowTheDesign) {
    EXPECT_EQ(w.Frame4.Caption(), QStringLiteral("转换选择"));
    EXPECT_EQ(w.Frame5.Caption(), QStringLiteral("转换辅助"));
    EXPECT_EQ(w.Frame6[0].Caption(), QStringLiteral("帮助"));
    EXPECT_EQ(w.Frame6[1].Caption(), QStringLiteral("扩展功能"));
    EXPECT_EQ(w.Frame2.Caption(), QStringLiteral("文本格式自动识别"));
    EXPECT_EQ(w.Frame3.Caption(), QStringLiteral("文本显示内码类型自动识别或手动选择"));
    EXPECT_EQ(w.Frame2.BorderStyle(), 0);
    EXPECT_EQ(w.Frame4.BorderStyle(), 1);
    EXPECT_EQ(w.Option1[0].Caption(), QStringLiteral("BIG5"));
    EXPECT_EQ(w.Option1[1].Caption(), QStringLiteral("GBK"));
    EXPECT_EQ(w.Option1[2].Caption(), QStringLiteral("其它"));
    EXPECT_EQ(w.Option2[0].Caption(), QStringLiteral("ANSI格式"));
    EXPECT_EQ(w.Option2[1].Caption(), QStringLiteral("Unicode格式"));
    EXPECT_EQ(w.Check1.Caption(), QStringLiteral("自动转为ANSI"));
    EXPECT_EQ(w.Label4.Caption(), QStringLiteral("Qorvela3.0"));
    EXPECT_TRUE(w.Label4.FontBold());
    EXPECT_EQ(w.Label8.Caption(), QStringLiteral("文件选择"));
    EXPECT_EQ(w.Label6[0].Caption(), QStringLiteral("编辑转换区(原文及转换显示)"));
    EXPECT_EQ(w.Label6[1].Caption(), QStringLiteral("模拟显示区(仿真结果)"));
    EXPECT_EQ(w.Label9.Caption(), QStringLiteral("网页浏览状态"));
    EXPECT_EQ(w.Label10.Caption(), QStringLiteral("请不要转换非文本文件!"));

    // One backdrop colour is shared by frames, options, the check box and the labels behind them.
    const platform::OleColor backdrop = RGB(177, 188, 227), navy = RGB(0, 0, 128);
    for (platform::Control* c : std::initializer_list<platform::Control*>{
             &w.Frame4, &w.Frame2, &w.Check1, &w.Option1[1], &w.Option2[0], &w.Label7, &w.Label3})
        EXPECT_EQ(c->BackColor(), backdrop);
    for (platform::Control* c : std::initializer_list<platform::Control*>{
             &w.Frame2, &w.Frame3, &w.Label6[0], &w.Label6[1], &w.Label8, &w.Label2})
        EXPECT_EQ(c->ForeColor(), navy);
    EXPECT_EQ(w.Label10.ForeColor(), RGB(192, 0, 0));
    EXPECT_EQ(w.Label11.ForeColor(), RGB(192, 64, 0));
    EXPECT_EQ(w.Label9.ForeColor(), RGB(0, 0, 64));
    EXPECT_EQ(w.Command2[0].BackColor(), RGB(255, 255, 255));
    EXPECT_EQ(w.Command2[4].BackColor(), RGB(240, 254, 255));
    EXPECT_EQ(w.Command1[9].BackColor(), RGB(240, 254, 255));
    EXPECT_EQ(w.Command7.BackColor(), RGB(163, 177, 220));
    EXPECT_EQ(w.Label4.ForeColor(), platform::vbHighlightText);

    EXPECT_EQ(w.Text2.FontCharset(), 134);
    EXPECT_DOUBLE_EQ(w.Text2.FontSize(), 9.75);
    EXPECT_TRUE(w.Text2.MultiLine());
    EXPECT_EQ(w.Text2.ScrollBars(), 2);
    EXPECT_TRUE(w.File1.Hidden());
    EXPECT_TRUE(w.File1.System());
}

// Each probe converts a twip place to pixels with integer division and steps a few pixels inside,
// e.g. the progress bar's 4500/15+5 = 305, 8150/15+5 = 548.
TEST_F(MainWindowTest, OverlappingControlsStackFrontToBack) {
    // Progress bar over its track.
    EXPECT_TRUE(Within(w.Picture1.widget(), At(4500 / 15 + 5, 8150 / 15 + 5)));
    // Web pane over the simulated display.
    EXPECT_TRUE(Within(w.WebBrowser1, At(8000 / 15, 4000 / 15)));
    // Editing pane over the two face holders and the backdrop.
    EXPECT_TRUE(Within(w.RichTextBox1, At(3900 / 15, 6050 / 15)));
    // Frames and their buttons over the backdrop label.
    EXPECT_TRUE(Within(w.Frame4.widget(), At(340 / 15 + 2, 1600 / 15)));
    // Command2[0] sits at (90,240) inside Frame4, which is at (330,480), so the window point is
    // 420/15+5 = 33, 720/15+5 = 53.
    EXPECT_TRUE(Within(w.Command2[0].widget(), At((330 + 90) / 15 + 5, (480 + 240) / 15 + 5)));
    // Captions over the strip.
    EXPECT_TRUE(Within(w.Label8.widget(), At(330 / 15 + 3, 1870 / 15 + 3)));
    // Glyph label over its hover picture, even while the picture shows.
    w.Image2[2].SetVisible(true);
    EXPECT_TRUE(Within(w.Label15.widget(), At(11280 / 15 + 5, 60 / 15 + 5)));
    w.Image2[2].SetVisible(false);
    // The backdrop behind the panes is what shows between them.
    EXPECT_TRUE(Within(w.Label3.widget(), At(7200 / 15, 4000 / 15)));
}

}  // namespace
