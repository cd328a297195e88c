#include "mainwindow/MainHost.h"

#include "mainwindow/qvzh.h"
#include "platform/Dialogs.h"
#include "platform/DoEvents.h"
#include "platform/System.h"

namespace {
QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }
}  // namespace

// The converters call this once per byte; the platform's DoEvents only runs
// the loop when a few milliseconds have passed.
void MainHost::DoEvents() { platform::DoEvents(); }

void MainHost::Beep() { platform::Beep(); }

int MainHost::ProgressTrackWidth() const { return form_.Picture2.Width(); }

int MainHost::ProgressBarWidth() const { return form_.Picture1.Width(); }

void MainHost::SetProgressBarWidth(int twips) { form_.Picture1.SetWidth(twips); }

int MainHost::MsgBox(const std::u16string& text, int style, const std::u16string& title) {
    return platform::MsgBox(Q(text), style, Q(title));
}

std::u16string MainHost::EditorText() const {
    return form_.RichTextBox1 ? form_.RichTextBox1->Text() : std::u16string();
}

std::u16string MainHost::EditorSelText() const {
    return form_.RichTextBox1 ? form_.RichTextBox1->SelText() : std::u16string();
}

std::u16string MainHost::CodeTypeLabel() const { return form_.Label2.Caption().toStdU16String(); }

void MainHost::SetCodeTypeLabel(const std::u16string& caption) { form_.Label2.SetCaption(Q(caption)); }

void MainHost::SetCodeTypeCopyLabel(const std::u16string& caption) { form_.Label11.SetCaption(Q(caption)); }

// Choosing the option runs qvzh.Option1_Click, which sets the simulated
// display's font for the code type.
void MainHost::SelectCodeTypeOption(int index) {
    if (form_.Option1.Contains(index)) form_.Option1[index].SetValue(true);
}
