#pragma once
// A text box. Text is always the text as the program (or the user) set it; what
// the box shows goes through its font's character set (Charset.h): under BIG5
// (136) it shows the text's code page 936 bytes as code page 950 characters,
// under 134 or 1 the text itself. Text typed by the user under 136 is taken back
// the same way.
#include "platform/Control.h"

namespace platform {

class TextBox : public Control {
public:
    using Control::Control;

    QString Text() const;
    void SetText(const QString& text);   // raises Change when the text differs
    // What the box shows.
    QString DisplayedText() const;

    // Several lines (design setting; set it first in the design step).
    bool MultiLine() const;
    void SetMultiLine(bool multiLine);
    int ScrollBars() const;              // 0 none, 1 horizontal, 2 vertical, 3 both
    void SetScrollBars(int bars);
    bool Locked() const;                 // read-only for the user
    void SetLocked(bool locked);

    // Selection, in characters of the shown text from 0.
    int SelStart() const;
    void SetSelStart(int start);         // drops the selection, caret there
    int SelLength() const;
    void SetSelLength(int length);       // from SelStart
    QString SelText() const;
    void SetSelText(const QString& text);  // replaces the selection

    // While alive, a change of the font's character set shows the text anew
    // only when the box is next read or its text set, or at the hold's end.
    // For a command that changes the character set and then sets a new text
    // (a conversion): the old text, never to be seen, is not laid out
    // again first. Events that run meanwhile (the detector lets them) see the
    // text as it stands; a change of the character set they make shows at
    // the next read or set, or at the hold's end.
    class RenderHold {
    public:
        explicit RenderHold(TextBox& box);
        ~RenderHold();
        RenderHold(const RenderHold&) = delete;
        RenderHold& operator=(const RenderHold&) = delete;

    private:
        TextBox& box_;
    };

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    void CharsetChanged() override;

private:
    // The window when it exists (never loads the form).
    QWidget* Existing() const;
    // Shows the text now when a change of the character set waits.
    void RenderPending() const;
};

}  // namespace platform
