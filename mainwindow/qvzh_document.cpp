// Opening a document: the file list's click, the open button and the one
// loading procedure both end in.
#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include <QFile>
#include <QFileInfo>

#include "codepage/Codepage.h"
#include "engine/Mod.h"
#include "engine/Module1.h"
#include "engine/th.h"
#include "mainwindow/MainLayout.h"
#include "mainwindow/ScratchPage.h"
#include "mainwindow/TextWork.h"
#include "mainwindow/qvzh.h"
#include "platform/Dialogs.h"
#include "platform/DoEvents.h"
#include "platform/Form.h"

namespace {

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

// Endings that get the red "not a text file" warning. The warning never stops
// a load.
constexpr std::array<const char*, 29> kNonText{
    "EXE", "COM", "ZIP", "RAR", "CAB", "LEX", "HLP", "CHM", "AVI", "MID",
    "WAV", "DBF", "CHI", "OCX", "BMP", "DLL", "MSP", "PCX", "JPG", "GIF",
    "DIB", "EMF", "CUR", "WMF", "ICO", "DOC", "XLS", "INK", "DAT"};

// Pictures and office documents that the web pane shows itself.
constexpr std::array<const char*, 9> kWebPaneKinds{"JPG", "GIF", "DIB", "EMF", "CUR",
                                                   "WMF", "ICO", "DOC", "XLS"};

template <std::size_t N>
bool Listed(const std::array<const char*, N>& list, const QString& ending) {
    return std::any_of(list.begin(), list.end(),
                       [&](const char* e) { return ending == QLatin1String(e); });
}

// A UTF-16LE text after its first two bytes: pairs low byte first, a single
// last byte with a high byte of 0, ending at the first code unit 0x0000.
std::u16string DecodeUtf16Le(const QByteArray& bytes) {
    std::u16string text;
    text.reserve(static_cast<std::size_t>(bytes.size() / 2 + 1));
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; i += 2) {
        const char16_t unit = static_cast<char16_t>(b[i] | (i + 1 < n ? b[i + 1] << 8 : 0));
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

// The same text as the system's code page holds it: a character that code
// page 936 cannot hold becomes "?".
std::u16string ToAnsi(const std::u16string& text) {
    return codepage::decode936(codepage::encode936(text));
}

}  // namespace

bool qvzh::CanReadDocument(const QString& file) {
    // Only a regular file is read: a pipe, socket or device could block the
    // window or never end. A missing file and a link that leads nowhere or
    // round in a loop are no regular file either.
    if (!QFileInfo(file).isFile()) return false;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return false;
    in.read(1);
    return in.error() == QFileDevice::NoError;
}

void qvzh::TellUnreadable(const QString& file) {
    if (platform::Ended()) return;
    platform::MsgBox(file + QStringLiteral("\r\n无法读取此文件！"), platform::vbOKOnly | platform::vbExclamation,
                     QStringLiteral("提示"));
}

bool qvzh::LoadDocument() {
    if (!RichTextBox1 || !WebBrowser1) return false;
    platform::RichTextBox& box = *RichTextBox1;
    const QString file = Q(th::CurrentFile);
    const QString ending = MainLayout::Ending(file, 3);

    // 5 first: a file that cannot be read leaves everything as it was.
    if (!QFileInfo(file).isFile()) return false;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = in.read(2);
    if (in.error() != QFileDevice::NoError) return false;
    const unsigned char first = head.isEmpty() ? 0 : static_cast<unsigned char>(head[0]);

    // 1. The narrow state of the editing pane; the preview's own size stays.
    MainLayout::NarrowEditor(*this);
    // 2.
    Label10.SetVisible(Listed(kNonText, ending));
    // 3.
    Command8.SetEnabled(false);
    Command3.SetEnabled(false);
    // 4.
    const std::u16string saveAsBefore = th::SaveAsName;
    const std::int32_t ownFileBefore = Mod::PreviewOwnFile;
    th::SaveAsName = th::CurrentFile;
    Mod::PreviewOwnFile = 0;
    // The file went away or became unreadable after its first bytes (a rare
    // race): Save As must not offer its name for the document still shown.
    auto failed = [&] {
        th::SaveAsName = saveAsBefore;
        Mod::PreviewOwnFile = ownFileBefore;
        return false;
    };

    // Writing the scratch page may fail (a folder that cannot be written); the
    // load goes on, so the panes still show the new document.
    auto saveScratch = [&] { ScratchPage::Save(box); };

    if (first == 0xFF) {
        // 6. UTF-16LE text, read whole in one read.
        const QByteArray rest = in.readAll();
        if (in.error() != QFileDevice::NoError) return failed();
        in.close();
        const std::u16string ansi = ToAnsi(DecodeUtf16Le(rest));
        Text2.SetText(Q(ansi));
        if (Check1.Value() == platform::vbChecked) {
            Label1.SetCaption(QStringLiteral("文本自动转为：ANSI格式"));
            Option2[0].SetValue(true);
            box.SetText(ansi);
        } else {
            Label1.SetCaption(QStringLiteral("文本自动识别为：Unicode格式"));
            Option2[1].SetValue(true);
            if (!box.LoadFile(file)) return failed();
            Mod::OriginalText = box.Text();
        }
        saveScratch();
        Module1::DetectCodeType();
        if (platform::Ended()) return true;
    } else {
        // 7. An ANSI file; its name's ending decides the kind.
        in.close();
        Option2[0].SetValue(true);
        Label1.SetCaption(QStringLiteral("文本自动识别为：ANSI格式"));
        const bool webPage = MainLayout::NamesWebPage(file);
        if (webPage || Listed(kWebPaneKinds, ending)) {
            WebBrowser1->Navigate(QStringLiteral("file://") + file);
            WebBrowser1->SetVisible(true);
            Text2.SetVisible(false);
            if (!box.LoadFile(file)) return failed();
            if (webPage) {
                TakeCodeTypeFromPageDeclaration();
                saveScratch();
                Command8.SetEnabled(true);
            } else {
                Mod::PreviewOwnFile = 1;
            }
        } else {
            if (!box.LoadFile(file)) return failed();
            // The detection may switch the display's character set; the
            // display then shows the new text once, not the old one first.
            const platform::TextBox::RenderHold hold(Text2);
            Module1::DetectCodeType();
            if (platform::Ended()) return true;
            Mod::OriginalText = box.Text();
            saveScratch();
            // The web-source command later reads what the pane made of the file.
            WebBrowser1->Navigate(file);
            WebBrowser1->SetVisible(false);
            Text2.SetText(Q(box.Text()));
            Text2.SetVisible(true);
            Command8.SetEnabled(false);
            Command3.SetEnabled(true);
        }
    }
    // 8.
    Label9.SetVisible(WebBrowser1->Visible());
    return true;
}

void qvzh::TakeCodeTypeFromPageDeclaration() {
    // The page's own declaration decides, exactly as written.
    const std::u16string text = RichTextBox1 ? RichTextBox1->Text() : std::u16string();
    const std::size_t found = text.find(u"charset=big5");
    th::CharsetPos = found == std::u16string::npos ? 0 : static_cast<std::int32_t>(found + 1);
    const int option = th::CharsetPos > 0 ? 0 : 1;
    Option1[option].SetValue(true);
    Label2.SetCaption(Option1[option].Caption());
    Label11.SetCaption(Option1[option].Caption());
}

void qvzh::File1_Click() {
    // A running conversion or batch run owns the pane until it has written.
    if (TextWork::Running()) return;
    // 1. Clicks and keys queued before this one come first.
    platform::DoEventsNow();
    if (platform::Ended() || TextWork::Running() || !RichTextBox1) return;
    // 2-6. Failing steps are passed over.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (const std::exception&) {
        }
    };
    QString folder = File1.Path();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    const QString file = folder + File1.FileName();
    // A file that cannot be read changes nothing: the document shown, its
    // names and the working folder's scratch page all stay as they were.
    if (!CanReadDocument(file)) {
        TellUnreadable(file);
        return;
    }
    // 3. The scratch page of the folder that was current until now; a user's
    // own "bak.htm" stays.
    step([] {
        if (!th::CurrentFolder.empty()) ScratchPage::Remove(Q(th::CurrentFolder));
    });
    // 4.
    step([&] {
        RichTextBox1->SetFontSize(10);
        Text2.SetFontSize(10);
    });
    // 5, 6.
    const std::u16string folderBefore = th::CurrentFolder;
    const std::u16string fileBefore = th::CurrentFile;
    th::CurrentFolder = folder.toStdU16String();
    th::CurrentFile = file.toStdU16String();
    // 7.
    if (!LoadDocument()) {
        th::CurrentFolder = folderBefore;
        th::CurrentFile = fileBefore;
        TellUnreadable(file);
    }
}

void qvzh::Command4_Click() {
    if (TextWork::Running() || !RichTextBox1) return;
    // 1. One file to open, whatever the batch selection, Save As or the font
    // dialog left in the shared control.
    CommonDialog1.SetFlags(0);
    CommonDialog1.SetDialogTitle(QString());
    CommonDialog1.SetCancelError(false);
    if (CommonDialog1.FileName().contains(QChar(0))) CommonDialog1.SetFileName(QString());
    CommonDialog1.SetFilter(
        QStringLiteral("TEXT文件(*.txt)|*.txt|RTF文件(*.rtf)|*.rtf|HTM文件(*.htm)|*.htm|所有文件(*.*)|*.*|"));
    // 2. A cancel changes nothing.
    if (!CommonDialog1.ShowOpen()) return;
    // The dialog lets events run while it is open.
    if (platform::Ended() || TextWork::Running() || !RichTextBox1) return;
    // 3-7. A failing step ends the command; a file that cannot be read is
    // said so and changes nothing.
    try {
        const QString file = CommonDialog1.FileName();
        if (file.isEmpty()) return;
        if (!CanReadDocument(file)) {
            TellUnreadable(file);
            return;
        }
        const std::u16string originalBefore = Mod::OriginalText;
        const std::u16string folderBefore = th::CurrentFolder;
        const std::u16string fileBefore = th::CurrentFile;
        Mod::OriginalText = RichTextBox1->Text();
        th::CurrentFile = file.toStdU16String();
        QString folder = file.left(file.lastIndexOf(QLatin1Char('/')) + 1);
        if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
        th::CurrentFolder = folder.toStdU16String();
        if (!LoadDocument()) {
            Mod::OriginalText = originalBefore;
            th::CurrentFolder = folderBefore;
            th::CurrentFile = fileBefore;
            TellUnreadable(file);
        }
    } catch (const std::exception&) {
    }
}
