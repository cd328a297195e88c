/*
 * Places the main window's editing pane and buttons for the preview layout, and tells a web page
 * by its path's ending.
 */
#include "mainwindow/MainLayout.h"

#include "mainwindow/qvzh.h"

namespace MainLayout {

void NarrowEditor(qvzh& w) {
    w.RichTextBox1->SetWidth(w.Frame2.Width());
    w.Command7.SetVisible(true);
    w.Command9.SetVisible(true);
    w.Command10.SetVisible(true);
    w.Label6[1].SetVisible(true);
    const int button = w.Command5.Width();
    // Command3, Command8 and Command5 stand side by side, ending 50 left of Frame3: with Frame3 at
    // 9000 and buttons 1000 wide, they start at 5950, 6950 and 7950.
    w.Command3.SetLeft(w.Frame3.Left() - 3 * button - 50);
    w.Command8.SetLeft(w.Frame3.Left() - 2 * button - 50);
    w.Command5.SetLeft(w.Frame3.Left() - button - 50);
}

bool EditorWidened(const qvzh& w) {
    // The widened pane spans from Frame2's left edge to Frame3's right edge.
    return w.RichTextBox1->Width() == w.Frame3.Left() + w.Frame3.Width() - w.Frame2.Left();
}

QString Ending(const QString& path, int n) { return path.right(n).toUpper(); }

bool NamesWebPage(const QString& path) {
    const QString e = Ending(path, 3);
    return e == QLatin1String("HTM") || e == QLatin1String("TML");
}

}  // namespace MainLayout
