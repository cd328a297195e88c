#include "platform/OptionButton.h"

#include <QRadioButton>

#include "platform/Charset.h"
#include "platform/ControlWidget.h"

namespace platform {

namespace {

class OptionWidget : public detail::Hooked<QRadioButton> {
public:
    explicit OptionWidget(QWidget* parent) : Hooked<QRadioButton>(parent) {
        synthClick = false;   // QRadioButton::clicked raises Click
        setAutoFillBackground(true);
    }
    QString caption;
    void Render() { setText(DisplayText(caption, charset)); }
};

OptionWidget* W(const OptionButton& c) { return static_cast<OptionWidget*>(c.widget()); }

}  // namespace

QWidget* OptionButton::MakeWidget(QWidget* parent) {
    auto* w = new OptionWidget(parent);
    // A click chooses the button, also when it was chosen already.
    QObject::connect(w, &QRadioButton::clicked, w, [w] {
        if (w->owner) w->owner->RaiseClick();
    });
    return w;
}

void OptionButton::CharsetChanged() {
    if (auto* w = W(*this)) w->Render();
}

QString OptionButton::Caption() const {
    auto* w = W(*this);
    return w ? w->caption : QString();
}
void OptionButton::SetCaption(const QString& caption) {
    if (auto* w = W(*this)) {
        w->caption = caption;
        w->Render();
    }
}

bool OptionButton::Value() const {
    auto* w = W(*this);
    return w && w->isChecked();
}

void OptionButton::SetValue(bool value) {
    auto* w = W(*this);
    if (!w) return;
    if (value) {
        w->setChecked(true);   // the group's other buttons clear themselves
        RaiseClick();
    } else if (w->isChecked()) {
        // The chosen button of a group cannot be cleared while the group is
        // exclusive; clearing it by code leaves the group with none chosen.
        w->setAutoExclusive(false);
        w->setChecked(false);
        w->setAutoExclusive(true);
    }
}

}  // namespace platform
