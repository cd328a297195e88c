#pragma once
// A line control: a straight line drawn on its container between two points,
// in its BorderColor, one pixel wide. It is decoration only: it takes no
// mouse and no focus, and the controls behind it get the mouse through it.
#include "platform/Control.h"

namespace platform {

class Line : public Control {
public:
    using Control::Control;

    // Design step: the line from (x1, y1) to (x2, y2), in twips relative to
    // the container. Points outside the container are clipped by it.
    void Create(ControlParent parent, int x1, int y1, int x2, int y2);

    int X1() const;
    int Y1() const;
    int X2() const;
    int Y2() const;
    OleColor BorderColor() const;
    void SetBorderColor(OleColor color);

protected:
    QWidget* MakeWidget(QWidget* parent) override;
};

}  // namespace platform
