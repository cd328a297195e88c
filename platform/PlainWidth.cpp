#include "platform/PlainWidth.h"

#include <algorithm>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

// The private layout data below is that of Qt 6.4 only; any other Qt gets
// Qt's own width change.
#if defined(QORVELA_HAVE_QT_PRIVATE) && QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && \
    QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#define QORVELA_PLAIN_LAYOUT_DATA 1
#include <QtCore/private/qobject_p.h>
#include <QtGui/private/qabstracttextdocumentlayout_p.h>
#include <QtGui/private/qtextdocument_p.h>
#include <QtWidgets/private/qplaintextedit_p.h>
#endif

namespace platform {

#ifdef QORVELA_PLAIN_LAYOUT_DATA

namespace {

// The data of QPlainTextDocumentLayout, which Qt keeps in its source file
// only: the same members in the same order. Checked against the public
// getters before each use and, once, against a layout whose every value is
// known.
struct PlainLayoutData : QAbstractTextDocumentLayoutPrivate {
    qreal width;
    qreal maximumWidth;
    int maximumWidthBlockNumber;
    int blockCount;
    void* mainViewPrivate;  // the view whose width the layout follows
    bool blockUpdate;
    bool blockDocumentSizeChanged;
    int cursorWidth;
    int textLayoutFlags;
};

PlainLayoutData* Data(QPlainTextDocumentLayout* layout) {
    return static_cast<PlainLayoutData*>(
        static_cast<QAbstractTextDocumentLayoutPrivate*>(QObjectPrivate::get(layout)));
}

// Whether the running Qt lays its data out as PlainLayoutData says.
bool DataAsExpected() {
    static const bool expected = [] {
        if (!QByteArrayView(qVersion()).startsWith("6.4.")) return false;
        QTextDocument document;
        auto* layout = new QPlainTextDocumentLayout(&document);
        document.setDocumentLayout(layout);
        PlainLayoutData* d = Data(layout);
        if (d->mainViewPrivate != nullptr || d->blockUpdate || d->blockDocumentSizeChanged ||
            d->cursorWidth != 1 || d->textLayoutFlags != 0)
            return false;
        document.setPlainText(QStringLiteral("a\nb\nc"));
        layout->setCursorWidth(7);
        if (d->blockCount != 3 || d->cursorWidth != 7) return false;
        // A view set on the document gives the layout its width.
        QPlainTextEdit view;
        view.setDocument(&document);
        const qreal width = view.viewport()->width();
        const bool viewKnown = width > 0 && d->mainViewPrivate == QObjectPrivate::get(&view) &&
                               d->width == width && d->maximumWidth == width &&
                               layout->documentSize().width() == width;
        view.setDocument(nullptr);
        return viewKnown;
    }();
    return expected;
}

}  // namespace

bool SetPlainTextWidth(QPlainTextEdit& edit, qreal width) {
    QTextDocument* document = edit.document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
    if (!layout || !DataAsExpected()) return false;
    PlainLayoutData* d = Data(layout);
    if (d->maximumWidth != layout->documentSize().width() ||
        std::max(d->width, d->maximumWidth) != layout->frameBoundingRect(nullptr).width())
        return false;

    auto* view = static_cast<QPlainTextEditPrivate*>(QObjectPrivate::get(&edit));
    view->documentLayoutPtr = layout;
    // A second view of the same document may only widen it, as in Qt.
    if (d->mainViewPrivate != nullptr && d->mainViewPrivate != view && width <= d->width) return true;
    d->mainViewPrivate = view;
    d->width = d->maximumWidth = width;
    // The text's width is now the view's, held by no paragraph. Left naming
    // the paragraph that held the widest line before, the layout would find
    // that paragraph narrower when it lays it out again and look for the
    // widest line of the whole text, asking every paragraph for its layout
    // object and so making them all after all. A line wider than the view
    // names its paragraph again; narrower ones never change what is shown.
    d->maximumWidthBlockNumber = -1;

    // What Qt does to every paragraph, without asking for a layout object:
    // the layout, where there is one, cleared, and the paragraph counted as
    // one line (none when hidden) until it is laid out again.
    const auto& blocks = QTextDocumentPrivate::get(document)->blockMap();
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        if (QTextLayout* kept = blocks.fragment(block.fragmentIndex())->layout) kept->clearLayout();
        const int lines = block.isVisible() ? 1 : 0;
        if (block.lineCount() != lines) block.setLineCount(lines);
    }
    emit layout->update();
    return true;
}

int BlocksWithLayout(const QTextDocument& document) {
    const auto& blocks = QTextDocumentPrivate::get(&document)->blockMap();
    int count = 0;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next())
        if (blocks.fragment(block.fragmentIndex())->layout) ++count;
    return count;
}

#else

bool SetPlainTextWidth(QPlainTextEdit&, qreal) { return false; }
int BlocksWithLayout(const QTextDocument&) { return -1; }

#endif

}  // namespace platform
