#include "mainwindow/MainHost.h"

#include "engine/Mod.h"
#include "mainwindow/TextWork.h"
#include "mainwindow/qvzh.h"
#include "platform/Dialogs.h"
#include "platform/DoEvents.h"
#include "platform/System.h"

namespace {
QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }
}  // namespace

// The converters let events run once per byte; the platform's DoEvents only
// runs the loop when a few milliseconds have passed, and until it next looks
// at the clock a call does nothing but count itself off its countdown. The
// converters count those calls off the same countdown themselves.
MainHost::MainHost(qvzh& form) : form_(form) { SetQuietCalls(&platform::detail::callsBeforeClock); }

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

// The window hands its converters Mod::TextToConvert, and only the
// conversion and the batch run write that variable, each of them after
// checking that no other piece of text work runs and while holding its own
// TextWork. So while text work runs, no handler served inside the converter's
// DoEvents calls writes it, and the converter need not copy it. Any other
// text, or the same one outside text work, may change.
bool MainHost::HoldsStill(const std::u16string& text) const {
    return &text == &Mod::TextToConvert && TextWork::Running();
}
