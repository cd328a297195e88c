#pragma once
#include <string>

// The defaults ignore their arguments on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace engine {
// What the engine needs of the main window. Every member has a harmless default,
// so the engine also runs with no window at all.
class Host {
public:
    virtual ~Host() = default;
    virtual void DoEvents() {}                                   // let pending window events run
    virtual void Beep() {}
    virtual int ProgressTrackWidth() const { return 2700; }      // qvzh.Picture2.Width, twips
    virtual int ProgressBarWidth() const { return 2715; }        // qvzh.Picture1.Width, twips
    virtual void SetProgressBarWidth(int twips) {}
    // style = buttons + icon as the classic message-box constants: 0 OK, 4 Yes/No,
    // 16 critical, 48 exclamation; returns 1 OK, 6 Yes, 7 No.
    virtual int MsgBox(const std::u16string& text, int style, const std::u16string& title) { return 1; }
    virtual std::u16string EditorText() const { return {}; }    // qvzh.RichTextBox1.Text
    virtual std::u16string EditorSelText() const { return {}; } // qvzh.RichTextBox1.SelText
    virtual std::u16string CodeTypeLabel() const { return {}; } // qvzh.Label2.Caption
    virtual void SetCodeTypeLabel(const std::u16string& caption) {}
    virtual void SetCodeTypeCopyLabel(const std::u16string& caption) {}  // qvzh.Label11.Caption
    virtual void SelectCodeTypeOption(int index) {}              // qvzh.Option1(index).Value = True

    // Whether nothing that can run while this host lets events run may change
    // `text` (the variable a converter was handed) before the converter
    // returns. Then the converter reads the text where it stands instead of
    // keeping a copy of it. The default cannot tell and says no.
    virtual bool HoldsStill(const std::u16string& text) const { return false; }

    // Where a host keeps the number of DoEvents calls to come that will
    // certainly do nothing but count themselves off (events are not due yet),
    // or nullptr. The converters take such calls off the count instead of
    // making them, which costs no call at all; a host that wants to see every
    // call keeps nullptr.
    int* QuietCalls() const { return quietCalls_; }

protected:
    void SetQuietCalls(int* count) { quietCalls_ = count; }

private:
    int* quietCalls_ = nullptr;
};
void SetHost(Host* host);   // nullptr puts the default back

namespace detail {
extern Host* currentHost;
}
// Inline: the converters ask for the host at every step, and a handler served
// inside DoEvents may install another one.
inline Host& CurrentHost() { return *detail::currentHost; }

// One "let events run" step of a converter: a call its host counts as quiet
// is only taken off the count.
inline void StepEvents() {
    Host& host = CurrentHost();
    int* quiet = host.QuietCalls();
    if (quiet && *quiet > 0) {
        --*quiet;
        return;
    }
    host.DoEvents();
}

// Whether the harmless default is installed: then no DoEvents call can run
// anything, so nothing can change a converter's input while it works.
bool DefaultHostInstalled();
}

#pragma GCC diagnostic pop
