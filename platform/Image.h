#pragma once
// An image control: shows a picture, at its own size or stretched over the
// control (Stretch). It has no background of its own, takes the mouse, and may
// just hold a picture for others while hidden or covered.
#include "platform/Control.h"
#include "platform/Picture.h"

namespace platform {

class Image : public Control {
public:
    using Control::Control;

    platform::Picture Picture() const;
    void SetPicture(const platform::Picture& picture);
    bool Stretch() const;
    void SetStretch(bool stretch);

protected:
    QWidget* MakeWidget(QWidget* parent) override;
};

}  // namespace platform
