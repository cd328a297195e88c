#pragma once
// The pictures of the secondary windows (the pop-up menu, the find-and-replace
// and import windows, the about box), drawn once in the main window's light
// blue look and then shared: the same picture object every time.
#include "platform/Picture.h"

namespace WindowPictures {

// Background of the find-and-replace and import windows (360 x 360 pixels):
// a dark title band for their white titles over a pale surface, with the
// edge of their common outline drawn in.
platform::Picture DialogBackground();
// The pale panel behind their boxes and labels (stretched).
platform::Picture Panel();
// The face of their picture buttons, in the buttons' colour (232, 238, 240).
platform::Picture ButtonFace();
// Background of the pop-up menu: a pale surface with a blue band on the left.
platform::Picture MenuBackground();
// Background of the about box (409 x 284 pixels), its close glyph at rest
// drawn in at the top right.
platform::Picture AboutBackground();
// The about box's picture behind its texts (stretched): a faint mark.
platform::Picture AboutWatermark();
// The product name under the about box's title.
platform::Picture AboutBanner();
// The program's icon beside the rights and contact lines (stretched).
platform::Picture AboutLogo();
// Hover picture of a close glyph (the main window's).
platform::Picture CloseHover();

}  // namespace WindowPictures
