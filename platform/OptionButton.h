#pragma once
// An option button. Option buttons in one container form one group: choosing
// one clears the others. Choosing one, by a click or by setting its Value to
// True, raises its Click (also when it was already chosen).
#include "platform/Control.h"

namespace platform {

class OptionButton : public Control {
public:
    using Control::Control;

    QString Caption() const;
    void SetCaption(const QString& caption);
    bool Value() const;
    void SetValue(bool value);   // True: chosen (raises Click); False: cleared

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    void CharsetChanged() override;
};

}  // namespace platform
