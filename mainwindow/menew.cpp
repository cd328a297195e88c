#include "mainwindow/menew.h"

#include <array>
#include <cmath>
#include <exception>

#include "engine/Mod.h"
#include "engine/Module1.h"
#include "mainwindow/FindForm.h"
#include "mainwindow/TextWork.h"
#include "mainwindow/WindowPictures.h"
#include "platform/Charset.h"
#include "mainwindow/qvzh.h"
#include "platform/DoEvents.h"
#include "platform/System.h"
#include "platform/Step.h"

using platform::RGB;

namespace {

constexpr platform::OleColor kBlack = RGB(0, 0, 0);
constexpr platform::OleColor kBlue = RGB(0, 0, 255);

struct Item {
    int index;
    int top;
    const char16_t* caption;
    bool songTi;   // "宋体" 9 point; else the window's default font
};
// Top to bottom as the menu shows them; the numbers are what the handlers
// dispatch on.
constexpr std::array<Item, 9> kItems{{
    {0, 60, u"  转换复原", true},
    {1, 375, u"  剪切(X)", true},
    {2, 690, u"  复制(C)", true},
    {3, 990, u"  粘贴(V)", true},
    {4, 1290, u"  删除(D)", true},
    {5, 1590, u"  全选(A)", true},
    {8, 1935, u"  查找替换(F) ", true},
    {6, 2265, u"  字型(T) ", false},
    {7, 2595, u"  内码识别(S)", false},
}};

struct Separator {
    int index;
    int top;
    int x1, x2;
    platform::OleColor color;
};
constexpr std::array<Separator, 4> kSeparators{{
    {0, 330, 0, 1560, RGB(128, 128, 128)},
    {1, 1860, 0, 1560, RGB(128, 128, 128)},
    {2, 2190, 0, 1560, RGB(224, 224, 224)},
    {3, 2520, -30, 1530, RGB(64, 64, 64)},
}};

qvzh& Main() { return platform::FormInstance<qvzh>(); }

using platform::Step;

}  // namespace

menew::menew() : Form(QStringLiteral("menew")) {
    Label1.Click = [this](int Index) { Label1_Click(Index); };
    Label1.MouseMove = [this](int Index, int b, int s, float x, float y) { Label1_MouseMove(Index, b, s, x, y); };
}

void menew::CreateControls() {
    SetCaption(QString());
    SetSize(1560, 2865);
    SetBorderStyle(3);
    SetShowInTaskbar(false);
    // The pane keeps the keyboard focus while the menu is shown.
    SetTakesFocus(false);
    SetPicture(WindowPictures::MenuBackground());

    for (const Item& item : kItems) {
        platform::Label& label = Label1[item.index];
        label.Create(*this, 60, item.top, 1635, 240);
        label.SetBackStyle(0);
        if (item.songTi) label.SetFont(QStringLiteral("宋体"), 9, platform::kGb2312Charset);
        label.SetCaption(QString::fromUtf16(item.caption));
        label.SetForeColor(kBlack);
    }
    for (const Separator& s : kSeparators) {
        Line1[s.index].Create(*this, s.x1, s.top, s.x2, s.top);
        Line1[s.index].SetBorderColor(s.color);
    }
}

void menew::Form_Load() {
    qvzh& m = Main();
    platform::RichTextBox* pane = m.RichTextBox1;
    // 1. The top-left corner at the pointer; nothing keeps it on the screen.
    Step([&] {
        if (pane) Move(pane->Left() + m.Left() + Mod::RightClickX, pane->Top() + m.Top() + Mod::RightClickY);
    });
    // 2. Only what can act is enabled; a disabled item is greyed and takes no
    // clicks and no pointer.
    Step([&] {
        const bool selected = pane && pane->SelLength() > 0;
        Label1[1].SetEnabled(selected);
        Label1[2].SetEnabled(selected);
        Label1[3].SetEnabled(!platform::ClipboardText().isEmpty());
        Label1[4].SetEnabled(selected);
        Label1[5].SetEnabled(pane && pane->TextLength() > 0);
    });
    // 3.
    Step([&] { StayOnTop(); });
    // 4. The main window stays the active window, with the pane focused.
    Step([&] {
        if (pane) pane->SetFocus();
    });
}

void menew::Label1_MouseMove(int Index, int, int, float, float) {
    if (platform::RichTextBox* pane = Main().RichTextBox1) pane->SetFocus();
    for (int i : Label1.Indices()) Label1[i].SetForeColor(kBlack);
    Label1[Index].SetForeColor(kBlue);
}

void menew::Label1_Click(int Index) {
    qvzh& m = Main();
    // Items that change the pane's text wait while a conversion works on it.
    const bool changesText = Index == 0 || Index == 1 || Index == 3 || Index == 4;
    const bool setAside = changesText && TextWork::Running();
    if (Index == 0) {
        if (!setAside) Step([&] { m.RestoreOriginalText(); });
        Step([&] { Unload(); });
        return;
    }
    Step([&] { Unload(); });
    if (setAside) return;
    platform::RichTextBox* pane = m.RichTextBox1;
    switch (Index) {
    case 1:
        // The keys are queued: they reach the window with the keyboard focus
        // (the main window, the pane focused) once the menu is gone.
        Step([] { platform::SendKeys(QStringLiteral("^X")); });
        break;
    case 2:
        Step([] { platform::SendKeys(QStringLiteral("^C")); });
        break;
    case 3:
        Step([] { platform::SendKeys(QStringLiteral("^V")); });
        break;
    case 4:
        // The clipboard is left alone.
        Step([&] {
            if (pane) pane->SetSelText(std::u16string());
        });
        break;
    case 5:
        Step([&] {
            if (!pane) return;
            pane->SetSelStart(0);
            pane->SetSelLength(pane->TextLength());
        });
        break;
    case 6:
        Step([&] { SetSelectionFont(); });
        break;
    case 7:
        Step([] { Module1::DetectCodeType(); });
        break;
    case 8:
        Step([] { platform::FormInstance<FindForm>().Show(); });
        break;
    default:
        break;
    }
}

void menew::SetSelectionFont() {
    // 1.
    platform::DoEventsNow();
    if (platform::Ended()) return;
    qvzh& m = Main();
    platform::RichTextBox* pane = m.RichTextBox1;
    if (!pane) return;
    platform::CommonDialog& dialog = m.CommonDialog1;
    // 2. Only the size comes from the selection; the rest of the dialog
    // opens as its last use left it. A selection of mixed sizes keeps the
    // last size as well.
    dialog.SetFlags(platform::cdlCFScreenFonts | platform::cdlCFPrinterFonts | platform::cdlCFEffects);
    if (const auto size = pane->SelFontSize()) dialog.SetFontSize(*size);
    // 3. Only a confirmed dialog changes the selection; Cancel leaves it as it was.
    if (!dialog.ShowFont()) return;
    if (platform::Ended() || !m.RichTextBox1) return;
    pane->SetSelFontName(dialog.FontName());
    pane->SetSelFontSize(dialog.FontSize());
    pane->SetSelBold(dialog.FontBold());
    pane->SetSelItalic(dialog.FontItalic());
    pane->SetSelUnderline(dialog.FontUnderline());
    pane->SetSelStrikeThru(dialog.FontStrikethru());
    pane->SetSelColor(dialog.Color());
}
