// The two previews of the editor text in the window's right half: the
// simulated display and the web pane, which shows the text through the
// scratch page "bak.htm".
#include <exception>
#include <string>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "codepage/Codepage.h"
#include "engine/Mod.h"
#include "engine/th.h"
#include "mainwindow/MainLayout.h"
#include "mainwindow/ScratchPage.h"
#include "mainwindow/qvzh.h"
#include "platform/DoEvents.h"
#include "platform/Form.h"
#include "platform/Step.h"

namespace {

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

// How long the web preview lets events run at most while it waits for the
// pane to take up its navigation.
constexpr int kNavigationWaitMs = 1000;

using platform::Step;

std::u16string_view TrimSpaces(std::u16string_view line) {
    while (!line.empty() && line.front() == u' ') line.remove_prefix(1);
    while (!line.empty() && line.back() == u' ') line.remove_suffix(1);
    return line;
}

}  // namespace

namespace ScratchPage {

// Rewrites the plain-text scratch page at `path` as simple HTML: one line of
// "<font size=2>" and, per line, four non-breaking spaces, the line without
// its outer blanks and "<BR>". Nothing is escaped, so markup in the text takes
// effect. The page is read and written in code page 936; a page that cannot
// be read ends the rewrite at once.
bool RewriteAsSimpleHtml(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) return false;
    in.close();
    const std::u16string text =
        codepage::decode936(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));

    std::u16string result;
    result.reserve(text.size() + text.size() / 4 + 64);
    bool first = true;
    std::size_t at = 0;
    // Lines end in CR LF, a bare CR or a bare LF; a break at the very end
    // opens no further line.
    while (at < text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", at);
        const std::size_t lineEnd = end == std::u16string::npos ? text.size() : end;
        if (first) result += u"<font size=2>";
        first = false;
        result += u"&nbsp;&nbsp;&nbsp;&nbsp;";
        result += TrimSpaces(std::u16string_view(text).substr(at, lineEnd - at));
        result += u"<BR>";
        if (end == std::u16string::npos) break;
        at = end + 1;
        if (text[end] == u'\r' && at < text.size() && text[at] == u'\n') ++at;
    }
    result += u"\r\n";

    if (platform::Ended()) return false;
    return WritePage(path, codepage::encode936(result));
}

}  // namespace ScratchPage

void qvzh::Command10_Click() {
    if (!WebBrowser1 || !RichTextBox1) return;
    // Every step runs even when an earlier one failed.
    Step([&] {
        if (WebBrowser1->Visible()) {
            Text2.SetWidth(WebBrowser1->Width());
            Text2.SetLeft(WebBrowser1->Left());
            Label9.SetVisible(false);
        }
    });
    Step([&] {
        Command8.SetEnabled(false);
        Command3.SetEnabled(true);
    });
    Step([&] {
        WebBrowser1->SetVisible(false);
        Text2.SetVisible(true);
    });
    Step([&] { Text2.SetText(Q(RichTextBox1->Text())); });
}

void qvzh::Command9_Click() {
    if (!WebBrowser1 || !RichTextBox1) return;
    // 1-3. The web pane takes the simulated display's place.
    Step([&] {
        if (Text2.Visible()) {
            WebBrowser1->SetWidth(Text2.Width());
            WebBrowser1->SetLeft(Text2.Left());
            Label9.SetVisible(true);
        }
    });
    Step([&] {
        Command3.SetEnabled(false);
        Command8.SetEnabled(true);
    });
    Step([&] {
        WebBrowser1->SetVisible(true);
        Text2.SetVisible(false);
    });
    // 4. Nothing changed since the pane was last built.
    if (Mod::PreviewUpToDate != 0) return;

    // 5, 6. The scratch page; a text that is no web page becomes simple HTML.
    Step([&] {
        if (!ScratchPage::Save(*RichTextBox1)) return;
        const std::u16string text = RichTextBox1->Text();
        const bool webPage = MainLayout::NamesWebPage(Q(th::CurrentFile)) || (!text.empty() && text[0] == u'<');
        if (!webPage) ScratchPage::RewriteAsSimpleHtml(ScratchPage::Path());
    });
    // 7, 8.
    Step([&] { WebBrowser1->Navigate(QStringLiteral("about:blank")); });
    Step([&] {
        WebBrowser1->Navigate(Mod::PreviewOwnFile == 1 ? QStringLiteral("file://") + Q(th::CurrentFile)
                                                       : ScratchPage::Address());
    });
    // 9. Events run until the pane has taken up the navigation, for a bounded
    // time; the page itself loads on its own.
    QElapsedTimer waited;
    waited.start();
    while (WebBrowser1 && !WebBrowser1->Busy() && !platform::Ended() && waited.elapsed() < kNavigationWaitMs) {
        platform::DoEventsNow();
        QThread::msleep(1);
    }
    // 10.
    Mod::PreviewUpToDate = 1;
}

void qvzh::RichTextBox1_Change() { Mod::PreviewUpToDate = 0; }
