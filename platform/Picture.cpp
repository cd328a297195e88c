/*
 * Wraps a pixmap in a shared, unchangeable object; a failed load gives no picture, and no picture
 * yields one static empty pixmap.
 */
#include "platform/Picture.h"

namespace platform {

Picture::Picture(const QPixmap& pixmap) : pixmap_(std::make_shared<const QPixmap>(pixmap)) {}

Picture Picture::Load(const QString& path) {
    QPixmap pixmap;
    if (!pixmap.load(path)) return Picture();
    return Picture(pixmap);
}

const QPixmap& Picture::Pixmap() const {
    static const QPixmap empty;
    return pixmap_ ? *pixmap_ : empty;
}

}  // namespace platform
