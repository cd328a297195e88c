#pragma once
// A new width for a QPlainTextEdit's text without a layout object for every
// paragraph.
//
// Qt's plain text layout lays a paragraph out only when it is asked where the
// paragraph stands (paint, scrolling, the caret) and counts every paragraph
// not laid out as one line. Yet when the view's width changes, Qt clears the
// layout of every paragraph by asking each for its layout object, which makes
// one for every paragraph that had none: for a text of 2.6 million short
// lines that takes some 12 seconds and 800 MB, while the window hangs. Only
// the paragraphs that have a layout need clearing; the others are laid out at
// the new width when they are first shown, as they would have been at the old.
#include <QtGlobal>

class QPlainTextEdit;
class QTextDocument;

namespace platform {

// Gives the text of `edit` (a QPlainTextEdit showing its own document) the
// width `width` as Qt does when the view's width changes, clearing only the
// paragraphs that have a layout object. False when Qt's private layout data
// is not available or not as expected: the caller then leaves the width change
// to Qt.
bool SetPlainTextWidth(QPlainTextEdit& edit, qreal width);

// How many paragraphs of `document` have a layout object; -1 when that cannot
// be told without making them.
int BlocksWithLayout(const QTextDocument& document);

}  // namespace platform
