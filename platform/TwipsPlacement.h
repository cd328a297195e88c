#pragma once
// Place and size in twips for a control that is a Qt widget of its own (the
// rich-text box, the web pane). A side reads back exactly as it was set while
// the widget still sits on the pixel it was rounded to, so code that widens a
// pane to 8905 twips and later compares with 8905 sees what it wrote.
#include <algorithm>

#include <QWidget>

#include "platform/Twips.h"

namespace platform {

template <class Widget>
class TwipsPlacement {
public:
    // Relative to the parent widget.
    int Left() const { return Read(left_, self().x()); }
    int Top() const { return Read(top_, self().y()); }
    int Width() const { return Read(width_, self().width()); }
    int Height() const { return Read(height_, self().height()); }

    void SetLeft(int twips) {
        left_ = {twips, TwipsToPixels(twips)};
        self().move(left_.pixels, self().y());
    }
    void SetTop(int twips) {
        top_ = {twips, TwipsToPixels(twips)};
        self().move(self().x(), top_.pixels);
    }
    void SetWidth(int twips) {
        width_ = {twips, std::max(0, TwipsToPixels(twips))};
        self().resize(width_.pixels, self().height());
    }
    void SetHeight(int twips) {
        height_ = {twips, std::max(0, TwipsToPixels(twips))};
        self().resize(self().width(), height_.pixels);
    }

    // The widget's own setting, whatever its parent shows.
    bool Visible() const { return !self().isHidden(); }
    void SetVisible(bool visible) { self().setVisible(visible); }

protected:
    ~TwipsPlacement() = default;

private:
    struct Side {
        int twips = -1;  // as last set; -1 until then
        int pixels = 0;  // where that put the widget
    };
    static int Read(const Side& side, int pixels) {
        return side.twips >= 0 && side.pixels == pixels ? side.twips : PixelsToTwips(pixels);
    }
    Widget& self() { return static_cast<Widget&>(*this); }
    const Widget& self() const { return static_cast<const Widget&>(*this); }

    Side left_, top_, width_, height_;
};

}  // namespace platform
