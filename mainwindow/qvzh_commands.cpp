// The command buttons: Save As, restore, detect by hand, help, the product's
// web page, exit, and the doors to the about box, the batch selection and the
// web-page import.
#include <algorithm>
#include <exception>

#include <QFileInfo>

#include "engine/Mod.h"
#include "engine/Module1.h"
#include "engine/th.h"
#include "mainwindow/ScratchPage.h"
#include "mainwindow/TextWork.h"
#include "mainwindow/qvzh.h"
#include "platform/Dialogs.h"
#include "platform/DoEvents.h"
#include "platform/System.h"
#include "platform/Step.h"

namespace {

constexpr char16_t kHelpFileName[] = u"Qorvela3.0使用说明.chm";
constexpr char16_t kWebPage[] = u"https://www.qorvela.example/";
constexpr char16_t kSaveAsFilter[] =
    u"TEXT文件(*.txt)|*.txt|RTF文件(*.rtf)|*.rtf|HTM文件(*.htm)|*.htm|所有文件(*.*)|*.*|";

QString Q(const char16_t* s) { return QString::fromUtf16(s); }

// The last three characters of a path, upper-cased.
QString Ending(const QString& path) { return path.right(3).toUpper(); }

bool IsWebPageName(const QString& path) {
    const QString ending = Ending(path);
    return ending == QLatin1String("HTM") || ending == QLatin1String("TML");
}

using platform::Step;

// The name the dialog returned without its extension: a "." among the last
// five characters, looked for from the end, cuts it off there. The search
// stops at a folder separator, so a dot in a folder's name (my.d/b) never
// moves the file into another folder.
QString WithoutShortExtension(const QString& name) {
    const qsizetype stop = std::max<qsizetype>(0, name.size() - 5);
    for (qsizetype i = name.size() - 1; i >= stop; --i) {
        if (name[i] == QLatin1Char('/')) break;
        if (name[i] == QLatin1Char('.')) return name.left(i);
    }
    return name;
}

}  // namespace

QString qvzh::HelpFilePath(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder + Q(kHelpFileName)
                                             : folder + QLatin1Char('/') + Q(kHelpFileName);
}

QString qvzh::WebPageAddress() { return Q(kWebPage); }

void qvzh::Command1_Click(int Index) {
    platform::Beep();
    platform::DoEventsNow();
    // The window may have been closed while the events ran.
    if (platform::Ended() || !IsLoaded()) return;
    switch (Index) {
    case 0:
        ShowAboutBox();
        break;
    case 1:
        SaveEditorTextAs();
        break;
    case 3:
        RestoreOriginalText();
        break;
    case 4:
        Unload();
        break;
    case 5:
        // Whatever the desktop does with the file is all the user sees.
        Step([] { platform::ShellOpen(HelpFilePath(platform::ProgramFolder())); });
        Step([&] { RichTextBox1->SetFocus(); });
        break;
    case 6:
        Step([&] { CloseAboutBox(); });
        Step([] { Module1::DetectCodeType(); });
        Step([&] { RichTextBox1->SetFocus(); });
        platform::Beep();
        break;
    case 7:
        Step([] { platform::ShellOpen(WebPageAddress()); });
        break;
    case 8:
        SelectBatchFiles();
        break;
    case 9:
        platform::DoEventsNow();
        if (platform::Ended() || !IsLoaded()) return;
        Mod::OriginalText = RichTextBox1->Text();
        ShowImportWindow();
        break;
    default:
        break;
    }
}

// Save As: the editor text under a name the user picks, as plain text or, for
// the RTF filter, as RTF. Every step runs even if an earlier one failed.
void qvzh::SaveEditorTextAs() {
    Step([&] { CloseAboutBox(); });
    const std::u16string savedBefore = th::SaveAsName;
    const QString offered = QString::fromStdU16String(th::SaveAsName);
    CommonDialog1.SetFileName(offered);
    const QString ending = Ending(offered);
    int filterIndex = 4;
    if (ending == QLatin1String("TXT"))
        filterIndex = 1;
    else if (ending == QLatin1String("RTF"))
        filterIndex = 2;
    else if (IsWebPageName(offered))
        filterIndex = 3;
    CommonDialog1.SetFilterIndex(filterIndex);
    CommonDialog1.SetFilter(Q(kSaveAsFilter));
    // The shared dialog may still carry what the batch selection or the font
    // dialog set for themselves: a title, several files, font options, a
    // cancel reported as an error. None of it belongs to Save As.
    CommonDialog1.SetDialogTitle(QString());
    CommonDialog1.SetFlags(0);
    CommonDialog1.SetCancelError(false);
    if (!CommonDialog1.ShowSave()) return;

    const QString picked = CommonDialog1.FileName();
    const QString stem = WithoutShortExtension(picked);
    const int chosenFilter = CommonDialog1.FilterIndex();
    QString target;
    switch (chosenFilter) {
    case 1:
        target = stem + QStringLiteral(".txt");
        break;
    case 2:
        target = stem + QStringLiteral(".rtf");
        break;
    case 3:
        target = stem + QStringLiteral(".htm");
        break;
    default:
        target = picked;
        break;
    }
    th::SaveAsName = target.toStdU16String();
    CommonDialog1.SetFileName(target);

    // Nothing the user keeps is replaced unasked: the file picked, or the one
    // the extension rule turned the name into, is asked about once, here.
    // Enter alone keeps the file.
    auto keepName = [&] {
        th::SaveAsName = savedBefore;
        CommonDialog1.SetFileName(QString::fromStdU16String(savedBefore));
    };
    const QFileInfo info(target);
    // Only a plain file is written or replaced: a pipe would hold the program
    // until someone read it, a device or a folder is no document, and a link
    // that leads nowhere would write somewhere the user never picked.
    const bool writable = info.exists() ? info.isFile() : !info.isSymLink();
    if (writable && info.exists()) {
        const QString prompt = target + QStringLiteral("\r\n文件已存在，要替换它吗？");
        if (platform::MsgBox(prompt, platform::vbYesNo + platform::vbExclamation + platform::vbDefaultButton2,
                             QStringLiteral("提示")) != platform::vbYes) {
            keepName();
            Step([&] { RichTextBox1->SetFocus(); });
            return;
        }
    }
    // The text is written beside the file and takes its place only when
    // all of it was written, so a failed save leaves an existing file whole.
    bool saved = false;
    if (writable && !platform::Ended()) {
        Step([&] {
            saved = RichTextBox1->SaveFile(target, chosenFilter == 2 ? platform::RichTextBox::rtfRTF
                                                                     : platform::RichTextBox::rtfText);
        });
    }
    if (!saved && !platform::Ended()) {
        keepName();
        platform::MsgBox(target + QStringLiteral("\r\n文件未能保存！"), platform::vbOKOnly | platform::vbExclamation,
                         QStringLiteral("提示"));
    }
    if (platform::Ended()) return;
    Step([&] { RichTextBox1->SetFocus(); });
}

// Puts the text from before the last text-replacing action back into the
// editing pane and the simulated display. Set aside while a conversion or a
// batch run holds the text.
void qvzh::RestoreOriginalText() {
    if (TextWork::Running() || platform::Ended()) return;
    Step([&] {
        RichTextBox1->SetText(std::u16string());
        Text2.SetText(QString());
        RichTextBox1->SetText(Mod::OriginalText);
        Text2.SetText(QString::fromStdU16String(Mod::OriginalText));
    });
    Step([] { Module1::DetectCodeType(); });
    if (IsWebPageName(QString::fromStdU16String(th::CurrentFile))) {
        // The restored page becomes the scratch page, which later conversions
        // and previews work on.
        Step([&] {
            th::CurrentFile = ScratchPage::Path().toStdU16String();
            ScratchPage::Save(*RichTextBox1);
        });
        Step([&] {
            WebBrowser1->SetVisible(false);
            Text2.SetVisible(true);
        });
        const std::u16string text = RichTextBox1->Text();
        const std::size_t at = text.find(u"charset=big5");
        th::CharsetPos = at == std::u16string::npos ? 0 : static_cast<std::int32_t>(at + 1);
        const int option = th::CharsetPos > 0 ? 0 : 1;
        Step([&] {
            Option1[option].SetValue(true);
            Label2.SetCaption(Option1[option].Caption());
            Label11.SetCaption(Option1[option].Caption());
        });
    }
    Step([&] { RichTextBox1->SetFocus(); });
}
