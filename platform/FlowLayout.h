#pragma once
// A document layout for text without frames, tables, lists or paragraph
// formatting: paragraphs stacked one under the other, each laid out as Qt's
// own document layout lays out such a paragraph (the same line starts, the
// same heights), characters formatted as they please.
//
// Qt's document layout keeps every position in 26.6 fixed point and takes a
// text edit's page as one page 8,388,607 pixels high: a document growing past
// that height makes it loop at the page's bottom for ever (a GBK text of some
// 500,000 short lines in a 10-point font never finishes). This layout keeps the
// height of each paragraph apart, summed in chunks, so that positions are exact
// at any height and a look-up never walks the whole text; each paragraph's own
// lines stay relative to its top, and it is drawn with the painter moved there.
//
// Like Qt's it lays out the whole text in steps on a timer (a round of events
// between steps), everything up to a place asked for at once (a block's
// rectangle, a paint, a hit), and small changes at once; a document without a
// page size is not laid out at all.
//
// When only the lines change, not the text (a new width of the page, a new
// default font or text option), every paragraph keeps the height it had as
// its place-holder until its turn: positions, the scroll range and the
// paragraph at the view's top stay where they were, what is asked for (the
// view, the caret, a hit) is laid out at once by itself, and the rest in the
// same steps from the top. Paragraphs never laid out have no such height
// (they count nothing): everything above a place asked for is laid out first.
//
// FitsDocument tells whether a document holds only what this layout shows as
// Qt's would.
#include <climits>
#include <functional>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QBasicTimer>
#include <QTextBlock>

class QTextDocument;

namespace platform {

class FlowLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
    // Read and set by the text edit (the caret's width).
    Q_PROPERTY(int cursorWidth READ cursorWidth WRITE setCursorWidth)
public:
    explicit FlowLayout(QTextDocument* document);

    // No child frames (tables), no lists, no images or other inline objects,
    // and no paragraph format beyond `ignoredBlockProperties` (properties the
    // owner keeps for itself).
    static bool FitsDocument(const QTextDocument& document, const std::vector<int>& ignoredBlockProperties);

    // Where the view showing the document has its top (document
    // coordinates): paragraphs above it that a step lays out anew keep it in
    // place (ReflowedAbove).
    void SetViewTop(std::function<qreal()> viewTop) { viewTop_ = std::move(viewTop); }

    int cursorWidth() const { return cursorWidth_; }
    void setCursorWidth(int width) { cursorWidth_ = width; }

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

    // Whether every paragraph is laid out.
    bool LaidOut() const { return firstDirty_ >= static_cast<int>(heights_.size()); }
    // Paragraphs laid out so far (for tests: how the work is spread).
    long long BlocksLaidOut() const { return blocksLaidOut_; }
    // The height of the whole document, the paragraphs still waiting for
    // their layout counted at the mean height of those laid out (at a line
    // of the document's font while none is).
    qreal EstimatedHeight() const;

signals:
    // A step laid out anew paragraphs above the view's top (SetViewTop) that
    // had kept their old heights, which changed by `delta` in all: the view
    // keeps its paragraphs in place by moving as much.
    void ReflowedAbove(qreal delta);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Frame {  // the root frame's margins and the width of a line
        qreal left = 0;
        qreal top = 0;
        qreal bottom = 0;
        qreal lineWidth = 0;
    };
    Frame RootFrame() const;
    // The direction Qt's layout gives the paragraph (QTextBlock::textDirection),
    // without reading its text when the document holds no right-to-left
    // character.
    Qt::LayoutDirection TextDirection(const QTextBlock& block, const QTextBlockFormat& format) const;
    // Takes note of right-to-left characters in the document's characters
    // from `from` on, `length` of them (all when -1).
    void NoteRightToLeft(int from, int length);
    // Lays out one paragraph; gives its height.
    qreal LayOutBlock(const QTextBlock& block, const Frame& frame) const;
    // Lays out the paragraphs from `from` to `to` that wait.
    void LayOutRange(int from, int to) const;
    // Lays out every paragraph without a height of its own (never laid out)
    // before block `number`, or whose top is at or above `y`: the positions
    // of what follows are then known.
    void PlaceUpTo(int number) const;
    void PlaceDownTo(qreal y) const;
    // Moves firstDirty_ and firstFresh_ past paragraphs that do not wait.
    void AdvanceMarks() const;
    // Lays out the paragraphs not laid out from the first on up to block
    // `last` (all when -1), or until `budget` characters are laid out (none
    // when -1). Gives the top of the first block it laid out (-1: none).
    // `findNext`: look for the next block waiting after them (else the caller
    // knows it).
    // `anchor`: the view's top; the change of height of the paragraphs laid
    // out above it, which kept their old heights till now, is added to
    // shiftAbove_.
    qreal LayOutUpTo(int last, int budget = -1, bool findNext = true, qreal anchor = -1) const;
    // The text is the same, its lines change: every paragraph laid out waits
    // again, keeping its height till its turn.
    void Reflow();
    // Drops the lines of block `number` when it waits with a kept height:
    // whoever reads them (a caret moving up or down) asks for its layout.
    void DropStaleLines(int number) const;
    void SetHeight(int block, qreal height) const;
    void RebuildChunks(int fromChunk, int toChunk = INT_MAX) const;
    // Top of block `number`, from the document's top (the frame's margin
    // included). Blocks not laid out count nothing.
    qreal BlockTop(int number) const;
    // The block holding `y` (the last when below the end).
    int BlockAt(qreal y) const;
    void ReportSize() const;
    void StartSteps() const;

    // Per block: its height once laid out; while it waits for its layout,
    // -1 (never laid out: it counts nothing) or kStale minus the height it had
    // when it was last laid out (the lines changed, not the text: it counts
    // that height until its turn). Extent() gives what a block counts.
    mutable std::vector<qreal> heights_;
    // Sums of the extents per kChunk blocks.
    mutable std::vector<qreal> chunkSums_;
    // The sum of chunkSums_ when heightsValid_ (asked for at every move of
    // the caret: a find all over a long text would sum them per match).
    mutable qreal heightsSum_ = 0;
    mutable bool heightsValid_ = false;
    // No character of the document reads right to left (R or AL): every
    // paragraph without a direction of its own reads left to right.
    bool rightToLeftFree_ = false;
    mutable int firstDirty_ = 0;  // every block before it is laid out
    mutable int firstFresh_ = 0;  // no block before it waits without a height
    // The document as last laid out: a notice of the whole text with these
    // the same changes the lines only.
    int characters_ = 0;
    mutable long long blocksLaidOut_ = 0;
    mutable int waiting_ = 0;     // blocks never laid out (kFresh), counting nothing
    mutable qreal widest_ = 0;    // the widest line's right edge
    mutable QSizeF reportedSize_;
    mutable QBasicTimer steps_;
    int cursorWidth_ = 1;
    std::function<qreal()> viewTop_;
    mutable qreal shiftAbove_ = 0;
    // A change of the text was noticed since the layout's last notice.
    bool textNoticed_ = false;
};

}  // namespace platform
