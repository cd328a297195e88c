/*
 * Gives the list box window its Click and activation behaviour. Keyboard and code changes of the
 * highlighted entry raise the owner's Click through currentRowChanged. A left press on an entry
 * raises its Click on release instead, and `pressing_` keeps the press itself from raising one.
 * Double click and Enter hand the row to `activate`, and ItemFromPoint maps a viewport point to
 * the nearest row.
 */
#include "platform/ListWidget.h"

#include <algorithm>

#include <QScrollBar>

#include "platform/Control.h"

namespace platform::detail {

ListWidget::ListWidget(QWidget* parent) : Hooked<QListWidget>(parent) {
    foreColor = vbWindowText;
    backColor = vbWindowBackground;
    synthClick = false;   // Click follows the highlighted entry (below)
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    // Every change of the highlighted entry by keyboard or code is a Click; a
    // mouse press raises its Click on release instead.
    QObject::connect(this, &QListWidget::currentRowChanged, this, [this](int) {
        // `pressing_` is set only while the base press and double-click handlers run, so row
        // changes they cause raise nothing here.
        if (!quiet && !pressing_ && owner) owner->RaiseClick();
    });
}

void ListWidget::SetExtent(int pixels) {
    extent = std::max(0, pixels);
    // A positive extent lets the horizontal bar appear when needed; zero, or a negative request
    // clamped to zero, hides it.
    setHorizontalScrollBarPolicy(extent > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void ListWidget::SetRowQuietly(int row) {
    // The earlier value is restored rather than cleared, so a call made inside another quiet
    // stretch stays quiet.
    const bool was = quiet;
    quiet = true;
    if (row < 0) {
        // Both the current row and the selection are cleared, so no entry stays highlighted.
        setCurrentRow(-1);
        clearSelection();
    } else {
        setCurrentRow(row);
    }
    quiet = was;
}

int ListWidget::ItemFromPoint(int x, int y) const {
    const int rows = count();
    // With no entries, the answer is row 0 with the outside flag set.
    if (rows == 0) return 0x10000;
    const bool outside = !viewport()->rect().contains(x, y);
    // The nearest entry: the one at the point's height, counting from the
    // first entry shown, and the last entry below the last one.
    const int rowHeight = std::max(1, visualItemRect(item(0)).height());
    const QModelIndex topIndex = indexAt(QPoint(1, 1));
    const int top = topIndex.isValid() ? topIndex.row() : 0;
    const int offset = visualItemRect(item(top)).top();
    const int relative = y - offset;
    // Rounds toward minus infinity: with 16-pixel rows and the first shown entry's top at 0, y =
    // 20 gives step 1 and y = -1 gives step -1, not 0.
    const int step = relative >= 0 ? relative / rowHeight : -((-relative + rowHeight - 1) / rowHeight);
    const int row = std::clamp(top + step, 0, rows - 1);
    return row | (outside ? 0x10000 : 0);
}

void ListWidget::mousePressEvent(QMouseEvent* e) {
    pressing_ = true;
    // Only a left press on an entry leaves a Click pending for the release.
    clickPending_ = e->button() == Qt::LeftButton && itemAt(e->position().toPoint()) != nullptr;
    Hooked<QListWidget>::mousePressEvent(e);
    pressing_ = false;
}

void ListWidget::mouseReleaseEvent(QMouseEvent* e) {
    Hooked<QListWidget>::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && clickPending_) {
        clickPending_ = false;
        if (owner) owner->RaiseClick();
    }
}

void ListWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    pressing_ = true;
    Hooked<QListWidget>::mouseDoubleClickEvent(e);
    pressing_ = false;
    // A double click leaves no Click pending for its release.
    clickPending_ = false;
    const QListWidgetItem* hit = itemAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && hit && activate) activate(row(hit));
}

void ListWidget::keyPressEvent(QKeyEvent* e) {
    // Enter is consumed only when there is an activation and a highlighted row; otherwise the key
    // goes to the list as usual.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && activate && currentRow() >= 0) {
        activate(currentRow());
        e->accept();
        return;
    }
    Hooked<QListWidget>::keyPressEvent(e);
}

}  // namespace platform::detail
