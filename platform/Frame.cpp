/*
 * Draws a frame control: an etched rectangle whose top edge runs through a caption set into it.
 * Frame's setters store the caption, border style and caption colour on its FrameWidget and ask
 * for a repaint, which paintEvent then draws; with no widget, the getters return empty or 0 and
 * the setters do nothing.
 */
#include "platform/Frame.h"

#include <QPainter>
#include <QWidget>

#include "platform/Charset.h"
#include "platform/ControlWidget.h"

namespace platform {

namespace {

class FrameWidget : public detail::Hooked<QWidget> {
public:
    explicit FrameWidget(QWidget* parent) : Hooked<QWidget>(parent) { setAutoFillBackground(true); }
    QString caption;
    int borderStyle = 1;
    QColor captionColor;  // invalid: the window-text colour

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The caption is converted through the charset on every paint, which is why CharsetChanged
        // only has to repaint.
        const QString text = DisplayText(caption, charset);
        const QFontMetrics fm(font());
        const QPalette& pal = palette();
        if (borderStyle != 0) {
            // An etched line around the frame, its top through the caption's middle.
            const int top = fm.height() / 2;
            // Two rectangles one pixel apart, dark then light, give the etched look; with a font
            // 16 pixels high, the top line sits at y=8.
            const QRect r = rect().adjusted(0, top, -1, -1);
            p.setPen(pal.color(QPalette::Dark));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(pal.color(QPalette::Light));
            p.drawRect(r.adjusted(1, 1, 0, 0));
        }
        if (text.isEmpty()) return;
        const int x = borderStyle != 0 ? 8 : 0;
        // With a border, the text box starts 8 pixels in and is 4 pixels wider than the text (40
        // becomes 44), and the window-colour fill erases the line behind the caption.
        const QRect textRect(x, 0, fm.horizontalAdvance(text) + (borderStyle != 0 ? 4 : 0), fm.height());
        if (borderStyle != 0) p.fillRect(textRect, pal.color(QPalette::Window));
        // A set caption colour applies only while the control is enabled.
        if (isEnabled() && captionColor.isValid())
            p.setPen(captionColor);
        else
            p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.setFont(font());
        p.drawText(textRect, Qt::AlignCenter, text);
    }
};

FrameWidget* W(const Frame& c) { return static_cast<FrameWidget*>(c.widget()); }

}  // namespace

QWidget* Frame::MakeWidget(QWidget* parent) { return new FrameWidget(parent); }

void Frame::CharsetChanged() {
    if (auto* w = W(*this)) w->update();
}

void Frame::ApplyForeColor(const QColor& color) {
    if (auto* w = W(*this)) {
        w->captionColor = color;
        w->update();
    }
}

QString Frame::Caption() const {
    auto* w = W(*this);
    return w ? w->caption : QString();
}
void Frame::SetCaption(const QString& caption) {
    if (auto* w = W(*this)) {
        w->caption = caption;
        w->update();
    }
}

int Frame::BorderStyle() const {
    auto* w = W(*this);
    return w ? w->borderStyle : 0;
}
void Frame::SetBorderStyle(int style) {
    if (auto* w = W(*this)) {
        w->borderStyle = style;
        w->update();
    }
}

}  // namespace platform
