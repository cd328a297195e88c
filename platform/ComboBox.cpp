/*
 * Puts a QComboBox behind the ComboBox control and makes it report Click and Change the way the
 * control promises. MakeWidget builds an editable widget and connects typing to Change and the
 * user's choice of an entry to Click. The list methods block the combo's own signals while they
 * change items, and keep the field's text as it was. SetListIndex and SetText raise Click or
 * Change themselves once the change is done. SetStyle switches between an editable field and a
 * list only, and must connect the new field each time it becomes editable.
 */
#include "platform/ComboBox.h"

#include <QComboBox>
#include <QLineEdit>

#include "platform/ControlWidget.h"

namespace platform {

namespace {

class ComboWidget : public detail::Hooked<QComboBox> {
public:
    explicit ComboWidget(QWidget* parent) : Hooked<QComboBox>(parent) {
        // Click comes from the activated signal, so the mouse-release hook must not raise a second
        // one.
        synthClick = false;
        foreColor = vbWindowText;
        backColor = vbWindowBackground;
        setInsertPolicy(QComboBox::NoInsert);
        setMaxVisibleItems(8);
    }
    // Stores the design value as given; only the value 2 changes anything, by turning the field
    // off.
    int style = 0;
    void Wire();
};

void ComboWidget::Wire() {
    // lineEdit() is null while the combo is not editable. The connection lives on that field, so
    // it goes away along with the field.
    if (QLineEdit* e = lineEdit()) {
        // Typing in the field is a Change at every keystroke.
        QObject::connect(e, &QLineEdit::textEdited, this, [this] {
            // owner is cleared when the control is destroyed or detached, so late keystrokes reach
            // no handler.
            if (owner) owner->RaiseChange();
        });
    }
}

// The cast holds because MakeWidget only ever builds a ComboWidget. The result is null when the
// form has no widget for this control.
ComboWidget* W(const ComboBox& c) { return static_cast<ComboWidget*>(c.widget()); }

}  // namespace

QWidget* ComboBox::MakeWidget(QWidget* parent) {
    auto* w = new ComboWidget(parent);
    w->setEditable(true);
    w->Wire();
    // An entry chosen by the user is a Click.
    QObject::connect(w, &QComboBox::activated, w, [w](int) {
        if (w->owner) w->owner->RaiseClick();
    });
    return w;
}

void ComboBox::AddItem(const QString& item, int index) {
    auto* w = W(*this);
    if (!w) return;
    // The text is taken before the insert, because adding to an empty editable combo makes the new
    // entry current and replaces the field's text.
    const QString text = w->isEditable() ? w->currentText() : QString();
    const QSignalBlocker block(w);
    if (index < 0 || index > w->count())
        w->addItem(item);
    else
        w->insertItem(index, item);
    // Adding entries leaves the field's text alone.
    if (w->isEditable()) {
        // Example: an empty box with "abc" typed in it gets AddItem("x"). Qt selects entry 0, so
        // the field would show "x"; the index is set back to -1 and "abc" is restored.
        if (w->count() == 1) w->setCurrentIndex(-1);
        w->setEditText(text);
    }
}

void ComboBox::RemoveItem(int index) {
    auto* w = W(*this);
    if (!w || index < 0 || index >= w->count()) return;
    const QSignalBlocker block(w);
    // Removing the current entry would change the field, so the text is saved and then put back.
    const QString text = w->isEditable() ? w->currentText() : QString();
    w->removeItem(index);
    if (w->isEditable()) w->setEditText(text);
}

void ComboBox::Clear() {
    auto* w = W(*this);
    if (!w) return;
    const QSignalBlocker block(w);
    w->clear();
}

int ComboBox::ListCount() const {
    auto* w = W(*this);
    return w ? w->count() : 0;
}

QString ComboBox::List(int index) const {
    auto* w = W(*this);
    if (!w || index < 0 || index >= w->count()) return {};
    return w->itemText(index);
}

int ComboBox::ListIndex() const {
    auto* w = W(*this);
    if (!w) return -1;
    const int i = w->currentIndex();
    // Text typed into the field (not an entry as chosen) means no entry.
    if (i >= 0 && w->isEditable() && w->currentText() != w->itemText(i)) return -1;
    return i;
}

void ComboBox::SetListIndex(int index) {
    auto* w = W(*this);
    if (!w) return;
    // -1 is accepted and means no entry. Any other out-of-range index is ignored and raises no
    // Click.
    if (index < -1 || index >= w->count()) return;
    {
        const QSignalBlocker block(w);
        w->setCurrentIndex(index);
        if (index < 0 && w->isEditable()) w->setEditText(QString());
    }
    // Click is raised after each accepted call, even when the index was already current.
    RaiseClick();
}

QString ComboBox::Text() const {
    auto* w = W(*this);
    return w ? w->currentText() : QString();
}

void ComboBox::SetText(const QString& text) {
    auto* w = W(*this);
    if (!w) return;
    const QString before = w->currentText();
    {
        const QSignalBlocker block(w);
        if (w->isEditable()) {
            w->setEditText(text);
        } else {
            // In a list-only combo, text that matches no entry leaves the selection as it was, so
            // no Change is raised.
            const int i = w->findText(text, Qt::MatchExactly);
            if (i >= 0) w->setCurrentIndex(i);
        }
    }
    if (w->currentText() != before) RaiseChange();
}

int ComboBox::Style() const {
    auto* w = W(*this);
    return w ? w->style : 0;
}

void ComboBox::SetStyle(int style) {
    auto* w = W(*this);
    if (!w) return;
    w->style = style;
    const bool editable = style != 2;
    if (w->isEditable() == editable) return;
    w->setEditable(editable);
    // Making the combo editable creates a new line edit, which has no connection until Wire is
    // called again.
    if (editable) w->Wire();
}

}  // namespace platform
