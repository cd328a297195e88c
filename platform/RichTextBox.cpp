#include "platform/RichTextBox.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include <QContextMenuEvent>
#include <QFile>
#include <QMouseEvent>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include "codepage/Codepage.h"
#include "platform/Rtf.h"
#include "platform/Twips.h"

namespace platform {

namespace {

constexpr char16_t kParagraphBreak = 0x2029;  // QChar::ParagraphSeparator
constexpr char16_t kLineBreak = 0x2028;       // QChar::LineSeparator
constexpr char16_t kFrameStart = 0xFDD0;      // a table's frame marks, also block breaks
constexpr char16_t kFrameEnd = 0xFDD1;
constexpr char16_t kBareCr = 0x240D;          // SYMBOL FOR CARRIAGE RETURN

// Text (CR LF breaks) to the characters the document holds.
QString ToDocumentText(std::u16string_view text) {
    QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    const std::size_t n = text.size();
    std::size_t length = 0;
    for (std::size_t i = 0; i < n; ++i) {
        char16_t c = text[i];
        if (c == u'\r') {
            if (i + 1 < n && text[i + 1] == u'\n') {
                c = kParagraphBreak;
                ++i;
            } else {
                c = kBareCr;
            }
        } else if (c == u'\n') {
            c = kLineBreak;
        }
        o[length++] = c;
    }
    out.truncate(static_cast<qsizetype>(length));
    return out;
}

// The document's raw characters to Text.
std::u16string FromDocumentText(QStringView raw) {
    const auto* in = reinterpret_cast<const char16_t*>(raw.utf16());
    const std::size_t n = static_cast<std::size_t>(raw.size());
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = in[i];
        breaks += (c == kParagraphBreak || c == kFrameStart || c == kFrameEnd);
    }
    std::u16string out(n + breaks, u'\0');
    char16_t* o = out.data();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = in[i];
        switch (c) {
            case kParagraphBreak:
            case kFrameStart:
            case kFrameEnd:
                *o++ = u'\r';
                *o++ = u'\n';
                break;
            case kLineBreak: *o++ = u'\n'; break;
            case kBareCr: *o++ = u'\r'; break;
            default: *o++ = c;
        }
    }
    return out;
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
}

RichTextBox::~RichTextBox() = default;

// --- Text and positions ---

std::u16string RichTextBox::Text() const {
    if (!textCache_) textCache_ = FromDocumentText(document()->toRawText());
    return *textCache_;
}

void RichTextBox::SetText(const std::u16string& text) {
    const QString content = ToDocumentText(text);
    // The document's own setPlainText starts from a cleared document with
    // default formats.
    ReplaceContent([&](QTextDocument& doc) { doc.setPlainText(content); });
}

void RichTextBox::ReplaceContent(const std::function<void(QTextDocument&)>& fill) {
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
        fill(*doc);
        doc->setUndoRedoEnabled(undo);
        setTextCursor(QTextCursor(doc));
    }
    textCache_.reset();
    RaiseChange();
}

int RichTextBox::TextLength() const {
    const QTextDocument* doc = document();
    return (doc->characterCount() - 1) + (doc->blockCount() - 1);
}

int RichTextBox::TextPosition(int documentPosition) const {
    const QTextDocument* doc = document();
    const int position = std::clamp(documentPosition, 0, doc->characterCount() - 1);
    // Every break before the position's block reads as two characters.
    return position + doc->findBlock(position).blockNumber();
}

RichTextBox::DocPosition RichTextBox::DocumentPosition(int textPosition) const {
    const QTextDocument* doc = document();
    const int target = std::clamp(textPosition, 0, TextLength());
    // The last block whose Text start (its position plus its number) is at or
    // before the target.
    int low = 0;
    int high = doc->blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (doc->findBlockByNumber(middle).position() + middle <= target)
            low = middle;
        else
            high = middle - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(low);
    const int offset = target - (block.position() + low);
    const int length = block.length() - 1;  // without its break
    if (offset <= length) return {block.position() + offset, false};
    return {block.position() + length, true};  // between the CR and the LF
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
    return FromDocumentText(textCursor().selectedText());
}

void RichTextBox::SetSelText(const std::u16string& text) {
    QTextCursor cursor = textCursor();
    // One edit block: one Change for the removal and the insertion together.
    cursor.beginEditBlock();
    cursor.insertText(ToDocumentText(text));
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void RichTextBox::OnContentsChange(int /*position*/, int removed, int added) {
    textCache_.reset();
    if (quietDepth_ == 0 && (removed != 0 || added != 0)) RaiseChange();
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
    QuietScope quiet(*this);
    // With a selection this formats it; without one, the caret's next typing.
    mergeCurrentCharFormat(format);
}

double RichTextBox::FontSize() const { return font().pointSizeF(); }

void RichTextBox::SetFontSize(double points) {
    if (!(points > 0)) return;
    QuietScope quiet(*this);
    QFont boxFont = font();
    boxFont.setPointSizeF(points);
    setFont(boxFont);
    // Characters that carry a size of their own (rich text) take it too.
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextCharFormat size;
    size.setFontPointSize(points);
    all.mergeCharFormat(size);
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
    // QSaveFile writes a temporary file in the target's folder and renames it
    // over the target only when everything was written.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (out.write(data, size) != size) {
        out.cancelWriting();  // the temporary file goes with `out`
        return false;
    }
    return out.commit();
}

// --- Place, focus, mouse ---

void RichTextBox::SetFocus() { setFocus(Qt::OtherFocusReason); }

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
