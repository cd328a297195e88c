#pragma once
// A label: a caption drawn on its container. A transparent label (BackStyle 0)
// shows the form's background through it and still receives the mouse; its
// press never reaches the form behind it.
#include "platform/Control.h"

namespace platform {

class Label : public Control {
public:
    using Control::Control;

    QString Caption() const;             // as set (see FontCharset)
    void SetCaption(const QString& caption);
    int BackStyle() const;               // 0 transparent, 1 opaque (BackColor)
    void SetBackStyle(int style);
    int BorderStyle() const;             // 0 none, 1 single line
    void SetBorderStyle(int style);
    int Alignment() const;               // 0 left, 1 right, 2 centre
    void SetAlignment(int alignment);
    bool AutoSize() const;               // width follows the caption
    void SetAutoSize(bool autoSize);
    // A label that only draws (a frame around other controls, say) can let
    // the mouse through to whatever lies under it: then it raises no mouse
    // events of its own and the control or window beneath gets them.
    bool MouseTransparent() const;
    void SetMouseTransparent(bool transparent);
    // The text drawn (the caption through the font's character set).
    QString DisplayedText() const;
    // A room, in twips from the label's left edge, that the caption must end
    // within: the caption then stays on one line and is drawn in a smaller
    // size of the label's font when its own size would run past (down to half
    // that size; a caption longer still is cut off). For a message whose
    // numbers can grow, or a caption with a box lying over the label's right
    // part. 0, as at first, lets the caption wrap within the whole label.
    // The label's font and its properties stay as set.
    int FitWidth() const;
    void SetFitWidth(int twips);
    // The font the caption is drawn in: the label's font, smaller when the
    // room above asks for it.
    QFont DrawnFont() const;

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    void CharsetChanged() override;
};

}  // namespace platform
