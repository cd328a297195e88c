/*
 * Forms the base of every control. A Control owns a QWidget made by the subclass's MakeWidget, and
 * that widget must also be a detail::ControlHook. The hook holds the geometry in twips, the
 * colours, the charset, and the owner pointer back to the Control. Almost every accessor calls
 * widget() first, and that call loads the control's form if it is not loaded. Mouse and key events
 * reach the hook functions, which turn Qt values into the control's own codes and call the Raise
 * functions. Each of these runs its handler inside Guarded. The destructor, Detach and
 * ReplaceWidget clear owner, so that a widget that outlives its control raises nothing.
 */
#include "platform/Control.h"

#include <exception>

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QToolTip>

#include "platform/ControlWidget.h"
#include "platform/Form.h"
#include "platform/Twips.h"

namespace platform {

namespace {

// An event handler that throws must not unwind through Qt's event loop; like a
// handler that passes over a failing step, the event simply ends there.
template <class F>
void Guarded(const char* what, F&& f) {
    // An exception from any handler is logged with qWarning and swallowed here, so the event loop
    // keeps running.
    try {
        f();
    } catch (const std::exception& e) {
        qWarning("%s handler failed: %s", what, e.what());
    } catch (...) {
        qWarning("%s handler failed", what);
    }
}

// Shared by all controls: the last press or double-click seen anywhere, read back through
// LastPressGlobalPos and LastPressButton.
QPoint g_lastPressGlobal;
Qt::MouseButton g_lastPressButton = Qt::NoButton;

}  // namespace

namespace detail {

QPoint LastPressGlobalPos() { return g_lastPressGlobal; }
Qt::MouseButton LastPressButton() { return g_lastPressButton; }
void SetLastPress(const QPoint& globalPos, Qt::MouseButton button) {
    g_lastPressGlobal = globalPos;
    g_lastPressButton = button;
}

int ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    // Buttons other than left, right and middle map to 0.
    default: return 0;
    }
}

int ButtonsOf(Qt::MouseButtons buttons) {
    int out = 0;
    if (buttons & Qt::LeftButton) out |= vbLeftButton;
    if (buttons & Qt::RightButton) out |= vbRightButton;
    if (buttons & Qt::MiddleButton) out |= vbMiddleButton;
    return out;
}

int ShiftOf(Qt::KeyboardModifiers modifiers) {
    int out = 0;
    if (modifiers & Qt::ShiftModifier) out |= vbShiftMask;
    if (modifiers & Qt::ControlModifier) out |= vbCtrlMask;
    if (modifiers & Qt::AltModifier) out |= vbAltMask;
    return out;
}

int KeyAsciiOf(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    default: break;
    }
    const QString text = event->text();
    if (text.isEmpty()) return 0;
    // Only the first UTF-16 unit of the event's text is used.
    const char16_t c = text.at(0).unicode();
    // Control combinations other than the typing ones above type nothing here.
    if (c < 0x20 && !(event->modifiers() & Qt::ControlModifier)) return 0;
    return c;
}

namespace {
// Positions are local to the widget, converted from pixels to twips and kept as float so fractions
// survive.
float TwipsX(const QMouseEvent* e) { return static_cast<float>(e->position().x() * kTwipsPerPixel); }
float TwipsY(const QMouseEvent* e) { return static_cast<float>(e->position().y() * kTwipsPerPixel); }
}  // namespace

void ControlHook::HookPress(QWidget* self, QMouseEvent* e) {
    (void)self;
    // Recorded before MouseDown runs, so a handler can already read where and with which button it
    // was pressed.
    SetLastPress(e->globalPosition().toPoint(), e->button());
    if (e->button() == Qt::LeftButton) leftPressed_ = true;
    if (owner) owner->RaiseMouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers()), TwipsX(e), TwipsY(e));
}

void ControlHook::HookRelease(QWidget* self, QMouseEvent* e) {
    // Example: a left press inside the widget, dragged out and released, gives MouseUp but no
    // Click, because the release point lies outside rect().
    const bool click = e->button() == Qt::LeftButton && leftPressed_ && self->rect().contains(e->position().toPoint());
    if (e->button() == Qt::LeftButton) leftPressed_ = false;
    if (owner) owner->RaiseMouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers()), TwipsX(e), TwipsY(e));
    // MouseUp is always raised before Click. Click is raised here only for widgets whose Click
    // does not come from a Qt signal.
    if (click && synthClick && owner) owner->RaiseClick();
}

void ControlHook::HookMove(QWidget* self, QMouseEvent* e) {
    (void)self;
    if (owner) owner->RaiseMouseMove(ButtonsOf(e->buttons()), ShiftOf(e->modifiers()), TwipsX(e), TwipsY(e));
}

void ControlHook::HookDoubleClick(QWidget* self, QMouseEvent* e) {
    (void)self;
    // The second press of a double click counts as a press too.
    SetLastPress(e->globalPosition().toPoint(), e->button());
    // The following release then finds leftPressed_ set, so it raises MouseUp and, where
    // synthClick is set, a Click as well.
    if (e->button() == Qt::LeftButton) leftPressed_ = true;
    if (owner) owner->RaiseMouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers()), TwipsX(e), TwipsY(e));
    if (e->button() == Qt::LeftButton && owner) owner->RaiseDblClick();
}

int ControlHook::HookKey(QKeyEvent* e) {
    const int key = KeyAsciiOf(e);
    // A key that types nothing, or a widget with no owner, passes back without calling any
    // handler.
    if (key == 0 || !owner) return key;
    return owner->RaiseKeyPress(key);
}

}  // namespace detail

// ---- ControlParent ---------------------------------------------------------

QWidget* ControlParent::Widget() const {
    // The form's window wins over the container. With neither, the result is null.
    if (form_) return form_->window();
    return container_ ? container_->widget() : nullptr;
}

Form* ControlParent::OwnerForm() const { return form_ ? form_ : (container_ ? container_->ParentForm() : nullptr); }

// ---- Control -------------------------------------------------------------

Control::Control(Form* form) : form_(form) {
    // Registers with the form so the form knows its controls. The destructor undoes it.
    if (form_) form_->Register(this);
}

Control::~Control() {
    if (form_) form_->Unregister(this);
    // The widget is not deleted here; clearing owner stops its later events from reaching this
    // destroyed object.
    if (auto* h = hook()) h->owner = nullptr;
}

detail::ControlHook* Control::hook() const { return widget_ ? dynamic_cast<detail::ControlHook*>(widget_.data()) : nullptr; }

QWidget* Control::widget() const {
    // Touching a control of an unloaded form loads the form. The result can still be null if no
    // widget was created.
    if (!widget_ && form_ && !form_->IsLoaded()) form_->Load();
    return widget_;
}

void Control::Create(ControlParent parent, int left, int top, int width, int height) {
    // A repeated Create keeps the existing widget and only moves it.
    if (widget_) {
        Move(left, top, width, height);
        return;
    }
    QWidget* parentWidget = parent.Widget();
    QWidget* w = MakeWidget(parentWidget);
    auto* h = dynamic_cast<detail::ControlHook*>(w);
    // MakeWidget must return a ControlHook. Without one, no geometry is stored and the geometry
    // getters return 0.
    Q_ASSERT(h);
    widget_ = w;
    if (h) {
        h->owner = this;
        h->twLeft = left;
        h->twTop = top;
        h->twWidth = width;
        h->twHeight = height;
    }
    ApplyGeometry();
    // Controls are created front to back: each new one goes behind the others.
    w->lower();
    w->show();
    AfterCreate();
}

void Control::ReplaceWidget(QWidget* replacement) {
    QWidget* old = widget_;
    auto* oldHook = hook();
    auto* h = dynamic_cast<detail::ControlHook*>(replacement);
    // Does nothing unless both the old and the new widget carry a hook.
    if (!old || !oldHook || !h) return;
    h->owner = this;
    h->twLeft = oldHook->twLeft;
    h->twTop = oldHook->twTop;
    h->twWidth = oldHook->twWidth;
    h->twHeight = oldHook->twHeight;
    h->charset = oldHook->charset;
    h->foreColor = oldHook->foreColor;
    h->backColor = oldHook->backColor;
    replacement->setFont(old->font());
    replacement->setPalette(old->palette());
    replacement->setToolTip(old->toolTip());
    // WA_ForceDisabled is set only by an explicit disable, so a widget greyed only through its
    // parent carries over as enabled.
    replacement->setEnabled(!old->testAttribute(Qt::WA_ForceDisabled));
    // isHidden reflects the widget's own setting, not whether its window is shown.
    const bool visible = !old->isHidden();
    // Cleared before deleteLater, so events still queued for the old widget raise nothing; the
    // deferred delete lets a handler that is running on the old widget return first.
    oldHook->owner = nullptr;
    widget_ = replacement;
    ApplyGeometry();
    // The replacement sits just under the old widget, which is then hidden, so it takes the old
    // widget's place in the stacking order.
    replacement->stackUnder(old);
    replacement->setVisible(visible);
    old->hide();
    old->deleteLater();
}

void Control::Detach() {
    if (auto* h = hook()) h->owner = nullptr;
    // The widget is only forgotten, not deleted; the next widget() may load the form again.
    widget_ = nullptr;
    OnDetach();
}

void Control::ApplyGeometry() {
    auto* h = hook();
    if (!h) return;
    // Twips are stored as given. Only the pixel size is clamped, so a negative width shows as 0
    // pixels.
    widget_->setGeometry(TwipsToPixels(h->twLeft), TwipsToPixels(h->twTop), std::max(0, TwipsToPixels(h->twWidth)),
                         std::max(0, TwipsToPixels(h->twHeight)));
}

// widget() is called for its side effect of loading the form before the hook is read.
int Control::Left() const { widget(); auto* h = hook(); return h ? h->twLeft : 0; }
int Control::Top() const { widget(); auto* h = hook(); return h ? h->twTop : 0; }
int Control::Width() const { widget(); auto* h = hook(); return h ? h->twWidth : 0; }
int Control::Height() const { widget(); auto* h = hook(); return h ? h->twHeight : 0; }

void Control::SetLeft(int twips) { Move(twips, Top()); }
void Control::SetTop(int twips) { Move(Left(), twips); }
void Control::SetWidth(int twips) { Move(Left(), Top(), twips, Height()); }
void Control::SetHeight(int twips) { Move(Left(), Top(), Width(), twips); }

void Control::Move(int left, int top, int width, int height) {
    widget();
    auto* h = hook();
    if (!h) return;
    h->twLeft = left;
    h->twTop = top;
    // A negative width or height keeps the current one. Example: Move(100, 200, -1, 50) changes
    // the position and height and leaves the width alone.
    if (width >= 0) h->twWidth = width;
    if (height >= 0) h->twHeight = height;
    ApplyGeometry();
}

bool Control::Visible() const {
    QWidget* w = widget();
    return w && !w->isHidden();
}
void Control::SetVisible(bool visible) {
    if (QWidget* w = widget()) w->setVisible(visible);
}

bool Control::Enabled() const {
    QWidget* w = widget();
    // True for a control inside a disabled container, because only an explicit disable sets this
    // attribute.
    return w && !w->testAttribute(Qt::WA_ForceDisabled);
}
void Control::SetEnabled(bool enabled) {
    if (QWidget* w = widget()) w->setEnabled(enabled);
}

QString Control::ToolTipText() const {
    QWidget* w = widget();
    return w ? w->toolTip() : QString();
}
void Control::SetToolTipText(const QString& text) {
    if (QWidget* w = widget()) w->setToolTip(text);
}

// Returns the stored notation, system-colour flag included, not the colour that is resolved from
// it.
OleColor Control::ForeColor() const { widget(); auto* h = hook(); return h ? h->foreColor : 0; }
OleColor Control::BackColor() const { widget(); auto* h = hook(); return h ? h->backColor : 0; }

void Control::SetForeColor(OleColor color) {
    widget();
    auto* h = hook();
    if (!h) return;
    h->foreColor = color;
    ApplyForeColor(ToQColor(color));
}

void Control::ApplyForeColor(const QColor& c) {
    QPalette p = widget_->palette();
    // A disabled control keeps the greyed text of the disabled palette, as
    // the system draws it.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        // Only the active and inactive groups change, so the disabled group keeps its grey.
        p.setColor(group, QPalette::WindowText, c);
        p.setColor(group, QPalette::ButtonText, c);
        p.setColor(group, QPalette::Text, c);
    }
    widget_->setPalette(p);
    widget_->update();
}

void Control::SetBackColor(OleColor color) {
    widget();
    auto* h = hook();
    if (!h) return;
    h->backColor = color;
    QPalette p = widget_->palette();
    const QColor c = ToQColor(color);
    // Set without a colour group, so the background applies in every state, disabled included.
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    p.setColor(QPalette::Base, c);
    widget_->setPalette(p);
    widget_->update();
}

QString Control::FontName() const {
    QWidget* w = widget();
    return w ? w->font().family() : QString();
}
double Control::FontSize() const {
    QWidget* w = widget();
    return w ? w->font().pointSizeF() : 0;
}
bool Control::FontBold() const {
    QWidget* w = widget();
    return w && w->font().bold();
}
bool Control::FontItalic() const {
    QWidget* w = widget();
    return w && w->font().italic();
}
bool Control::FontUnderline() const {
    QWidget* w = widget();
    return w && w->font().underline();
}
int Control::FontCharset() const { widget(); auto* h = hook(); return h ? h->charset : 0; }

namespace {
template <class F>
void EditFont(QWidget* w, F&& edit) {
    if (!w) return;
    QFont f = w->font();
    edit(f);
    // The font is copied, edited and set back as a whole; a null widget leaves it untouched.
    w->setFont(f);
}
}  // namespace

void Control::SetFontName(const QString& name) { EditFont(widget(), [&](QFont& f) { f.setFamily(name); }); }
void Control::SetFontSize(double points) {
    // Sizes of zero or less are ignored.
    if (points > 0) EditFont(widget(), [&](QFont& f) { f.setPointSizeF(points); });
}
void Control::SetFontBold(bool bold) { EditFont(widget(), [&](QFont& f) { f.setBold(bold); }); }
void Control::SetFontItalic(bool italic) { EditFont(widget(), [&](QFont& f) { f.setItalic(italic); }); }
void Control::SetFontUnderline(bool underline) { EditFont(widget(), [&](QFont& f) { f.setUnderline(underline); }); }

void Control::SetFontCharset(int charset) {
    widget();
    auto* h = hook();
    if (!h) return;
    // An unchanged charset returns early, so subclasses do not render their text again.
    if (h->charset == charset) return;
    h->charset = charset;
    CharsetChanged();
}

void Control::SetFont(const QString& name, double points, int charset) {
    SetFontName(name);
    SetFontSize(points);
    SetFontCharset(charset);
}

void Control::SetFocus() {
    if (QWidget* w = widget()) w->setFocus(Qt::OtherFocusReason);
}

void Control::ZOrder(int position) {
    if (QWidget* w = widget()) {
        // 0 brings the widget to the front; any other value sends it to the back.
        if (position == 0)
            w->raise();
        else
            w->lower();
    }
}

void Control::Refresh() {
    // repaint() draws at once, not at the next pass of the event loop.
    if (QWidget* w = widget()) w->repaint();
}

void Control::RaiseClick() {
    // With no handler set, nothing runs.
    if (Click) Guarded("Click", [&] { Click(); });
}
void Control::RaiseDblClick() {
    if (DblClick) Guarded("DblClick", [&] { DblClick(); });
}
void Control::RaiseChange() {
    if (Change) Guarded("Change", [&] { Change(); });
}
void Control::RaiseMouseDown(int button, int shift, float x, float y) {
    if (MouseDown) Guarded("MouseDown", [&] { MouseDown(button, shift, x, y); });
}
void Control::RaiseMouseMove(int button, int shift, float x, float y) {
    if (MouseMove) Guarded("MouseMove", [&] { MouseMove(button, shift, x, y); });
}
void Control::RaiseMouseUp(int button, int shift, float x, float y) {
    if (MouseUp) Guarded("MouseUp", [&] { MouseUp(button, shift, x, y); });
}
int Control::RaiseKeyPress(int keyAscii) {
    if (KeyPress) Guarded("KeyPress", [&] { KeyPress(keyAscii); });
    // Returns keyAscii as it is after KeyPress has run, and 0 or the key unchanged when there is
    // no handler.
    return keyAscii;
}

}  // namespace platform
