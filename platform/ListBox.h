#pragma once
// A list box of text entries. MultiSelect 0 one entry, 1 simple multiple, 2
// extended multiple selection (shift and ctrl). A change of the highlighted
// entry, by the user or by code, raises Click; a double click raises DblClick.
#include "platform/ListControl.h"

namespace platform {

class ListBox : public ListControl {
public:
    using ListControl::ListControl;

    // Adds an entry at the end, or before `index` when given.
    void AddItem(const QString& item, int index = -1);
    void RemoveItem(int index);
    void Clear();
    int MultiSelect() const;
    void SetMultiSelect(int mode);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;

protected:
    QWidget* MakeWidget(QWidget* parent) override;
};

}  // namespace platform
