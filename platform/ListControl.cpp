/*
 * List indices and widget rows are translated through RowOfIndex, IndexOfRow and FirstIndex, which
 * subclasses may override, before each method touches the widget.
 */
#include "platform/ListControl.h"

#include <algorithm>

#include "platform/ListWidget.h"

namespace platform {

namespace {
detail::ListWidget* L(const ListControl& c) { return static_cast<detail::ListWidget*>(c.widget()); }

QString ValueOf(const QListWidgetItem* item) {
    if (!item) return {};
    const QVariant v = item->data(Qt::UserRole);
    // A value stored under UserRole wins over the shown text.
    return v.isValid() ? v.toString() : item->text();
}
}  // namespace

int ListControl::ListCount() const {
    auto* l = L(*this);
    // Rows before the row of index 0 are not entries: with 5 rows and RowOfIndex(0) equal to 2,
    // the count is 3, and it is never below 0.
    return l ? std::max(0, l->count() - RowOfIndex(0)) : 0;
}

QString ListControl::List(int index) const {
    auto* l = L(*this);
    if (!l) return {};
    const int row = RowOfIndex(index);
    if (index < FirstIndex() || row < 0 || row >= l->count()) return {};
    return ValueOf(l->item(row));
}

int ListControl::ListIndex() const {
    auto* l = L(*this);
    if (!l || l->currentRow() < 0) return -1;
    return IndexOfRow(l->currentRow());
}

void ListControl::SetListIndex(int index) {
    auto* l = L(*this);
    if (!l) return;
    // An index below FirstIndex, or one whose row is past the end, clears the highlight; Click is
    // raised either way.
    const int row = index < FirstIndex() ? -1 : RowOfIndex(index);
    l->SetRowQuietly(row < l->count() ? row : -1);
    RaiseClick();
}

int ListControl::TopIndex() const {
    auto* l = L(*this);
    if (!l || l->count() == 0) return 0;
    const QModelIndex top = l->indexAt(QPoint(1, 1));
    return IndexOfRow(top.isValid() ? top.row() : 0);
}

int ListControl::ItemFromPoint(int xPixels, int yPixels) const {
    auto* l = L(*this);
    // Without a widget the answer is 0x10000, the same as for an empty list.
    return l ? l->ItemFromPoint(xPixels, yPixels) : 0x10000;
}

int ListControl::HorizontalExtent() const {
    auto* l = L(*this);
    return l ? l->extent : 0;
}

void ListControl::SetHorizontalExtent(int pixels) {
    if (auto* l = L(*this)) l->SetExtent(pixels);
}

}  // namespace platform
