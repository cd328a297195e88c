/*
 * The control keeps its picture and stretch flag on the widget MakeWidget creates: getters read
 * them through W, setters store them and ask for a repaint. Before that widget exists, getters
 * answer a null picture or false and setters do nothing.
 */
#include "platform/Image.h"

#include <QPainter>
#include <QWidget>

#include "platform/ControlWidget.h"

namespace platform {

namespace {

class ImageWidget : public detail::Hooked<QWidget> {
public:
    explicit ImageWidget(QWidget* parent) : Hooked<QWidget>(parent) {}
    Picture picture;
    bool stretch = false;

protected:
    // No background: only the picture is drawn, the rest shows what lies behind.
    void paintEvent(QPaintEvent*) override {
        if (picture.IsNull()) return;
        QPainter p(this);
        // Stretched, the pixmap is scaled over the whole widget; otherwise it is drawn at its own
        // size from the top-left corner, and whatever lies past the widget is clipped.
        if (stretch)
            p.drawPixmap(rect(), picture.Pixmap());
        else
            p.drawPixmap(0, 0, picture.Pixmap());
    }
};

ImageWidget* W(const Image& c) { return static_cast<ImageWidget*>(c.widget()); }

}  // namespace

QWidget* Image::MakeWidget(QWidget* parent) { return new ImageWidget(parent); }

Picture Image::Picture() const {
    auto* w = W(*this);
    return w ? w->picture : platform::Picture();
}
void Image::SetPicture(const platform::Picture& picture) {
    if (auto* w = W(*this)) {
        w->picture = picture;
        w->update();
    }
}

bool Image::Stretch() const {
    auto* w = W(*this);
    return w && w->stretch;
}
void Image::SetStretch(bool stretch) {
    if (auto* w = W(*this)) {
        w->stretch = stretch;
        w->update();
    }
}

}  // namespace platform
