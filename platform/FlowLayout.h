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
// FitsDocument tells whether a document holds only what this layout shows as
// Qt's would.
#include <climits>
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
    // The height of the whole document, the paragraphs still waiting for
    // their layout counted at the mean height of those laid out (at a line
    // of the document's font while none is).
    qreal EstimatedHeight() const;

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
    // Lays out the paragraphs not laid out from the first on up to block
    // `last` (all when -1), or until `budget` characters are laid out (none
    // when -1). Gives the top of the first block it laid out (-1: none).
    // `findNext`: look for the next block waiting after them (else the caller
    // knows it).
    qreal LayOutUpTo(int last, int budget = -1, bool findNext = true) const;
    void SetHeight(int block, qreal height) const;
    void RebuildChunks(int fromChunk, int toChunk = INT_MAX) const;
    // Top of block `number`, from the document's top (the frame's margin
    // included). Blocks not laid out count nothing.
    qreal BlockTop(int number) const;
    // The block holding `y` (the last when below the end).
    int BlockAt(qreal y) const;
    void ReportSize() const;
    void StartSteps() const;

    // Per block: its height, -1 while it waits for its layout.
    mutable std::vector<qreal> heights_;
    // Sums of the heights (counting those that wait as 0) per kChunk blocks.
    mutable std::vector<qreal> chunkSums_;
    // The sum of chunkSums_ when heightsValid_ (asked for at every move of
    // the caret: a find all over a long text would sum them per match).
    mutable qreal heightsSum_ = 0;
    mutable bool heightsValid_ = false;
    // No character of the document reads right to left (R or AL): every
    // paragraph without a direction of its own reads left to right.
    bool rightToLeftFree_ = false;
    mutable int firstDirty_ = 0;  // every block before it is laid out
    mutable int waiting_ = 0;     // blocks whose height is -1
    mutable qreal widest_ = 0;    // the widest line's right edge
    mutable QSizeF reportedSize_;
    mutable QBasicTimer steps_;
    int cursorWidth_ = 1;
};

}  // namespace platform
