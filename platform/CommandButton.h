#pragma once
// A command button. In the graphical style (Style 1) its face is its Picture,
// stretched over the button, with the caption drawn over it; the picture is
// the very object given (see Picture), so code can tell which face a button
// shows by comparing pictures.
#include "platform/Control.h"
#include "platform/Picture.h"

namespace platform {

class CommandButton : public Control {
public:
    using Control::Control;

    QString Caption() const;
    void SetCaption(const QString& caption);
    platform::Picture Picture() const;   // the face; no picture by default
    void SetPicture(const platform::Picture& picture);
    int Style() const;                   // 0 standard, 1 graphical (face picture)
    void SetStyle(int style);
    // The form's cancel button: Esc on the form clicks it.
    bool Cancel() const;
    void SetCancel(bool cancel);
    // Setting Value to True clicks the button.
    void SetValue(bool value);

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    void CharsetChanged() override;
};

}  // namespace platform
