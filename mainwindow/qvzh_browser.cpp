// The file browser: drive, folder and file lists and the file-type filter.
// None of it loads a document or touches the working folder; only a click on
// a file entry does that.
#include <cmath>

#include <QScopedValueRollback>

#include "mainwindow/qvzh.h"
#include "platform/System.h"

// The folder list moved: the file list follows, and so does the process's
// current folder. A folder whose files cannot be read leaves the two lists on
// the folder the file list still shows, so that they never disagree.
void qvzh::Dir1_Change() {
    const QString folder = Dir1.Path();
    File1.SetPath(folder);
    if (File1.Path() != folder && !revertingBrowser_) {
        const QScopedValueRollback<bool> guard(revertingBrowser_, true);
        Dir1.SetPath(File1.Path());
        return;
    }
    platform::ChDir(Dir1.Path());
    RichTextBox1->SetFocus();
}

// A single click only highlights a folder: the file list is pointed at the
// open folder again, and the focus stays in the folder list.
void qvzh::Dir1_Click() {
    File1.SetPath(Dir1.Path());
    platform::ChDir(Dir1.Path());
}

void qvzh::Dir1_MouseDown(int, int, float, float) { Dir1.SetToolTipText(Dir1.List(Dir1.ListIndex())); }

void qvzh::Drive1_Change() {
    if (revertingBrowser_) return;
    const QString drive = Drive1.Drive();
    // Opens the drive's root, or the current folder when it lies on the drive;
    // the folder list's change brings the file list along.
    Dir1.SetPath(drive);
    if (platform::DriveOf(Dir1.Path()) != drive) {
        // The drive could not be opened (gone, or not readable): every list
        // stays where it was, the drive list included.
        const QScopedValueRollback<bool> guard(revertingBrowser_, true);
        Drive1.Refresh();
        Drive1.SetDrive(Dir1.Path());
        RichTextBox1->SetFocus();
        return;
    }
    platform::ChDrive(drive);
    RichTextBox1->SetFocus();
}

// Names the entry under the pointer in the list's tooltip, so that a name
// wider than the list can be read whole.
void qvzh::File1_MouseMove(int, int, float X, float Y) {
    const double x = X / platform::Screen::TwipsPerPixelX();
    const double y = Y / platform::Screen::TwipsPerPixelY();
    const long long lParam = std::llround(y * 65536.0 + x);
    const int answer = File1.ItemFromPoint(static_cast<int>(lParam & 0xFFFF), static_cast<int>((lParam >> 16) & 0xFFFF));
    // A high word other than 0: the point lies outside the list's client area.
    if (answer >= 0x10000) return;
    File1.SetToolTipText(File1.List(answer));
}

// Typing in the file-type field: one of the four entries gives its own
// pattern, anything else is the pattern as typed.
void qvzh::Combo1_Change() {
    const QString text = Combo1.Text();
    for (int i = 0; i < Combo1.ListCount(); ++i) {
        if (Combo1.List(i) == text) {
            Combo1_Click();
            return;
        }
    }
    File1.SetPattern(text);
}
