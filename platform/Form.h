#pragma once
// A form: one of the program's windows. Each form class has one instance per
// run (FormInstance), created on first use; the first creation runs
// Form_Initialize. Loading makes the window (frameless, at the form's place and
// size in twips), runs the design step CreateControls and then Form_Load.
// Unloading runs Form_Unload(Cancel) and, unless it cancels, destroys the
// window with all its controls; the form object and its form-level variables
// stay, and the next Show or Load makes the window afresh and runs Form_Load
// again.
//
//   class qvgy : public platform::Form {
//   public:
//       qvgy() : Form("qvgy") { Label15.MouseUp = [this](int, int, float, float) { Unload(); }; }
//       platform::Label Label15{this};
//   protected:
//       void CreateControls() override { SetSize(6195, 4245); Label15.Create(*this, 5565, 60, 285, 315); }
//       void Form_Load() override { ... }
//   };
//   FormInstance<qvgy>().Show();
#include <functional>
#include <optional>
#include <vector>

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/Color.h"
#include "platform/Picture.h"

namespace platform {

class Control;

class Form {
public:
    explicit Form(QString name);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const QString& Name() const { return name_; }

    // ---- Lifecycle -------------------------------------------------------
    // Runs Form_Initialize the first time only (FormInstance does it on
    // creation; Load does it when nobody did).
    void Initialize();
    // Loads the form when it is not loaded: window, CreateControls, Form_Load.
    void Load();
    // Loads when needed, makes the window visible and brings it forward.
    void Show();
    // Makes the window invisible; the form stays loaded.
    void Hide();
    // Runs Form_Unload(Cancel); unless it set Cancel, the controls and the
    // window go and the form leaves the list of loaded forms. Returns whether
    // the form is unloaded afterwards. Unloading a form that is not loaded
    // does nothing. Safe to call from the form's own event handlers: the
    // window is hidden at once and deleted when control returns to the loop.
    bool Unload();
    // Loaded (also while its design step and Form_Load run, and during
    // Form_Unload).
    bool IsLoaded() const { return state_ != State::Unloaded; }
    // The loaded forms, in the order they were loaded (oldest first).
    static std::vector<Form*> Forms();

    // ---- Window ----------------------------------------------------------
    // The form's window; loads the form when needed.
    QWidget* window();
    QString Caption() const;
    void SetCaption(const QString& caption);
    // Place and size in twips (on the screen).
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int twips);
    void SetTop(int twips);
    void SetWidth(int twips);
    void SetHeight(int twips);
    void SetSize(int width, int height);
    void Move(int left, int top, int width = -1, int height = -1);
    // The window's inner size in twips (the whole window: forms have no frame).
    int ScaleWidth() const { return Width(); }
    int ScaleHeight() const { return Height(); }
    bool Visible() const;
    void SetVisible(bool visible);
    // 0 normal, 1 minimised, 2 maximised.
    int WindowState() const;
    void SetWindowState(int state);

    OleColor BackColor() const;
    void SetBackColor(OleColor color);
    // Background picture, drawn at the top-left corner at its own size.
    platform::Picture Picture() const;
    void SetPicture(const platform::Picture& picture);
    void SetIcon(const platform::Picture& icon);
    // The form's font: the font its controls start with.
    void SetFont(const QString& name, double points, int charset = 134);

    // Design settings, set in CreateControls. BorderStyle 0: no border (the
    // default); 3: a fixed dialog border drawn around the surface, still no
    // title bar. ShowInTaskbar: whether the window has a taskbar entry
    // (default true).
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    bool ShowInTaskbar() const { return showInTaskbar_; }
    void SetShowInTaskbar(bool show);
    // Design setting: a window that never takes the keyboard focus (a pop-up
    // menu). Showing it, or clicking on it, leaves the active window active,
    // so keys keep going where they went. Default true.
    bool TakesFocus() const { return takesFocus_; }
    void SetTakesFocus(bool takes);

    // The window's outline: the polygon through `points` (pixels from the
    // window's top-left corner, closed back to the first point, even-odd
    // fill). Only the inside is drawn and takes the mouse. The points are
    // pixels whatever the display's scaling. Set on a loaded form, it lasts
    // until the form unloads; set before the form is loaded (in
    // Form_Initialize), it does not load the form and shapes the window at
    // every load.
    void SetOutline(const std::vector<QPoint>& points);
    // The outline set, empty when none.
    const std::vector<QPoint>& Outline() const { return outline_; }

    // Moves the window with the mouse while the button that was just pressed
    // is held (whichever button it is), as a press on a title bar would: the
    // window manager's move for the left button, the form's own for others.
    // A press whose button the window system already reports up (it waited
    // while the program was busy) moves nothing: it was a click.
    void StartDrag();
    // Keeps the window above every window that is not kept on top; place and
    // size unchanged. Lasts until the form unloads.
    void StayOnTop();
    bool IsOnTop() const { return onTop_; }

    // Gives the window the keyboard focus.
    void SetFocus();

    // ---- Test hooks --------------------------------------------------------
    // While set, StartDrag calls this instead of moving the window.
    static void SetDragHook(std::function<void(Form&)> hook);
    // While set, StartDrag asks this instead of the window system to start
    // its move (true: the system moves the window).
    static void SetSystemMoveHook(std::function<bool(QWindow&)> hook);
    // While set, StartDrag asks this instead of the window system which mouse
    // buttons are held at that moment (nothing: the system cannot tell).
    static void SetHeldButtonsHook(std::function<std::optional<Qt::MouseButtons>()> hook);

protected:
    // The design step: size, caption, colours, design settings and every
    // control with its design properties, front to back.
    virtual void CreateControls() {}
    virtual void Form_Initialize() {}
    virtual void Form_Load() {}
    // Set Cancel to non-zero to keep the form loaded.
    virtual void Form_Unload(int& Cancel) { (void)Cancel; }
    // Mouse events of the window's own surface (where no control lies); X, Y
    // in twips from the window's top-left corner.
    virtual void Form_MouseDown(int Button, int Shift, float X, float Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
    virtual void Form_MouseMove(int Button, int Shift, float X, float Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
    virtual void Form_MouseUp(int Button, int Shift, float X, float Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
    virtual void Form_Click() {}

private:
    friend class Control;
    friend class FormWindow;
    enum class State { Unloaded, Loading, Loaded, Unloading };

    void Register(Control* control);
    void Unregister(Control* control);
    void ApplyWindowFlags();
    void ApplyGeometry();
    void ManualDragMove(const QPoint& globalPos);
    void EndManualDrag();

    QString name_;
    State state_ = State::Unloaded;
    bool initialized_ = false;
    std::vector<Control*> controls_;
    QPointer<QWidget> window_;
    // Window settings of the current load (reset on unload).
    int left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
    int borderStyle_ = 0;
    bool showInTaskbar_ = true;
    bool takesFocus_ = true;
    bool onTop_ = false;
    std::vector<QPoint> outline_;
    std::vector<QPoint> initialOutline_;   // set before loading: every load
    // Manual drag (no window manager to move the window).
    bool dragging_ = false;
    QPoint dragOffset_;
};

// The one instance of form class F, created (and initialised) on first use. It
// lives until the process ends.
template <class F>
F& FormInstance() {
    static F* instance = [] {
        auto* form = new F();
        form->Initialize();
        return form;
    }();
    return *instance;
}

// Ends the program: unloads nothing more and leaves the event loop at once.
// Code that was running when the end came (a handler that let events run, a
// converter's loop) still runs out, but the program is over for it: no form
// loads again, so touching a closed form's control no longer reopens its
// window, and DoEvents serves no further event.
void End();
// Whether End has been called.
bool Ended();
// Tests may replace what End does to the process with SetEndHook; End still
// marks the program as ended. ResetEnd lets a test go on after an end.
void SetEndHook(std::function<void()> hook);
void ResetEnd();

}  // namespace platform
