/*
 * Puts a QPushButton behind the CommandButton control. Each setter stores its value on the widget
 * and asks it to redraw. ButtonWidget keeps the raw caption, the face picture, the style and the
 * Esc shortcut. Render turns the caption into the text shown, using the current charset.
 * paintEvent uses standard drawing except in the graphical style, where it draws the face picture
 * itself. Every Click comes from the button's clicked signal: a mouse click, the keyboard, or the
 * Esc shortcut calling click().
 */
#include "platform/CommandButton.h"

#include <QKeySequence>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyleOptionButton>

#include "platform/Charset.h"
#include "platform/ControlWidget.h"

namespace platform {

namespace {

class ButtonWidget : public detail::Hooked<QPushButton> {
public:
    explicit ButtonWidget(QWidget* parent) : Hooked<QPushButton>(parent) {
        // Without this, the release hook would also raise Click, and each click would be reported
        // twice.
        synthClick = false;   // QPushButton::clicked raises Click
        // Keeps the button from becoming the default button that Enter presses when it has focus
        // in a dialog.
        setAutoDefault(false);
    }
    // Kept exactly as set, so Caption() returns it unchanged; only the text on the button passes
    // through DisplayText.
    QString caption;
    Picture picture;
    int style = 0;
    // Non-null exactly when Cancel is set. Its presence is the only record of that setting.
    QShortcut* cancelShortcut = nullptr;

    void Render() {
        setText(DisplayText(caption, charset));
        update();
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        if (style != 1) {
            QPushButton::paintEvent(e);
            return;
        }
        // Graphical style: the face picture over the whole button, the caption
        // over the face, moved by a pixel while the button is held down.
        QPainter p(this);
        // The button colour is painted first, so BackColor shows wherever the picture is absent or
        // transparent.
        p.fillRect(rect(), palette().color(QPalette::Button));
        if (!picture.IsNull()) {
            // A disabled button's face fades, so it reads as unavailable even
            // when it has no caption to grey out.
            if (!isEnabled()) p.setOpacity(0.4);
            // Drawn into rect(), which stretches the picture to fill the whole button whatever its
            // own size.
            p.drawPixmap(rect(), picture.Pixmap());
            p.setOpacity(1.0);
        }
        if (isDown()) p.fillRect(rect(), QColor(0, 0, 0, 40));  // held down
        QRect textRect = rect();
        if (isDown()) textRect.translate(1, 1);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.setFont(font());
        // TextShowMnemonic shows an ampersand-marked letter underlined instead of printing the
        // "&".
        p.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, text());
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // The focus frame sits 3 pixels inside each edge, so it does not cover the button's
            // border.
            focus.rect = rect().adjusted(3, 3, -3, -3);
            style_()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
        }
    }

private:
    // The int member style hides QWidget::style(), so the widget's QStyle is reached through this
    // helper.
    QStyle* style_() const { return QWidget::style(); }
};

ButtonWidget* W(const CommandButton& c) { return static_cast<ButtonWidget*>(c.widget()); }

}  // namespace

QWidget* CommandButton::MakeWidget(QWidget* parent) {
    auto* w = new ButtonWidget(parent);
    QObject::connect(w, &QPushButton::clicked, w, [w] {
        if (w->owner) w->owner->RaiseClick();
    });
    return w;
}

void CommandButton::CharsetChanged() {
    if (auto* w = W(*this)) w->Render();
}

QString CommandButton::Caption() const {
    auto* w = W(*this);
    return w ? w->caption : QString();
}
void CommandButton::SetCaption(const QString& caption) {
    if (auto* w = W(*this)) {
        w->caption = caption;
        w->Render();
    }
}

Picture CommandButton::Picture() const {
    auto* w = W(*this);
    return w ? w->picture : platform::Picture();
}
void CommandButton::SetPicture(const platform::Picture& picture) {
    if (auto* w = W(*this)) {
        w->picture = picture;
        // Only repaints. The picture is drawn only while Style is 1.
        w->update();
    }
}

int CommandButton::Style() const {
    auto* w = W(*this);
    return w ? w->style : 0;
}
void CommandButton::SetStyle(int style) {
    if (auto* w = W(*this)) {
        w->style = style;
        w->update();
    }
}

bool CommandButton::Cancel() const {
    auto* w = W(*this);
    return w && w->cancelShortcut;
}
void CommandButton::SetCancel(bool cancel) {
    auto* w = W(*this);
    // Setting the value it already has does nothing, so a second shortcut is never made.
    if (!w || cancel == (w->cancelShortcut != nullptr)) return;
    if (cancel) {
        // Active whenever the button's window is the active window.
        w->cancelShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), w);
        w->cancelShortcut->setContext(Qt::WindowShortcut);
        QObject::connect(w->cancelShortcut, &QShortcut::activated, w, [w] {
            // A disabled button ignores Esc. click() emits clicked, which raises Click through the
            // connection made in MakeWidget.
            if (w->isEnabled()) w->click();
        });
    } else {
        delete w->cancelShortcut;
        w->cancelShortcut = nullptr;
    }
}

void CommandButton::SetValue(bool value) {
    // False does nothing. True raises Click directly, without pressing the widget and without
    // checking Enabled.
    if (value) RaiseClick();
}

}  // namespace platform
