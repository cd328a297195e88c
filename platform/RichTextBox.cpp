#include "platform/RichTextBox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTimer>

#include "codepage/Codepage.h"
#include "platform/FlowLayout.h"
#include "platform/FreedMemory.h"
#include "platform/Rtf.h"
#include "platform/SafeWrite.h"
#include "platform/TextWrap.h"
#include "platform/Twips.h"

namespace platform {

namespace {

constexpr char16_t kParagraphBreak = 0x2029;  // QChar::ParagraphSeparator
constexpr char16_t kLineBreak = 0x2028;       // QChar::LineSeparator
constexpr char16_t kFrameStart = 0xFDD0;      // a table's frame marks, also block breaks
constexpr char16_t kFrameEnd = 0xFDD1;
// What a paragraph break of the document stands for in Text.
constexpr unsigned char kCrLfBreak = 0;
constexpr unsigned char kLfBreak = 1;
constexpr unsigned char kCrBreak = 2;

// Text to the characters the document holds: every "\r\n", bare "\n" and
// bare "\r" a paragraph break. `bareLf`, when given, receives for each break in
// order what it stood for (kCrLfBreak, kLfBreak or kCrBreak).
QString ToDocumentText(std::u16string_view text, std::vector<unsigned char>* bareLf = nullptr) {
    QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    const std::size_t n = text.size();
    std::size_t length = 0;
    for (std::size_t i = 0; i < n; ++i) {
        char16_t c = text[i];
        if (c == u'\r') {
            c = kParagraphBreak;
            if (i + 1 < n && text[i + 1] == u'\n') {
                if (bareLf) bareLf->push_back(kCrLfBreak);
                ++i;
            } else {
                if (bareLf) bareLf->push_back(kCrBreak);
            }
        } else if (c == u'\n') {
            c = kParagraphBreak;
            if (bareLf) bareLf->push_back(kLfBreak);
        }
        o[length++] = c;
    }
    out.truncate(static_cast<qsizetype>(length));
    return out;
}

// The document's raw characters to Text. The breaks in `raw` end the blocks
// from `firstBlock` on, in order; `bareLf` tells what each of them reads as.
std::u16string FromDocumentText(QStringView raw, const std::vector<unsigned char>& bareLf, int firstBlock) {
    const auto* in = reinterpret_cast<const char16_t*>(raw.utf16());
    const std::size_t n = static_cast<std::size_t>(raw.size());
    auto isBreak = [](char16_t c) { return c == kParagraphBreak || c == kFrameStart || c == kFrameEnd; };
    auto kind = [&](std::size_t block) { return block < bareLf.size() ? bareLf[block] : kCrLfBreak; };
    std::size_t extra = 0;
    std::size_t block = static_cast<std::size_t>(firstBlock);
    for (std::size_t i = 0; i < n; ++i) {
        if (isBreak(in[i])) extra += kind(block++) == kCrLfBreak ? 1 : 0;
    }
    std::u16string out(n + extra, u'\0');
    char16_t* o = out.data();
    block = static_cast<std::size_t>(firstBlock);
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (isBreak(c)) {
            switch (kind(block++)) {
                case kLfBreak: *o++ = u'\n'; break;
                case kCrBreak: *o++ = u'\r'; break;
                default: *o++ = u'\r'; *o++ = u'\n';
            }
            continue;
        }
        *o++ = c == kLineBreak ? u'\n' : c;
    }
    return out;
}

unsigned char BreakKindOf(const QTextBlockFormat& format) {
    if (format.boolProperty(rtf::kBareLineFeed)) return kLfBreak;
    if (format.boolProperty(rtf::kBareCarriageReturn)) return kCrBreak;
    return kCrLfBreak;
}

unsigned char BreakKind(const QTextBlock& block) { return BreakKindOf(block.blockFormat()); }

// Marks the cursor's block with the kind of its break.
void SetBreakKind(QTextCursor& cursor, unsigned char kind) {
    QTextBlockFormat format = cursor.blockFormat();
    if (BreakKindOf(format) == kind) return;
    format.clearProperty(rtf::kBareLineFeed);
    format.clearProperty(rtf::kBareCarriageReturn);
    if (kind == kLfBreak) format.setProperty(rtf::kBareLineFeed, true);
    if (kind == kCrBreak) format.setProperty(rtf::kBareCarriageReturn, true);
    cursor.setBlockFormat(format);
}

// Gives the blocks from firstBlock on the kinds of their breaks: break k ends
// block firstBlock + k. `nowBare` is the kind those blocks carry now, so only
// the others are touched.
void MarkBreaks(QTextDocument& doc, int firstBlock, const std::vector<unsigned char>& bareLf,
                unsigned char nowBare) {
    QTextCursor cursor(&doc);
    QTextBlock block = doc.findBlockByNumber(firstBlock);
    for (std::size_t k = 0; k < bareLf.size() && block.isValid(); ++k, block = block.next()) {
        if (bareLf[k] == nowBare) continue;
        cursor.setPosition(block.position());
        SetBreakKind(cursor, bareLf[k]);
    }
}

int ButtonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return 1;
        case Qt::RightButton: return 2;
        case Qt::MiddleButton: return 4;
        default: return 0;
    }
}

int ShiftCode(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

}  // namespace

// While alive, the document's change notices raise no Change: the box is
// changing formats, or replacing the whole text and raises Change once itself.
class QuietScope {
public:
    explicit QuietScope(RichTextBox& box) : box_(box) { ++box_.quietDepth_; }
    ~QuietScope() { --box_.quietDepth_; }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    RichTextBox& box_;
};

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
    connect(document(), &QTextDocument::contentsChange, this, &RichTextBox::OnContentsChange);
    wrap_ = new WrapKeeper(
        this, document(), [this](QTextOption::WrapMode mode) { setWordWrapMode(mode); },
        [this] { return wordWrapMode(); });
    UseLayout(true);
}

void RichTextBox::UseLayout(bool flow) {
    QTextDocument* doc = document();
    QAbstractTextDocumentLayout* current = doc->documentLayout();
    if ((qobject_cast<FlowLayout*>(current) != nullptr) == flow) return;
    QPaintDevice* device = current->paintDevice();
    const QVariant cursorWidth = current->property("cursorWidth");
    QuietScope quiet(*this);
    // Without a layout of its own the document makes Qt's (asked for by the
    // text edit as soon as it learns of the change). Either lays the text out
    // afresh.
    FlowLayout* own = nullptr;
    if (flow) {
        own = new FlowLayout(doc);
        // When the lines change but not the text (a new width or font), the
        // paragraph at the view's top stays there while those above it are
        // laid out anew.
        own->SetViewTop([this] { return static_cast<qreal>(verticalScrollBar()->value()); });
        connect(own, &FlowLayout::ReflowedAbove, this, [this](qreal delta) {
            QScrollBar* bar = verticalScrollBar();
            scrollRest_ += delta;
            const int move = static_cast<int>(std::lround(scrollRest_));
            scrollRest_ -= move;
            if (move != 0) bar->setValue(bar->value() + move);
        });
    }
    doc->setDocumentLayout(own);
    QAbstractTextDocumentLayout* next = doc->documentLayout();
    next->setPaintDevice(device);
    next->setProperty("cursorWidth", cursorWidth);
    index_.valid = false;
}

namespace {
// Qt's document layout takes a text edit's page as one page of this height
// (positions in 26.6 fixed point) and never finishes a document taller.
constexpr qreal kQtPageHeight = 8388607;
// A document this tall stays on FlowLayout whatever it holds. A quarter of
// the page is left for what an estimate misses: the same paragraphs laid out
// by Qt's layout (a table's cells wrap in narrow columns), and what edits add
// before the next look.
constexpr qreal kTooTallForQtLayout = kQtPageHeight * 3 / 4;
}  // namespace

void RichTextBox::FitLayout() {
    static const std::vector<int> kOwnProperties{rtf::kBareLineFeed, rtf::kBareCarriageReturn};
    const bool tall = TooTallForQtLayout();
    if (tall) tallSeen_ = true;
    // A table, a list or a paragraph format goes to Qt's layout, which shows
    // them, unless the document is too tall for it: FlowLayout then shows
    // each of their paragraphs as a plain one (a table's cells one under the
    // other), and they stay in the document as they came.
    UseLayout(tall || FlowLayout::FitsDocument(*document(), kOwnProperties));
}

qreal RichTextBox::EstimatedHeight() const {
    const QTextDocument* doc = document();
    if (const auto* flow = qobject_cast<const FlowLayout*>(doc->documentLayout())) return flow->EstimatedHeight();
    // Qt's layout tells only the height it has reached.
    return std::max(doc->documentLayout()->documentSize().height(),
                    HeightOf(doc->characterCount(), doc->blockCount()));
}

qreal RichTextBox::HeightOf(qsizetype characters, qsizetype paragraphs) const {
    // A line per paragraph and the characters as wide as a Chinese one, side
    // by side in lines of the page's width: more than plain text takes.
    const QFontMetricsF metrics(document()->defaultFont());
    const qreal pageWidth = document()->pageSize().width();
    const qreal width = std::max<qreal>(metrics.lineSpacing(), pageWidth > 0 ? pageWidth : viewport()->width());
    const qreal lines = static_cast<qreal>(paragraphs) +
                        static_cast<qreal>(characters) * metrics.horizontalAdvance(QChar(0x4E2D)) / width;
    return lines * metrics.lineSpacing();
}

bool RichTextBox::TooTallForQtLayout(qreal growth) const { return EstimatedHeight() + growth >= kTooTallForQtLayout; }

void RichTextBox::KeepOwnLayoutFor(qsizetype characters, qsizetype paragraphs, qreal height) {
    // Qt's layout lays the text out up to the caret inside the edit itself:
    // it must not hold the document when the edit may make it too tall.
    if (qobject_cast<FlowLayout*>(document()->documentLayout())) return;
    if (TooTallForQtLayout(HeightOf(characters, paragraphs) + height)) UseLayout(true);
}

RichTextBox::~RichTextBox() = default;

// --- Text and positions ---

std::u16string RichTextBox::Text() const {
    if (!textCache_) textCache_ = FromDocumentText(document()->toRawText(), Index().bareLf, 0);
    return *textCache_;
}

void RichTextBox::SetText(const std::u16string& text) {
    std::vector<unsigned char> bareLf;
    const QString content = ToDocumentText(text, &bareLf);
    // The document's own setPlainText starts from a cleared document with
    // default formats; the bare LF breaks are marked after, in one go.
    ReplaceContent([&](QTextDocument& doc) {
        doc.setPlainText(content);
        QTextCursor edit(&doc);
        edit.beginEditBlock();
        MarkBreaks(doc, 0, bareLf, kCrLfBreak);
        edit.endEditBlock();
    }, &content);
}

void RichTextBox::ReplaceContent(const std::function<void(QTextDocument&)>& fill, const QString* text) {
    if (batchDepth_ > 0) batchReplaced_ = true;
    const int dropped = document()->characterCount();
    {
        QuietScope quiet(*this);
        QTextDocument* doc = document();
        // The caret leaves the document while it is refilled: it would ride
        // along to the end of the new text, and moving it back to the start
        // would lay out the whole text at once. A fresh caret also forgets any
        // format kept for typing.
        setTextCursor(QTextCursor());
        const bool undo = doc->isUndoRedoEnabled();
        doc->setUndoRedoEnabled(false);
        tallSeen_ = false;  // no undo reaches back before the new content
        if (!qobject_cast<FlowLayout*>(doc->documentLayout())) {
            // Emptied first: the old content is not laid out again.
            doc->setPlainText(QString());
            UseLayout(true);
        }
        if (text)
            wrap_->SetWholeText(*text, [&] { fill(*doc); });
        else
            wrap_->FillWhole([&] { fill(*doc); });
        doc->setUndoRedoEnabled(undo);
        FitLayout();
        setTextCursor(QTextCursor(doc));
    }
    textCache_.reset();
    index_.valid = false;
    DocumentDropped(dropped);
    RaiseChange();
}

const RichTextBox::BlockIndex& RichTextBox::Index() const {
    if (!index_.valid)
        BuildIndex();
    else if (index_.shiftFrom >= 0)
        ApplyShift();
    return index_;
}

const RichTextBox::BlockIndex& RichTextBox::LiveIndex() const {
    if (!index_.valid) BuildIndex();
    return index_;
}

void RichTextBox::ApplyShift() const {
    BlockIndex& index = index_;
    if (index.shiftFrom < 0) return;
    const int blocks = static_cast<int>(index.documentStart.size());
    for (int k = index.shiftFrom; k < blocks; ++k) {
        index.documentStart[k] += index.shift;
        index.textStart[k] += index.shift;
    }
    index.shiftFrom = -1;
    index.shift = 0;
}

void RichTextBox::ShiftBlocksAfter(int block, int delta) const {
    BlockIndex& index = index_;
    const int from = block + 1;
    if (index.shiftFrom >= 0 && from < index.shiftFrom) ApplyShift();  // an edit further back
    if (index.shiftFrom >= 0) {
        // The blocks up to this edit take the shift of the edits before it.
        const int upTo = std::min(from, static_cast<int>(index.documentStart.size()));
        for (int k = index.shiftFrom; k < upTo; ++k) {
            index.documentStart[k] += index.shift;
            index.textStart[k] += index.shift;
        }
    } else {
        index.shift = 0;
    }
    index.shiftFrom = from;
    index.shift += delta;
    index.characters += delta;
}

void RichTextBox::BuildIndex() const {
    const QTextDocument* doc = document();
    const int blocks = doc->blockCount();
    BlockIndex& index = index_;
    // Room for the lines edits add, which UpdateIndex inserts: growing the
    // tables of millions of entries moves them all, in the middle of a
    // keystroke.
    const std::size_t room = static_cast<std::size_t>(blocks) + static_cast<std::size_t>(blocks) / 16 + 64;
    index.documentStart.reserve(room);
    index.textStart.reserve(room);
    index.bareLf.reserve(room);
    index.documentStart.resize(static_cast<std::size_t>(blocks));
    index.textStart.resize(static_cast<std::size_t>(blocks));
    index.bareLf.assign(static_cast<std::size_t>(blocks), 0);
    // A short text after a long one gives the long one's room back (an edit
    // that adds or takes a line keeps it).
    if (index.documentStart.capacity() / 2 > index.documentStart.size()) {
        index.documentStart.shrink_to_fit();
        index.textStart.shrink_to_fit();
        index.bareLf.shrink_to_fit();
    }
    // Blocks share their formats: look each format up once.
    int lastFormat = -1;
    unsigned char lastBare = kCrLfBreak;
    int position = 0;
    int crLf = 0;
    int number = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next(), ++number) {
        index.documentStart[number] = position;
        index.textStart[number] = position + crLf;
        position += block.length();
        if (number == blocks - 1) break;  // the last block has no break
        const int format = block.blockFormatIndex();
        if (format != lastFormat) {
            lastFormat = format;
            lastBare = BreakKind(block);
        }
        index.bareLf[number] = lastBare;
        crLf += lastBare == kCrLfBreak ? 1 : 0;
    }
    index.characters = doc->characterCount() - 1;
    index.crLfBreaks = crLf;
    index.shiftFrom = -1;
    index.shift = 0;
    index.valid = true;
}

int RichTextBox::TextLength() const {
    const BlockIndex& index = LiveIndex();
    return index.characters + index.crLfBreaks;
}

namespace {
// The last entry of a sorted table at or before `value` (0 when none is).
int LastAtOrBefore(const std::vector<int>& starts, int value) {
    const auto it = std::upper_bound(starts.begin(), starts.end(), value);
    return it == starts.begin() ? 0 : static_cast<int>(it - starts.begin()) - 1;
}

// The same over a table whose entries from `shiftFrom` on (unless it is -1)
// lie `shift` below their true values.
int LastAtOrBefore(const std::vector<int>& starts, int value, int shiftFrom, int shift) {
    const int size = static_cast<int>(starts.size());
    if (shiftFrom < 0 || shiftFrom >= size) return LastAtOrBefore(starts, value);
    const auto tail = starts.begin() + shiftFrom;
    if (value >= *tail + shift)
        return static_cast<int>(std::upper_bound(tail, starts.end(), value - shift) - starts.begin()) - 1;
    const auto it = std::upper_bound(starts.begin(), tail, value);
    return it == starts.begin() ? 0 : static_cast<int>(it - starts.begin()) - 1;
}
}  // namespace

void RichTextBox::UpdateIndex(int position, int removed, int added) const {
    BlockIndex& index = index_;
    if (!index.valid) return;
    ApplyShift();
    const QTextDocument* doc = document();
    const int oldBlocks = static_cast<int>(index.documentStart.size());
    const int blocks = doc->blockCount();
    const int characters = doc->characterCount() - 1;
    auto rebuildLater = [&] { index.valid = false; };
    if (position < 0 || removed < 0 || added < 0 || position > index.characters ||
        characters - index.characters != added - removed) {
        rebuildLater();
        return;
    }
    // The blocks the change touched, before and after it.
    const int first = LastAtOrBefore(index.documentStart, position);
    const int oldLast = LastAtOrBefore(index.documentStart, std::min(position + removed, index.characters));
    QTextBlock block = doc->findBlock(position);
    QTextBlock lastBlock = doc->findBlock(std::min(position + added, characters));
    if (!block.isValid() || !lastBlock.isValid() || block.blockNumber() != first) {
        rebuildLater();
        return;
    }
    const int last = lastBlock.blockNumber();
    const int count = last - first + 1;
    const int oldCount = oldLast - first + 1;
    // A change over much of the document is as cheap to index afresh.
    if (count < 1 || blocks - oldBlocks != count - oldCount || count > std::max(4096, blocks / 8)) {
        rebuildLater();
        return;
    }
    const int crLfBefore = index.textStart[first] - index.documentStart[first];
    const int oldCrLfThrough = oldLast + 1 < oldBlocks
                                   ? index.textStart[oldLast + 1] - index.documentStart[oldLast + 1]
                                   : index.crLfBreaks;
    auto resize = [&](auto& entries) {
        const auto at = entries.begin() + first;
        if (count > oldCount)
            entries.insert(at, static_cast<std::size_t>(count - oldCount), 0);
        else if (count < oldCount)
            entries.erase(at, at + (oldCount - count));
    };
    resize(index.documentStart);
    resize(index.textStart);
    resize(index.bareLf);
    int crLf = crLfBefore;
    for (int k = first; k <= last; ++k, block = block.next()) {
        const int start = block.position();
        index.documentStart[k] = start;
        index.textStart[k] = start + crLf;
        if (k == blocks - 1) {
            index.bareLf[k] = kCrLfBreak;  // the last block has no break
            break;
        }
        const unsigned char bare = BreakKind(block);
        index.bareLf[k] = bare;
        crLf += bare == kCrLfBreak ? 1 : 0;
    }
    const int documentShift = added - removed;
    const int crLfShift = crLf - oldCrLfThrough;
    for (int k = last + 1; k < blocks; ++k) {
        index.documentStart[k] += documentShift;
        index.textStart[k] += documentShift + crLfShift;
    }
    index.characters = characters;
    index.crLfBreaks += crLfShift;
    // The block after the change where the document has it, or afresh.
    if (last + 1 < blocks && lastBlock.next().position() != index.documentStart[last + 1]) rebuildLater();
}

int RichTextBox::TextPosition(int documentPosition) const {
    const BlockIndex& index = LiveIndex();
    const int position = std::clamp(documentPosition, 0, index.characters);
    const int block = LastAtOrBefore(index.documentStart, position, index.shiftFrom, index.shift);
    // Every CR LF break before the position's block reads as two characters
    // (a pending shift moves both starts alike).
    return position + (index.textStart[block] - index.documentStart[block]);
}

RichTextBox::DocPosition RichTextBox::DocumentPosition(int textPosition) const {
    const BlockIndex& index = LiveIndex();
    auto shifted = [&](int block) { return index.shiftFrom >= 0 && block >= index.shiftFrom ? index.shift : 0; };
    const int target = std::clamp(textPosition, 0, index.characters + index.crLfBreaks);
    const int block = LastAtOrBefore(index.textStart, target, index.shiftFrom, index.shift);
    const int start = index.documentStart[block] + shifted(block);
    const int end = block + 1 < static_cast<int>(index.documentStart.size())
                        ? index.documentStart[block + 1] + shifted(block + 1) - 1
                        : index.characters;  // where its break stands
    const int offset = target - (index.textStart[block] + shifted(block));
    if (offset <= end - start) return {start + offset, false};
    return {end, true};  // between the CR and the LF
}

int RichTextBox::SelStart() const { return TextPosition(textCursor().selectionStart()); }

void RichTextBox::SetSelStart(int start) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(DocumentPosition(start).position);
    setTextCursor(cursor);
}

int RichTextBox::SelLength() const {
    const QTextCursor cursor = textCursor();
    return TextPosition(cursor.selectionEnd()) - TextPosition(cursor.selectionStart());
}

void RichTextBox::SetSelLength(int length) {
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const std::int64_t wanted =
        static_cast<std::int64_t>(TextPosition(start)) + std::max(length, 0);
    const DocPosition end = DocumentPosition(
        static_cast<int>(std::min<std::int64_t>(wanted, TextLength())));
    cursor.setPosition(start);
    cursor.setPosition(end.insideBreak ? end.position + 1 : end.position, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

std::u16string RichTextBox::SelText() const {
    const QTextCursor cursor = textCursor();
    const int firstBlock = LastAtOrBefore(Index().documentStart, cursor.selectionStart());
    return FromDocumentText(cursor.selectedText(), Index().bareLf, firstBlock);
}

void RichTextBox::SetSelText(const std::u16string& text) {
    std::vector<unsigned char> bareLf;
    const QString content = ToDocumentText(text, &bareLf);
    QTextCursor cursor = textCursor();
    // Within one line and bringing no break, an edit moves no line break: in
    // a batch, the index then only shifts the lines after it.
    int sameLines = -1;
    if (batchDepth_ > 0 && index_.valid && bareLf.empty() &&
        std::none_of(content.begin(), content.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return u == kParagraphBreak || u == kFrameStart || u == kFrameEnd;
        })) {
        const QTextBlock block = document()->findBlock(cursor.selectionStart());
        if (block == document()->findBlock(cursor.selectionEnd())) sameLines = block.blockNumber();
    }
    const int delta = static_cast<int>(content.size()) - (cursor.selectionEnd() - cursor.selectionStart());
    KeepOwnLayoutFor(content.size(), static_cast<qsizetype>(bareLf.size()));
    HoldLayoutForBatch();
    // One edit block: one Change for the removal and the insertion together.
    cursor.beginEditBlock();
    const unsigned char endBare = RemoveSelection(cursor);
    // The breaks inserted copy the format of the block they split, so only
    // those of the other kind need marking.
    const int firstBlock = cursor.blockNumber();
    cursor.insertText(content);
    MarkBreaks(*document(), firstBlock, bareLf, endBare);
    cursor.endEditBlock();
    setTextCursor(cursor);
    if (batchDepth_ > 0) {
        // The document tells of the change only when the batch ends.
        textCache_.reset();
        if (sameLines >= 0)
            ShiftBlocksAfter(sameLines, delta);
        else
            index_.valid = false;
        batchChanged_ = true;
    }
}

RichTextBox::Batch::Batch(RichTextBox& box) : box_(box) {
    if (box_.batchDepth_++ > 0) return;
    box_.batchChanged_ = false;
    box_.batchReplaced_ = false;
    cursor_ = QTextCursor(box_.document());
    cursor_.beginEditBlock();
}

RichTextBox::Batch::~Batch() {
    if (--box_.batchDepth_ > 0) return;
    // The document tells of the batch's changes as one, which the edits of
    // the batch have already taken into the index or left it to be built.
    box_.index_.valid = false;
    {
        QuietScope quiet(box_);
        // A batch that only formatted (the marks of a find all) changed no
        // character: the document's notice of it is not scanned for runs.
        if (box_.batchChanged_ || box_.batchReplaced_)
            cursor_.endEditBlock();
        else
            box_.wrap_->FormatsOnly([&] { cursor_.endEditBlock(); });
    }
    box_.FitLayout();
    box_.textCache_.reset();
    box_.index_.valid = false;
    const bool relayout = box_.layoutHeld_;
    if (relayout) {
        // Giving the page size back lays the whole text out again, in the
        // layout's own steps.
        box_.layoutHeld_ = false;
        box_.document()->setPageSize(box_.heldPageSize_);
    }
    if (box_.batchChanged_) box_.RaiseChange();
    // The caret was placed while the layout waited for the batch's end.
    if (relayout)
        box_.ShowCaretWhenLaidOut();
    else
        box_.ensureCursorVisible();
}

void RichTextBox::HoldLayoutForBatch() {
    if (batchDepth_ == 0 || layoutHeld_) return;
    // A document without a page size lays nothing out: the changes of the
    // batch would otherwise be laid out at its end all at once, in one long
    // round with no repaint.
    layoutHeld_ = true;
    heldPageSize_ = document()->pageSize();
    document()->setPageSize(QSizeF(0, 0));
}

void RichTextBox::ShowCaretWhenLaidOut() {
    if (!caretChase_) {
        caretChase_ = new QTimer(this);
        caretChase_->setInterval(0);
        connect(caretChase_, &QTimer::timeout, this, [this] { ChaseCaret(); });
        for (QObject* child : children())
            if (qstrcmp(child->metaObject()->className(), "QWidgetTextControl") == 0) {
                textControl_ = child;
                child->installEventFilter(this);
            }
    }
    const QTextCursor cursor = textCursor();
    chaseCaret_ = cursor.position();
    chaseAnchor_ = cursor.anchor();
    chasedTo_ = 0;
    caretChase_->start();
}

void RichTextBox::ChaseCaret() {
    const QTextCursor cursor = textCursor();
    if (cursor.position() != chaseCaret_ || cursor.anchor() != chaseAnchor_) {
        EndChase();  // the user moved it meanwhile
        return;
    }
    // Asking where a block lies lays the text out up to it; a stretch this
    // long takes a round of some tens of milliseconds.
    constexpr int kStretch = 50000;
    const int target = std::min(chaseCaret_, chasedTo_ + kStretch);
    document()->documentLayout()->blockBoundingRect(document()->findBlock(target));
    chasedTo_ = target;
    if (target < chaseCaret_) return;
    EndChase();
    ensureCursorVisible();
}

void RichTextBox::EndChase() {
    caretChase_->stop();
    if (!focusPending_) return;
    focusPending_ = false;
    if (!hasFocus()) return;
    QFocusEvent focusIn(QEvent::FocusIn, pendingFocusReason_);
    QTextEdit::focusInEvent(&focusIn);
}

void RichTextBox::focusInEvent(QFocusEvent* event) {
    if (caretChase_ && caretChase_->isActive()) {
        focusPending_ = true;
        pendingFocusReason_ = event->reason();
        QAbstractScrollArea::focusInEvent(event);
        return;
    }
    QTextEdit::focusInEvent(event);
}

bool RichTextBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textControl_ && event->type() == QEvent::Timer && caretChase_ && caretChase_->isActive())
        return true;
    return QTextEdit::eventFilter(watched, event);
}

void RichTextBox::focusOutEvent(QFocusEvent* event) {
    if (focusPending_) {
        // The text edit never learnt of the focus that goes now.
        focusPending_ = false;
        QAbstractScrollArea::focusOutEvent(event);
        return;
    }
    QTextEdit::focusOutEvent(event);
}

unsigned char RichTextBox::RemoveSelection(QTextCursor& cursor) {
    const QTextBlock endBlock = document()->findBlock(cursor.selectionEnd());
    const unsigned char endBare = endBlock.next().isValid() ? BreakKind(endBlock) : kCrLfBreak;
    cursor.removeSelectedText();
    // The joined block ends where the selection's last block did, so it takes
    // that block's break; the document would leave it the first block's format.
    SetBreakKind(cursor, endBare);
    return endBare;
}

void RichTextBox::ReplaceSelection(const std::function<void()>& insert) {
    // Taking the selection out first, the breaks the insertion brings copy the
    // joined line's format with its right ending.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();  // one undo step, one Change
    RemoveSelection(cursor);
    setTextCursor(cursor);
    insert();
    cursor.endEditBlock();
    FitLayout();
}

void RichTextBox::OnContentsChange(int position, int removed, int added) {
    textCache_.reset();
    // The layout has not yet heard of the change: this is how tall the
    // document was before it, a state an undo or redo may bring back.
    if (!tallSeen_ && TooTallForQtLayout()) tallSeen_ = true;
    if (quietDepth_ > 0 || userEditDepth_ == 0) {
        UpdateIndex(position, removed, added);
        if (quietDepth_ == 0 && (removed != 0 || added != 0)) RaiseChange();
        return;
    }
    // A user's edit: the index still shows the document before this change.
    // When the change took out a break, the block now holding `position +
    // added` ends with the break of the old block that held `position +
    // removed`, but the document gave it the format of the block it joined.
    if (removed != 0 || added != 0) userEditChanged_ = true;
    const BlockIndex& before = Index();
    const int oldEnd = std::min(position + removed, before.characters);
    const int oldLast = LastAtOrBefore(before.documentStart, oldEnd);
    const bool joined = LastAtOrBefore(before.documentStart, position) != oldLast;
    const unsigned char bare = before.bareLf[oldLast];
    UpdateIndex(position, removed, added);  // a later change of the same edit starts from here
    if (!index_.valid) BuildIndex();
    if (!joined) return;
    QTextCursor at(document());
    at.setPosition(std::min(position + added, index_.characters));
    const int block = LastAtOrBefore(index_.documentStart, at.position());
    if (block + 1 < static_cast<int>(index_.bareLf.size())) index_.bareLf[block] = bare;
    joins_.emplace_back(at, bare);
}

void RichTextBox::UserEdit(const std::function<void()>& edit, bool mayJoin) {
    if (userEditDepth_ > 0) {
        edit();
        return;
    }
    Index();  // the document before the edit, to compare with
    joins_.clear();
    userEditChanged_ = false;
    // An edit that may join lines runs in an edit block of its own, so that
    // the mending after it can join that block and one undo takes both back.
    // Other edits stay out of one: it would keep the document from merging
    // typed characters into one undo step.
    ++userEditDepth_;
    if (mayJoin) {
        // Begun at the caret: an undo of the block puts the caret back where
        // the edit was, as a plain edit's undo does (not at the top).
        QTextCursor group = textCursor();
        group.beginEditBlock();
        edit();
        group.endEditBlock();  // the document reports the change here
    } else {
        edit();
    }
    --userEditDepth_;
    {
        QuietScope quiet(*this);
        for (auto& [cursor, bare] : joins_) {
            const QTextBlock block = cursor.block();
            const unsigned char wanted = block.next().isValid() ? bare : kCrLfBreak;
            if (BreakKind(block) == wanted) continue;
            cursor.joinPreviousEditBlock();
            SetBreakKind(cursor, wanted);
            cursor.endEditBlock();
        }
    }
    joins_.clear();
    FitLayout();  // a paste may bring a table or paragraph formats
    if (userEditChanged_) RaiseChange();
}

bool RichTextBox::SelectionSpansBlocks() const {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) return false;
    const QTextDocument* doc = document();
    return doc->findBlock(cursor.selectionStart()) != doc->findBlock(cursor.selectionEnd());
}

void RichTextBox::keyPressEvent(QKeyEvent* event) {
    // Undo and redo bring back the formats they stored; nothing to mend.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        // What they bring back may be too tall for Qt's layout.
        if (tallSeen_) UseLayout(true);
        QTextEdit::keyPressEvent(event);
        FitLayout();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !isReadOnly() && SelectionSpansBlocks()) {
        ReplaceSelection([&] { QTextEdit::keyPressEvent(event); });
        return;
    }
    const QTextCursor cursor = textCursor();
    const bool mayJoin = SelectionSpansBlocks() ||
                         (event->key() == Qt::Key_Backspace && cursor.atBlockStart()) ||
                         (event->key() == Qt::Key_Delete && cursor.atBlockEnd());
    UserEdit([&] { QTextEdit::keyPressEvent(event); }, mayJoin);
}

void RichTextBox::insertFromMimeData(const QMimeData* source) {
    if (source) {
        // At most a paragraph per tag of the page or per line of the text.
        const QString html = source->hasHtml() ? source->html() : QString();
        const QString text = source->text();
        KeepOwnLayoutFor(std::max(html.size(), text.size()), std::max(html.count(u'<'), text.count(u'\n')));
    }
    if (!isReadOnly() && SelectionSpansBlocks())
        ReplaceSelection([&] { QTextEdit::insertFromMimeData(source); });
    else
        UserEdit([&] { QTextEdit::insertFromMimeData(source); }, false);
}

void RichTextBox::RaiseChange() {
    if (Change) Change();
}

// --- Formatting ---

template <class T, class Get>
std::optional<T> RichTextBox::UniformOverSelection(Get get) const {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) return get(cursor.charFormat());
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    std::optional<T> value;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() >= end) break;
            if (fragment.position() + fragment.length() <= start) continue;
            const T v = get(fragment.charFormat());
            if (!value)
                value = v;
            else if (!(*value == v))
                return std::nullopt;
        }
    }
    if (!value) return get(cursor.charFormat());  // only line breaks selected
    return value;
}

namespace {
// The font a character is drawn in: its own settings over the box's font.
QFont EffectiveFont(const QTextCharFormat& format, const QFont& boxFont) {
    return format.font().resolve(boxFont);
}
}  // namespace

std::optional<OleColor> RichTextBox::SelColor() const {
    const QColor text = palette().color(QPalette::Text);
    return UniformOverSelection<OleColor>([&](const QTextCharFormat& f) {
        const QBrush brush = f.foreground();
        return FromQColor(brush.style() == Qt::NoBrush ? text : brush.color());
    });
}

void RichTextBox::SetSelColor(OleColor color) {
    QTextCharFormat format;
    format.setForeground(ToQColor(color));
    MergeSelectionFormat(format);
}

std::optional<QString> RichTextBox::SelFontName() const {
    const QFont box = document()->defaultFont();
    return UniformOverSelection<QString>(
        [&](const QTextCharFormat& f) { return EffectiveFont(f, box).family(); });
}

void RichTextBox::SetSelFontName(const QString& name) {
    QTextCharFormat format;
    format.setFontFamilies(QStringList{name});
    MergeSelectionFormat(format);
}

std::optional<double> RichTextBox::SelFontSize() const {
    const QFont box = document()->defaultFont();
    return UniformOverSelection<double>(
        [&](const QTextCharFormat& f) { return EffectiveFont(f, box).pointSizeF(); });
}

void RichTextBox::SetSelFontSize(double points) {
    if (!(points > 0)) return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    MergeSelectionFormat(format);
}

std::optional<bool> RichTextBox::SelBold() const {
    const QFont box = document()->defaultFont();
    return UniformOverSelection<bool>(
        [&](const QTextCharFormat& f) { return EffectiveFont(f, box).bold(); });
}

void RichTextBox::SetSelBold(bool bold) {
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    MergeSelectionFormat(format);
}

std::optional<bool> RichTextBox::SelItalic() const {
    const QFont box = document()->defaultFont();
    return UniformOverSelection<bool>(
        [&](const QTextCharFormat& f) { return EffectiveFont(f, box).italic(); });
}

void RichTextBox::SetSelItalic(bool italic) {
    QTextCharFormat format;
    format.setFontItalic(italic);
    MergeSelectionFormat(format);
}

std::optional<bool> RichTextBox::SelUnderline() const {
    const QFont box = document()->defaultFont();
    return UniformOverSelection<bool>(
        [&](const QTextCharFormat& f) { return EffectiveFont(f, box).underline(); });
}

void RichTextBox::SetSelUnderline(bool underline) {
    QTextCharFormat format;
    format.setFontUnderline(underline);
    MergeSelectionFormat(format);
}

std::optional<bool> RichTextBox::SelStrikeThru() const {
    const QFont box = document()->defaultFont();
    return UniformOverSelection<bool>(
        [&](const QTextCharFormat& f) { return EffectiveFont(f, box).strikeOut(); });
}

void RichTextBox::SetSelStrikeThru(bool strikeThru) {
    QTextCharFormat format;
    format.setFontStrikeOut(strikeThru);
    MergeSelectionFormat(format);
}

void RichTextBox::MergeSelectionFormat(const QTextCharFormat& format) {
    if (textCursor().hasSelection()) HoldLayoutForBatch();
    QuietScope quiet(*this);
    // With a selection this formats it; without one, the caret's next typing.
    wrap_->FormatsOnly([&] { mergeCurrentCharFormat(format); });
}

double RichTextBox::FontSize() const { return font().pointSizeF(); }

void RichTextBox::SetFontSize(double points) {
    if (!(points > 0)) return;
    QuietScope quiet(*this);
    const double before = font().pointSizeF();
    // A larger font makes the document taller (FlowLayout stays until the
    // next edit looks again).
    if (points > before && before > 0) KeepOwnLayoutFor(0, 0, EstimatedHeight() * (points / before - 1));
    if (font().pointSizeF() != points) {
        QFont boxFont = font();
        boxFont.setPointSizeF(points);
        setFont(boxFont);
    }
    // Characters that carry a size of their own (rich text) take it too.
    // Plain text carries none: merging a format into every character of a
    // long text would cost seconds and change nothing that shows.
    // Every character's format is one of the document's formats: when none of
    // those carries another size, no character does, and the walk over every
    // fragment (a second for a text of millions of lines) is spared.
    auto otherSize = [points](const QTextFormat& format) {
        return format.isCharFormat() && format.hasProperty(QTextFormat::FontPointSize) &&
               format.toCharFormat().fontPointSize() != points;
    };
    const QList<QTextFormat> formats = document()->allFormats();
    if (std::none_of(formats.begin(), formats.end(), otherSize)) return;
    bool ownSize = false;
    for (QTextBlock block = document()->begin(); block.isValid() && !ownSize; block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() != points) {
                ownSize = true;
                break;
            }
        }
    if (!ownSize) return;
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextCharFormat size;
    size.setFontPointSize(points);
    wrap_->FormatsOnly([&] { all.mergeCharFormat(size); });
}

// --- Files ---

bool RichTextBox::LoadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    file.close();

    if (!rtf::IsRtf(bytes)) {
        SetText(codepage::decode936(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
        return true;
    }
    ReplaceContent([&](QTextDocument& doc) { rtf::Read(bytes, doc); });
    return true;
}

bool RichTextBox::SaveFile(const QString& path, int fileType) {
    QByteArray rich;
    std::string plain;
    const char* data = nullptr;
    qint64 size = 0;
    if (fileType == rtfRTF) {
        rich = rtf::Write(*document());
        data = rich.constData();
        size = rich.size();
    } else if (fileType == rtfText) {
        plain = codepage::encode936(Text());
        data = plain.data();
        size = static_cast<qint64>(plain.size());
    } else {
        return false;
    }
    // Written beside the target and renamed over it only when everything was
    // written.
    return SafeWrite(path, QByteArrayView(data, size));
}

// --- Place, focus, mouse ---

namespace {
std::function<void(QWidget&)>& ActivateHook() {
    static std::function<void(QWidget&)> hook;
    return hook;
}
}  // namespace

void RichTextBox::SetActivateHook(std::function<void(QWidget&)> hook) { ActivateHook() = std::move(hook); }

void RichTextBox::SetFocus() {
    // Giving the pane the focus makes its window the active one, so that keys
    // (typed or sent) reach the pane even while another window was active.
    // Each activation is a request to the window manager, which works through
    // them in its own time. A loop that gives the pane the focus once per
    // step (a find all over a novel) would leave thousands behind it, and the
    // manager would go on taking the focus back to this window for seconds
    // after, away from the window the user clicked meanwhile, so that typing
    // meant for it went into the pane. One request stands for every call
    // until events run again.
    if (QWidget* top = window(); top && top->isVisible() && !activationAsked_) {
        activationAsked_ = true;
        QTimer::singleShot(0, this, [this] { activationAsked_ = false; });
        if (ActivateHook())
            ActivateHook()(*top);
        else
            top->activateWindow();
    }
    setFocus(Qt::OtherFocusReason);
}

void RichTextBox::mousePressEvent(QMouseEvent* event) {
    QTextEdit::mousePressEvent(event);
    const int button = ButtonCode(event->button());
    if (!MouseDown || button == 0) return;
    // The event comes in the viewport's coordinates; the handler wants the
    // box's own.
    const QPointF at = viewport()->mapTo(this, event->position());
    MouseDown(button, ShiftCode(event->modifiers()), static_cast<float>(at.x() * kTwipsPerPixel),
              static_cast<float>(at.y() * kTwipsPerPixel));
}

void RichTextBox::contextMenuEvent(QContextMenuEvent* event) {
    // The program opens its own pop-up menu from MouseDown.
    event->accept();
}

}  // namespace platform
