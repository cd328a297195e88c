#pragma once
// Line wrapping of the widgets that show a whole text (the editing pane, the
// simulated display, the batch window's work buffer).
//
// Qt's default wrap (QTextOption::WrapAtWordBoundaryOrAnywhere) looks for the
// end of a word from every line start: a run of characters without a break
// opportunity that is longer than a line is measured to its end once per line
// it fills, so its layout grows with the square of its length (a line of
// 400,000 hex digits, the result of "字符→内码", takes half a minute). Broken
// anywhere (QTextOption::WrapAnywhere) the same run is laid out in time linear
// in its length; but ordinary text would then have its words broken at the
// line's edge. So each document gets the anywhere mode only while it holds a
// run longer than kLongRun characters, and word wrap otherwise.
//
// kLongRun: laid out with word wrap, a text made only of runs of that length
// takes about 1.4 times as long as prose (4,000: 3 times, 20,000: 12 times),
// and no word, number or address of an ordinary document comes near it.
//
// A run, as counted here, ends only at white space, a line or paragraph break,
// or a CJK ideograph or Hangul syllable (each of which the layout may break
// before and after): punctuation is counted into the run, since the layout
// finds no break opportunity at many kinds of it (inside "1,000,000", say).
// A run is thus never counted shorter than the layout sees it, so no text
// the layout would take quadratic time over is ever wrapped at words.
#include <functional>

#include <QObject>
#include <QStringView>
#include <QTextOption>

class QTextDocument;

namespace platform {

inline constexpr qsizetype kLongRun = 2000;

// A paragraph longer than this keeps its layout's shaping data (about 35
// bytes a character) from one use to the next. Without it every caret blink,
// caret move and paint that asks where a character stands shapes the whole
// paragraph anew: over a second for a paragraph of 4 million characters, twice
// a second while the caret blinks. Below it such a look-up takes some tens of
// milliseconds at most.
inline constexpr int kKeptLayoutBlock = 100000;

// The longest run without a break opportunity in `text`; the scan stops as
// soon as it finds one longer than `enough`.
qsizetype LongestUnbreakableRun(QStringView text, qsizetype enough = -1);

// The wrap mode a widget showing `text` should lay it out with.
QTextOption::WrapMode WrapModeFor(QStringView text);

// Keeps the wrap mode of one text widget fitting its document.
// - The whole text set or replaced: through SetWholeText (the mode chosen from
//   the new text) or FillWhole (the document filled by other means, then
//   scanned). When the mode changes, the document is emptied first and the
//   mode set on the empty document, since setting it on a document that holds
//   a long run would lay that run out at once.
// - Any other change (typing, a paste, a selection replaced, an undo): the
//   text around the change is scanned, up to kLongRun characters on each side,
//   and a long run brought in switches to the anywhere mode before the layout
//   sees the change. While the anywhere mode holds, a change that takes
//   characters out has the whole document scanned once the current events are
//   served, and word wrap comes back when no long run is left.
// - Paragraphs longer than kKeptLayoutBlock, filled or changed, keep their
//   layout data.
class WrapKeeper : public QObject {
public:
    // `setMode` sets the widget's word-wrap mode (QTextEdit::setWordWrapMode or
    // QPlainTextEdit::setWordWrapMode); `mode` reads it.
    WrapKeeper(QObject* owner, QTextDocument* document, std::function<void(QTextOption::WrapMode)> setMode,
               std::function<QTextOption::WrapMode()> mode);

    // Replaces the whole text: `fill` puts `text` (or what it stands for, the
    // same characters as far as runs go) into the document.
    void SetWholeText(QStringView text, const std::function<void()>& fill);
    // Replaces the whole text by what `fill` puts into the document.
    void FillWhole(const std::function<void()>& fill);
    // Runs `change`, which changes formats and no character (or ends an edit
    // block that did no more): no run can have come or gone, so the change
    // is not scanned.
    void FormatsOnly(const std::function<void()>& change);

private:
    void OnContentsChange(int position, int removed, int added);
    void Recheck();
    // Empties the document and sets `mode`, unless the mode is already that.
    void SwitchEmpty(QTextOption::WrapMode mode);
    // Has the paragraphs from the one holding `from` to the one holding `to`
    // keep their layout data when they are long.
    void KeepLongLayouts(int from, int to);

    QTextDocument* document_;
    std::function<void(QTextOption::WrapMode)> setMode_;
    std::function<QTextOption::WrapMode()> mode_;
    bool replacing_ = false;       // inside SetWholeText or FillWhole
    bool formatsOnly_ = false;     // inside FormatsOnly
    bool recheckPending_ = false;  // a full scan is queued
};

}  // namespace platform
