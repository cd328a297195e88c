/*
 * The list box works on the shared list widget. Adding, removing and clearing set the widget's
 * quiet flag around the change and then restore its earlier value, so a call made while the flag
 * is already set leaves it set. MultiSelect maps 0, 1 and 2 to single, multi and extended
 * selection.
 */
#include "platform/ListBox.h"

#include "platform/ListWidget.h"

namespace platform {

namespace {
detail::ListWidget* L(const ListBox& c) { return static_cast<detail::ListWidget*>(c.widget()); }
}  // namespace

QWidget* ListBox::MakeWidget(QWidget* parent) { return new detail::ListWidget(parent); }

void ListBox::AddItem(const QString& item, int index) {
    auto* l = L(*this);
    if (!l) return;
    const bool was = l->quiet;
    l->quiet = true;
    // With 3 entries, index 3 inserts at the end, and index -1 or 7 appends.
    if (index < 0 || index > l->count())
        l->addItem(item);
    else
        l->insertItem(index, item);
    l->quiet = was;
}

void ListBox::RemoveItem(int index) {
    auto* l = L(*this);
    if (!l || index < 0 || index >= l->count()) return;
    const bool was = l->quiet;
    l->quiet = true;
    // takeItem hands the item back to the caller, so it must be deleted here.
    delete l->takeItem(index);
    l->quiet = was;
}

void ListBox::Clear() {
    auto* l = L(*this);
    if (!l) return;
    const bool was = l->quiet;
    l->quiet = true;
    l->clear();
    l->quiet = was;
}

int ListBox::MultiSelect() const {
    auto* l = L(*this);
    if (!l) return 0;
    switch (l->selectionMode()) {
    case QAbstractItemView::MultiSelection: return 1;
    case QAbstractItemView::ExtendedSelection: return 2;
    // Single selection, and any mode not set through SetMultiSelect, reads as 0.
    default: return 0;
    }
}

void ListBox::SetMultiSelect(int mode) {
    if (auto* l = L(*this))
        l->setSelectionMode(mode == 1   ? QAbstractItemView::MultiSelection
                            : mode == 2 ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::SingleSelection);
}

bool ListBox::Selected(int index) const {
    auto* l = L(*this);
    if (!l || index < 0 || index >= l->count()) return false;
    return l->item(index)->isSelected();
}

void ListBox::SetSelected(int index, bool selected) {
    auto* l = L(*this);
    if (!l || index < 0 || index >= l->count()) return;
    // In single selection, selecting goes through SetListIndex, so the current row moves and Click
    // is raised; deselecting only clears the item's flag.
    if (l->selectionMode() == QAbstractItemView::SingleSelection && selected) {
        SetListIndex(index);
        return;
    }
    l->item(index)->setSelected(selected);
}

int ListBox::SelCount() const {
    auto* l = L(*this);
    return l ? static_cast<int>(l->selectedItems().size()) : 0;
}

}  // namespace platform
