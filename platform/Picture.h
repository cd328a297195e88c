#pragma once
// A picture held by a form or control. Pictures are shared objects: giving one
// control the picture of another makes both hold the same object, and two
// pictures compare equal exactly when they are the same object (not when their
// pixels match). The main window relies on that to tell a button's hover face
// from its normal face.
#include <memory>

#include <QPixmap>
#include <QString>

namespace platform {

class Picture {
public:
    Picture() = default;                       // no picture
    explicit Picture(const QPixmap& pixmap);   // a new picture object
    // A new picture object read from a file or a Qt resource path (":/...");
    // a file that cannot be read gives no picture.
    static Picture Load(const QString& path);

    bool IsNull() const { return !pixmap_ || pixmap_->isNull(); }
    // The pixels; an empty pixmap when there is no picture.
    const QPixmap& Pixmap() const;
    int WidthPixels() const { return IsNull() ? 0 : pixmap_->width(); }
    int HeightPixels() const { return IsNull() ? 0 : pixmap_->height(); }

    // Identity: the same picture object (or both without picture).
    friend bool operator==(const Picture& a, const Picture& b) { return a.pixmap_ == b.pixmap_; }
    friend bool operator!=(const Picture& a, const Picture& b) { return !(a == b); }

private:
    std::shared_ptr<const QPixmap> pixmap_;
};

}  // namespace platform
