#include "mainwindow/qvzh.h"

#include <array>
#include <exception>
#include <string_view>

#include <QFile>

#include "engine/Host.h"
#include "engine/Module1.h"
#include "engine/th.h"
#include "mainwindow/ScratchPage.h"
#include "platform/Charset.h"
#include "platform/DoEvents.h"
#include "platform/System.h"
#include "platform/Step.h"

// The pictures are compiled into the program; a static library has to ask for
// its resources to be registered.
static void RegisterPictures() { Q_INIT_RESOURCE(pictures); }

using platform::RGB;

namespace {

// Colours of the design.
constexpr platform::OleColor kBackdrop = RGB(177, 188, 227);
constexpr platform::OleColor kNavy = RGB(0, 0, 128);
constexpr platform::OleColor kDarkRed = RGB(192, 0, 0);
constexpr platform::OleColor kOrangeBrown = RGB(192, 64, 0);
constexpr platform::OleColor kButtonFace = RGB(240, 254, 255);
constexpr platform::OleColor kWhite = RGB(255, 255, 255);
constexpr platform::OleColor kSmallButtonFace = RGB(163, 177, 220);
// Label9's colour at rest; its own mouse move turns it dark red.
constexpr platform::OleColor kLabel9Rest = RGB(0, 0, 64);

// The file-type list and the file list pattern of each entry.
struct FileType {
    const char16_t* item;
    const char16_t* pattern;
};
constexpr std::array<FileType, 4> kFileTypes{{
    {u"TEXT文件(*.txt)", u"*.txt"},
    {u"RTF文件(*.rtf)", u"*.rtf"},
    {u"HTM文件(*.htm)", u"*.htm"},
    {u"所有文件(*.*)", u"*.*"},
}};

QString Q(const char16_t* s) { return QString::fromUtf16(s); }

platform::Picture Pic(const char* name) {
    return platform::Picture::Load(QStringLiteral(":/pictures/") + QLatin1String(name));
}

using platform::Step;

}  // namespace

qvzh::qvzh() : Form(QStringLiteral("qvzh")) {
    RegisterPictures();
    WireEvents();
}

qvzh::~qvzh() {
    if (&engine::CurrentHost() == &host_) engine::SetHost(nullptr);
}

const std::vector<QPoint>& qvzh::OutlinePoints() {
    // The corners are cut off; the top edge runs at y 3 and steps up to y 0
    // where the title bar's glyphs sit.
    static const std::vector<QPoint> points{
        {0, 12},    {0, 9},     {2, 5},     {4, 4},     {6, 3},   {704, 3}, {706, 2},
        {710, 0},   {781, 0},   {785, 4},   {786, 6},   {786, 562}, {784, 565}, {781, 569},
        {12, 569},  {6, 563},   {6, 560},   {0, 554},   {0, 9}};
    return points;
}

// ---- Design -----------------------------------------------------------------

void qvzh::CreateControls() {
    SetCaption(QStringLiteral("Qorvela3.0"));
    SetSize(11835, 8580);
    SetBackColor(platform::vbWindowBackground);
    SetPicture(Pic("background.png"));
    SetIcon(Pic("icon64.png"));
    SetFont(QStringLiteral("宋体"), 9, platform::kGb2312Charset);

    const platform::Picture designFace = Pic("face_normal.png");
    auto pictureButton = [&](platform::CommandButton& b, const QString& caption, platform::OleColor back) {
        b.SetStyle(1);
        b.SetCaption(caption);
        b.SetBackColor(back);
        b.SetPicture(designFace);
    };
    auto smallButton = [&](platform::CommandButton& b, const char* picture, const QString& tip) {
        b.SetStyle(1);
        b.SetBackColor(kSmallButtonFace);
        b.SetPicture(Pic(picture));
        b.SetToolTipText(tip);
    };
    auto label = [](platform::Label& l, const QString& caption, platform::OleColor fore) {
        l.SetBackStyle(0);
        l.SetCaption(caption);
        l.SetForeColor(fore);
    };
    auto frame = [](platform::Frame& f, const QString& caption) {
        f.SetCaption(caption);
        f.SetBackColor(kBackdrop);
    };
    auto option = [](platform::OptionButton& o, const QString& caption) {
        o.SetCaption(caption);
        o.SetBackColor(kBackdrop);
    };

    // Progress strip: the bar in front of its track.
    Picture1.Create(*this, 4500, 8150, 2715, 210);
    Picture1.SetBorderStyle(0);
    Picture1.SetPicture(Pic("progress_bar.png"));
    Picture2.Create(*this, 4500, 8150, 2700, 210);
    Picture2.SetBorderStyle(0);
    Picture2.SetPicture(Pic("progress_track.png"));

    Frame5.Create(*this, 6420, 480, 1395, 1185);
    frame(Frame5, QStringLiteral("转换辅助"));
    Command1[6].Create(Frame5, 90, 705, 1235, 362);
    pictureButton(Command1[6], QStringLiteral("内码识别"), kButtonFace);
    Command1[3].Create(Frame5, 90, 240, 1235, 362);
    pictureButton(Command1[3], QStringLiteral("转换复原"), kButtonFace);

    Frame6[0].Create(*this, 9390, 480, 2145, 1185);
    frame(Frame6[0], QStringLiteral("帮助"));
    Command1[0].Create(Frame6[0], 1110, 705, 980, 362);
    pictureButton(Command1[0], QStringLiteral("关于软件"), kButtonFace);
    Command1[5].Create(Frame6[0], 90, 240, 980, 362);
    pictureButton(Command1[5], QStringLiteral("使用帮助"), kButtonFace);
    Command1[7].Create(Frame6[0], 1110, 240, 980, 362);
    pictureButton(Command1[7], QStringLiteral("作者网站"), kButtonFace);

    Frame6[1].Create(*this, 7860, 480, 1485, 1185);
    frame(Frame6[1], QStringLiteral("扩展功能"));
    Command1[8].Create(Frame6[1], 120, 705, 1275, 362);
    pictureButton(Command1[8], QStringLiteral("批 量 转 换"), kButtonFace);
    Command1[9].Create(Frame6[1], 120, 240, 1275, 362);
    pictureButton(Command1[9], QStringLiteral("导入网页原码"), kButtonFace);

    Frame4.Create(*this, 330, 480, 6045, 1185);
    frame(Frame4, QStringLiteral("转换选择"));
    struct Conversion {
        int left, top, width;
        const char16_t* caption;
    };
    static constexpr std::array<Conversion, 8> kConversions{{
        {90, 240, 1435, u"GBK简→BIG5"},
        {90, 705, 1435, u"BIG5→GBK简"},
        {1575, 240, 1435, u"GBK繁→BIG5"},
        {1575, 705, 1435, u"BIG5→GBK繁"},
        {3060, 240, 1435, u"GBK繁→GBK简"},
        {3060, 705, 1435, u"GBK简→GBK繁"},
        {4545, 240, 1440, u"字符→内码"},
        {4545, 705, 1440, u"内码→字符"},
    }};
    for (int i = 0; i < 8; ++i) {
        const Conversion& c = kConversions[i];
        Command2[i].Create(Frame4, c.left, c.top, c.width, 362);
        pictureButton(Command2[i], Q(c.caption), i <= 3 ? kWhite : kButtonFace);
    }

    // The web pane in front of the simulated display, in the same place.
    WebBrowser1 = new platform::WebBrowser(window());
    WebBrowser1->SetLeft(7230);
    WebBrowser1->SetTop(2160);
    WebBrowser1->SetWidth(4395);
    WebBrowser1->SetHeight(5610);
    WebBrowser1->lower();
    WebBrowser1->show();

    Text2.Create(*this, 7240, 2160, 4395, 5615);
    Text2.SetMultiLine(true);
    Text2.SetScrollBars(2);
    Text2.SetFont(QStringLiteral("宋体"), 9.75, platform::kGb2312Charset);

    Command7.Create(*this, 11340, 1830, 315, 265);
    smallButton(Command7, "small_preview_size.png", QStringLiteral("模拟显示窗口大小切换"));
    Command5.Create(*this, 6840, 1830, 315, 265);
    smallButton(Command5, "small_editor_size.png", QStringLiteral("编辑转换窗口大小切换"));
    Command8.Create(*this, 6510, 1830, 345, 265);
    smallButton(Command8, "small_page_text.png", QStringLiteral("从网页提取纯文本"));
    Command8.SetEnabled(false);
    Command3.Create(*this, 6180, 1830, 345, 265);
    smallButton(Command3, "small_page_source.png", QStringLiteral("文本转为网页源码或与网页编辑同步"));
    Command3.SetEnabled(false);
    Command9.Create(*this, 11040, 1830, 315, 265);
    smallButton(Command9, "small_web_preview.png", QStringLiteral("网页方式预览"));
    Command10.Create(*this, 10740, 1830, 315, 265);
    smallButton(Command10, "small_text_preview.png", QStringLiteral("文本方式预览"));

    Command1[1].Create(*this, 9640, 8100, 960, 300);
    pictureButton(Command1[1], QStringLiteral("另  存"), kButtonFace);
    Command1[1].SetToolTipText(QStringLiteral("保存编辑区文本"));
    Command1[4].Create(*this, 10660, 8100, 945, 305);
    pictureButton(Command1[4], QStringLiteral("退  出"), kButtonFace);

    Drive1.Create(*this, 210, 2145, 2505, 345);
    CommonDialog1.Create(*this);
    File1.Create(*this, 210, 4860, 2500, 2790);
    File1.SetHidden(true);
    File1.SetSystem(true);
    File1.SetFont(QStringLiteral("Arial"), 9, platform::kDefaultCharset);
    Combo1.Create(*this, 210, 7710, 2500, 345);
    Combo1.SetStyle(0);
    Combo1.SetFont(QStringLiteral("Arial"), 9, platform::kDefaultCharset);
    Combo1.SetToolTipText(QStringLiteral("文件类型选择"));
    Dir1.Create(*this, 210, 2550, 2490, 2130);

    // The tooltip's words are traditional characters (its old form held their
    // BIG5 bytes, which a GBK system shows as "ゴ秨ゅ郎").
    Command4.Create(*this, 2370, 1830, 345, 265);
    smallButton(Command4, "small_open.png", QStringLiteral("打開文檔"));

    RichTextBox1 = new platform::RichTextBox(window());
    RichTextBox1->SetLeft(2760);
    RichTextBox1->SetTop(2160);
    RichTextBox1->SetWidth(4420);
    RichTextBox1->SetHeight(5615);
    RichTextBox1->lower();
    RichTextBox1->show();
    // The pane is made with each load, so its events are wired here.
    RichTextBox1->MouseDown = [this](int b, int s, float x, float y) { RichTextBox1_MouseDown(b, s, x, y); };
    RichTextBox1->Change = [this] { RichTextBox1_Change(); };

    Frame2.Create(*this, 2760, 7590, 4425, 465);
    Frame2.SetBorderStyle(0);
    frame(Frame2, QStringLiteral("文本格式自动识别"));
    Frame2.SetForeColor(kNavy);
    Check1.Create(Frame2, 150, 220, 1515, 225);
    Check1.SetCaption(QStringLiteral("自动转为ANSI"));
    Check1.SetBackColor(kBackdrop);
    Check1.SetValue(platform::vbChecked);
    Option2[0].Create(Frame2, 1680, 220, 1155, 225);
    option(Option2[0], QStringLiteral("ANSI格式"));
    Option2[1].Create(Frame2, 2820, 220, 1485, 225);
    option(Option2[1], QStringLiteral("Unicode格式"));

    Frame3.Create(*this, 7240, 7590, 4425, 465);
    Frame3.SetBorderStyle(0);
    frame(Frame3, QStringLiteral("文本显示内码类型自动识别或手动选择"));
    Frame3.SetForeColor(kNavy);
    Option1[0].Create(Frame3, 210, 240, 1185, 225);
    option(Option1[0], QStringLiteral("BIG5"));
    Option1[1].Create(Frame3, 1740, 220, 1035, 225);
    option(Option1[1], QStringLiteral("GBK"));
    Option1[2].Create(Frame3, 3120, 220, 735, 225);
    option(Option1[2], QStringLiteral("其它"));

    Label10.Create(*this, 7440, 8160, 1965, 225);
    label(Label10, QStringLiteral("请不要转换非文本文件!"), kDarkRed);
    Label10.SetVisible(false);
    Label9.Create(*this, 9420, 1890, 1215, 195);
    label(Label9, QStringLiteral("网页浏览状态"), kLabel9Rest);
    Label9.SetToolTipText(QStringLiteral("点击切换浏览与编辑状态"));
    Label9.SetVisible(false);

    // The two button faces; they lie behind the editing pane and only hold
    // the pictures.
    Image6.Create(*this, 3840, 6000, 1815, 315);
    Image6.SetStretch(true);
    Image6.SetPicture(Pic("face_normal.png"));
    Image7.Create(*this, 4920, 5940, 1395, 345);
    Image7.SetPicture(Pic("face_hover.png"));

    // Title bar.
    Label4.Create(*this, 510, 120, 3375, 225);
    label(Label4, QStringLiteral("Qorvela3.0"), platform::vbHighlightText);
    Label4.SetFont(QStringLiteral("宋体"), 9.75, platform::kGb2312Charset);
    Label4.SetFontBold(true);
    Label13.Create(*this, 4440, 120, 4665, 210);
    Label13.SetBackStyle(0);
    Label15.Create(*this, 11280, 60, 285, 315);
    Label15.SetBackStyle(0);
    Label14.Create(*this, 10830, 60, 285, 315);
    Label14.SetBackStyle(0);
    Image2[2].Create(*this, 11270, 60, 285, 300);
    Image2[2].SetPicture(Pic("close_hover.png"));
    Image2[2].SetVisible(false);
    Image1[2].Create(*this, 10820, 60, 285, 315);
    Image1[2].SetPicture(Pic("minimise_hover.png"));
    Image1[2].SetVisible(false);

    // Captions and status labels.
    Label8.Create(*this, 330, 1870, 765, 195);
    label(Label8, QStringLiteral("文件选择"), kNavy);
    Label11.Create(*this, 5310, 1870, 675, 225);
    label(Label11, QString(), kOrangeBrown);
    Label6[1].Create(*this, 7240, 1870, 2175, 195);
    label(Label6[1], QStringLiteral("模拟显示区(仿真结果)"), kNavy);
    Label2.Create(*this, 2850, 8160, 750, 240);
    label(Label2, QString(), kNavy);
    Label1.Create(*this, 300, 8160, 2565, 225);
    Label1.SetBackStyle(0);
    Image3.Create(*this, 210, 90, 240, 255);
    Image3.SetPicture(Pic("title_icon.png"));
    Label6[0].Create(*this, 2770, 1870, 2385, 255);
    label(Label6[0], QStringLiteral("编辑转换区(原文及转换显示)"), kNavy);

    // Strips and backdrops, behind everything.
    Image4[0].Create(*this, 210, 1800, 11460, 300);
    Image4[0].SetStretch(true);
    Image4[0].SetPicture(Pic("strip.png"));
    Label7.Create(*this, 180, 420, 11505, 1305);
    Label7.SetBorderStyle(1);
    Label7.SetBackColor(kBackdrop);
    Image4[3].Create(*this, 195, 8070, 11430, 345);
    Image4[3].SetStretch(true);
    Image4[3].SetPicture(Pic("strip.png"));
    Label3.Create(*this, 180, 1740, 11505, 6705);
    Label3.SetBackColor(kBackdrop);
}

void qvzh::WireEvents() {
    Option1.Click = [this](int Index) { Option1_Click(Index); };
    Combo1.Click = [this] { Combo1_Click(); };

    // The surfaces a press on which moves the window.
    auto drag = [this](int, int, float, float) { Drag(); };
    auto dragIndexed = [this](int, int, int, float, float) { Drag(); };
    Label4.MouseDown = drag;
    Label13.MouseDown = drag;
    Label1.MouseDown = drag;
    Label2.MouseDown = drag;
    Label11.MouseDown = drag;
    Label6.MouseDown = dragIndexed;
    Label7.MouseDown = drag;
    Image4.MouseDown = dragIndexed;
    Image2.MouseDown = dragIndexed;
    Picture1.MouseDown = drag;
    Picture2.MouseDown = drag;

    Command1.MouseMove = [this](int i, int b, int s, float x, float y) { Command1_MouseMove(i, b, s, x, y); };
    Command2.MouseMove = [this](int i, int b, int s, float x, float y) { Command2_MouseMove(i, b, s, x, y); };
    Label7.MouseMove = [this](int b, int s, float x, float y) { Label7_MouseMove(b, s, x, y); };
    Image4.MouseMove = [this](int i, int b, int s, float x, float y) { Image4_MouseMove(i, b, s, x, y); };
    Label3.MouseMove = [this](int b, int s, float x, float y) { Label3_MouseMove(b, s, x, y); };
    Frame2.MouseMove = [this](int b, int s, float x, float y) { Frame2_MouseMove(b, s, x, y); };
    Label14.MouseMove = [this](int b, int s, float x, float y) { Label14_MouseMove(b, s, x, y); };
    Label15.MouseMove = [this](int b, int s, float x, float y) { Label15_MouseMove(b, s, x, y); };
    Label14.MouseUp = [this](int b, int s, float x, float y) { Label14_MouseUp(b, s, x, y); };
    Label15.MouseUp = [this](int b, int s, float x, float y) { Label15_MouseUp(b, s, x, y); };

    // File browser, command buttons, web document commands and pane toggles.
    Drive1.Change = [this] { Drive1_Change(); };
    Dir1.Change = [this] { Dir1_Change(); };
    Dir1.Click = [this] { Dir1_Click(); };
    Dir1.MouseDown = [this](int b, int s, float x, float y) { Dir1_MouseDown(b, s, x, y); };
    File1.MouseMove = [this](int b, int s, float x, float y) { File1_MouseMove(b, s, x, y); };
    Combo1.Change = [this] { Combo1_Change(); };
    Command1.Click = [this](int Index) { Command1_Click(Index); };
    Command3.Click = [this] { Command3_Click(); };
    Command8.Click = [this] { Command8_Click(); };
    Label9.Click = [this] { Label9_Click(); };
    Label9.MouseMove = [this](int b, int s, float x, float y) { Label9_MouseMove(b, s, x, y); };
    Command5.Click = [this] { Command5_Click(); };
    Command7.Click = [this] { Command7_Click(); };

    // Document loading, conversion and the preview panes.
    File1.Click = [this] { File1_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    Command2.Click = [this](int Index) { Command2_Click(Index); };
    Command9.Click = [this] { Command9_Click(); };
    Command10.Click = [this] { Command10_Click(); };
}

// ---- Life cycle -----------------------------------------------------------------

void qvzh::Form_Initialize() {
    // Only the inside of the polygon is drawn and takes the mouse; if the
    // shape cannot be set the window stays rectangular.
    Step([&] { SetOutline(OutlinePoints()); });
}

void qvzh::Form_Load() {
    // From now on the engine draws on this window.
    engine::SetHost(&host_);

    // 1. Let pending window events run once.
    platform::DoEventsNow();

    // 2. Centre the window, 200 twips above the middle of the screen. Nothing
    // keeps it on a screen smaller than the window.
    SetLeft((platform::Screen::Width() - Width()) / 2);
    SetTop((platform::Screen::Height() - Height()) / 2 - 200);

    // 3. Stack the folder and file lists under the drive list as the system
    // drew it; the file list ends 10 twips above the file-type list.
    Dir1.SetTop(Drive1.Top() + Drive1.Height() + 20);
    File1.SetTop(Dir1.Top() + Dir1.Height() + 10);
    File1.SetHeight(Combo1.Top() - File1.Top() - 10);

    // 4. Long folder names scroll sideways.
    Dir1.SetHorizontalExtent(500);

    // 5, 6. The file types; choosing "所有文件(*.*)" sets the file list's pattern.
    for (const FileType& type : kFileTypes) Combo1.AddItem(Q(type.item));
    Combo1.SetListIndex(3);

    // 7. From here on a failing step is passed over.
    // 8. The working folder starts as the program's folder.
    Step([] {
        QString folder = platform::ProgramFolder();
        if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
        th::CurrentFolder = folder.toStdU16String();
    });
    // 9. The pane is empty: this only empties Label2.
    Step([] { Module1::DetectCodeType(); });
    // 10.
    Step([&] { RichTextBox1->SetFocus(); });
    // 11. The blank page loads in the background; the window shows meanwhile.
    Step([&] { WebBrowser1->Navigate(QStringLiteral("about:blank")); });
    // 12. No system-menu style: this window system has no system menu for a frameless window to gain.
    // 13. Browse mode. While the blank page is still on its way there is no
    // document to take the command, so the step is passed over rather than
    // holding up the window for the web engine (a fresh page browses anyway).
    Step([&] {
        if (!WebBrowser1->Busy()) WebBrowser1->Document().execcommand(QStringLiteral("BrowseMode"));
    });
}

void qvzh::Form_Unload(int& Cancel) {
    (void)Cancel;  // the close always goes ahead
    // 1. The web preview's scratch page, wherever it stands, and only while it
    // is still the page the program wrote.
    Step([] { ScratchPage::RemoveAtExit(QString::fromStdU16String(th::CurrentFolder)); });
    // 2. Every other window, the most recently loaded first.
    const std::vector<platform::Form*> loaded = platform::Form::Forms();
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        platform::Form* form = *it;
        if (form == this) continue;
        Step([form] {
            if (form->IsLoaded()) form->Unload();
        });
    }
    // 3. The program ends.
    engine::SetHost(nullptr);
    platform::End();
}

// ---- File browser -----------------------------------------------------------------

void qvzh::Combo1_Click() {
    const QString text = Combo1.Text();
    for (const FileType& type : kFileTypes)
        if (text == Q(type.item)) File1.SetPattern(Q(type.pattern));
}

// ---- Simulated display --------------------------------------------------------------

void qvzh::Option1_Click(int Index) {
    switch (Index) {
    case 0:
        Text2.SetFontName(QStringLiteral("MingLiU"));
        Text2.SetFontCharset(platform::kBig5Charset);
        break;
    case 1:
        Text2.SetFontName(QStringLiteral("Arial"));
        Text2.SetFontCharset(platform::kGb2312Charset);
        break;
    case 2:
        Text2.SetFontName(QStringLiteral("Arial"));
        Text2.SetFontCharset(platform::kDefaultCharset);
        break;
    default:
        break;
    }
}

// ---- Window frame ----------------------------------------------------------------------

void qvzh::Drag() { StartDrag(); }

void qvzh::Form_MouseDown(int, int, float, float) { Drag(); }

void qvzh::Form_MouseMove(int, int, float, float) {
    ResetFaces(Command1);
    ResetFaces(Command2);
    Image1[2].SetVisible(false);
    Image2[2].SetVisible(false);
}

void qvzh::ResetFaces(platform::ControlArray<platform::CommandButton>& buttons) {
    const platform::Picture hover = Image7.Picture();
    for (int i : buttons.Indices())
        if (buttons[i].Picture() == hover) buttons[i].SetPicture(Image6.Picture());
}

void qvzh::ShowHoverFace(platform::ControlArray<platform::CommandButton>& hovered, int Index,
                         platform::ControlArray<platform::CommandButton>& other) {
    platform::DoEventsNow();
    const platform::Picture hover = Image7.Picture();
    for (int i : hovered.Indices()) {
        if (hovered[i].Picture() == hover && i != Index)
            hovered[i].SetPicture(Image6.Picture());
        else if (hovered[Index].Picture() != hover)
            hovered[Index].SetPicture(hover);
    }
    for (int i : other.Indices()) other[i].SetPicture(Image6.Picture());
}

void qvzh::Command1_MouseMove(int Index, int, int, float, float) { ShowHoverFace(Command1, Index, Command2); }

void qvzh::Command2_MouseMove(int Index, int, int, float, float) { ShowHoverFace(Command2, Index, Command1); }

void qvzh::Label7_MouseMove(int, int, float, float) {
    ResetFaces(Command1);
    ResetFaces(Command2);
}

void qvzh::Image4_MouseMove(int, int, int, float, float) {
    ResetFaces(Command1);
    Label9.SetForeColor(kLabel9Rest);
}

void qvzh::Label3_MouseMove(int, int, float, float) {
    ClosePopupMenu();
    Label9.SetForeColor(kLabel9Rest);
}

void qvzh::Frame2_MouseMove(int, int, float, float) { ClosePopupMenu(); }

void qvzh::Label14_MouseMove(int, int, float, float) { Image1[2].SetVisible(true); }

void qvzh::Label15_MouseMove(int, int, float, float) { Image2[2].SetVisible(true); }

void qvzh::Label14_MouseUp(int, int, float, float) {
    Image1[2].SetVisible(false);
    SetWindowState(1);
}

void qvzh::Label15_MouseUp(int, int, float, float) { Unload(); }
