/*
 * The label keeps its caption and settings on the LabelWidget it creates, and Render is the one
 * path from caption to screen. Render runs the caption through the character set, chooses wrapping
 * and, under AutoSize, resizes the label. Setting the caption, a character set change, FitWidth
 * and AutoSize all call Render. With a fit width, paintEvent draws the text itself in the font
 * Fitted picks, so the widget's own font is never changed.
 */
#include "platform/Label.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include "platform/Charset.h"
#include "platform/ControlWidget.h"
#include "platform/Twips.h"

namespace platform {

namespace {

class LabelWidget : public detail::Hooked<QLabel> {
public:
    explicit LabelWidget(QWidget* parent) : Hooked<QLabel>(parent) {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setAutoFillBackground(true);
        setMargin(0);
        setIndent(0);
    }
    QString caption;
    int backStyle = 1;
    int borderStyle = 0;
    int alignment = 0;
    bool autoSize = false;
    int fitWidth = 0;   // twips; 0: the caption wraps within the label

    void Render() {
        // The caption wraps only when the label neither sizes itself to it nor must fit it within
        // a fit width; both of those need it on one line.
        setWordWrap(!autoSize && fitWidth <= 0);
        setText(DisplayText(caption, charset));
        // The size hint of the unwrapped text becomes the label's size, kept in twips as well as
        // applied to the widget.
        if (autoSize) {
            const QSize s = sizeHint();
            twWidth = PixelsToTwips(s.width());
            twHeight = PixelsToTwips(s.height());
            resize(s);
        }
        update();
    }

    // The label's font, stepped down a quarter point at a time until the
    // text fits the room (or half the size is reached).
    QFont Fitted() const {
        QFont f = font();
        const double full = f.pointSizeF();
        // Without a fit width, with a font sized in pixels (its point size is then not positive)
        // or with no text, the font is returned unchanged.
        if (fitWidth <= 0 || full <= 0 || text().isEmpty()) return f;
        const QMargins m = contentsMargins();
        const double room = TwipsToPixels(fitWidth) - m.left() - m.right();
        constexpr double kStep = 0.25;
        // For a 10-point font the loop stops at the first quarter-point size whose width fits. It
        // never goes below 5 points (at 5.25 it may still step to 5, but not further), and a text
        // still too wide at 5 is drawn there and cut off.
        while (QFontMetricsF(f).horizontalAdvance(text()) > room && f.pointSizeF() - kStep >= full / 2)
            f.setPointSizeF(f.pointSizeF() - kStep);
        return f;
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        if (fitWidth <= 0) {
            QLabel::paintEvent(e);
            return;
        }
        // The text is drawn once, in the fitted font, inside the contents rectangle, with the
        // alignment mirrored for a right-to-left layout.
        QFrame::paintEvent(e);   // the border, if any
        QPainter p(this);
        p.setFont(Fitted());
        const Qt::Alignment a = QStyle::visualAlignment(layoutDirection(), QLabel::alignment());
        style()->drawItemText(&p, contentsRect(), int(a), palette(), isEnabled(), text(), foregroundRole());
    }
};

LabelWidget* W(const Label& c) { return static_cast<LabelWidget*>(c.widget()); }

}  // namespace

QWidget* Label::MakeWidget(QWidget* parent) { return new LabelWidget(parent); }

void Label::CharsetChanged() {
    if (auto* w = W(*this)) w->Render();
}

QString Label::Caption() const {
    auto* w = W(*this);
    return w ? w->caption : QString();
}
void Label::SetCaption(const QString& caption) {
    auto* w = W(*this);
    if (!w) return;
    // Render runs even for an unchanged caption, but the change event is raised only when the text
    // differs.
    const bool changed = w->caption != caption;
    w->caption = caption;
    w->Render();
    if (changed) RaiseChange();
}

QString Label::DisplayedText() const {
    auto* w = W(*this);
    return w ? w->text() : QString();
}

int Label::FitWidth() const {
    auto* w = W(*this);
    return w ? w->fitWidth : 0;
}
void Label::SetFitWidth(int twips) {
    auto* w = W(*this);
    if (!w) return;
    // A negative width is stored as 0, which turns the fit off.
    w->fitWidth = twips > 0 ? twips : 0;
    w->Render();
}

QFont Label::DrawnFont() const {
    auto* w = W(*this);
    return w ? w->Fitted() : QFont();
}

int Label::BackStyle() const {
    auto* w = W(*this);
    return w ? w->backStyle : 0;
}
void Label::SetBackStyle(int style) {
    auto* w = W(*this);
    if (!w) return;
    w->backStyle = style;
    // A transparent label leaves the form's background (its picture) to show.
    w->setAutoFillBackground(style != 0);
    w->update();
}

int Label::BorderStyle() const {
    auto* w = W(*this);
    return w ? w->borderStyle : 0;
}
void Label::SetBorderStyle(int style) {
    auto* w = W(*this);
    if (!w) return;
    w->borderStyle = style;
    // Any nonzero style gives the same plain one-pixel box.
    w->setFrameStyle(style ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    w->setLineWidth(1);
}

int Label::Alignment() const {
    auto* w = W(*this);
    return w ? w->alignment : 0;
}
void Label::SetAlignment(int alignment) {
    auto* w = W(*this);
    if (!w) return;
    w->alignment = alignment;
    // 1 is right, 2 is centre, and any other value is left; the text always starts at the top.
    const Qt::Alignment h = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    w->setAlignment(h | Qt::AlignTop);
}

bool Label::AutoSize() const {
    auto* w = W(*this);
    return w && w->autoSize;
}
void Label::SetAutoSize(bool autoSize) {
    auto* w = W(*this);
    if (!w) return;
    w->autoSize = autoSize;
    w->Render();
}

bool Label::MouseTransparent() const {
    auto* w = W(*this);
    return w && w->testAttribute(Qt::WA_TransparentForMouseEvents);
}
void Label::SetMouseTransparent(bool transparent) {
    if (auto* w = W(*this)) w->setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
}

}  // namespace platform
