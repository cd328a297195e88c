#pragma once
// A frame: a container with a caption, with or without a border. Controls
// created in a frame are placed relative to it and move and hide with it.
// A frame's own surface takes the mouse (a press on it never reaches the form).
#include "platform/Control.h"

namespace platform {

class Frame : public Control {
public:
    using Control::Control;

    QString Caption() const;
    void SetCaption(const QString& caption);
    int BorderStyle() const;          // 0 none, 1 single (the default)
    void SetBorderStyle(int style);

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    void CharsetChanged() override;
    // A frame's fore colour is its caption's only: the check boxes and
    // option buttons inside keep the window-text colour.
    void ApplyForeColor(const QColor& color) override;
};

}  // namespace platform
