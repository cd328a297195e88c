#include "platform/Line.h"

#include <algorithm>
#include <cstdlib>

#include <QPainter>
#include <QWidget>

#include "platform/ControlWidget.h"
#include "platform/Twips.h"

namespace platform {

namespace {

class LineWidget : public detail::Hooked<QWidget> {
public:
    explicit LineWidget(QWidget* parent) : Hooked<QWidget>(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // twips, in the container
    OleColor borderColor = vbWindowText;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(ToQColor(borderColor), 1));
        // The widget's box starts at the smaller of each pair of coordinates.
        const int left = std::min(x1, x2), top = std::min(y1, y2);
        p.drawLine(TwipsToPixels(x1 - left), TwipsToPixels(y1 - top), TwipsToPixels(x2 - left),
                   TwipsToPixels(y2 - top));
    }
};

LineWidget* W(const Line& c) { return static_cast<LineWidget*>(c.widget()); }

}  // namespace

QWidget* Line::MakeWidget(QWidget* parent) { return new LineWidget(parent); }

void Line::Create(ControlParent parent, int x1, int y1, int x2, int y2) {
    // The box holds both end points; one pixel more each way so that a
    // horizontal or vertical line has room to be drawn.
    const int onePixel = kTwipsPerPixel;
    Control::Create(parent, std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + onePixel,
                    std::abs(y2 - y1) + onePixel);
    if (auto* w = W(*this)) {
        w->x1 = x1;
        w->y1 = y1;
        w->x2 = x2;
        w->y2 = y2;
        w->update();
    }
}

int Line::X1() const { return W(*this) ? W(*this)->x1 : 0; }
int Line::Y1() const { return W(*this) ? W(*this)->y1 : 0; }
int Line::X2() const { return W(*this) ? W(*this)->x2 : 0; }
int Line::Y2() const { return W(*this) ? W(*this)->y2 : 0; }

OleColor Line::BorderColor() const { return W(*this) ? W(*this)->borderColor : 0; }
void Line::SetBorderColor(OleColor color) {
    if (auto* w = W(*this)) {
        w->borderColor = color;
        w->update();
    }
}

}  // namespace platform
