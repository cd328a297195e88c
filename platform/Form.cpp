#include "platform/Form.h"

#include <algorithm>
#include <exception>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QWindow>
#include <qdrawutil.h>

#include "platform/Control.h"
#include "platform/ControlWidget.h"
#include "platform/Twips.h"

#if defined(QORVELA_HAVE_XCB) && QT_CONFIG(xcb)
#define QORVELA_ASK_X11 1
#include <cstdlib>

#include <xcb/xcb.h>
#endif

namespace platform {

namespace {

std::vector<Form*>& LoadedForms() {
    static std::vector<Form*> forms;
    return forms;
}

std::function<void(Form&)>& DragHook() {
    static std::function<void(Form&)> hook;
    return hook;
}

std::function<bool(QWindow&)>& SystemMoveHook() {
    static std::function<bool(QWindow&)> hook;
    return hook;
}

std::function<std::optional<Qt::MouseButtons>()>& HeldButtonsHook() {
    static std::function<std::optional<Qt::MouseButtons>()> hook;
    return hook;
}

// The mouse buttons the window system holds down at this moment (not as the
// queued events tell it), or nothing where it cannot say.
std::optional<Qt::MouseButtons> SystemHeldButtons() {
#ifdef QORVELA_ASK_X11
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), &error);
    std::free(error);
    if (!reply) return std::nullopt;
    const uint16_t mask = reply->mask;
    std::free(reply);
    Qt::MouseButtons held;
    if (mask & XCB_KEY_BUT_MASK_BUTTON_1) held |= Qt::LeftButton;
    if (mask & XCB_KEY_BUT_MASK_BUTTON_2) held |= Qt::MiddleButton;
    if (mask & XCB_KEY_BUT_MASK_BUTTON_3) held |= Qt::RightButton;
    return held;
#else
    return std::nullopt;
#endif
}

std::optional<Qt::MouseButtons> HeldButtons() {
    return HeldButtonsHook() ? HeldButtonsHook()() : SystemHeldButtons();
}

std::function<void()>& EndHook() {
    static std::function<void()> hook;
    return hook;
}

bool g_ended = false;

template <class F>
void Guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        qWarning("%s failed: %s", what, e.what());
    } catch (...) {
        qWarning("%s failed", what);
    }
}

float Twips(double pixels) { return static_cast<float>(pixels * kTwipsPerPixel); }

}  // namespace

// The form's window: draws the background colour and picture (and the dialog
// border), passes its own surface's mouse events to the form, and turns the
// system's close command into an unload.
class FormWindow : public QWidget {
public:
    FormWindow(Form* form) : form_(form) {
        setMouseTracking(true);
        setAutoFillBackground(true);
    }
    Form* form_;
    Picture picture;
    OleColor backColor = vbButtonFace;

    void Forget() { form_ = nullptr; }
    static void DragMove(Form* form, const QPoint& globalPos) { form->ManualDragMove(globalPos); }
    static void DragEnd(Form* form) { form->EndManualDrag(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!picture.IsNull()) p.drawPixmap(0, 0, picture.Pixmap());
        if (form_ && form_->borderStyle_ == 3) qDrawWinPanel(&p, rect(), palette(), false);
    }

    // Only presses on the surface itself belong to the form; a press that a
    // child window passed up was meant for that child.
    bool OwnSurface(QMouseEvent* e) const { return form_ && childAt(e->position().toPoint()) == nullptr; }

    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        if (!OwnSurface(e)) return;
        detail::SetLastPress(e->globalPosition().toPoint(), e->button());
        Form* f = form_;
        Guarded("Form_MouseDown", [&] {
            f->Form_MouseDown(detail::ButtonOf(e->button()), detail::ShiftOf(e->modifiers()), Twips(e->position().x()),
                              Twips(e->position().y()));
        });
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
    void mouseMoveEvent(QMouseEvent* e) override {
        e->accept();
        if (!OwnSurface(e)) return;
        Form* f = form_;
        Guarded("Form_MouseMove", [&] {
            f->Form_MouseMove(detail::ButtonsOf(e->buttons()), detail::ShiftOf(e->modifiers()), Twips(e->position().x()),
                              Twips(e->position().y()));
        });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        if (!OwnSurface(e)) return;
        Form* f = form_;
        Guarded("Form_MouseUp", [&] {
            f->Form_MouseUp(detail::ButtonOf(e->button()), detail::ShiftOf(e->modifiers()), Twips(e->position().x()),
                            Twips(e->position().y()));
        });
        if (e->button() == Qt::LeftButton && form_ && rect().contains(e->position().toPoint()))
            Guarded("Form_Click", [&] { form_->Form_Click(); });
    }
    void closeEvent(QCloseEvent* e) override {
        // The system's close command unloads the form; Form_Unload may refuse.
        e->ignore();
        if (form_) form_->Unload();
    }

};

namespace {

// Moves a form's window with the mouse while a button is held, where the
// window system offers no move of its own.
class ManualDrag : public QObject {
public:
    explicit ManualDrag(Form* form) : form_(form) {}
    Form* form_;

protected:
    bool eventFilter(QObject*, QEvent* event) override;
};

ManualDrag* g_manualDrag = nullptr;

}  // namespace

bool ManualDrag::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->buttons() == Qt::NoButton) {
            FormWindow::DragEnd(form_);
            return false;
        }
        FormWindow::DragMove(form_, e->globalPosition().toPoint());
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        FormWindow::DragMove(form_, e->globalPosition().toPoint());
        if (e->buttons() == Qt::NoButton) FormWindow::DragEnd(form_);
        return true;
    }
    return false;
}

// ---- Form ------------------------------------------------------------------

Form::Form(QString name) : name_(std::move(name)) {}

Form::~Form() {
    EndManualDrag();
    auto& forms = LoadedForms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    for (Control* c : controls_) c->Detach();
    if (window_) {
        static_cast<FormWindow*>(window_.data())->Forget();
        delete window_.data();
    }
}

void Form::Register(Control* control) { controls_.push_back(control); }

void Form::Unregister(Control* control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

std::vector<Form*> Form::Forms() { return LoadedForms(); }

void Form::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    Guarded("Form_Initialize", [&] { Form_Initialize(); });
}

void Form::Load() {
    if (state_ != State::Unloaded) return;
    // After the end nothing opens again.
    if (g_ended) return;
    Initialize();
    // Form_Initialize may have touched the window or a control, which loads.
    if (state_ != State::Unloaded) return;
    state_ = State::Loading;
    auto* w = new FormWindow(this);
    w->setWindowTitle(name_);
    window_ = w;
    ApplyWindowFlags();
    ApplyGeometry();
    if (!initialOutline_.empty()) SetOutline(initialOutline_);
    LoadedForms().push_back(this);
    Guarded("design step", [&] { CreateControls(); });
    Guarded("Form_Load", [&] { Form_Load(); });
    if (state_ == State::Loading) state_ = State::Loaded;
}

void Form::Show() {
    Load();
    if (!window_) return;
    // A window that takes no focus hands the activation straight back, on
    // window systems that activate whatever is shown.
    QWidget* active = takesFocus_ ? nullptr : QApplication::activeWindow();
    window_->show();
    window_->raise();
    if (takesFocus_)
        window_->activateWindow();
    else if (active && active != window_)
        active->activateWindow();
}

void Form::Hide() {
    if (window_) window_->hide();
}

bool Form::Unload() {
    if (state_ != State::Loaded && state_ != State::Loading) return state_ == State::Unloaded;
    const State before = state_;
    state_ = State::Unloading;
    int cancel = 0;
    Guarded("Form_Unload", [&] { Form_Unload(cancel); });
    if (cancel != 0) {
        state_ = before;
        return false;
    }
    EndManualDrag();
    for (Control* c : controls_) c->Detach();
    auto& forms = LoadedForms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (window_) {
        // The window may be in the middle of delivering the event that led
        // here: hide it now, delete it once control is back in the loop.
        auto* w = static_cast<FormWindow*>(window_.data());
        w->Forget();
        w->hide();
        w->deleteLater();
        window_ = nullptr;
    }
    // What the window held goes with it; the next load starts from the design.
    left_ = top_ = 0;
    width_ = 4800;
    height_ = 3600;
    borderStyle_ = 0;
    showInTaskbar_ = true;
    takesFocus_ = true;
    onTop_ = false;
    outline_.clear();
    state_ = State::Unloaded;
    return true;
}

QWidget* Form::window() {
    if (state_ == State::Unloaded) Load();
    return window_;
}

namespace {
// Reading a property of a closed form opens it, as touching a control does.
QWidget* Loaded(const Form* form) { return const_cast<Form*>(form)->window(); }
}  // namespace

QString Form::Caption() const {
    QWidget* w = Loaded(this);
    return w ? w->windowTitle() : QString();
}
void Form::SetCaption(const QString& caption) {
    if (QWidget* w = window()) w->setWindowTitle(caption);
}

int Form::Left() const {
    QWidget* w = Loaded(this);
    if (!w) return left_;
    // The twips as set while the window stays where they put it; a window
    // the user moved reports where it is now.
    return w->x() == TwipsToPixels(left_) ? left_ : PixelsToTwips(w->x());
}
int Form::Top() const {
    QWidget* w = Loaded(this);
    if (!w) return top_;
    return w->y() == TwipsToPixels(top_) ? top_ : PixelsToTwips(w->y());
}
int Form::Width() const {
    Loaded(this);
    return width_;
}
int Form::Height() const {
    Loaded(this);
    return height_;
}

void Form::SetLeft(int twips) { Move(twips, Top()); }
void Form::SetTop(int twips) { Move(Left(), twips); }
void Form::SetWidth(int twips) { Move(Left(), Top(), twips, Height()); }
void Form::SetHeight(int twips) { Move(Left(), Top(), Width(), twips); }
void Form::SetSize(int width, int height) { Move(Left(), Top(), width, height); }

void Form::Move(int left, int top, int width, int height) {
    window();
    left_ = left;
    top_ = top;
    if (width >= 0) width_ = width;
    if (height >= 0) height_ = height;
    ApplyGeometry();
}

void Form::ApplyGeometry() {
    if (!window_) return;
    window_->move(TwipsToPixels(left_), TwipsToPixels(top_));
    window_->resize(std::max(1, TwipsToPixels(width_)), std::max(1, TwipsToPixels(height_)));
}

bool Form::Visible() const {
    QWidget* w = Loaded(this);
    return w && w->isVisible();
}
void Form::SetVisible(bool visible) {
    if (visible)
        Show();
    else
        Hide();
}

int Form::WindowState() const {
    QWidget* w = Loaded(this);
    if (!w) return 0;
    if (w->windowState() & Qt::WindowMinimized) return 1;
    if (w->windowState() & Qt::WindowMaximized) return 2;
    return 0;
}
void Form::SetWindowState(int state) {
    QWidget* w = window();
    if (!w) return;
    switch (state) {
    case 1: w->showMinimized(); break;
    case 2: w->showMaximized(); break;
    default: w->showNormal(); break;
    }
}

OleColor Form::BackColor() const {
    auto* w = static_cast<FormWindow*>(Loaded(this));
    return w ? w->backColor : 0;
}
void Form::SetBackColor(OleColor color) {
    auto* w = static_cast<FormWindow*>(window());
    if (!w) return;
    w->backColor = color;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    w->setPalette(p);
    w->update();
}

Picture Form::Picture() const {
    auto* w = static_cast<FormWindow*>(Loaded(this));
    return w ? w->picture : platform::Picture();
}
void Form::SetPicture(const platform::Picture& picture) {
    auto* w = static_cast<FormWindow*>(window());
    if (!w) return;
    w->picture = picture;
    w->update();
}

void Form::SetIcon(const platform::Picture& icon) {
    if (QWidget* w = window(); w && !icon.IsNull()) w->setWindowIcon(QIcon(icon.Pixmap()));
}

void Form::SetFont(const QString& name, double points, int charset) {
    (void)charset;   // the form's own surface draws no text
    QWidget* w = window();
    if (!w) return;
    QFont f = w->font();
    f.setFamily(name);
    if (points > 0) f.setPointSizeF(points);
    w->setFont(f);
}

void Form::SetBorderStyle(int style) {
    window();
    borderStyle_ = style;
    if (window_) window_->update();
}

void Form::SetShowInTaskbar(bool show) {
    window();
    if (showInTaskbar_ == show) return;
    showInTaskbar_ = show;
    ApplyWindowFlags();
}

void Form::SetTakesFocus(bool takes) {
    window();
    if (takesFocus_ == takes) return;
    takesFocus_ = takes;
    ApplyWindowFlags();
}

void Form::ApplyWindowFlags() {
    if (!window_) return;
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    // A tool window has no taskbar entry.
    flags |= showInTaskbar_ ? Qt::Window : Qt::Tool;
    if (onTop_) flags |= Qt::WindowStaysOnTopHint;
    if (!takesFocus_) flags |= Qt::WindowDoesNotAcceptFocus;
    window_->setAttribute(Qt::WA_ShowWithoutActivating, !takesFocus_);
    if (window_->windowFlags() == flags) return;
    // Changing a shown window's flags hides it; show it again where it was.
    const bool visible = window_->isVisible();
    window_->setWindowFlags(flags);
    ApplyGeometry();
    if (visible) window_->show();
}

void Form::SetOutline(const std::vector<QPoint>& points) {
    if (!window_) {
        initialOutline_ = points;
        return;
    }
    outline_ = points;
    if (!window_) return;
    if (points.size() < 3) {
        window_->clearMask();
        return;
    }
    const QPolygon polygon(QList<QPoint>(points.begin(), points.end()));
    window_->setMask(QRegion(polygon, Qt::OddEvenFill));
}

void Form::StartDrag() {
    if (DragHook()) {
        DragHook()(*this);
        return;
    }
    if (!window_) return;
    // A press may have waited in the queue while the program was busy, and
    // its button may be up by now. A move started then would never see that
    // button come up: the window would stick to the pointer until the next
    // click. So where the window system can say which buttons are held, a
    // press whose button is no longer down is only a click.
    const Qt::MouseButton button = detail::LastPressButton();
    if (const std::optional<Qt::MouseButtons> held = HeldButtons(); held && !(*held & button)) return;
    // A window manager's move follows the left button only: started by
    // another one it would keep the window on the pointer after that button
    // came up. So the left button hands the move to the manager where there
    // is one, and every other button (or a system without such a move) has
    // the window follow the mouse here until the button comes up.
    if (button == Qt::LeftButton) {
        if (QWindow* handle = window_->windowHandle()) {
            const bool moving = SystemMoveHook() ? SystemMoveHook()(*handle) : handle->startSystemMove();
            if (moving) return;
        }
    }
    EndManualDrag();
    dragging_ = true;
    dragOffset_ = detail::LastPressGlobalPos() - window_->pos();
    g_manualDrag = new ManualDrag(this);
    qApp->installEventFilter(g_manualDrag);
}

void Form::ManualDragMove(const QPoint& globalPos) {
    if (!dragging_ || !window_) return;
    window_->move(globalPos - dragOffset_);
}

void Form::EndManualDrag() {
    if (!dragging_) return;
    dragging_ = false;
    if (g_manualDrag && g_manualDrag->form_ == this) {
        qApp->removeEventFilter(g_manualDrag);
        g_manualDrag->deleteLater();
        g_manualDrag = nullptr;
    }
}

void Form::StayOnTop() {
    window();
    if (onTop_) return;
    onTop_ = true;
    ApplyWindowFlags();
}

void Form::SetFocus() {
    if (QWidget* w = window()) {
        w->activateWindow();
        w->setFocus(Qt::OtherFocusReason);
    }
}

void Form::SetDragHook(std::function<void(Form&)> hook) { DragHook() = std::move(hook); }
void Form::SetSystemMoveHook(std::function<bool(QWindow&)> hook) { SystemMoveHook() = std::move(hook); }
void Form::SetHeldButtonsHook(std::function<std::optional<Qt::MouseButtons>()> hook) {
    HeldButtonsHook() = std::move(hook);
}

void End() {
    g_ended = true;
    if (EndHook()) {
        EndHook()();
        return;
    }
    QCoreApplication::exit(0);
}

bool Ended() { return g_ended; }

void SetEndHook(std::function<void()> hook) { EndHook() = std::move(hook); }

void ResetEnd() { g_ended = false; }

}  // namespace platform
