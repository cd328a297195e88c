#include "mainwindow/inte.h"

#include <exception>

#include "engine/Mod.h"
#include "engine/th.h"
#include "mainwindow/FindForm.h"
#include "mainwindow/ScratchPage.h"
#include "mainwindow/WindowPictures.h"
#include "platform/Charset.h"
#include "mainwindow/qvzh.h"
#include "platform/Dialogs.h"
#include "platform/DoEvents.h"
#include "platform/System.h"
#include "platform/Step.h"

using platform::RGB;

namespace {

// The design address: where the box starts. A setting of ours, fixed at build time.
#ifndef QORVELA_IMPORT_ADDRESS
#define QORVELA_IMPORT_ADDRESS "http://www.qorvela.example/"
#endif

constexpr platform::OleColor kWhite = RGB(255, 255, 255);
constexpr platform::OleColor kStatusBack = RGB(255, 224, 192);
constexpr platform::OleColor kButtonColour = RGB(232, 238, 240);

using platform::Step;

}  // namespace

inte::inte() : Form(QStringLiteral("inte")) {
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Text1.Click = [this] { text1_Click(); };
    Text1.KeyPress = [this](int& KeyAscii) { Text1_KeyPress(KeyAscii); };
    Text1.MouseDown = [this](int b, int s, float x, float y) { Text1_MouseDown(b, s, x, y); };
}

QString inte::DesignAddress() { return QStringLiteral(QORVELA_IMPORT_ADDRESS); }

// The same outline as the find-and-replace window's.
const std::vector<QPoint>& inte::OutlinePoints() { return FindForm::OutlinePoints(); }

void inte::CreateControls() {
    SetCaption(QStringLiteral("inte"));
    SetShowInTaskbar(false);
    SetFont(QStringLiteral("宋体"), 9.75, platform::kGb2312Charset);
    SetPicture(WindowPictures::DialogBackground());
    // Centred on the screen, by the part of the window the outline shows.
    SetSize(5385, 2550);
    Move((platform::Screen::Width() - 5385) / 2, (platform::Screen::Height() - 2550) / 2);

    Text1.Create(*this, 660, 930, 4005, 315);
    Text1.SetFont(QStringLiteral("宋体"), 9, platform::kGb2312Charset);
    Text1.SetText(DesignAddress());

    auto button = [](platform::CommandButton& b, const QString& caption) {
        b.SetStyle(1);
        b.SetFont(QStringLiteral("宋体"), 9, platform::kGb2312Charset);
        b.SetBackColor(kButtonColour);
        b.SetPicture(WindowPictures::ButtonFace());
        b.SetCaption(caption);
    };
    Command2.Create(*this, 4170, 2010, 915, 315);
    button(Command2, QStringLiteral("取 消"));
    Inet1.Create(*this);
    Command1.Create(*this, 3120, 2010, 915, 315);
    button(Command1, QStringLiteral("确 定"));

    Label4.Create(*this, 300, 120, 1575, 255);
    Label4.SetBackStyle(0);
    Label4.SetFont(QStringLiteral("宋体"), 10.5, platform::kGb2312Charset);
    Label4.SetForeColor(kWhite);
    Label4.SetCaption(QStringLiteral("导入网站文件"));
    Label3.Create(*this, 270, 960, 375, 255);
    Label3.SetBackStyle(0);
    Label3.SetFont(QStringLiteral("宋体"), 9, platform::kGb2312Charset);
    Label3.SetCaption(QStringLiteral("URL:"));
    Label2.Create(*this, 600, 1500, 3795, 255);
    Label2.SetFont(QStringLiteral("宋体"), 9, platform::kGb2312Charset);
    Label2.SetBackColor(kStatusBack);
    Label2.SetForeColor(platform::vbWindowText);
    Label2.SetVisible(false);
    Label1.Create(*this, 270, 540, 3915, 255);
    Label1.SetBackStyle(0);
    Label1.SetFont(QStringLiteral("宋体"), 9, platform::kGb2312Charset);
    Label1.SetCaption(QStringLiteral("请输入网页地址："));
    Image1.Create(*this, 210, 450, 5025, 1935);
    Image1.SetStretch(true);
    Image1.SetPicture(WindowPictures::Panel());
}

void inte::Form_Load() {
    Step([&] { SetSize(5400, 5400); });
    Step([&] { SetOutline(OutlinePoints()); });
    Step([&] { Show(); });
    Step([&] { StayOnTop(); });
    AddressClicked = 0;
}

void inte::Form_Unload(int&) {
    // Whatever fetch is under way is abandoned with the window (its transfer
    // control goes with it); the pane gets the focus back.
    fetching_.reset();
    Step([] {
        if (platform::Ended()) return;
        if (auto* pane = platform::FormInstance<qvzh>().RichTextBox1.data()) pane->SetFocus();
    });
}

void inte::Form_MouseDown(int, int, float, float) { StartDrag(); }

void inte::Text1_MouseDown(int, int, float, float) {
    // The first click selects what follows "http://", so typing replaces the
    // address behind the scheme.
    if (AddressClicked == 1) return;
    const int length = static_cast<int>(Text1.Text().size());
    if (length <= 7) return;
    Text1.SetSelStart(7);
    Text1.SetSelLength(length - 7);
}

void inte::text1_Click() { AddressClicked = 1; }

void inte::Text1_KeyPress(int& KeyAscii) {
    if (KeyAscii == 13) Command1_Click();
}

void inte::Command2_Click() {
    AddressClicked = 0;
    Unload();
}

void inte::Command1_Click() {
    // One fetch at a time; none while a conversion works on the pane's text.
    auto busy = [this] { return !IsLoaded() || Inet1.StillExecuting() || TextWork::Running() || platform::Ended(); };
    if (busy()) return;
    // 1. Pending events may close the window or start a fetch of their own.
    platform::DoEventsNow();
    if (busy()) return;
    // 2. An address without "http" in front gets it.
    QString address = Text1.Text();
    if (address.left(4).toUpper() != QLatin1String("HTTP")) {
        address = QStringLiteral("http://") + address;
        Text1.SetText(address);
    }
    // 3.
    Inet1.SetProtocol(platform::Inet::icHTTP);
    Inet1.SetURL(Text1.Text());
    // 4.
    Label2.SetCaption(QStringLiteral("正在连接,请稍候．．．．．．"));
    Label2.SetVisible(true);
    // 6. The fetch; the rest follows when it has answered.
    fetching_.emplace();
    Inet1.OpenURL(Inet1.URL(), [this](std::optional<QString> body) { Fetched(body); });
}

void inte::Fetched(const std::optional<QString>& body) {
    if (platform::Ended() || !IsLoaded()) {
        fetching_.reset();
        return;
    }
    // 7. A failed fetch or an empty page: the window closes, then the
    // message; nothing in the main window changes.
    if (!body || body->isEmpty()) {
        Unload();
        platform::MsgBox(QStringLiteral("网络不通或文件找不到!"), platform::vbOKOnly, QStringLiteral("Qorvela"));
        return;
    }
    // 8.
    Step([&] { Label2.SetCaption(QStringLiteral("已经连接,正导入网页源码．．．．．．")); });
    // 9. The transfer is over by now.
    Step([&] {
        if (Inet1.StillExecuting()) platform::DoEventsNow();
    });

    qvzh& m = platform::FormInstance<qvzh>();
    platform::RichTextBox* pane = m.RichTextBox1;
    // 10, 11.
    Step([&] {
        if (pane) pane->SetFontSize(12);
    });
    Step([&] {
        if (pane) pane->SetText(body->toStdU16String());
    });
    // 12. What the pane holds, read back from it.
    Step([&] {
        if (pane) m.Text2.SetText(QString::fromStdU16String(pane->Text()));
    });
    // 13.
    Step([&] {
        if (m.WebBrowser1) m.WebBrowser1->SetVisible(true);
        m.Text2.SetVisible(false);
    });
    // 14. Through the scratch-page helper: a user's own "bak.htm" is never touched.
    Step([&] {
        if (pane) ScratchPage::Save(*pane);
    });
    // 15.
    const QString scratch = ScratchPage::Path();
    th::CurrentFile = scratch.toStdU16String();
    th::SaveAsName = th::CurrentFile;
    // 16.
    Step([&] {
        if (m.WebBrowser1) m.WebBrowser1->Navigate(ScratchPage::Address());
    });
    // 17, 18. The code type from the page's declaration, as a load of a web
    // page takes it; the detector does not run.
    Step([&] { m.TakeCodeTypeFromPageDeclaration(); });
    // 19. The web pane shows the scratch page, not a file of the user's.
    Mod::PreviewOwnFile = 0;
    // 20. The window closes; its unload gives the pane the focus.
    fetching_.reset();
    Unload();
    // 21 to 24, on the main window.
    Step([&] { m.Command8.SetEnabled(true); });
    Step([] { platform::Beep(); });
    Step([&] {
        m.Label9.SetCaption(QStringLiteral("网页浏览状态"));
        m.Label9.SetVisible(true);
    });
    Step([&] { m.Command3.SetEnabled(false); });
}

// ---- The main window's button opens it ------------------------------------------------

void qvzh::ShowImportWindow() {
    inte& window = platform::FormInstance<inte>();
    window.Show();
    if (window.IsLoaded()) window.Text1.SetFocus();
}
