/*
 * Backs the program's text box with one of two widgets, a single-line QLineEdit or a multi-line
 * QPlainTextEdit, each also carrying a TextData with the text as the program set it. Render sends
 * that text to the widget, converted with the box's character set. TakeTyped brings typing back:
 * it converts what is shown and raises the change event only when the stored text differs. The
 * `rendering` flag keeps Render's own updates from being taken as typing. A RenderHold postpones
 * the re-render a character-set change asks for, and the methods that read or move the shown text
 * catch up first through RenderPending.
 */
#include "platform/TextBox.h"

#include <algorithm>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextCursor>

#include "platform/Charset.h"
#include "platform/ControlWidget.h"
#include "platform/FreedMemory.h"
#include "platform/PlainWidth.h"
#include "platform/TextWrap.h"

namespace platform {

namespace {

// What both kinds of box keep: the text as set, and the design settings.
class TextData {
public:
    virtual ~TextData() = default;
    QString text;
    // Bit 1 shows the horizontal bar and bit 2 the vertical; 3 shows both. Only the multi-line box
    // uses it.
    int scrollBars = 0;
    bool locked = false;
    // Set while Render writes into the widget; TakeTyped ignores the textChanged signals this
    // causes.
    bool rendering = false;   // the box itself is changing what it shows
    // Raised and lowered by RenderHold.
    int holdDepth = 0;        // RenderHold instances alive
    // Every Render clears it, whether or not a hold had asked for it.
    bool renderPending = false;  // a held change of the character set waits
};

class LineWidget : public detail::Hooked<QLineEdit>, public TextData {
public:
    explicit LineWidget(QWidget* parent) : Hooked<QLineEdit>(parent) {
        foreColor = vbWindowText;
        backColor = vbWindowBackground;
        setFrame(true);
    }
};

class PlainWidget : public detail::Hooked<QPlainTextEdit>, public TextData {
public:
    explicit PlainWidget(QWidget* parent) : Hooked<QPlainTextEdit>(parent) {
        foreColor = vbWindowText;
        backColor = vbWindowBackground;
        // WrapKeeper is handed the document and ways to set and read the widget's wrap mode.
        wrap = new WrapKeeper(
            this, document(), [this](QTextOption::WrapMode mode) { setWordWrapMode(mode); },
            [this] { return wordWrapMode(); });
    }
    WrapKeeper* wrap = nullptr;  // long runs broken anywhere

protected:
    // A new width leaves the paragraphs out of view without a layout object
    // (see PlainWidth.h); the first one after a load of a long text would
    // otherwise hold the window for seconds.
    void resizeEvent(QResizeEvent* e) override {
        // A resize gets special handling only when its width changed and SetPlainTextWidth reports
        // that it took the width. Any other resize goes to Qt's handler as it came.
        if (e->oldSize().width() != e->size().width() && SetPlainTextWidth(*this, viewport()->width())) {
            // The width is set: what Qt's handler has left to do is fit the
            // scroll bars, which it does for a change of height alone.
            QResizeEvent rest(e->size(), QSize(e->size().width(), e->oldSize().height()));
            // The substitute event keeps the new width as its old width: 400x300 resized to
            // 500x320 goes on as 500x300 to 500x320.
            Hooked<QPlainTextEdit>::resizeEvent(&rest);
            return;
        }
        Hooked<QPlainTextEdit>::resizeEvent(e);
    }
};

// Line breaks: the program's texts break lines with CR LF; the multi-line box
// works with LF.
QString ToBoxLines(QString s) {
    // CR LF is replaced before a lone CR, so "a\r\nb\rc" becomes "a\nb\nc". In the other order, CR
    // LF would turn into two breaks.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}
QString FromBoxLines(QString s) {
    s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return s;
}

// Null when widget() gives nothing or a widget that is neither kind of box; callers then do
// nothing.
TextData* D(const TextBox& c) { return dynamic_cast<TextData*>(c.widget()); }

// What the widget shows: after character-set conversion and, for the multi-line box, with LF line
// ends.
QString Shown(QWidget* w) {
    if (auto* e = dynamic_cast<QLineEdit*>(w)) return e->text();
    if (auto* e = dynamic_cast<QPlainTextEdit*>(w)) return e->toPlainText();
    return {};
}

void Render(QWidget* w) {
    auto* d = dynamic_cast<TextData*>(w);
    auto* h = dynamic_cast<detail::ControlHook*>(w);
    if (!d || !h) return;
    // The flag goes up before any widget change and down only after, so TakeTyped ignores every
    // textChanged the new text fires.
    d->rendering = true;
    d->renderPending = false;
    const QString shown = DisplayText(d->text, h->charset);
    if (auto* e = dynamic_cast<QLineEdit*>(w)) {
        e->setText(shown);
    } else if (auto* e = dynamic_cast<PlainWidget*>(w)) {
        const QString lines = ToBoxLines(shown);
        // Counted before setPlainText replaces the document, since that is the content being
        // dropped; DocumentDropped is told afterwards.
        const int dropped = e->document()->characterCount();
        e->wrap->SetWholeText(lines, [&] { e->setPlainText(lines); });
        DocumentDropped(dropped);
    }
    d->rendering = false;
}

// The user typed: take the text back through the character set.
void TakeTyped(QWidget* w) {
    auto* d = dynamic_cast<TextData*>(w);
    auto* h = dynamic_cast<detail::ControlHook*>(w);
    if (!d || !h || d->rendering) return;
    QString shown = Shown(w);
    // LF line ends go back to CR LF before conversion, the form the stored text uses.
    if (dynamic_cast<QPlainTextEdit*>(w)) shown = FromBoxLines(shown);
    const QString text = TextFromDisplay(shown, h->charset);
    // A change that converts back to the stored text raises no event.
    if (text == d->text) return;
    d->text = text;
    if (h->owner) h->owner->RaiseChange();
}

void ApplySettings(QWidget* w) {
    auto* d = dynamic_cast<TextData*>(w);
    if (!d) return;
    if (auto* e = dynamic_cast<QLineEdit*>(w)) {
        e->setReadOnly(d->locked);
    } else if (auto* e = dynamic_cast<QPlainTextEdit*>(w)) {
        e->setReadOnly(d->locked);
        // With 2 the vertical bar is always shown and lines wrap at the widget's width; with 1 or
        // 3 the horizontal bar shows and lines do not wrap.
        e->setVerticalScrollBarPolicy((d->scrollBars & 2) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        e->setHorizontalScrollBarPolicy((d->scrollBars & 1) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // Without a horizontal scroll bar long lines wrap at word ends.
        e->setLineWrapMode((d->scrollBars & 1) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    }
}

QWidget* MakeBox(QWidget* parent, bool multiLine) {
    if (multiLine) {
        auto* w = new PlainWidget(parent);
        // The widget is the connection's context, so the connection ends with that widget.
        QObject::connect(w, &QPlainTextEdit::textChanged, w, [w] { TakeTyped(w); });
        return w;
    }
    auto* w = new LineWidget(parent);
    QObject::connect(w, &QLineEdit::textChanged, w, [w] { TakeTyped(w); });
    return w;
}

}  // namespace

// A new box is always single-line; SetMultiLine swaps the widget later.
QWidget* TextBox::MakeWidget(QWidget* parent) { return MakeBox(parent, false); }

void TextBox::CharsetChanged() {
    // During a hold the re-render is only noted. The last RenderHold to end, or the next reader,
    // carries it out.
    if (auto* d = dynamic_cast<TextData*>(Existing()); d && d->holdDepth > 0) {
        d->renderPending = true;
        return;
    }
    if (QWidget* w = widget()) Render(w);
}

// hook() cast to a widget; null when there is none.
QWidget* TextBox::Existing() const { return dynamic_cast<QWidget*>(hook()); }

void TextBox::RenderPending() const {
    QWidget* w = Existing();
    auto* d = dynamic_cast<TextData*>(w);
    if (d && d->renderPending) Render(w);
}

// Holds nest: each one raises the count, and the pending render runs only when the count is back
// at zero. A box with no widget is not counted.
TextBox::RenderHold::RenderHold(TextBox& box) : box_(box) {
    if (auto* d = dynamic_cast<TextData*>(box_.Existing())) ++d->holdDepth;
}

TextBox::RenderHold::~RenderHold() {
    auto* d = dynamic_cast<TextData*>(box_.Existing());
    if (!d) return;
    // A hold may end on another widget than the one it counted on, since SetMultiLine puts one
    // with a zero count in place; the count is not taken below zero.
    if (d->holdDepth > 0) --d->holdDepth;
    if (d->holdDepth == 0) box_.RenderPending();
}

QString TextBox::Text() const {
    auto* d = D(*this);
    return d ? d->text : QString();
}

void TextBox::SetText(const QString& text) {
    auto* d = D(*this);
    if (!d) return;
    // The widget is rendered even when the text is the same, which also picks up a pending
    // character-set change. The change event comes only for a different text.
    const bool changed = d->text != text;
    d->text = text;
    Render(widget());
    if (changed) RaiseChange();
}

// Unlike Text(), this is after character-set conversion and, for the multi-line box, has LF line
// ends.
QString TextBox::DisplayedText() const {
    RenderPending();
    QWidget* w = widget();
    return w ? Shown(w) : QString();
}

bool TextBox::MultiLine() const { return dynamic_cast<QPlainTextEdit*>(widget()) != nullptr; }

void TextBox::SetMultiLine(bool multiLine) {
    RenderPending();
    QWidget* old = widget();
    auto* d = D(*this);
    // Nothing changes when there is no widget or the box is already of the asked kind.
    if (!old || !d || MultiLine() == multiLine) return;
    QWidget* w = MakeBox(old->parentWidget(), multiLine);
    auto* nd = dynamic_cast<TextData*>(w);
    // Only the text and the two settings move over. The hold count and pending flag start afresh,
    // the selection is not carried, and the new widget is rendered from the stored text.
    nd->text = d->text;
    nd->scrollBars = d->scrollBars;
    nd->locked = d->locked;
    ReplaceWidget(w);
    ApplySettings(w);
    Render(w);
}

int TextBox::ScrollBars() const {
    auto* d = D(*this);
    return d ? d->scrollBars : 0;
}
void TextBox::SetScrollBars(int bars) {
    auto* d = D(*this);
    if (!d) return;
    d->scrollBars = bars;
    ApplySettings(widget());
}

bool TextBox::Locked() const {
    auto* d = D(*this);
    return d && d->locked;
}
void TextBox::SetLocked(bool locked) {
    auto* d = D(*this);
    if (!d) return;
    d->locked = locked;
    ApplySettings(widget());
}

int TextBox::SelStart() const {
    RenderPending();
    QWidget* w = widget();
    // QLineEdit's selectionStart is -1 without a selection, so the cursor position stands in.
    if (auto* e = dynamic_cast<QLineEdit*>(w)) return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    if (auto* e = dynamic_cast<QPlainTextEdit*>(w)) return e->textCursor().selectionStart();
    return 0;
}

void TextBox::SetSelStart(int start) {
    RenderPending();
    QWidget* w = widget();
    const int length = Shown(w).size();
    // Out-of-range starts are clamped to the shown text: 50 on a 10-character text gives 10, and
    // -3 gives 0. Setting the start drops any selection.
    start = std::clamp(start, 0, length);
    if (auto* e = dynamic_cast<QLineEdit*>(w)) {
        e->setCursorPosition(start);
    } else if (auto* e = dynamic_cast<QPlainTextEdit*>(w)) {
        QTextCursor c = e->textCursor();
        c.setPosition(start);
        e->setTextCursor(c);
    }
}

int TextBox::SelLength() const {
    RenderPending();
    QWidget* w = widget();
    if (auto* e = dynamic_cast<QLineEdit*>(w)) return e->selectedText().size();
    if (auto* e = dynamic_cast<QPlainTextEdit*>(w)) {
        const QTextCursor c = e->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    return 0;
}

void TextBox::SetSelLength(int length) {
    RenderPending();
    QWidget* w = widget();
    // The start comes from SelStart, so the selection keeps its current start. With 10 characters
    // shown, start 3 and length 100 select 3 to 10; a negative length selects nothing.
    const int start = SelStart();
    const int end = std::clamp(start + std::max(0, length), 0, static_cast<int>(Shown(w).size()));
    if (auto* e = dynamic_cast<QLineEdit*>(w)) {
        e->setSelection(start, end - start);
    } else if (auto* e = dynamic_cast<QPlainTextEdit*>(w)) {
        QTextCursor c = e->textCursor();
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        e->setTextCursor(c);
    }
}

QString TextBox::SelText() const {
    RenderPending();
    QWidget* w = widget();
    if (auto* e = dynamic_cast<QLineEdit*>(w)) return e->selectedText();
    // QTextCursor gives paragraph breaks as U+2029; they are returned as LF, not as the CR LF of
    // Text().
    if (auto* e = dynamic_cast<QPlainTextEdit*>(w)) return e->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n'));
    return {};
}

void TextBox::SetSelText(const QString& text) {
    RenderPending();
    QWidget* w = widget();
    if (auto* e = dynamic_cast<QLineEdit*>(w)) {
        e->insert(text);
    } else if (auto* e = dynamic_cast<QPlainTextEdit*>(w)) {
        // Line ends are made LF first so that CR LF in `text` becomes one break, not two. Both
        // kinds of box replace the current selection with the insert.
        e->insertPlainText(ToBoxLines(text));
    }
    // Typed-text path: the text is taken back from what the box now shows.
}

}  // namespace platform
