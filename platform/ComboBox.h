#pragma once
// A combo box: a list of entries with a text field. Style 0 has an editable
// field (typing raises Change at every keystroke); style 2 is a drop-down list
// only. Choosing an entry, by the user or by setting ListIndex, raises Click;
// setting Text raises Change when the text differs.
#include "platform/Control.h"

namespace platform {

class ComboBox : public Control {
public:
    using Control::Control;

    void AddItem(const QString& item, int index = -1);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const;
    QString List(int index) const;   // "" for an index the list does not have
    int ListIndex() const;           // -1 when the text is no entry chosen
    void SetListIndex(int index);
    QString Text() const;
    void SetText(const QString& text);
    int Style() const;
    void SetStyle(int style);        // design setting; set it first

protected:
    QWidget* MakeWidget(QWidget* parent) override;
};

}  // namespace platform
