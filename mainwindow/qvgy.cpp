/*
 * Builds and runs the about box. CreateControls lays out labels and images over a background
 * picture and centres the window on the screen. Form_Load keeps it on top, clips it to the outline
 * polygon and fills the information block from two stored captions and the machine name. Hovering
 * Label15 shows the close glyph Image2[2], and moving over the bare surface hides it again.
 * Releasing over Label15, or clicking any Label2 line, unloads the window; the two link lines
 * first hand their address to the shell. The computer-name source is a process-wide static
 * function that tests may replace.
 */
#include "mainwindow/qvgy.h"

#include <exception>

#include "engine/Module2.h"
#include "mainwindow/WindowPictures.h"
#include "platform/Charset.h"
#include "mainwindow/qvzh.h"
#include "platform/System.h"
#include "platform/Step.h"

using platform::RGB;

namespace {

#ifndef QORVELA_CONTACT_MAIL
// Used only when the build defines no address of its own; ContactMail returns whatever the macro
// expands to, for both the caption and the mailto link.
#define QORVELA_CONTACT_MAIL "support@qorvela.example"
#endif

constexpr platform::OleColor kPaleBlue = RGB(225, 236, 255);
constexpr platform::OleColor kBlack = RGB(0, 0, 0);
constexpr platform::OleColor kNavy = RGB(0, 0, 128);
constexpr platform::OleColor kBlue = RGB(0, 0, 255);
constexpr platform::OleColor kDarkGrey = RGB(64, 64, 64);

// The information block's two captions, kept as the hexadecimal digits of
// their GBK bytes: "语言环境：中文简体" and "计算机名：".
constexpr char16_t kLanguageLine[] = u"D3EFD1D4BBB7BEB3A3BAD6D0CEC4BCF2CCE5";
constexpr char16_t kComputerNameCaption[] = u"BCC6CBE3BBFAC3FBA3BA";

// A function-local static, so it exists before its first use. It stays empty until
// SetComputerNameSource assigns it, and while it is empty MachineName asks the system instead.
std::function<QString()>& NameSource() {
    static std::function<QString()> source;
    return source;
}

using platform::Step;

}  // namespace

qvgy::qvgy() : Form(QStringLiteral("qvgy")) {
    Label2.Click = [this](int Index) { Label2_Click(Index); };
    Label2.MouseMove = [this](int Index, int b, int s, float x, float y) { Label2_MouseMove(Index, b, s, x, y); };
    Label15.MouseMove = [this](int b, int s, float x, float y) { Label15_MouseMove(b, s, x, y); };
    Label15.MouseUp = [this](int b, int s, float x, float y) { Label15_MouseUp(b, s, x, y); };
}

QString qvgy::ContactMail() { return QStringLiteral(QORVELA_CONTACT_MAIL); }
// The same product page as the main window's "作者网站" button.
QString qvgy::WebAddress() { return qvzh::WebPageAddress(); }

const std::vector<QPoint>& qvgy::OutlinePoints() {
    // Pixel vertices traced around the window's edge; the final points return to the starting
    // vertex {0, 264}.
    static const std::vector<QPoint> points{{0, 264},   {0, 8},     {1, 7},     {3, 5},     {5, 3},     {7, 2},
                                            {326, 1},   {329, 0},   {402, 0},   {404, 1},   {406, 2},   {408, 6},
                                            {408, 273}, {407, 275}, {404, 279}, {402, 280}, {12, 280},  {6, 274},
                                            {6, 270},   {0, 264},   {0, 264}};
    return points;
}

void qvgy::SetComputerNameSource(std::function<QString()> source) { NameSource() = std::move(source); }

void qvgy::CreateControls() {
    SetCaption(QStringLiteral("qvgy"));
    SetShowInTaskbar(false);
    SetBackColor(kPaleBlue);
    SetPicture(WindowPictures::AboutBackground());
    SetFont(QStringLiteral("PMingLiU"), 9.75, platform::kBig5Charset);
    // Centred on the screen.
    Move((platform::Screen::Width() - 6135) / 2, (platform::Screen::Height() - 4260) / 2, 6135, 4260);

    // Gives a label a transparent back, 宋体 at the given point size with the GB2312 charset, and
    // the given colour; Label1 and every Label2 line use it.
    auto text = [](platform::Label& l, double points, platform::OleColor fore) {
        l.SetBackStyle(0);
        l.SetFont(QStringLiteral("宋体"), points, platform::kGb2312Charset);
        l.SetForeColor(fore);
    };
    Label1.Create(*this, 150, 120, 2265, 285);
    text(Label1, 9.75, platform::vbHighlightText);
    Label1.SetCaption(QStringLiteral("关于Qorvela3.0"));
    Label15.Create(*this, 5565, 60, 285, 315);
    Label15.SetBackStyle(0);
    // Only index 2 exists in this array. It starts hidden: Label15_MouseMove shows it and
    // Form_MouseMove hides it again.
    Image2[2].Create(*this, 5550, 60, 285, 300);
    Image2[2].SetPicture(WindowPictures::CloseHover());
    Image2[2].SetVisible(false);
    Image4.Create(*this, 330, 420, 3600, 585);
    Image4.SetPicture(WindowPictures::AboutBanner());
    Image3.Create(*this, 1320, 960, 615, 615);
    Image3.SetStretch(true);
    Image3.SetPicture(WindowPictures::AboutLogo());

    Label2[1].Create(*this, 2160, 960, 2700, 240);
    text(Label2[1], 9, kBlack);
    Label2[1].SetCaption(QStringLiteral("版权所有 (C) Qorvela"));
    Label2[2].Create(*this, 2160, 1170, 3000, 255);
    text(Label2[2], 9, kNavy);
    Label2[2].SetCaption(QStringLiteral("邮件：") + ContactMail());
    Label2[3].Create(*this, 2160, 1380, 3585, 240);
    text(Label2[3], 9, kNavy);
    Label2[3].SetCaption(QStringLiteral("软件主页：") + WebAddress());
    Label3.Create(*this, 480, 1680, 5295, 1335);
    Label3.SetBackStyle(0);
    Label3.SetBorderStyle(1);
    Label3.SetForeColor(platform::vbWindowText);
    // The border lies over the whole information block: clicks and moves
    // there belong to the block's text line under it.
    Label3.SetMouseTransparent(true);
    // Left without a caption here; Form_Load fills it once the two stored captions are decoded.
    Label2[4].Create(*this, 660, 1770, 4935, 1155);
    text(Label2[4], 9, platform::vbWindowText);
    Label2[5].Create(*this, 390, 3090, 5505, 1005);
    text(Label2[5], 9, kDarkGrey);
    Label2[5].SetCaption(QStringLiteral(
        "Qorvela 在 GBK 与 BIG5、简体与繁体之间转换文本和网页。\n"
        "字与字并非一一对应，转换结果请在使用前核对；\n"
        "转换前请保留原文件。"));
    Image1.Create(*this, 180, 440, 5835, 3645);
    Image1.SetStretch(true);
    Image1.SetPicture(WindowPictures::AboutWatermark());
}

void qvgy::Form_Load() {
    // 1.
    Step([&] { StayOnTop(); });
    // 2. From here on a failing statement is passed over.
    // 3.
    Step([&] { SetOutline(OutlinePoints()); });
    // 4. The two captions come from their stored codes; each decoding draws
    // on the main window's progress strip as every conversion does.
    Step([&] {
        const QString language = QString::fromStdU16String(Module2::InternalCodeToChars(kLanguageLine));
        const QString caption = QString::fromStdU16String(Module2::InternalCodeToChars(kComputerNameCaption));
        if (!IsLoaded()) return;   // events served meanwhile may have closed it
        Label2[4].SetCaption(language + QStringLiteral("\r\n") + caption + MachineName());
    });
}

QString qvgy::MachineName() {
    // With a source set, its result is used even when the system could supply a name. An empty
    // result, from either source, becomes "(未知)".
    const QString name = NameSource() ? NameSource()() : platform::ComputerName();
    return name.isEmpty() ? QStringLiteral("(未知)") : name;
}

// Only presses on the window's own surface reach this handler; the text lines answer with their
// own click handler.
void qvgy::Form_MouseDown(int, int, float, float) { StartDrag(); }

void qvgy::Form_MouseMove(int, int, float, float) { Image2[2].SetVisible(false); }

void qvgy::Label15_MouseMove(int, int, float, float) { Image2[2].SetVisible(true); }

void qvgy::Label15_MouseUp(int, int, float, float) { Unload(); }

void qvgy::Label2_Click(int Index) {
    // The shell's answer is not looked at: the window closes either way.
    if (Index == 2) platform::ShellOpen(QStringLiteral("mailto:") + ContactMail());
    if (Index == 3) platform::ShellOpen(WebAddress());
    Unload();
}

void qvgy::Label2_MouseMove(int Index, int, int, float, float) {
    // Every move over a Label2 line recolours both links. Over index 2, that link turns blue and
    // index 3 turns navy; over 1, 4 or 5, both links return to navy.
    Label2[2].SetForeColor(Index == 2 ? kBlue : kNavy);
    Label2[3].SetForeColor(Index == 3 ? kBlue : kNavy);
}

// ---- The main window's buttons open and close it ------------------------------------

void qvzh::ShowAboutBox() { platform::FormInstance<qvgy>().Show(); }

void qvzh::CloseAboutBox() {
    qvgy& box = platform::FormInstance<qvgy>();
    // When the box is not loaded, nothing is unloaded.
    if (box.IsLoaded()) box.Unload();
}
