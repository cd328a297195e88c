#pragma once
// A check box. Value 0 clear, 1 ticked, 2 greyed. A click by the user, or a
// change of Value by code, raises Click.
#include "platform/Control.h"

namespace platform {

inline constexpr int vbUnchecked = 0;
inline constexpr int vbChecked = 1;
inline constexpr int vbGrayed = 2;

class CheckBox : public Control {
public:
    using Control::Control;

    QString Caption() const;
    void SetCaption(const QString& caption);
    int Value() const;
    void SetValue(int value);

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    void CharsetChanged() override;
};

}  // namespace platform
