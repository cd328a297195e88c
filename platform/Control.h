#pragma once
// The common part of every control of a form: its window, its place and size
// in twips, the common properties and the mouse and keyboard events.
//
// A control object is a member of its form and lives as long as the form
// object; its window exists only while the form is loaded. The form's design
// step (Form::CreateControls) creates the windows; unloading the form destroys
// them with everything they held (text, list entries, place, colours), so the
// next load starts again from the design. The event members (Click,
// MouseDown, ...) belong to the object and survive unloading: a form wires them
// once, in its constructor.
//
// Touching a property of a control whose form is not loaded loads the form
// first (its design step and Form_Load run), as referring to a closed window's
// control reopens it. Properties of a control that its form's design step never
// created read as empty/zero and ignore writes.
//
// Stacking order: create the controls of one container in the design's order,
// front to back; each control created goes behind those created before it.
#include <functional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/Color.h"

namespace platform {

class Form;
class Control;

// Mouse buttons (the events' Button) and shift keys (their Shift).
inline constexpr int vbLeftButton = 1;
inline constexpr int vbRightButton = 2;
inline constexpr int vbMiddleButton = 4;
inline constexpr int vbShiftMask = 1;
inline constexpr int vbCtrlMask = 2;
inline constexpr int vbAltMask = 4;

// Where a control is placed: on a form's own surface or inside a container
// control (a Frame or a PictureBox).
class ControlParent {
public:
    ControlParent(Form& form) : form_(&form) {}          // NOLINT: implicit on purpose
    ControlParent(Control& container) : container_(&container) {}  // NOLINT
    // The window controls go into; loads the form when needed.
    QWidget* Widget() const;
    Form* OwnerForm() const;

private:
    Form* form_ = nullptr;
    Control* container_ = nullptr;
};

namespace detail {
class ControlHook;
}

class Control {
public:
    // `form` is the form whose member this control is (`Label Label4{this};`).
    explicit Control(Form* form);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Design step: creates the control's window in `parent` at left, top with
    // width x height, all in twips. Called again while the window exists, it
    // only moves and sizes it.
    void Create(ControlParent parent, int left, int top, int width, int height);

    Form* ParentForm() const { return form_; }
    // Whether the control's window exists (its form is loaded and created it).
    bool Exists() const { return widget_ != nullptr; }
    // The control's window, loading the form when needed; nullptr when the
    // design step does not create this control.
    QWidget* widget() const;

    // Place and size in twips, relative to the container.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int twips);
    void SetTop(int twips);
    void SetWidth(int twips);
    void SetHeight(int twips);
    // Left and top; width and height too when not negative.
    void Move(int left, int top, int width = -1, int height = -1);

    bool Visible() const;   // the control's own setting, whatever its form shows
    void SetVisible(bool visible);
    bool Enabled() const;   // the control's own setting
    void SetEnabled(bool enabled);
    QString ToolTipText() const;
    void SetToolTipText(const QString& text);

    OleColor ForeColor() const;
    void SetForeColor(OleColor color);
    OleColor BackColor() const;
    void SetBackColor(OleColor color);

    // Font. Chinese font names ("宋体", "MingLiU", ...) are drawn with an
    // installed CJK font (see InitApplication). FontCharset is the character
    // set of the font: 134 GB2312, 136 BIG5, 1 default, 0 ANSI. Controls that
    // show text (labels, buttons, text boxes, frames, option buttons, check
    // boxes) draw their text through it: under 136 the code page 936 bytes of
    // the text are shown as code page 950 characters; otherwise the text shows
    // as it is. Caption and Text always give back the text as it was set.
    QString FontName() const;
    void SetFontName(const QString& name);
    double FontSize() const;   // points, e.g. 9.75
    void SetFontSize(double points);
    bool FontBold() const;
    void SetFontBold(bool bold);
    bool FontItalic() const;
    void SetFontItalic(bool italic);
    bool FontUnderline() const;
    void SetFontUnderline(bool underline);
    int FontCharset() const;
    void SetFontCharset(int charset);
    // Name, size and character set in one step.
    void SetFont(const QString& name, double points, int charset = 134);

    void SetFocus();
    // 0 brings the control in front of its siblings, 1 sends it behind them.
    void ZOrder(int position = 0);
    void Refresh();

    // Events, in the design's words. X and Y are in twips from the control's
    // top-left corner (of its client area for lists); Button 1 left, 2 right,
    // 4 middle; Shift 1 shift, 2 ctrl, 4 alt. Every mouse event is the
    // control's own: a press on a control never reaches the form behind it.
    std::function<void()> Click;      // left press and release on the control
    std::function<void()> DblClick;
    std::function<void()> Change;     // the control's value or text changed
    std::function<void(int Button, int Shift, float X, float Y)> MouseDown;
    std::function<void(int Button, int Shift, float X, float Y)> MouseMove;
    std::function<void(int Button, int Shift, float X, float Y)> MouseUp;
    // A character typed: KeyAscii is its code (13 Enter, 8 Backspace, 27 Esc,
    // else the character's UTF-16 code). Setting it to 0 drops the key.
    std::function<void(int& KeyAscii)> KeyPress;

    // Fires the events; the windows call these, and tests may too.
    void RaiseClick();
    void RaiseDblClick();
    void RaiseChange();
    void RaiseMouseDown(int button, int shift, float x, float y);
    void RaiseMouseMove(int button, int shift, float x, float y);
    void RaiseMouseUp(int button, int shift, float x, float y);
    // Returns the key code after the handler (0: dropped).
    int RaiseKeyPress(int keyAscii);

    // The form calls this when it unloads: the window goes (deleted once
    // control returns to the event loop) and the control forgets it.
    void Detach();

protected:
    // Makes the kind's window in `parent`. The window must derive from
    // detail::ControlHook (see ControlWidget.h) so that the control gets its
    // mouse and key events.
    virtual QWidget* MakeWidget(QWidget* parent) = 0;
    // Called after the window was made and placed (set design defaults).
    virtual void AfterCreate() {}
    // Called when the control forgets its window (reset object-side state).
    virtual void OnDetach() {}
    // Redraws text that depends on the font's character set.
    virtual void CharsetChanged() {}
    // Shows the fore colour just set: by default the window's text colours,
    // which the controls inside it take over unless they set their own.
    virtual void ApplyForeColor(const QColor& color);
    // The hook of the current window, or nullptr.
    detail::ControlHook* hook() const;
    // Puts `replacement` (made by the kind, same parent) in the place of the
    // current window: same place, size, stacking, colours, font, tooltip,
    // visibility and enabled state; the old window goes.
    void ReplaceWidget(QWidget* replacement);

private:
    void ApplyGeometry();

    Form* form_ = nullptr;
    QPointer<QWidget> widget_;
};

}  // namespace platform
