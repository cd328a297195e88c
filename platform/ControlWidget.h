#pragma once
// Inside the platform layer: the part every control window shares. A control's
// window is a Qt widget class mixed with ControlHook, which keeps the
// control's twips geometry and font character set and passes the window's
// mouse and key events to the control object. Mouse events a window handles
// are never passed on to the widget behind it.
#include <type_traits>
#include <utility>

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/Color.h"

namespace platform {
class Control;

namespace detail {

// Where the last mouse press happened on the screen, and with which button
// (for dragging).
QPoint LastPressGlobalPos();
Qt::MouseButton LastPressButton();
void SetLastPress(const QPoint& globalPos, Qt::MouseButton button);

int ButtonOf(Qt::MouseButton button);
int ButtonsOf(Qt::MouseButtons buttons);
int ShiftOf(Qt::KeyboardModifiers modifiers);
// KeyAscii of a key event, 0 for keys that type nothing.
int KeyAsciiOf(const QKeyEvent* event);

class ControlHook {
public:
    virtual ~ControlHook() = default;

    Control* owner = nullptr;
    // Place and size in twips, as set (the window gets the nearest pixels).
    int twLeft = 0, twTop = 0, twWidth = 0, twHeight = 0;
    int charset = 134;
    OleColor foreColor = vbButtonText;
    OleColor backColor = vbButtonFace;
    // Click and DblClick come from a left press and release on the window
    // (labels, images, frames, text boxes); buttons and lists raise their own.
    bool synthClick = true;

protected:
    void HookPress(QWidget* self, QMouseEvent* e);
    void HookRelease(QWidget* self, QMouseEvent* e);
    void HookMove(QWidget* self, QMouseEvent* e);
    void HookDoubleClick(QWidget* self, QMouseEvent* e);
    // Returns the key code to pass on (0: drop the key).
    int HookKey(QKeyEvent* e);

private:
    bool leftPressed_ = false;
};

template <class Base>
class Hooked : public Base, public ControlHook {
public:
    template <class... Args>
    explicit Hooked(Args&&... args) : Base(std::forward<Args>(args)...) {
        this->setMouseTracking(true);
        if constexpr (std::is_base_of_v<QAbstractScrollArea, Base>) this->viewport()->setMouseTracking(true);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        Base::mousePressEvent(e);
        HookPress(this, e);
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Base::mouseReleaseEvent(e);
        HookRelease(this, e);
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        Base::mouseMoveEvent(e);
        HookMove(this, e);
        e->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        Base::mouseDoubleClickEvent(e);
        HookDoubleClick(this, e);
        e->accept();
    }
    void keyPressEvent(QKeyEvent* e) override {
        const int original = KeyAsciiOf(e);
        const int key = HookKey(e);
        if (original != 0 && key == 0) {
            e->accept();
            return;
        }
        if (key != original && key > 0) {
            QKeyEvent changed(e->type(), e->key(), e->modifiers(), QString(QChar(key)));
            Base::keyPressEvent(&changed);
            return;
        }
        Base::keyPressEvent(e);
    }
};

}  // namespace detail
}  // namespace platform
