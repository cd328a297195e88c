/*
 * Draws a held picture unscaled at the top-left of the frame's contents, under a sunken panel
 * border or none.
 */
#include "platform/PictureBox.h"

#include <QFrame>
#include <QPainter>

#include "platform/ControlWidget.h"

namespace platform {

namespace {

class PictureBoxWidget : public detail::Hooked<QFrame> {
public:
    explicit PictureBoxWidget(QWidget* parent) : Hooked<QFrame>(parent) {
        setAutoFillBackground(true);
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    Picture picture;
    // Starts at 1 to match the sunken panel the constructor sets.
    int borderStyle = 1;

protected:
    // The picture is painted first and the frame afterwards, so the border stays drawn over any
    // part of the picture that reaches it.
    void paintEvent(QPaintEvent* e) override {
        if (!picture.IsNull()) {
            QPainter p(this);
            p.drawPixmap(contentsRect().topLeft(), picture.Pixmap());
        }
        QFrame::paintEvent(e);
    }
};

PictureBoxWidget* W(const PictureBox& c) { return static_cast<PictureBoxWidget*>(c.widget()); }

}  // namespace

QWidget* PictureBox::MakeWidget(QWidget* parent) { return new PictureBoxWidget(parent); }

Picture PictureBox::Picture() const {
    auto* w = W(*this);
    return w ? w->picture : platform::Picture();
}
void PictureBox::SetPicture(const platform::Picture& picture) {
    if (auto* w = W(*this)) {
        w->picture = picture;
        w->update();
    }
}

int PictureBox::BorderStyle() const {
    auto* w = W(*this);
    return w ? w->borderStyle : 0;
}
void PictureBox::SetBorderStyle(int style) {
    if (auto* w = W(*this)) {
        w->borderStyle = style;
        // Any nonzero style gives the sunken panel; only 0 removes the frame, while the stored
        // value keeps whatever number was given.
        w->setFrameStyle(style ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
        w->update();
    }
}

}  // namespace platform
