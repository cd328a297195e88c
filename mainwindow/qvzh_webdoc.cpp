// The small buttons over the panes: the web page's source or text into the
// editor, the page's browse/edit switch, and widening either pane over the
// other.
#include <optional>

#include "engine/Mod.h"
#include "mainwindow/TextWork.h"
#include "mainwindow/qvzh.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/System.h"

namespace {

constexpr int kTraditionalChineseTaiwan = 0x0404;
const QString kEditing = QStringLiteral("网页编辑状态");
const QString kBrowsing = QStringLiteral("网页浏览状态");
// Label9 under the pointer.
constexpr platform::OleColor kLabel9Hover = 0x80;

}  // namespace

// On a Traditional-Chinese system a text not shown as BIG5 will not read
// right there; the user decides whether to go on. True: go on.
bool qvzh::TraditionalChineseWarning(const QString& secondLine) {
    Mod::SystemLocale = platform::DefaultLocaleId();
    if (Mod::SystemLocale != kTraditionalChineseTaiwan || Option1[0].Value()) return true;
    const QString prompt = QStringLiteral("原文档自动识别为简体中文，在繁体系统下\r\n") + secondLine;
    return platform::MsgBox(prompt, platform::vbYesNo + platform::vbExclamation, QStringLiteral("提示")) ==
           platform::vbYes;
}

// The page's source (or its plain text) replaces the editor text, which is
// kept for "转换复原" first. A page that cannot be read leaves the editor as it
// was. Set aside while a conversion or a batch run holds the text.
void qvzh::TakeWebDocumentText(bool source) {
    if (TextWork::Running()) return;
    if (!TraditionalChineseWarning(source ? QStringLiteral("无法正确显示htm源码！继续吗？")
                                          : QStringLiteral("未经转换无法正确显示网页纯文本！继续吗？")))
        return;
    if (platform::Ended() || !IsLoaded()) return;
    Mod::OriginalText = RichTextBox1->Text();
    platform::HtmlDocument document = WebBrowser1->Document();
    const std::optional<QString> text =
        source ? document.documentElement().outerHTML() : document.body().innerText();
    // Reading the page waits for the web engine; the window may be gone, or a
    // conversion under way, by the time the answer comes.
    if (!text || platform::Ended() || !IsLoaded() || TextWork::Running()) return;
    RichTextBox1->SetText(text->toStdU16String());
}

void qvzh::Command3_Click() { TakeWebDocumentText(true); }

void qvzh::Command8_Click() { TakeWebDocumentText(false); }

// Switches the web pane's page between browsing and editing in place. A step
// that fails ends the click; the caption records the mode.
void qvzh::Label9_Click() {
    if (Label9.Caption() == kEditing) {
        Label9.SetCaption(kBrowsing);
        Command3.SetEnabled(false);
        WebBrowser1->Document().execcommand(QStringLiteral("BrowseMode"));
    } else {
        Label9.SetCaption(kEditing);
        if (!WebBrowser1->Document().execcommand(QStringLiteral("editMode"))) return;
        if (platform::Ended() || !IsLoaded()) return;
        Command3.SetEnabled(true);
    }
}

void qvzh::Label9_MouseMove(int, int, float, float) { Label9.SetForeColor(kLabel9Hover); }

namespace {

// From the editor's left edge to the preview's right edge.
float WidenedWidth(const qvzh& w) {
    return static_cast<float>(w.Frame3.Left()) + static_cast<float>(w.Frame3.Width()) -
           static_cast<float>(w.Frame2.Left());
}

}  // namespace

// Widens the editing pane over the preview place, or narrows it back.
void qvzh::Command5_Click() {
    const float widened = WidenedWidth(*this);
    if (static_cast<float>(RichTextBox1->Width()) != widened) {
        Text2.SetVisible(false);
        WebBrowser1->SetVisible(false);
        Command7.SetVisible(false);
        Command9.SetVisible(false);
        Command10.SetVisible(false);
        Label6[1].SetVisible(false);
        // The page's mode label goes with the page: left over the widened
        // editor it would switch a page nobody sees into editing.
        Label9.SetVisible(false);
        // The three buttons move into the places of the hidden ones.
        Command3.SetLeft(Command10.Left());
        Command8.SetLeft(Command9.Left());
        Command5.SetLeft(Command7.Left());
        RichTextBox1->SetWidth(static_cast<int>(widened));
    } else {
        RichTextBox1->SetWidth(Frame2.Width());
        if (!WebBrowser1->Visible()) {
            Text2.SetVisible(true);
            Text2.SetHeight(RichTextBox1->Height());
            Text2.SetWidth(Frame3.Width());
            Text2.SetLeft(Frame3.Left());
        }
        Command7.SetVisible(true);
        Command9.SetVisible(true);
        Command10.SetVisible(true);
        Label6[1].SetVisible(true);
        Label9.SetVisible(WebBrowser1->Visible());
        const int w = Command5.Width();
        Command3.SetLeft(Frame3.Left() - 3 * w - 50);
        Command8.SetLeft(Frame3.Left() - 2 * w - 50);
        Command5.SetLeft(Frame3.Left() - w - 50);
    }
    RichTextBox1->SetFocus();
}

// Widens the visible preview over the editing pane, or narrows it back. The
// focus stays where it is.
void qvzh::Command7_Click() {
    const bool web = WebBrowser1->Visible();
    auto left = [&] { return web ? WebBrowser1->Left() : Text2.Left(); };
    auto place = [&](int l, int width) {
        if (web) {
            WebBrowser1->SetWidth(width);
            WebBrowser1->SetLeft(l);
        } else {
            Text2.SetWidth(width);
            Text2.SetLeft(l);
        }
    };
    if (left() != Frame2.Left()) {
        place(Frame2.Left(), static_cast<int>(WidenedWidth(*this)));
        Label6[0].SetVisible(false);
        Command8.SetVisible(false);
        Command5.SetVisible(false);
        Command3.SetVisible(false);
        Label6[1].SetLeft(Frame2.Left());
    } else {
        place(Frame3.Left(), Frame3.Width());
        Label6[0].SetVisible(true);
        Command8.SetVisible(true);
        Command5.SetVisible(true);
        Command3.SetVisible(true);
        Label6[1].SetLeft(Frame3.Left());
    }
}
