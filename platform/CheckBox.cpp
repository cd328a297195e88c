/*
 * Backs the check box control with a Qt check box that keeps its own caption and draws it through
 * the display character set. MakeWidget makes the box tristate so code can set the greyed state,
 * and a user's click reaches the owner's Click. SetValue raises Click itself, but only when the
 * state really changes.
 */
#include "platform/CheckBox.h"

#include <QCheckBox>

#include "platform/Charset.h"
#include "platform/ControlWidget.h"

namespace platform {

namespace {

class CheckWidget : public detail::Hooked<QCheckBox> {
public:
    explicit CheckWidget(QWidget* parent) : Hooked<QCheckBox>(parent) {
        synthClick = false;   // QCheckBox::clicked raises Click
        setAutoFillBackground(true);
    }
    QString caption;
    // The caption is stored as held and only drawn converted, so Caption returns what was set, not
    // what is shown.
    void Render() { setText(DisplayText(caption, charset)); }

protected:
    // A click by the user ticks or clears; the greyed state is for code only.
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

// Null while the control has no widget; every member then does nothing or returns unchecked or
// empty.
CheckWidget* W(const CheckBox& c) { return static_cast<CheckWidget*>(c.widget()); }

}  // namespace

QWidget* CheckBox::MakeWidget(QWidget* parent) {
    auto* w = new CheckWidget(parent);
    w->setTristate(true);
    QObject::connect(w, &QCheckBox::clicked, w, [w] {
        if (w->owner) w->owner->RaiseClick();
    });
    return w;
}

void CheckBox::CharsetChanged() {
    if (auto* w = W(*this)) w->Render();
}

QString CheckBox::Caption() const {
    auto* w = W(*this);
    return w ? w->caption : QString();
}
void CheckBox::SetCaption(const QString& caption) {
    if (auto* w = W(*this)) {
        w->caption = caption;
        w->Render();
    }
}

int CheckBox::Value() const {
    auto* w = W(*this);
    if (!w) return vbUnchecked;
    switch (w->checkState()) {
    case Qt::Checked: return vbChecked;
    case Qt::PartiallyChecked: return vbGrayed;
    default: return vbUnchecked;
    }
}

void CheckBox::SetValue(int value) {
    auto* w = W(*this);
    if (!w) return;
    const Qt::CheckState state = value == vbChecked ? Qt::Checked : value == vbGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
    if (w->checkState() == state) return;
    w->setCheckState(state);
    RaiseClick();
}

}  // namespace platform
