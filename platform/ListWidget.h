#pragma once
// Inside the platform layer: the window of the list boxes (ListBox, DirListBox,
// FileListBox). Each entry's value (what List(i) gives) is its Qt::UserRole
// data, or its text when it has none.
#include <functional>

#include <QListWidget>

#include "platform/ControlWidget.h"

namespace platform::detail {

class ListWidget : public Hooked<QListWidget> {
public:
    explicit ListWidget(QWidget* parent);

    // Sideways scrolling width in pixels (0: no horizontal scroll bar).
    int extent = 0;
    // While set, changes of the highlighted entry raise no Click.
    bool quiet = false;
    // What a double click or Enter on an entry does besides DblClick.
    std::function<void(int row)> activate;

    void SetExtent(int pixels);
    // Highlights `row` (-1: none) without raising Click.
    void SetRowQuietly(int row);
    // The item-from-point answer for a point in viewport pixels.
    int ItemFromPoint(int x, int y) const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool pressing_ = false;
    bool clickPending_ = false;
};

}  // namespace platform::detail
