#pragma once
// A picture box: a control with a background colour and a picture drawn at its
// top-left corner at its own size (so a narrower box shows a part of it). It is
// also a container. BorderStyle 0 none, 1 single (the default).
#include "platform/Control.h"
#include "platform/Picture.h"

namespace platform {

class PictureBox : public Control {
public:
    using Control::Control;

    platform::Picture Picture() const;
    void SetPicture(const platform::Picture& picture);
    int BorderStyle() const;
    void SetBorderStyle(int style);

protected:
    QWidget* MakeWidget(QWidget* parent) override;
};

}  // namespace platform
