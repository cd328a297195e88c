// The main window's side of the pop-up edit menu: a right click in the editing
// pane opens it at the pointer, any other press there closes it, and so do
// the mouse moves over the frame under the pane and the backdrop.
#include <cmath>

#include "engine/Mod.h"
#include "mainwindow/menew.h"
#include "mainwindow/qvzh.h"
#include "platform/DoEvents.h"

void qvzh::RichTextBox1_MouseDown(int Button, int, float X, float Y) {
    // 1.
    platform::DoEventsNow();
    if (platform::Ended()) return;
    if (Button == platform::vbRightButton) {
        // 2. Rounded halves to even. An open menu stays where it is, with its
        // items as they were enabled when it opened.
        Mod::RightClickX = static_cast<std::int32_t>(std::nearbyint(X));
        Mod::RightClickY = static_cast<std::int32_t>(std::nearbyint(Y));
        platform::FormInstance<menew>().Show();
    } else {
        // 3.
        ClosePopupMenu();
    }
    // 4.
    if (RichTextBox1) RichTextBox1->SetFocus();
}

void qvzh::ClosePopupMenu() {
    menew& menu = platform::FormInstance<menew>();
    if (menu.IsLoaded()) menu.Unload();
}
