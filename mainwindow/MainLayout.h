#pragma once
// Layout and name rules that loading, conversion and the previews share.
#include <QString>

class qvzh;

namespace MainLayout {

// The editing pane back at its normal width, the preview's caption and small
// buttons shown, and the three web/edit buttons left of the preview frame.
void NarrowEditor(qvzh& w);

// Whether the editing pane stands at its widened width (reaching over the
// preview's place).
bool EditorWidened(const qvzh& w);

// The last `n` characters of `path`, upper-cased.
QString Ending(const QString& path, int n);

// Whether `path` names a web page by its ending ("HTM", "TML": .htm, .html,
// .shtml and the like).
bool NamesWebPage(const QString& path);

}  // namespace MainLayout
