#include "platform/FlowLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimerEvent>

namespace platform {

namespace {

// Blocks per partial sum of the heights.
constexpr int kChunk = 256;
// A step on the timer lays out up to this many characters, or for this long:
// a round of some tens of milliseconds at most between repaints.
constexpr int kStepCharacters = 200000;
constexpr qint64 kStepMilliseconds = 30;
// A change of up to this many blocks is laid out at once.
constexpr int kLaidOutAtOnce = 64;

// A waiting block's height at or below kStale keeps, as kStale minus it, the
// height the block had when it was last laid out; -1 marks a block never laid
// out, which counts nothing.
constexpr qreal kStale = -2;
constexpr qreal kFresh = -1;

// What a block counts in the positions of those after it.
qreal Extent(qreal height) { return height >= 0 ? height : height <= kStale ? kStale - height : 0; }
bool Fresh(qreal height) { return height < 0 && height > kStale; }

// Qt's layout compares widths in 26.6 fixed point.
long Fixed(qreal value) { return std::lround(value * 64); }

// A paragraph property that leaves the paragraph as it lays out without it
// (what a paste of the box's own text as HTML brings along).
bool DefaultBlockProperty(int property, const QVariant& value) {
    switch (property) {
        case QTextFormat::BlockTopMargin:
        case QTextFormat::BlockBottomMargin:
        case QTextFormat::BlockLeftMargin:
        case QTextFormat::BlockRightMargin:
        case QTextFormat::TextIndent:
        case QTextFormat::BlockIndent:
            return value.toDouble() == 0;
        case QTextFormat::BlockNonBreakableLines:
            return !value.toBool();
        case QTextFormat::BlockAlignment:
            return (value.toInt() & Qt::AlignHorizontal_Mask) == Qt::AlignLeft;
        default:
            return false;
    }
}

// Whether `text` holds a character that reads right to left, as
// QTextBlock::textDirection tells them (surrogate pairs taken whole).
bool HoldsRightToLeft(QStringView text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x0590) continue;  // nothing below Hebrew reads right to left
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode()))
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), text[++i].unicode());
        const QChar::Direction d = QChar::direction(c);
        if (d == QChar::DirR || d == QChar::DirAL) return true;
    }
    return false;
}

}  // namespace

FlowLayout::FlowLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {
    // The document tells its own changes of the text before it tells the
    // layout; a new page width, default font or text option it tells the
    // layout alone.
    connect(document, &QTextDocument::contentsChange, this, [this] { textNoticed_ = true; });
}

bool FlowLayout::FitsDocument(const QTextDocument& document, const std::vector<int>& ignoredBlockProperties) {
    if (!document.rootFrame()->childFrames().isEmpty()) return false;
    for (const QTextFormat& format : document.allFormats()) {
        if (format.isListFormat() || format.isImageFormat() || format.isTableFormat() ||
            format.isTableCellFormat())
            return false;
        if (format.isCharFormat() && format.objectType() != QTextFormat::NoObject) return false;
        if (format.isBlockFormat()) {
            const auto properties = format.properties();
            for (auto it = properties.cbegin(); it != properties.cend(); ++it)
                if (!DefaultBlockProperty(it.key(), it.value()) &&
                    std::find(ignoredBlockProperties.begin(), ignoredBlockProperties.end(), it.key()) ==
                        ignoredBlockProperties.end())
                    return false;
        }
    }
    return true;
}

FlowLayout::Frame FlowLayout::RootFrame() const {
    const QTextDocument* doc = document();
    const QTextFrameFormat format = doc->rootFrame()->frameFormat();
    const qreal edge = format.border() + format.padding();
    Frame frame;
    frame.left = format.leftMargin() + edge;
    frame.top = format.topMargin() + edge;
    frame.bottom = format.bottomMargin() + edge;
    const qreal pageWidth = std::max<qreal>(0, doc->pageSize().width());
    const qreal width = format.width().value(pageWidth);
    frame.lineWidth = width - 2 * edge - format.leftMargin() - format.rightMargin();
    return frame;
}

void FlowLayout::NoteRightToLeft(int from, int length) {
    const QTextDocument* doc = document();
    if (length < 0) {
        rightToLeftFree_ = !HoldsRightToLeft(doc->toRawText());
        return;
    }
    if (!rightToLeftFree_ || length == 0) return;
    // One character more on each side: a surrogate pair may have been
    // completed at either end. (Read without a text cursor: placing one
    // would lay the text out up to it.)
    const int start = std::max(0, from - 1);
    const int end = std::min(doc->characterCount(), from + length + 1);
    if (end <= start) return;
    constexpr int kReadByCharacter = 4096;
    QString range;
    if (end - start <= kReadByCharacter) {
        range.reserve(end - start);
        for (int i = start; i < end; ++i) range += doc->characterAt(i);
    } else {
        range = doc->toRawText().mid(start, end - start);
    }
    if (HoldsRightToLeft(range)) rightToLeftFree_ = false;
}

Qt::LayoutDirection FlowLayout::TextDirection(const QTextBlock& block, const QTextBlockFormat& format) const {
    // As QTextBlock::textDirection decides, the text read last.
    Qt::LayoutDirection direction = format.layoutDirection();
    if (direction != Qt::LayoutDirectionAuto) return direction;
    direction = document()->defaultTextOption().textDirection();
    if (direction != Qt::LayoutDirectionAuto) return direction;
    return rightToLeftFree_ ? Qt::LeftToRight : block.textDirection();
}

qreal FlowLayout::LayOutBlock(const QTextBlock& block, const Frame& frame) const {
    ++blocksLaidOut_;
    QTextLayout* layout = block.layout();
    if (!block.isVisible()) {
        layout->clearLayout();
        return 0;
    }
    const QTextDocument* doc = document();
    const QTextBlockFormat format = block.blockFormat();
    const Qt::LayoutDirection direction = TextDirection(block, format);
    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    option.setAlignment(QStyle::visualAlignment(direction, doc->defaultTextOption().alignment()));
    if (doc->pageSize().width() < 0) option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    const qreal width = frame.lineWidth;

    layout->setPosition(QPointF(0, 0));
    // In 1/64 pixel, as Qt's layout counts: the same rounding line by line.
    long y = 0;
    long bottom = 0;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) break;
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        // A line wider than the page (a run the wrap mode found no break
        // in): Qt's layout lays it out again broken anywhere, and the rest of
        // the paragraph at words.
        if (Fixed(line.naturalTextWidth()) > Fixed(width)) {
            line.setLineWidth(width);
            if (Fixed(line.naturalTextWidth()) > Fixed(width)) {
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WrapAnywhere);
                    layout->setTextOption(option);
                }
                line.setLineWidth(std::max(line.naturalTextWidth(), width));
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WordWrap);
                    layout->setTextOption(option);
                }
            }
        }
        line.setPosition(QPointF(0, y / 64.0));
        bottom = y + Fixed(line.height());
        y += Fixed(std::ceil(line.ascent() + line.descent() + line.leading()));
        widest_ = std::max(widest_, line.x() + line.naturalTextWidth());
    }
    layout->endLayout();
    return std::max(y, bottom) / 64.0;
}

void FlowLayout::RebuildChunks(int fromChunk, int toChunk) const {
    const int blocks = static_cast<int>(heights_.size());
    const int chunks = (blocks + kChunk - 1) / kChunk;
    chunkSums_.resize(static_cast<std::size_t>(chunks));
    heightsValid_ = false;
    for (int c = std::max(0, fromChunk); c < chunks && c <= toChunk; ++c) {
        qreal sum = 0;
        const int end = std::min(blocks, (c + 1) * kChunk);
        for (int k = c * kChunk; k < end; ++k) sum += Extent(heights_[k]);
        chunkSums_[c] = sum;
    }
}

void FlowLayout::SetHeight(int block, qreal height) const {
    waiting_ += (Fresh(height) ? 1 : 0) - (Fresh(heights_[block]) ? 1 : 0);
    const qreal old = Extent(heights_[block]);
    heights_[block] = height;
    chunkSums_[block / kChunk] += Extent(height) - old;
    heightsValid_ = false;
}

qreal FlowLayout::BlockTop(int number) const {
    qreal y = RootFrame().top;
    const int chunk = number / kChunk;
    for (int c = 0; c < chunk; ++c) y += chunkSums_[c];
    for (int k = chunk * kChunk; k < number; ++k) y += Extent(heights_[k]);
    return y;
}

int FlowLayout::BlockAt(qreal y) const {
    const int blocks = static_cast<int>(heights_.size());
    if (blocks == 0) return 0;
    qreal top = RootFrame().top;
    int c = 0;
    const int chunks = static_cast<int>(chunkSums_.size());
    while (c + 1 < chunks && top + chunkSums_[c] <= y) top += chunkSums_[c++];
    int k = c * kChunk;
    const int end = std::min(blocks, (c + 1) * kChunk);
    for (; k + 1 < end; ++k) {
        const qreal h = Extent(heights_[k]);
        if (top + h > y) break;
        top += h;
    }
    return k;
}

qreal FlowLayout::LayOutUpTo(int last, int budget, bool findNext, qreal anchor) const {
    const int blocks = static_cast<int>(heights_.size());
    if (last < 0 || last >= blocks) last = blocks - 1;
    if (firstDirty_ > last || document()->pageSize().isNull()) return -1;
    const Frame frame = RootFrame();
    const qreal firstTop = BlockTop(firstDirty_);
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    int k = firstDirty_;
    qreal y = firstTop;  // the top block k had before this call
    QTextBlock block = document()->findBlockByNumber(k);
    while (k <= last && block.isValid()) {
        const qreal was = heights_[k];
        if (was < 0) {
            const qreal height = LayOutBlock(block, frame);
            SetHeight(k, height);
            if (was <= kStale && anchor >= 0 && y + Extent(was) <= anchor) shiftAbove_ += height - Extent(was);
            done += block.length();
        }
        y += Extent(was);
        ++k;
        block = block.next();
        if (budget >= 0 && (done >= budget || ((k & 63) == 0 && clock.elapsed() >= kStepMilliseconds))) break;
        // Skip a run of blocks laid out already without walking them.
        if (k < blocks && heights_[k] >= 0) {
            int next = k;
            qreal run = 0;
            while (next < blocks && next <= last && heights_[next] >= 0) run += heights_[next++];
            if (next - k > 16) {
                k = next;
                y += run;
                block = document()->findBlockByNumber(k);
            }
        }
    }
    firstDirty_ = k;
    if (findNext)
        while (firstDirty_ < blocks && heights_[firstDirty_] >= 0) ++firstDirty_;
    return firstTop;
}

void FlowLayout::LayOutRange(int from, int to) const {
    const int blocks = static_cast<int>(heights_.size());
    from = std::max(0, from);
    to = std::min(to, blocks - 1);
    if (from > to || document()->pageSize().isNull()) return;
    const Frame frame = RootFrame();
    QTextBlock block = document()->findBlockByNumber(from);
    for (int k = from; k <= to && block.isValid(); ++k, block = block.next())
        if (heights_[k] < 0) SetHeight(k, LayOutBlock(block, frame));
}

void FlowLayout::AdvanceMarks() const {
    const int blocks = static_cast<int>(heights_.size());
    while (firstDirty_ < blocks && heights_[firstDirty_] >= 0) ++firstDirty_;
    firstFresh_ = std::max(firstFresh_, firstDirty_);
    while (firstFresh_ < blocks && !Fresh(heights_[firstFresh_])) ++firstFresh_;
}

void FlowLayout::PlaceUpTo(int number) const {
    if (document()->pageSize().isNull()) return;
    AdvanceMarks();
    while (firstFresh_ < number) {
        LayOutRange(firstFresh_, std::min(number - 1, firstFresh_ + kChunk - 1));
        AdvanceMarks();
    }
}

void FlowLayout::PlaceDownTo(qreal y) const {
    if (document()->pageSize().isNull()) return;
    const int blocks = static_cast<int>(heights_.size());
    AdvanceMarks();
    while (firstFresh_ < blocks && BlockTop(firstFresh_) <= y) {
        LayOutRange(firstFresh_, firstFresh_ + kChunk - 1);
        AdvanceMarks();
    }
}

void FlowLayout::DropStaleLines(int number) const {
    if (number < 0 || number >= static_cast<int>(heights_.size()) || heights_[number] > kStale) return;
    document()->findBlockByNumber(number).clearLayout();
}

void FlowLayout::StartSteps() const {
    if (!LaidOut() && !document()->pageSize().isNull() && !steps_.isActive())
        steps_.start(0, const_cast<FlowLayout*>(this));
}

void FlowLayout::ReportSize() const {
    const QSizeF size = documentSize();
    if (size == reportedSize_) return;
    reportedSize_ = size;
    emit const_cast<FlowLayout*>(this)->documentSizeChanged(size);
}

void FlowLayout::Reflow() {
    // The chunk sums stay: each block counts what it counted.
    for (qreal& height : heights_)
        if (height >= 0) height = kStale - height;
    widest_ = 0;
    firstDirty_ = 0;
    if (document()->pageSize().isNull()) return;  // held: laid out once it gets a page
    AdvanceMarks();
    // Nothing at once: what the view shows is laid out when it is drawn.
    StartSteps();
    ReportSize();
    emit update(QRectF(0, 0, INT_MAX, INT_MAX));
}

void FlowLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    QTextDocument* doc = document();
    const int blocks = doc->blockCount();
    const int oldBlocks = static_cast<int>(heights_.size());
    const int characters = doc->characterCount();
    // Only the lines change (a new page width, default font or text option):
    // the whole document told without a change of its text.
    const bool linesOnly = !textNoticed_ && oldBlocks > 0 && from == 0 && charsRemoved == 0 &&
                           charsAdded >= characters - 1 && blocks == oldBlocks && characters == characters_;
    textNoticed_ = false;
    characters_ = characters;
    if (linesOnly) {
        Reflow();
        return;
    }
    bool whole = oldBlocks == 0 || (from == 0 && charsRemoved == 0 && charsAdded >= doc->characterCount() - 1);
    int first = 0;
    int changed = blocks;  // blocks now in the changed range
    QTextBlock start;
    QTextBlock end;
    int before = 0;
    const int prev = firstDirty_;  // as the blocks were numbered before the change
    int freshAfter = 0;
    if (!whole) {
        start = doc->findBlock(from);
        end = doc->findBlock(from + std::max(0, charsAdded));
        if (!end.isValid()) end = doc->lastBlock();
        first = start.isValid() ? start.blockNumber() : blocks - 1;
        changed = end.blockNumber() - first + 1;
        before = changed - (blocks - oldBlocks);  // the same range before the change
        // Notices that do not add up: laid out afresh.
        if (!start.isValid() || changed < 1 || before < 1 || first + before > oldBlocks) whole = true;
    }
    NoteRightToLeft(whole ? 0 : from, whole ? -1 : charsAdded);
    if (whole) {
        first = 0;
        changed = blocks;
        // Made afresh: a short text that replaces a long one does not keep
        // the long one's room. Room for the lines edits add: growing a vector
        // of millions of heights moves all of them, in the middle of a
        // keystroke.
        std::vector<qreal>().swap(heights_);
        heights_.reserve(static_cast<std::size_t>(blocks) + static_cast<std::size_t>(blocks) / 16 + kChunk);
        heights_.assign(static_cast<std::size_t>(blocks), kFresh);
        waiting_ = blocks;
        widest_ = 0;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) b.clearLayout();
        RebuildChunks(0);
        firstDirty_ = 0;
        firstFresh_ = 0;
    } else {
        // The first block without a height as it will be once the change is
        // laid out: blocks after the change move by as many as it added.
        if (firstFresh_ >= first + before)
            freshAfter = firstFresh_ + changed - before;
        else if (firstFresh_ >= first)
            freshAfter = first + changed;
        else
            freshAfter = firstFresh_;
        const auto at = heights_.begin() + first;
        // Blocks of the change that lose their height; those that keep theirs
        // (the same blocks, below) wait as they did.
        if (before != changed) {
            waiting_ -= static_cast<int>(std::count_if(at, at + before, Fresh));
            waiting_ += changed;
        }
        if (before > changed) {
            heights_.erase(at, at + (before - changed));
        } else if (changed > before) {
            heights_.insert(at, static_cast<std::size_t>(changed - before), kFresh);
        }
        if (before == changed) {
            // The same blocks: each keeps its height till its turn (a format
            // over the whole text lays out what is in view first).
            for (int k = first; k < first + changed; ++k)
                if (heights_[k] >= 0) heights_[k] = kStale - heights_[k];
        } else {
            for (int k = first; k < first + changed; ++k) heights_[k] = kFresh;
            firstFresh_ = std::min(freshAfter, first);
        }
        for (QTextBlock b = start; b.isValid(); b = b.next()) {
            b.clearLayout();
            if (b == end) break;
        }
        RebuildChunks(first / kChunk, before != changed ? INT_MAX : (first + changed - 1) / kChunk);
        firstDirty_ = std::min(firstDirty_, first);
    }
    if (doc->pageSize().isNull()) return;  // held: laid out once it gets a page
    qreal top = -1;
    if (!whole && changed <= kLaidOutAtOnce) {
        // A small change is laid out at once. Blocks before it that wait
        // for their steps still wait; after it, the first that waited before
        // the change waits still, now numbered apart by the blocks it added.
        firstDirty_ = first;
        top = LayOutUpTo(first + changed - 1, -1, prev >= first && prev < first + before);
        if (prev < first)
            firstDirty_ = prev;
        else if (prev >= first + before)
            firstDirty_ = std::max(firstDirty_, prev + (changed - before));
        if (before != changed) firstFresh_ = freshAfter;
    } else {
        // The first screens at once, the rest in steps.
        top = LayOutUpTo(-1, 2000);
        AdvanceMarks();
    }
    StartSteps();
    ReportSize();
    emit update(QRectF(0, whole || top < 0 ? 0 : top, INT_MAX, INT_MAX));
}

void FlowLayout::timerEvent(QTimerEvent* event) {
    if (event->timerId() != steps_.timerId()) {
        QAbstractTextDocumentLayout::timerEvent(event);
        return;
    }
    shiftAbove_ = 0;
    const qreal top = LayOutUpTo(-1, kStepCharacters, true, viewTop_ ? viewTop_() : -1);
    AdvanceMarks();
    if (LaidOut() || document()->pageSize().isNull()) steps_.stop();
    ReportSize();
    if (shiftAbove_ != 0) emit ReflowedAbove(shiftAbove_);
    if (top >= 0) emit update(QRectF(0, top, INT_MAX, INT_MAX));
}

QSizeF FlowLayout::documentSize() const {
    const Frame frame = RootFrame();
    if (!heightsValid_) {
        // Heights are whole 1/64 pixels: their sums are exact in any order.
        heightsSum_ = 0;
        for (const qreal sum : chunkSums_) heightsSum_ += sum;
        heightsValid_ = true;
    }
    const qreal height = frame.top + frame.bottom + heightsSum_;
    const qreal width = std::max(frame.lineWidth, widest_) + 2 * frame.left;
    return QSizeF(width, height);
}

qreal FlowLayout::EstimatedHeight() const {
    const qreal laidOut = documentSize().height();
    const int blocks = static_cast<int>(heights_.size());
    if (waiting_ <= 0) return laidOut;
    const Frame frame = RootFrame();
    const qreal mean = waiting_ < blocks ? (laidOut - frame.top - frame.bottom) / (blocks - waiting_)
                                         : QFontMetricsF(document()->defaultFont()).lineSpacing();
    return laidOut + waiting_ * mean;
}

QRectF FlowLayout::frameBoundingRect(QTextFrame* frame) const {
    if (frame != document()->rootFrame()) return QRectF();
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF FlowLayout::blockBoundingRect(const QTextBlock& block) const {
    if (!block.isValid() || document()->pageSize().isNull()) return QRectF();
    const int number = block.blockNumber();
    if (number >= static_cast<int>(heights_.size())) return QRectF();
    if (heights_[number] < 0) {
        // Known positions above it, then the block by itself; its neighbours'
        // old lines go, so that a caret moving into them asks for them.
        PlaceUpTo(number);
        LayOutRange(number, number);
        DropStaleLines(number - 1);
        DropStaleLines(number + 1);
        AdvanceMarks();
        ReportSize();
        StartSteps();
    }
    if (heights_[number] < 0) return QRectF();
    const Frame frame = RootFrame();
    const QRectF bounds = block.layout()->boundingRect();
    return QRectF(frame.left, BlockTop(number), std::max(bounds.width(), frame.lineWidth), heights_[number]);
}

int FlowLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    const QTextDocument* doc = document();
    if (heights_.empty() || doc->pageSize().isNull()) return -1;
    // Known positions down to the point, and the block there laid out.
    PlaceDownTo(point.y());
    int number = BlockAt(point.y());
    while (number < static_cast<int>(heights_.size()) && heights_[number] < 0) {
        LayOutRange(number, number);
        number = BlockAt(point.y());
    }
    AdvanceMarks();
    const Frame frame = RootFrame();
    const QTextBlock block = doc->findBlockByNumber(number);
    if (!block.isValid() || heights_[number] < 0) return -1;
    const qreal top = BlockTop(number);
    const QPointF local(point.x() - frame.left, point.y() - top);
    const QTextLayout* layout = block.layout();
    const bool exact = accuracy == Qt::ExactHit;
    if (local.y() < 0 && exact) return -1;
    if (local.y() >= heights_[number] && (exact || number + 1 < static_cast<int>(heights_.size()))) {
        if (exact) return -1;
    }
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const bool lastLine = i + 1 == layout->lineCount();
        if (local.y() < line.y() + line.height() || lastLine) {
            if (exact && (local.x() < line.x() || local.x() > line.x() + line.naturalTextWidth() ||
                          local.y() >= line.y() + line.height()))
                return -1;
            return block.position() + line.xToCursor(local.x());
        }
    }
    return exact ? -1 : block.position();
}

void FlowLayout::draw(QPainter* painter, const PaintContext& context) {
    const QTextDocument* doc = document();
    if (heights_.empty() || doc->pageSize().isNull()) return;
    const QRectF clip = context.clip;
    const qreal clipBottom = clip.isValid() ? clip.bottom() : documentSize().height();
    // Known positions down to the clip's bottom, as Qt's layout does; then
    // the blocks in the clip that wait laid out, each by itself (those above
    // keep their places).
    PlaceDownTo(clipBottom);
    const Frame frame = RootFrame();
    const int blocks = static_cast<int>(heights_.size());
    int number = clip.isValid() ? BlockAt(clip.top()) : 0;
    qreal top = BlockTop(number);
    {
        int k = number;
        qreal y = top;
        for (QTextBlock block = doc->findBlockByNumber(k); block.isValid() && k < blocks && y <= clipBottom;
             block = block.next(), ++k) {
            if (heights_[k] < 0) SetHeight(k, LayOutBlock(block, frame));
            y += heights_[k];
        }
        // Old lines next to the view and the caret go (a caret moving into
        // them asks for their layout).
        DropStaleLines(number - 1);
        DropStaleLines(k);
        if (context.cursorPosition >= 0) {
            const int caret = doc->findBlock(context.cursorPosition).blockNumber();
            DropStaleLines(caret - 1);
            DropStaleLines(caret + 1);
        }
        AdvanceMarks();
    }
    ReportSize();
    StartSteps();
    for (QTextBlock block = doc->findBlockByNumber(number); block.isValid() && number < blocks && top <= clipBottom;
         block = block.next(), ++number) {
        if (heights_[number] < 0) break;
        const qreal height = heights_[number];
        QTextLayout* layout = block.layout();
        const int position = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection& range : context.selections) {
            const int start = range.cursor.selectionStart() - position;
            const int end = range.cursor.selectionEnd() - position;
            if (start < length && end > 0 && end > start) {
                QTextLayout::FormatRange o;
                o.start = start;
                o.length = end - start;
                o.format = range.format;
                selections.append(o);
            } else if (!range.cursor.hasSelection() && range.format.hasProperty(QTextFormat::FullWidthSelection) &&
                       block.contains(range.cursor.position())) {
                // A whole line marked from a caret in it.
                const QTextLine line = layout->lineForTextPosition(range.cursor.position() - position);
                QTextLayout::FormatRange o;
                o.start = line.textStart();
                o.length = line.textLength();
                if (o.start + o.length == length - 1) ++o.length;  // the paragraph's end too
                o.format = range.format;
                selections.append(o);
            }
        }
        // Drawn with the painter moved to the block: positions far down a
        // long document stay small numbers inside the text layout.
        painter->save();
        painter->translate(frame.left, top);
        painter->setPen(context.palette.color(QPalette::Text));
        const QRectF local = clip.isValid() ? clip.translated(-frame.left, -top) : QRectF();
        layout->draw(painter, QPointF(0, 0), selections, local);
        // The caret; below -1 it stands inside the input method's text.
        const int cursor = context.cursorPosition;
        if (cursor >= position && cursor < position + length)
            layout->drawCursor(painter, QPointF(0, 0), cursor - position, cursorWidth_);
        else if (cursor < -1 && !layout->preeditAreaText().isEmpty())
            layout->drawCursor(painter, QPointF(0, 0), layout->preeditAreaPosition() - (cursor + 2), cursorWidth_);
        painter->restore();
        top += height;
    }
}

}  // namespace platform
