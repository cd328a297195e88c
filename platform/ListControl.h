#pragma once
// What the list boxes (ListBox, DirListBox, FileListBox) have in common: their
// entries, the highlighted entry, the entry nearest a point, and sideways
// scrolling.
#include "platform/Control.h"

namespace platform {

class ListControl : public Control {
public:
    using Control::Control;

    int ListCount() const;
    // The text of entry `index`; "" for an index the list does not have.
    virtual QString List(int index) const;
    // The highlighted entry, -1 when none.
    virtual int ListIndex() const;
    // Highlights entry `index` (-1: none) and raises Click.
    virtual void SetListIndex(int index);
    int TopIndex() const;

    // The answer of the list's item-from-point query for a point in pixels
    // relative to the list's client area: the index of the entry nearest the
    // point in the low 16 bits, and 1 in the high 16 bits when the point lies
    // outside the client area (so any answer of 65536 or more means "outside").
    // Below the last entry the last entry is the nearest. An empty list answers
    // 65536.
    int ItemFromPoint(int xPixels, int yPixels) const;

    // Width in pixels over which the entries can be scrolled sideways; 0 (the
    // default) means no horizontal scroll bar.
    int HorizontalExtent() const;
    void SetHorizontalExtent(int pixels);

protected:
    // Maps between the list's indices and its rows (the same by default).
    virtual int RowOfIndex(int index) const { return index; }
    virtual int IndexOfRow(int row) const { return row; }
    virtual int FirstIndex() const { return 0; }
};

}  // namespace platform
