#pragma once
// The rich-text box: an editing pane holding formatted text, which the program
// reads and writes as plain text with the line breaks it was given ("\r\n",
// "\n" or "\r") and edits through its selection.
//
// How Text maps onto the document the box holds:
// - a "\r\n" is a paragraph break of the document; so are a bare "\n" and a
//   bare "\r", whose block (the one the break ends) carries the block format
//   property rtf::kBareLineFeed or rtf::kBareCarriageReturn. A text with LF or
//   CR endings thus shows and lays out one paragraph per line like a CR LF
//   text: one paragraph holding the whole file would be laid out as a whole on
//   every keystroke. A marked break reads as its "\n" or "\r", any other as
//   "\r\n" (the frame marks U+FDD0/U+FDD1 a table brings along included: each
//   is a break between blocks);
// - a line break inside a paragraph (U+2028, what RTF's \line gives) reads as
//   a bare "\n" too;
// - every other character stands for itself, NUL and the stray-byte code
//   points of the code page included.
// So a Text set reads back unchanged (unless it holds one of the stand-ins
// U+2028, U+2029 itself, neither of which code page 936 has), and a file
// loaded and saved as plain text keeps every byte.
//
// Editing keeps the line endings: a break typed or pasted into a line takes
// that line's ending (the document copies the block format, marker included,
// to the new block; the last line, having no ending, gives "\r\n"), and when
// breaks are deleted the joined line keeps the ending of the line that now
// ends it (the document would leave it the first line's format, so the box
// mends it after each edit). SetSelText gives each "\n" and "\r\n" its own
// kind.
//
// SelStart and SelLength count characters of Text as it reads: a "\r\n" counts
// two, a bare "\n" one. A selection never splits a "\r\n": a start that falls
// between its CR and LF moves back before the CR, an end that falls there
// moves on past the LF, so a selection touching half a line break holds all of
// it. Positions beyond the text are taken as its end; a negative length as 0.
//
// The document is laid out by FlowLayout while it holds nothing but plain
// paragraphs and formatted characters (plain text, RTF as read, fonts and
// colours set, marks of a search), and by Qt's own layout once something else
// arrives (a pasted table, list or paragraph format), until the whole content
// is replaced again. Qt's layout never finishes a document taller than its
// fixed-point page (some 8.4 million pixels: half a million short lines);
// FlowLayout lays any length out in time linear in the text, with the same
// line breaks and heights. So a document near that height keeps FlowLayout
// whatever it holds (a pasted table's cells then stand one under the other,
// list items without their marks, paragraph formats unshown, all of them kept
// in the document), and FlowLayout takes over before an edit, an undo or a
// redo that may make a document on Qt's layout that tall.
//
// Positions are mapped through an index of the blocks (where each starts in
// the document and in Text), built once after each change of the document and
// searched by halves, so a look-up never walks the text.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QSizeF>
#include <QString>
#include <QTextCursor>
#include <QTextEdit>

#include "engine/TextBox.h"
#include "platform/Color.h"
#include "platform/TwipsPlacement.h"

class QTextCharFormat;
class QTextDocument;
class QTimer;

namespace platform {

class WrapKeeper;

class RichTextBox : public QTextEdit, public engine::TextBox, public TwipsPlacement<RichTextBox> {
    Q_OBJECT
public:
    // File types of SaveFile.
    static constexpr int rtfRTF = 0;
    static constexpr int rtfText = 1;

    explicit RichTextBox(QWidget* parent = nullptr);
    ~RichTextBox() override;

    // The whole text, line breaks as held (see above). Setting it replaces the
    // content and all its formatting (the box's own font stays).
    std::u16string Text() const override;
    void SetText(const std::u16string& text);
    // Length of Text, without building it.
    int TextLength() const;

    int SelStart() const override;
    void SetSelStart(int start) override;  // drops the selection
    int SelLength() const override;
    void SetSelLength(int length) override;  // from SelStart
    std::u16string SelText() const override;
    // Replaces the selection; the caret then stands after the new text with
    // nothing selected.
    void SetSelText(const std::u16string& text) override;

    // Formatting of the selection (of the caret's next typing when nothing is
    // selected). Reading gives nothing when the selection mixes values.
    std::optional<OleColor> SelColor() const;  // &H00BBGGRR&: red is 255
    void SetSelColor(OleColor color);
    std::optional<QString> SelFontName() const;
    void SetSelFontName(const QString& name);
    std::optional<double> SelFontSize() const;  // points
    void SetSelFontSize(double points);
    std::optional<bool> SelBold() const;
    void SetSelBold(bool bold);
    std::optional<bool> SelItalic() const;
    void SetSelItalic(bool italic);
    std::optional<bool> SelUnderline() const;
    void SetSelUnderline(bool underline);
    std::optional<bool> SelStrikeThru() const;
    void SetSelStrikeThru(bool strikeThru);

    // The font size of the whole box: the box's font and every character.
    double FontSize() const;
    void SetFontSize(double points);

    // Reads a file: an RTF document becomes rich text, anything else plain
    // text in code page 936. False (box unchanged) when it cannot be read.
    bool LoadFile(const QString& path);
    // Writes the content as RTF (rtfRTF) or as plain text in code page 936
    // without a byte-order mark (rtfText), replacing a file of that name. The
    // file is written beside the target and renamed over it, so a failed save
    // leaves the old file as it was; false then.
    bool SaveFile(const QString& path, int fileType = rtfRTF);

    // Place, size and visibility in twips: TwipsPlacement.
    // Focus to the pane; its window becomes the active window.
    void SetFocus();
    // Stands in for the window system's activation of the pane's window
    // (tests); empty: the real one.
    static void SetActivateHook(std::function<void(QWidget&)> hook);

    // A run of the program's own changes (a replace all, say), held while it
    // lasts: the document is laid out once after its end, Change is raised
    // once then when the text changed, and the run is one undo step. No event
    // may be served while it is held. A run that changed the document has it
    // laid out afresh in the layout's own steps, between which the window
    // repaints (as after a text newly set), and brings the caret into view
    // once the layout has reached it.
    class Batch {
    public:
        explicit Batch(RichTextBox& box);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        RichTextBox& box_;
        QTextCursor cursor_;
    };

    // Events. Change: after every change of the text, typed or set (once per
    // set); formatting alone is no change. MouseDown: Button 1 left, 2 right,
    // 4 middle; Shift 1 shift, 2 ctrl, 4 alt; X and Y in twips from the box's
    // top-left corner.
    std::function<void()> Change;
    std::function<void(int Button, int Shift, float X, float Y)> MouseDown;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Per block: where it starts in the document and in Text, and what its
    // break reads as ("\r\n", a bare "\n" or a bare "\r").
    struct BlockIndex {
        bool valid = false;
        int characters = 0;  // the document's characters, without the final break
        int crLfBreaks = 0;
        std::vector<int> documentStart;
        std::vector<int> textStart;
        std::vector<unsigned char> bareLf;  // per block: kCrLfBreak, kLfBreak or kCrBreak
        // After edits inside a batch that left every line break in place:
        // the blocks from `shiftFrom` on (when it is not -1) start `shift`
        // characters later, in the document and in Text, than their entries
        // say. The entries are brought up to date only as far as the next
        // such edit, so edits moving forward through a long text never walk
        // all of it.
        int shiftFrom = -1;
        int shift = 0;
    };
    // The index with every entry up to date.
    const BlockIndex& Index() const;
    // The index as it stands, a pending shift included: for the position
    // look-ups, which take the shift into account.
    const BlockIndex& LiveIndex() const;
    void BuildIndex() const;
    // After a change of the document (as contentsChange tells it) the index
    // takes in the blocks of the change and moves those after it, without
    // walking the rest of the document; a change it cannot follow (or one
    // spanning much of the document) leaves it to be built afresh.
    void UpdateIndex(int position, int removed, int added) const;
    void ApplyShift() const;
    // After an edit in block `block` that changed its length by `delta` and
    // moved no line break.
    void ShiftBlocksAfter(int block, int delta) const;
    // Runs a user's edit (keys, paste, drop) and then gives every line joined
    // by it the ending of the line whose break now ends it; one Change.
    // `mayJoin`: the edit may take out a break (the selection spans one, or
    // a deleting key stands next to one).
    void UserEdit(const std::function<void()>& edit, bool mayJoin);
    bool SelectionSpansBlocks() const;
    // Removes the cursor's selection; the joined block keeps the break of the
    // selection's last block. Gives that break's kind.
    unsigned char RemoveSelection(QTextCursor& cursor);
    // Removes the selection so, then runs `insert` (a paste, a typed break)
    // at the caret; one undo step.
    void ReplaceSelection(const std::function<void()>& insert);
    struct DocPosition {
        int position;     // in the document
        bool insideBreak; // the Text position fell between a CR and its LF
    };
    int TextPosition(int documentPosition) const;
    DocPosition DocumentPosition(int textPosition) const;
    // Replaces the whole content by what `fill` puts into the document; one
    // Change. `text`, when given, is what `fill` puts in (it chooses the line
    // wrap before the fill); otherwise the filled document is scanned.
    void ReplaceContent(const std::function<void(QTextDocument&)>& fill, const QString* text = nullptr);
    void OnContentsChange(int position, int removed, int added);
    // The layout: FlowLayout while the document holds nothing it cannot show
    // (formatted characters and plain paragraphs), Qt's own otherwise.
    void UseLayout(bool flow);
    // What the view still owes a reflow above it (less than a pixel).
    qreal scrollRest_ = 0;
    void FitLayout();
    // The document's height as its layout knows it, or at most.
    qreal EstimatedHeight() const;
    // At most how tall `characters` in `paragraphs` lay out.
    qreal HeightOf(qsizetype characters, qsizetype paragraphs) const;
    // Whether the document, `growth` taller, would be too tall for Qt's
    // layout, which never finishes past its page height.
    bool TooTallForQtLayout(qreal growth = 0) const;
    // Before an edit that adds `characters` in `paragraphs` (or `height`):
    // FlowLayout takes over from Qt's when the document may grow too tall.
    void KeepOwnLayoutFor(qsizetype characters, qsizetype paragraphs, qreal height = 0);
    // The document has been too tall for Qt's layout since the whole
    // content was last replaced: an undo or redo may bring that back.
    bool tallSeen_ = false;
    void RaiseChange();
    template <class T, class Get>
    std::optional<T> UniformOverSelection(Get get) const;
    void MergeSelectionFormat(const QTextCharFormat& format);
    void SetPlacement(int left, int top, int width, int height);

    // Keeps the line wrap fitting the text (long runs broken anywhere).
    WrapKeeper* wrap_ = nullptr;
    // Text as it last read, until the next change of the document.
    mutable std::optional<std::u16string> textCache_;
    mutable BlockIndex index_;
    // While a user's edit runs: the joins it made (a caret in each joined
    // block, and the kind of that block's break), and whether it
    // changed the text.
    int userEditDepth_ = 0;
    std::vector<std::pair<QTextCursor, unsigned char>> joins_;
    bool userEditChanged_ = false;
    // > 0 while the box itself changes formats or replaces the whole text:
    // the document's change notices are then no Change of their own.
    int quietDepth_ = 0;
    friend class QuietScope;
    // > 0 while a Batch is held; whether the text changed meanwhile.
    int batchDepth_ = 0;
    bool batchChanged_ = false;
    bool batchReplaced_ = false;  // the whole content was replaced meanwhile
    // Before the first change of a batch: the document gets no page size
    // until the batch ends, so that it lays nothing out meanwhile and then
    // lays out the whole text in steps.
    void HoldLayoutForBatch();
    bool layoutHeld_ = false;
    QSizeF heldPageSize_;
    // SetFocus asked for the window's activation, and no events have run
    // since.
    bool activationAsked_ = false;
    // After a batch: lays the text out a stretch per round of events up to
    // the caret, then brings the caret into view, unless it moved meanwhile.
    // The text edit lays the text out up to the caret as soon as it learns
    // of the focus (to draw the selection) and at each blink of the caret, so
    // while the chase runs a focus that comes in is passed on to it only at
    // the chase's end, and its caret does not blink.
    void ShowCaretWhenLaidOut();
    void ChaseCaret();
    void EndChase();
    QTimer* caretChase_ = nullptr;
    QObject* textControl_ = nullptr;  // the text edit's own control, whose timer blinks the caret
    bool focusPending_ = false;
    Qt::FocusReason pendingFocusReason_ = Qt::OtherFocusReason;
    int chaseCaret_ = 0;
    int chaseAnchor_ = 0;
    int chasedTo_ = 0;
};

}  // namespace platform
